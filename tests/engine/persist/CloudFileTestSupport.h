// Helpers for tests of the cloud file: a bounded wait for the worker, and reading
// the stored record back with zlib alone.
#pragma once

#include "engine/persist/SteamCloudFile.h"

#include "engine/Core/Hash.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zentrel_test
{

// Polls the status until no operation runs (at most ten seconds).
inline uint32_t waitForCloudFile()
{
    using Zentrel::Persist::SteamCloudFile;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint32_t status = SteamCloudFile::getStatus();
    while ((status == 1 || status == 2) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        status = SteamCloudFile::getStatus();
    }
    return status;
}

// The stored record's bytes ("" when absent).
inline std::string storedRecord()
{
    std::string bytes;
    platform::store::readWholeFile(platform::store::directory() + "remote/save", bytes);
    return bytes;
}

// Decodes a record knowing only its layout: u32 check value (lookup2 of the rest plus
// the signature), then a raw deflate stream. False when anything does not fit.
inline bool decodeIndependently(const std::string& record, uint32_t signature, size_t size,
                                std::vector<uint8_t>& image)
{
    if (record.size() < 4)
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record.data());
    const uint32_t check = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
    if (check != Zentrel::hashBytes(bytes + 4, record.size() - 4) + signature)
        return false;
    image.assign(size + 1, 0);
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes + 4);
    stream.avail_in = static_cast<uInt>(record.size() - 4);
    stream.next_out = image.data();
    stream.avail_out = static_cast<uInt>(image.size());
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = image.size() - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        return false;
    image.resize(size);
    return true;
}

} // namespace zentrel_test
