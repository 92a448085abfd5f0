/*
 * Checks the save writer byte by byte. Each slot test applies setters to a SaveSlotBuilder and
 * diffs it against a freshly built slot through changes(), so an expected map lists exactly the
 * bytes a call may touch. kLayout and field() confirm those bytes lie inside the field the case
 * names. Other tests cover clearing bits beside set neighbours, refused values leaving the slot
 * untouched, the image layout, the cloud record's check value and deflate stream, and the save
 * list encoding.
 */
#include "tools/datakit/SaveWriter.h"

#include "engine/Core/Deflate.h"
#include "engine/Core/Hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace datakit;

namespace
{

// The slot's stored fields as the save format lays them out: name, offset, size.
struct Field
{
    const char* name;
    size_t offset;
    size_t size;
};

// Offsets ascend, but the entries leave bytes 2-3, 6692 and 6694-6695 of the 6696-byte slot
// outside every field, so no case can expect a change there.
const Field kLayout[] = {
    {"marker", 0, 1},
    {"flags", 1, 1},
    {"play frames", 4, 4},
    {"destroyed blocks", 8, 4352},
    {"backpack kinds", 4360, 12},
    {"backpack counts", 4372, 12},
    {"owned items", 4384, 8},
    {"freed ghosts", 4392, 1},
    {"save point id", 4393, 1},
    {"story flags", 4394, 20},
    {"cursed bats", 4414, 8},
    {"heart squids", 4422, 4},
    {"doors", 4426, 8},
    {"spawners", 4434, 8},
    {"waterfall switches", 4442, 2},
    {"switches", 4444, 8},
    {"gear pegs", 4452, 4},
    {"elevator floors", 4456, 16},
    {"saved elevators", 4472, 4},
    {"inventory byte", 4476, 1},
    {"broken bones", 4477, 1},
    {"placed puzzle pieces", 4478, 2},
    {"held puzzle pieces", 4480, 2},
    {"cleared areas", 4482, 8},
    {"heart containers", 4490, 1},
    {"treats eaten", 4491, 1},
    {"currency", 4492, 4},
    {"heart-squid calls", 4496, 2},
    {"heart squids collected", 4498, 1},
    {"garbage blocks", 4499, 1},
    {"script events", 4500, 64},
    {"minimap", 4564, 2048},
    {"item order", 6612, 64},
    {"shop upgrades", 6676, 2},
    {"progress flags", 6680, 4},
    {"HUD level", 6684, 1},
    {"unlocks", 6685, 1},
    {"last selected file", 6686, 1},
    {"special-weaponry kills", 6687, 1},
    {"toggle flags", 6688, 4},
    {"ready-for-anything kills", 6693, 1},
};

// The name must match exactly, letter case included. A misspelt case name throws logic_error and
// fails the test, rather than checking its offsets against some other field's range.
const Field& field(const std::string& name)
{
    for (const Field& f : kLayout)
        if (name == f.name)
            return f;
    throw std::logic_error("no field " + name);
}

// The bytes that differ from a cleared slot, by offset.
std::map<size_t, uint8_t> changes(const SaveSlotBuilder& slot)
{
    // The reference is a default-built slot, not zeros, so the defaults (212 at byte 0, 0xFF at
    // 6684) never show as changes. A setter that writes a byte's default value back shows nothing
    // either.
    const SaveSlotBuilder cleared;
    std::map<size_t, uint8_t> out;
    for (size_t i = 0; i < kSaveSlotSize; ++i)
        if (slot.bytes()[i] != cleared.bytes()[i])
            out[i] = slot.bytes()[i];
    return out;
}

} // namespace

// The slot is 6696 bytes, and its only non-zero defaults are the marker 212 at offset 0 and the
// HUD level 0xFF at 6684.
TEST(SaveWriter, AClearedSlotHoldsOnlyItsMarkerAndHudLevel)
{
    const SaveSlotBuilder slot;
    ASSERT_EQ(slot.bytes().size(), 6696u);
    for (size_t i = 0; i < 6696; ++i)
        ASSERT_EQ(slot.bytes()[i], i == 0 ? 212 : i == 6684 ? 0xFF : 0) << i;
}

TEST(SaveWriter, EveryFieldLandsAtItsOffsetAndNowhereElse)
{
    const struct
    {
        const char* field;
        std::function<void(SaveSlotBuilder&)> set;
        std::map<size_t, uint8_t> expected;
    } cases[] = {
        {"marker", [](auto& s) { s.marker(7); }, {{0, 7}}},
        {"flags", [](auto& s) { s.flags(5); }, {{1, 5}}},
        {"play frames", [](auto& s) { s.playFrames(0x11223344); }, {{4, 0x44}, {5, 0x33}, {6, 0x22}, {7, 0x11}}},
        {"destroyed blocks",
         [](auto& s) { s.destroyedBlock(127, "Crate", 0x0203); },
         {{4326, 'C'}, {4327, 'r'}, {4328, 'a'}, {4329, 't'}, {4330, 'e'}, {4358, 0x03}, {4359, 0x02}}},
        {"backpack kinds", [](auto& s) { s.backpack(11, 9, 0); }, {{4371, 9}}},
        {"backpack counts", [](auto& s) { s.backpack(0, 0, 8); }, {{4372, 8}}},
        {"owned items", [](auto& s) { s.ownedItem(63).ownedItem(1); }, {{4391, 0x80}, {4384, 0x02}}},
        {"freed ghosts", [](auto& s) { s.freedGhost(1).freedGhost(0).freedGhost(1, false); }, {{4392, 0x01}}},
        {"save point id", [](auto& s) { s.savePointId(43); }, {{4393, 43}}},
        {"story flags", [](auto& s) { s.storyFlag(159).storyFlag(8); }, {{4413, 0x80}, {4395, 0x01}}},
        {"cursed bats", [](auto& s) { s.cursedBat(17); }, {{4416, 0x02}}},
        {"heart squids", [](auto& s) { s.heartSquid(31); }, {{4425, 0x80}}},
        {"doors", [](auto& s) { s.doorUnlocked(1).doorUnlocked(64); }, {{4426, 0x01}, {4433, 0x80}}},
        {"spawners", [](auto& s) { s.spawnerEmptied(8); }, {{4435, 0x01}}},
        {"waterfall switches", [](auto& s) { s.waterfallSwitch(8).waterfallSwitch(17); }, {{4442, 0x80}, {4443, 0x01}}},
        {"switches", [](auto& s) { s.switchOn(63); }, {{4451, 0x80}}},
        {"gear pegs", [](auto& s) { s.gearPeg(32); }, {{4455, 0x80}}},
        {"elevator floors", [](auto& s) { s.elevatorFloor(10, 0xA).elevatorFloor(32, 0xF); }, {{4460, 0xA0}, {4471, 0xF0}}},
        {"saved elevators", [](auto& s) { s.savedElevators(0x80000001); }, {{4472, 0x01}, {4475, 0x80}}},
        {"inventory byte", [](auto& s) { s.inventoryByte(3); }, {{4476, 3}}},
        {"broken bones", [](auto& s) { s.brokenBones(20); }, {{4477, 20}}},
        {"placed puzzle pieces", [](auto& s) { s.placedPuzzlePiece(5, 7); }, {{4479, 0x70}}},
        {"held puzzle pieces", [](auto& s) { s.heldPuzzlePiece(2, 5); }, {{4480, 0x28}}},
        {"cleared areas", [](auto& s) { s.areaCleared(64); }, {{4489, 0x80}}},
        {"heart containers", [](auto& s) { s.heartContainers(6); }, {{4490, 6}}},
        {"treats eaten", [](auto& s) { s.treatsEaten(0x3F); }, {{4491, 0x3F}}},
        {"currency", [](auto& s) { s.currency(999); }, {{4492, 0xE7}, {4493, 0x03}}},
        {"heart-squid calls", [](auto& s) { s.heartSquidCalls(0x0102); }, {{4496, 0x02}, {4497, 0x01}}},
        {"heart squids collected", [](auto& s) { s.heartSquidsCollected(255); }, {{4498, 255}}},
        {"garbage blocks", [](auto& s) { s.garbageBlocks(0x81); }, {{4499, 0x81}}},
        {"script events", [](auto& s) { s.scriptEvent(31, 0xBEEF); }, {{4562, 0xEF}, {4563, 0xBE}}},
        {"minimap", [](auto& s) { s.minimapRow(511, 0x80000001); }, {{6608, 0x01}, {6611, 0x80}}},
        {"item order", [](auto& s) { s.itemOrder(63, 56); }, {{6675, 56}}},
        {"shop upgrades", [](auto& s) { s.shopUpgrades(0x7F); }, {{6676, 0x7F}}},
        {"progress flags", [](auto& s) { s.progressFlags(0xA5000000); }, {{6683, 0xA5}}},
        {"HUD level", [](auto& s) { s.hudLevel(0x3C); }, {{6684, 0x3C}}},
        {"unlocks", [](auto& s) { s.unlocks(0x1F); }, {{6685, 0x1F}}},
        {"last selected file", [](auto& s) { s.lastSelectedFile(2); }, {{6686, 2}}},
        {"special-weaponry kills", [](auto& s) { s.specialWeaponryKills(250); }, {{6687, 250}}},
        {"toggle flags", [](auto& s) { s.toggleFlags(0x259); }, {{6688, 0x59}, {6689, 0x02}}},
        {"ready-for-anything kills", [](auto& s) { s.readyForAnythingKills(50); }, {{6693, 50}}},
    };
    // Worked numbers: owned item 63 goes to byte 4384 + 63 / 8 = 4391, bit 63 % 8 = 7 (0x80).
    // Doors count from 1, so door 64 is bit 7 of 4426 + 7 = 4433. Destroyed block 127 is the
    // 34-byte record at 8 + 127 * 34 = 4326, with its name first and its u16 at 4358. Placed
    // puzzle piece 5 takes three bits from bit 12, so the value 7 reads as 0x70 in 4479.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        const Field& f = field(c.field);
        for (const auto& [offset, value] : c.expected)
        {
            // An expected offset outside [offset, offset + size) of the named field means the case
            // itself is wrong.
            EXPECT_GE(offset, f.offset);
            EXPECT_LT(offset, f.offset + f.size);
        }
        // Each case gets a fresh slot, so the diff holds only this setter's bytes and must equal
        // the expected map exactly; a stray write anywhere else fails it.
        SaveSlotBuilder slot;
        c.set(slot);
        EXPECT_EQ(changes(slot), c.expected);
    }
}

// Each line sets two neighbours that share a byte, then clears the first. Story flags 3 and 4
// leave only bit 4 (0x10) of 4394. Elevator 1 set back to 0 keeps elevator 2's floor 9 in the high
// nibble of 4456 (0x90). Puzzle piece 1 set back to 0 keeps piece 2's value 3 at bits 3-4 of 4478
// (0x18).
TEST(SaveWriter, BitsClearAgainAndSetFieldsKeepTheirNeighbours)
{
    SaveSlotBuilder slot;
    slot.storyFlag(3).storyFlag(4).storyFlag(3, false);
    slot.elevatorFloor(1, 5).elevatorFloor(2, 9).elevatorFloor(1, 0);
    slot.placedPuzzlePiece(1, 7).placedPuzzlePiece(2, 3).placedPuzzlePiece(1, 0);
    EXPECT_EQ(changes(slot), (std::map<size_t, uint8_t>{{4394, 0x10}, {4456, 0x90}, {4478, 0x18}}));
}

// Each call gives an index or value its field cannot hold: numbers below the first (door 0, piece
// 0, ghost -1), past the last (door 65, block 128, row 512), or too wide for their bits (floor 16,
// held value 8, 64 treats). A 32-character block name is refused too. Every call must throw
// out_of_range on a fresh slot and leave all bytes at their defaults.
TEST(SaveWriter, ValuesOutsideTheirFieldAreRefused)
{
    const std::function<void(SaveSlotBuilder&)> refused[] = {
        [](auto& s) { s.doorUnlocked(0); },        [](auto& s) { s.doorUnlocked(65); },
        [](auto& s) { s.gearPeg(33); },            [](auto& s) { s.storyFlag(160); },
        [](auto& s) { s.heartSquid(32); },         [](auto& s) { s.waterfallSwitch(9); },
        [](auto& s) { s.waterfallSwitch(33); },    [](auto& s) { s.elevatorFloor(33, 1); },
        [](auto& s) { s.elevatorFloor(1, 16); },   [](auto& s) { s.placedPuzzlePiece(0, 1); },
        [](auto& s) { s.heldPuzzlePiece(1, 8); },  [](auto& s) { s.destroyedBlock(128, "a", 1); },
        [](auto& s) { s.destroyedBlock(0, std::string(32, 'x'), 1); },
        [](auto& s) { s.scriptEvent(32, 1); },     [](auto& s) { s.minimapRow(512, 1); },
        [](auto& s) { s.itemOrder(64, 1); },       [](auto& s) { s.backpack(12, 1, 1); },
        [](auto& s) { s.treatsEaten(64); },
        [](auto& s) { s.freedGhost(2); },          [](auto& s) { s.freedGhost(-1); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
    {
        SaveSlotBuilder slot;
        EXPECT_THROW(refused[i](slot), std::out_of_range) << i;
        EXPECT_EQ(changes(slot).size(), 0u) << i;
    }
}

// Past unlocks take 128 little-endian u32 (bytes 0-511) and lastPastUnlock a u32 at 512. The three
// 6696-byte slots follow in order from 516, so the image is 516 + 3 * 6696 = 20604 bytes.
TEST(SaveWriter, TheImageHoldsThePastUnlocksThenTheThreeSlots)
{
    SaveImage image;
    image.pastUnlocks[0] = 0x01020304;
    image.pastUnlocks[127] = 0xA0B0C0D0;
    image.lastPastUnlock = 127;
    image.slots[1].flags(2);
    image.slots[2].currency(7);
    const Bytes bytes = writeSaveImage(image);
    ASSERT_EQ(bytes.size(), 20604u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Bytes(bytes.begin() + 508, bytes.begin() + 516), (Bytes{0xD0, 0xC0, 0xB0, 0xA0, 127, 0, 0, 0}));
    for (size_t s = 0; s < 3; ++s)
        EXPECT_EQ(Bytes(bytes.begin() + 516 + s * 6696, bytes.begin() + 516 + (s + 1) * 6696),
                  image.slots[s].bytes())
            << s;
}

// The first four bytes hold, little-endian, hashBytes of the rest plus the seed passed to
// writeCloudRecord. The rest must inflate to the image with no zlib header and equal a level-9 raw
// deflate of it byte for byte.
TEST(SaveWriter, TheCloudRecordIsACheckValueAndARawLevel9Stream)
{
    SaveImage source;
    source.slots[0].storyFlag(42);
    const Bytes image = writeSaveImage(source);
    const Bytes record = writeCloudRecord(image, 0x12345678);
    ASSERT_GT(record.size(), 4u);
    const uint32_t check = record[0] | (record[1] << 8) | (record[2] << 16) | (uint32_t(record[3]) << 24);
    EXPECT_EQ(check, Zentrel::hashBytes(record.data() + 4, record.size() - 4) + 0x12345678u);

    Bytes inflated;
    Zentrel::inflateAll(record.data() + 4, record.size() - 4, Zentrel::ZlibMode::Raw, inflated);
    EXPECT_EQ(inflated, image);
    Bytes level9;
    Zentrel::deflateAll(image.data(), image.size(), 9, Zentrel::ZlibMode::Raw, level9);
    EXPECT_EQ(Bytes(record.begin() + 4, record.end()), level9);
}

// A count byte opens the list, then each entry gives its one-byte value followed by its name and a
// NUL, so an empty name is just 0, 0. A one-byte count cannot hold 256 entries, and a name
// containing a NUL would end early, so both are refused.
TEST(SaveWriter, SaveListEntriesAreASkippedByteAndATerminatedName)
{
    EXPECT_EQ(writeSaveList({}), Bytes{0});
    EXPECT_EQ(writeSaveList({{"IW_S1", 7}, {"", 0}}), (Bytes{2, 7, 'I', 'W', '_', 'S', '1', 0, 0, 0}));
    EXPECT_THROW(writeSaveList(std::vector<SaveListEntry>(256)), std::out_of_range);
    EXPECT_THROW(writeSaveList({{std::string("A\0B", 3), 0}}), std::out_of_range);
}
