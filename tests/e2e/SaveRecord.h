// The store's "save" record read and written independently of the engine: a check
// word, then the raw-deflated image of the game's persisted blocks (the 516 bytes of
// the achievement block, then three save slots of 6696 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{

constexpr size_t kAchievementBlockBytes = 516;
constexpr size_t kSlotBytes = 6696;
constexpr size_t kSlotCount = 3;
constexpr size_t kImageBytes = kAchievementBlockBytes + kSlotCount * kSlotBytes;
constexpr uint8_t kSlotMarker = 212;
constexpr size_t kSlotFlags = 1;
constexpr uint8_t kFlagInUse = 0x02;
constexpr size_t kSlotPlayFrames = 4;
constexpr size_t kSlotSavePoint = 4393;
constexpr size_t kSlotHudLevel = 6684;

// Bob Jenkins' 1996 hash (lookup2) with initial value 0. A second copy of the
// engine's on purpose: the record is checked by code that shares nothing with the
// code that wrote it.
uint32_t lookup2(const void* data, size_t length);

// The hash of the two persisted blocks' name hashes, in registration order.
uint32_t layoutSignature();

// The image of a record; false and the fault when the record is damaged.
bool decodeSaveRecord(const std::vector<uint8_t>& record, std::vector<uint8_t>& image, std::string& fault);
std::vector<uint8_t> encodeSaveRecord(const std::vector<uint8_t>& image);

// Slot s of an image.
inline const uint8_t* slotOf(const std::vector<uint8_t>& image, size_t s)
{
    return image.data() + kAchievementBlockBytes + s * kSlotBytes;
}
inline uint8_t* slotOf(std::vector<uint8_t>& image, size_t s)
{
    return image.data() + kAchievementBlockBytes + s * kSlotBytes;
}

} // namespace e2e
