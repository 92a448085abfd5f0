// Writers for the save data's stored forms, all integers little-endian:
// - one save slot, 6696 bytes at fixed offsets (SaveSlotBuilder);
// - the persisted image of the game's two blocks, 20604 bytes: the past achievement
//   unlocks (a ring of 128 u32 keys, then the u32 index of the last one written) and the
//   three slots back to back;
// - the cloud record that holds an image: a u32 check value (hashBytes of the bytes after
//   it plus the layout signature of the blocks), then the image as a raw deflate stream
//   at level 9;
// - "savelist", the rooms of the save points: a u8 entry count, then per entry one byte
//   that the reader skips and the room's name with a terminating zero.
// A slot's save point id names one of the save points below; the room a save point
// character saves in is found among their names.
// Values that do not fit their field raise std::out_of_range naming the field.
#pragma once

#include "tools/datakit/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

inline constexpr size_t kSaveSlotSize = 6696;
inline constexpr size_t kSaveSlotCount = 3;
inline constexpr size_t kPastUnlockRingSize = 128;
inline constexpr size_t kSaveImageSize = kPastUnlockRingSize * 4 + 4 + kSaveSlotSize * kSaveSlotCount;
inline constexpr const char* kPastUnlocksBlockName = "TavessaMoorn_PastAchievementUnlocks";
inline constexpr const char* kSaveSlotsBlockName = "TavessaMoorn_SaveSlot0";
// A slot stores story flags 0..159: the 20 bytes of its story-flag field.
inline constexpr int kStoryFlagCount = 160;
// The save points' names by id; an id past them has kInvalidSavePointName.
inline constexpr size_t kSavePointCount = 44;
extern const std::array<const char*, kSavePointCount> kSavePointNames;
inline constexpr const char* kInvalidSavePointName = "kSavepoint_Invalid";
// The save point a save point character in the room stores: the first of ids 1 to 43
// whose name contains the room's name (case counts), kSavePointCount when none does.
size_t savePointOfRoom(const std::string& room);

// One slot, starting cleared: all zero but the marker 212 at 0 and the HUD level 0xFF.
// Setters write only their own field; bit setters set or clear one bit.
class SaveSlotBuilder
{
public:
    SaveSlotBuilder();

    const Bytes& bytes() const { return m_bytes; }

    SaveSlotBuilder& marker(uint8_t value);
    SaveSlotBuilder& flags(uint8_t value);
    SaveSlotBuilder& playFrames(uint32_t frames);
    // Record 0..127: the name (at most 31 bytes, zero-padded to 32) and level + 1 (0 = free).
    SaveSlotBuilder& destroyedBlock(int record, const std::string& name, uint16_t levelPlusOne);
    // Place 0..11.
    SaveSlotBuilder& backpack(int place, uint8_t kind, uint8_t count);
    // Item 0..63.
    SaveSlotBuilder& ownedItem(int item, bool owned = true);
    // Miner statue variant 0..1: its ghost has been freed.
    SaveSlotBuilder& freedGhost(int variant, bool on = true);
    SaveSlotBuilder& savePointId(uint8_t id);
    // Flag 0..kStoryFlagCount - 1.
    SaveSlotBuilder& storyFlag(int id, bool on = true);
    // Ids 0..63 (heart squids 0..31).
    SaveSlotBuilder& cursedBat(int id, bool on = true);
    SaveSlotBuilder& heartSquid(int id, bool on = true);
    SaveSlotBuilder& spawnerEmptied(int id, bool on = true);
    SaveSlotBuilder& switchOn(int id, bool on = true);
    // Ids from 1: doors and cleared areas 1..64, gear pegs 1..32.
    SaveSlotBuilder& doorUnlocked(int id, bool on = true);
    SaveSlotBuilder& gearPeg(int id, bool on = true);
    SaveSlotBuilder& areaCleared(int id, bool on = true);
    // Switch n is bit (n - 1) & 15 of byte (n - 1) >> 4: only 1..8 and 17..24 exist.
    SaveSlotBuilder& waterfallSwitch(int id, bool on = true);
    // Elevator 1..32, floor 0..15 (the saved-elevators mask is its own field).
    SaveSlotBuilder& elevatorFloor(int id, int floor);
    SaveSlotBuilder& savedElevators(uint32_t mask);
    SaveSlotBuilder& inventoryByte(uint8_t value);
    SaveSlotBuilder& brokenBones(uint8_t count);
    // Slot 1..5, piece 0..7.
    SaveSlotBuilder& placedPuzzlePiece(int slot, int piece);
    SaveSlotBuilder& heldPuzzlePiece(int slot, int piece);
    SaveSlotBuilder& heartContainers(uint8_t count);
    SaveSlotBuilder& treatsEaten(uint8_t bits);
    SaveSlotBuilder& currency(uint32_t amount);
    SaveSlotBuilder& heartSquidCalls(uint16_t count);
    SaveSlotBuilder& heartSquidsCollected(uint8_t count);
    SaveSlotBuilder& garbageBlocks(uint8_t bits);
    // Index 0..31.
    SaveSlotBuilder& scriptEvent(int index, uint16_t id);
    // Row 0..511: bit c = column c visited.
    SaveSlotBuilder& minimapRow(int row, uint32_t columns);
    // Index 0..63.
    SaveSlotBuilder& itemOrder(int index, uint8_t item);
    SaveSlotBuilder& shopUpgrades(uint16_t bits);
    SaveSlotBuilder& progressFlags(uint32_t bits);
    SaveSlotBuilder& hudLevel(uint8_t value);
    SaveSlotBuilder& unlocks(uint8_t bits);
    SaveSlotBuilder& lastSelectedFile(uint8_t index);
    SaveSlotBuilder& specialWeaponryKills(uint8_t count);
    SaveSlotBuilder& toggleFlags(uint32_t bits);
    SaveSlotBuilder& readyForAnythingKills(uint8_t count);

private:
    SaveSlotBuilder& bit(size_t offset, int bits, int id, bool on, const char* field);

    Bytes m_bytes;
};

struct SaveImage
{
    std::array<uint32_t, kPastUnlockRingSize> pastUnlocks{};
    uint32_t lastPastUnlock = 0;
    std::array<SaveSlotBuilder, kSaveSlotCount> slots;
};

// The 20604-byte image, in the blocks' registration order.
Bytes writeSaveImage(const SaveImage& image);

// hashBytes over the blocks' name hashes (hashString, 4 little-endian bytes each) in
// registration order.
uint32_t saveLayoutSignature();

// The record of an image as the cloud save stores it.
Bytes writeCloudRecord(const Bytes& image, uint32_t signature = saveLayoutSignature());

struct SaveListEntry
{
    std::string room;
    uint8_t skipped = 0; // the byte before the name, which the reader skips
};

// At most 255 entries; names without zero bytes.
Bytes writeSaveList(const std::vector<SaveListEntry>& entries);

} // namespace datakit
