#include "engine/persist/CloudRecord.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"

#include <cstring>
#include <zlib.h>

namespace Zentrel::Persist
{
namespace
{

// Raw deflate at level 9 of the whole input; a failure raises Zentrel::Exception.
std::vector<uint8_t> deflateRaw(const uint8_t* input, size_t length)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throwException("deflateInit2() failed");
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(length)) + 16);
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    size_t produced = out.size() - stream.avail_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throwExceptionf("Deflate error %d", result);
    out.resize(produced);
    return out;
}

// Inflates a raw deflate stream into at most capacity bytes. True only when the
// stream ends cleanly, consuming all the input.
bool inflateRawBounded(const uint8_t* input, size_t length, uint8_t* output, size_t capacity,
                       size_t& produced)
{
    produced = 0;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(capacity);
    int result = inflate(&stream, Z_FINISH);
    produced = capacity - stream.avail_out;
    bool clean = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return clean;
}

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace

std::vector<uint8_t> encodeCloudRecord(const void* image, uint32_t size, uint32_t signature)
{
    std::vector<uint8_t> compressed = deflateRaw(static_cast<const uint8_t*>(image), size);
    std::vector<uint8_t> record(4 + compressed.size());
    uint32_t check = hashBytes(compressed.data(), compressed.size()) + signature;
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(check >> (8 * i));
    if (!compressed.empty())
        std::memcpy(record.data() + 4, compressed.data(), compressed.size());
    return record;
}

uint32_t decodeCloudRecord(const void* record, size_t recordSize, uint32_t signature, void* image,
                           uint32_t imageSize)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    if (recordSize < 4)
        return kCloudDamaged;
    if (readLe32(bytes) != hashBytes(bytes + 4, recordSize - 4) + signature)
        return kCloudDamaged;
    // One byte of room beyond the expected size tells a longer image from an exact one.
    std::vector<uint8_t> inflated(static_cast<size_t>(imageSize) + 1);
    size_t produced = 0;
    if (!inflateRawBounded(bytes + 4, recordSize - 4, inflated.data(), inflated.size(), produced))
        return kCloudDamaged;
    if (produced != imageSize)
        return kCloudDamaged;
    if (imageSize > 0)
        std::memcpy(image, inflated.data(), imageSize);
    return kCloudDone;
}

} // namespace Zentrel::Persist
