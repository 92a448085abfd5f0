// The stored form of the persisted image in remote storage, all little-endian:
//   u32 check value = hashBytes(bytes from offset 4 to the end) + layout signature
//   the image as a raw deflate stream (no header) at level 9
// The record carries no length: the reader knows the image's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Persist
{

// Status words of the cloud file.
enum CloudStatus : uint32_t
{
    kCloudDone = 0,        // done, or nothing started
    kCloudReading = 1,     // a read runs
    kCloudWriting = 2,     // a write runs
    kCloudMissing = 3,     // no record, and the read was asked not to create it
    kCloudUnavailable = 4, // remote storage not available, a failed read, or a failed write
    kCloudDamaged = 5,     // the record does not decode to an image of the expected size
};

// The record of an image; a compression failure raises Zentrel::Exception.
std::vector<uint8_t> encodeCloudRecord(const void* image, uint32_t size, uint32_t signature);

// Decodes a record into image (imageSize bytes): the record must be at least 4 bytes,
// its check value must match, and its stream must inflate cleanly, with nothing after
// its end, to exactly imageSize bytes. Anything else raises Zentrel::Exception
// ("Cloud save record \"<name>\" is damaged: ...") and leaves image untouched. Never
// inflates more than imageSize + 1 bytes.
void readCloudRecord(const void* record, size_t recordSize, uint32_t signature, void* image, uint32_t imageSize,
                     const char* name = "save");

// The same as a status: kCloudDone, or kCloudDamaged where readCloudRecord raises.
uint32_t decodeCloudRecord(const void* record, size_t recordSize, uint32_t signature, void* image,
                           uint32_t imageSize);

} // namespace Zentrel::Persist
