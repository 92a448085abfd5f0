#include "engine/persist/CloudRecord.h"

#include "engine/Core/Deflate.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"

#include <cstring>

namespace Zentrel::Persist
{
namespace
{

// Inflates a raw deflate stream into at most capacity bytes. True only when the
// stream ends cleanly, consuming all the input; a damaged stream gives false.
bool inflateRawBounded(const uint8_t* input, size_t length, uint8_t* output, uint32_t capacity,
                       uint32_t& produced)
{
    produced = 0;
    if (length > UINT32_MAX)
        return false;
    IntrusivePtr<Inflater> inflater = Inflater::createRaw();
    bool clean = false;
    try
    {
        inflater->setOutput(output, capacity);
        const uint32_t consumed = inflater->inflate(input, static_cast<uint32_t>(length));
        produced = inflater->getProduced();
        clean = inflater->isFinished() && consumed == length;
    }
    catch (const Exception&)
    {
        clean = false;
    }
    return clean;
}

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace

std::vector<uint8_t> encodeCloudRecord(const void* image, uint32_t size, uint32_t signature)
{
    std::vector<uint8_t> compressed;
    deflateAll(image, size, 9, ZlibMode::Raw, compressed);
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
    uint32_t produced = 0;
    if (imageSize == UINT32_MAX ||
        !inflateRawBounded(bytes + 4, recordSize - 4, inflated.data(), imageSize + 1, produced))
        return kCloudDamaged;
    if (produced != imageSize)
        return kCloudDamaged;
    if (imageSize > 0)
        std::memcpy(image, inflated.data(), imageSize);
    return kCloudDone;
}

} // namespace Zentrel::Persist
