/*
 * Builds and checks the cloud record of the persisted image. encodeCloudRecord deflates the image
 * and puts in front of it a hash of the compressed bytes plus the signature. readCloudRecord
 * reverses this: it verifies the check value, inflates into a scratch buffer one byte larger than
 * expected, and copies out only after every size and trailing-byte check passes. decodeCloudRecord
 * turns its exception into a status word, and every failure goes through damaged, which names the
 * record.
 */
#include "engine/persist/CloudRecord.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Deflate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace Zentrel::Persist
{
namespace
{

// Appends the caller's formatted fault to the fixed prefix and raises it; it never returns, so a
// failed check needs no code after the call.
[[noreturn]] void damaged(const char* name, const char* fault, ...)
{
    std::string text = format("Cloud save record \"%s\" is damaged: ", name);
    va_list args;
    va_start(args, fault);
    appendFormatv(text, fault, args);
    va_end(args);
    throwException(text);
}

} // namespace

std::vector<uint8_t> encodeCloudRecord(const void* image, uint32_t size, uint32_t signature)
{
    std::vector<uint8_t> compressed;
    deflateAll(image, size, 9, ZlibMode::Raw, compressed);
    std::vector<uint8_t> record(4 + compressed.size());
    // Adding the signature to the hash ties the check value to it, so a record written under
    // another signature fails its check on read even when its bytes are intact.
    storeLE32(record.data(), hashBytes(compressed.data(), compressed.size()) + signature);
    // An empty vector's data() may be null, and memcpy wants valid pointers even for zero bytes.
    if (!compressed.empty())
        std::memcpy(record.data() + 4, compressed.data(), compressed.size());
    return record;
}

void readCloudRecord(const void* record, size_t recordSize, uint32_t signature, void* image, uint32_t imageSize,
                     const char* name)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    // Checked first because loadLE32 reads the first four bytes.
    if (recordSize < 4)
        damaged(name, "it is %u bytes, shorter than its 4-byte check value", static_cast<unsigned>(recordSize));
    const uint32_t stored = loadLE32(bytes);
    const uint32_t expected = hashBytes(bytes + 4, recordSize - 4) + signature;
    if (stored != expected)
        damaged(name, "its check value is %08x where its bytes give %08x", stored, expected);
    // The inflater takes 32-bit lengths and is given imageSize + 1 bytes of room, so imageSize
    // UINT32_MAX would wrap that room to 0.
    if (recordSize - 4 > UINT32_MAX || imageSize == UINT32_MAX)
        damaged(name, "it is too large to read");

    // One byte of room beyond the expected size tells a longer image from an exact one.
    std::vector<uint8_t> inflated(static_cast<size_t>(imageSize) + 1);
    const uint32_t length = static_cast<uint32_t>(recordSize - 4);
    IntrusivePtr<Inflater> inflater = Inflater::createRaw();
    inflater->setOutput(inflated.data(), imageSize + 1);
    uint32_t consumed = 0;
    try
    {
        // Returns the count of input bytes used, which is compared with length below to find bytes
        // after the stream's end.
        consumed = inflater->inflate(bytes + 4, length);
    }
    catch (const Exception& error)
    {
        damaged(name, "its image does not inflate (%s)", error.what());
    }
    const uint32_t produced = inflater->getProduced();
    // Only the spare byte makes this visible: with imageSize 100 and a stream of 150 bytes,
    // inflation stops with 101 produced. It is tested before the finished check because a full
    // output also leaves the stream unfinished.
    if (produced > imageSize)
        damaged(name, "its image inflates to more than the %u bytes expected", imageSize);
    if (!inflater->isFinished())
        damaged(name, "its image ends after %u of the %u bytes expected", produced, imageSize);
    if (consumed != length)
        damaged(name, "%u bytes follow the end of its image", length - consumed);
    if (produced != imageSize)
        damaged(name, "its image is %u bytes where %u are expected", produced, imageSize);
    // The copy runs only after every check, so a damaged record leaves image untouched. It is
    // skipped for size 0, where image may be null.
    if (imageSize > 0)
        std::memcpy(image, inflated.data(), imageSize);
}

uint32_t decodeCloudRecord(const void* record, size_t recordSize, uint32_t signature, void* image,
                           uint32_t imageSize)
{
    try
    {
        readCloudRecord(record, recordSize, signature, image, imageSize);
    }
    catch (const Exception&)
    {
        // Every Exception from the read, whatever its cause, becomes the damaged status.
        return kCloudDamaged;
    }
    return kCloudDone;
}

} // namespace Zentrel::Persist
