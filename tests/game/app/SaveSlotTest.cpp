/*
 * Tests the SaveSlot byte image and SaveData's three slots. It covers the cleared layout, the
 * offset and bit each setter writes, ids outside a field's range, erase and pirate mode. It also
 * checks play time, completion percent, saturating counters, bounded lists, achievement reports,
 * and the combined record and persisted image. For each test the fixture creates the globals,
 * erases all slots, selects slot 0 and installs a recording achievement store. TearDown removes
 * that store and clears the session flag.
 */
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Session.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/Persist.h"
#include "tests/game/app/RecordingAchievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

struct SaveSlotTest : testing::Test
{
    // Erasing with true also clears unlocks and the last selected file, so no test sees another
    // test's slots.
    void SetUp() override
    {
        Global::create();
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(0);
        Achievements::setStore(&store);
    }
    void TearDown() override
    {
        Achievements::setStore(nullptr);
        // Leaves the session flag off, since the achievement counters only report while it is set.
        g_inGameSession = 0;
    }

    app_test::RecordingAchievements store;
};

} // namespace

TEST_F(SaveSlotTest, ClearedSlotLayout)
{
    const SaveSlot slot;
    // A slot is exactly its stored bytes, 6696 of them, with 212 in byte 0 and 0xFF at 6684.
    EXPECT_EQ(sizeof(SaveSlot), 6696u);
    EXPECT_EQ(slot.data()[0], 212);
    EXPECT_EQ(slot.data()[6684], 0xFF);
    // ASSERT stops at the first wrong byte rather than reporting thousands.
    for (size_t i = 1; i < SaveSlot::kSize; ++i)
        ASSERT_EQ(slot.data()[i], i == 6684 ? 0xFF : 0) << i;
}

TEST_F(SaveSlotTest, FieldsLandAtTheirStoredOffsets)
{
    const struct
    {
        const char* what;
        std::function<void(SaveSlot&)> set;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"in use", [](SaveSlot& s) { s.setInUse(true); }, 1, 0x02},
        {"story flag 17", [](SaveSlot& s) { s.setStoryFlag(17, true); }, 4396, 0x02},
        {"story flag 159", [](SaveSlot& s) { s.setStoryFlag(159, true); }, 4413, 0x80},
        {"cursed bat 9", [](SaveSlot& s) { s.setCursedBatDefeated(9, true); }, 4415, 0x02},
        {"heart squid 31", [](SaveSlot& s) { s.collectHeartSquid(31, true); }, 4425, 0x80},
        {"door 1", [](SaveSlot& s) { s.setDoorUnlocked(1, true); }, 4426, 0x01},
        {"door 64", [](SaveSlot& s) { s.setDoorUnlocked(64, true); }, 4433, 0x80},
        {"spawner 8", [](SaveSlot& s) { s.setSpawnerEmptied(8, true); }, 4435, 0x01},
        {"waterfall 17", [](SaveSlot& s) { s.setWaterfallSwitch(17, true); }, 4443, 0x01},
        {"switch 63", [](SaveSlot& s) { s.setSwitchOn(63); }, 4451, 0x80},
        {"gear peg 32", [](SaveSlot& s) { s.setGearPegPlaced(32, true); }, 4455, 0x80},
        {"elevator 10 floor 5", [](SaveSlot& s) { s.setElevatorFloor(10, 5); }, 4460, 0x50},
        {"placed piece 2", [](SaveSlot& s) { s.setPlacedPuzzlePiece(2, 7); }, 4478, 0x38},
        {"held piece 5", [](SaveSlot& s) { s.setHeldPuzzlePiece(5, 1); }, 4481, 0x10},
        {"area 9", [](SaveSlot& s) { s.setAreaCleared(9, true); }, 4483, 0x01},
        {"treat 5", [](SaveSlot& s) { s.markTreatEaten(5); }, 4491, 0x20},
        {"garbage 7", [](SaveSlot& s) { s.setGarbageBlockCleared(7); }, 4499, 0x80},
        {"script event", [](SaveSlot& s) { s.addScriptEvent(0x1234); }, 4500, 0x34},
        {"map 511/31", [](SaveSlot& s) { s.setMapCellVisited(511, 31); }, 6611, 0x80},
        {"item order", [](SaveSlot& s) { s.addOwnedItemOrder(9); }, 6675, 9},
        {"unlock 5", [](SaveSlot& s) { s.setUnlocked(5); }, 6685, 0x10},
        {"broken bones", [](SaveSlot& s) { s.countBrokenBones(); }, 4477, 1},
        {"special weaponry", [](SaveSlot& s) { s.countSpecialWeaponryKill(); }, 6687, 1},
        {"ready for anything", [](SaveSlot& s) { s.countReadyForAnythingKill(); }, 6693, 1},
        {"toggle", [](SaveSlot& s) { s.setToggleFlags(0x100, true); }, 6689, 0x01},
        {"owned item 17", [](SaveSlot& s) { s.setItemOwned(17, true); }, 4386, 0x02},
        {"freed ghost 1", [](SaveSlot& s) { s.setGhostFreed(1); }, 4392, 0x02},
    };
    for (const auto& c : cases)
    {
        // Each case starts from an erased slot 1 and changes one field. Story flags start at byte
        // 4394 with one bit each, so flag 17 is bit 1 of byte 4396 (0x02) and flag 159 is bit 7 of
        // 4413 (0x80). Doors count from 1, so door 1 is bit 0 of 4426 and door 64 is bit 7 of
        // 4433.
        SaveSlot& slot = SaveData::getSlot(1);
        slot.erase(true);
        const SaveSlot before = slot;
        c.set(slot);
        EXPECT_EQ(slot.data()[c.offset], c.value) << c.what;
        // Nothing else changed, apart from the elevator's saved bit and the heart squid counters.
        size_t changes = 0;
        for (size_t i = 0; i < SaveSlot::kSize; ++i)
            changes += before.data()[i] != slot.data()[i];
        EXPECT_LE(changes, 3u) << c.what;
    }
}

TEST_F(SaveSlotTest, OutOfRangeIdsAreIgnored)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    const SaveSlot before = slot;
    // Each id sits just past an edge the offset test uses, such as story flag 159, door 64, switch
    // 63 or elevator 32, or below the first id. None of them may change a byte.
    slot.setStoryFlag(160, true);
    slot.setStoryFlag(-1, true);
    slot.setCursedBatDefeated(64, true);
    slot.setDoorUnlocked(0, true);
    slot.setDoorUnlocked(65, true);
    slot.setSwitchOn(64);
    slot.setGearPegPlaced(33, true);
    slot.setElevatorFloor(33, 3);
    slot.setPlacedPuzzlePiece(6, 3);
    slot.setMapCellVisited(512, 0);
    slot.setGarbageBlockCleared(8);
    slot.setGhostFreed(2);
    slot.setGhostFreed(-1);
    EXPECT_EQ(std::memcmp(before.data(), slot.data(), SaveSlot::kSize), 0);
    // isSwitchOn and isGhostFreed also answer false for those ids.
    EXPECT_FALSE(slot.isSwitchOn(64));
    EXPECT_FALSE(slot.isGhostFreed(2));
}

TEST_F(SaveSlotTest, WaterfallSwitchesNineToSixteenDoNothing)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Switch 8 is bit 7 of byte 4442 and switch 17 is bit 0 of 4443, so switches 9 to 16 have no
    // bit.
    slot.setWaterfallSwitch(9, true);
    EXPECT_FALSE(slot.isWaterfallSwitchOn(9));
    EXPECT_EQ(slot.u8(4442), 0);
    slot.setWaterfallSwitch(8, true);
    EXPECT_TRUE(slot.isWaterfallSwitchOn(8));
    EXPECT_EQ(slot.u8(4442), 0x80);
}

TEST_F(SaveSlotTest, ElevatorFloorsAndSavedMask)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setElevatorFloor(3, 15);
    // A second floor replaces the first. Reading 6 after 15 shows the old bits are cleared, not
    // combined.
    slot.setElevatorFloor(3, 6);
    EXPECT_EQ(slot.getElevatorFloor(3), 6);
    // The saved mask at 4472 has bit n-1 for elevator n, so elevator 3 gives 0x4.
    EXPECT_EQ(slot.u32(4472), 0x4u);
    EXPECT_TRUE(slot.hasElevatorFloor(3));
    EXPECT_FALSE(slot.hasElevatorFloor(2));
    for (const int outside : {0, 33, -1})
        EXPECT_FALSE(slot.hasElevatorFloor(outside)) << outside;
    slot.setElevatorFloor(32, 0);
    EXPECT_TRUE(slot.hasElevatorFloor(32)) << "floor 0 is a stored floor";
}

TEST_F(SaveSlotTest, EraseKeepsUnlocksLastFileAndPirateBit)
{
    SaveSlot& slot = SaveData::getSlot(2);
    slot.setPirateMode(true);
    slot.setUnlocked(3);
    SaveData::setLastSelectedFile(2);
    slot.setStoryFlag(4, true);
    // erase(false) keeps bit 0 of byte 1 while pirate mode's 0x04 goes. It also keeps the unlocks
    // and the last selected file at 6686, and clears the story flags.
    slot.erase(false);
    EXPECT_EQ(slot.u8(1), 0x01);
    EXPECT_TRUE(slot.isUnlocked(3));
    EXPECT_EQ(slot.u8(6686), 2);
    EXPECT_FALSE(slot.getStoryFlag(4));
    // Unlocks are shared: setting unlock 3 on slot 2 shows in slot 0 as bit 2 of byte 6685.
    EXPECT_EQ(SaveData::getSlot(0).u8(6685), 0x04);

    // erase(true) clears byte 1 and unlock 3; afterwards unlock 0 still reads true and unlock 6
    // false.
    slot.erase(true);
    EXPECT_EQ(slot.u8(1), 0);
    EXPECT_FALSE(slot.isUnlocked(3));
    EXPECT_TRUE(slot.isUnlocked(0));
    EXPECT_FALSE(slot.isUnlocked(6));
}

TEST_F(SaveSlotTest, PirateModeSetsAndClearsItsBits)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setPirateMode(true);
    // Pirate mode sets bits in byte 1, the word at 4384 and the word at 6688. Switching it off
    // clears the last two and leaves 0x01 in byte 1.
    EXPECT_EQ(slot.u8(1), 0x05);
    EXPECT_EQ(slot.u16(4384), 0x3E);
    EXPECT_EQ(slot.u32(6688), 0x259u);
    slot.setPirateMode(false);
    EXPECT_EQ(slot.u8(1), 0x01);
    EXPECT_EQ(slot.u16(4384), 0);
    EXPECT_EQ(slot.u32(6688), 0u);
}

TEST_F(SaveSlotTest, InUseStoresThePlayTime)
{
    Global::setPlayFrames(3600 * 5);
    // setInUse copies Global's play frames to offset 4: 3600 * 5 = 18000.
    SaveData::getSlot(1).setInUse(true);
    EXPECT_EQ(SaveData::getSlot(1).u32(4), 18000u);
    Global::setPlayFrames(0);
    // selectSlot copies the stored frames back into Global.
    SaveData::selectSlot(1);
    EXPECT_EQ(Global::getPlayFrames(), 18000u);
    EXPECT_EQ(SaveData::getCurrentSlotIndex(), 1);
}

TEST_F(SaveSlotTest, Completion)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    EXPECT_EQ(slot.getCompletionPercent(false), 0);
    // Story flag 150 alone makes 100 percent.
    slot.setStoryFlag(150, true);
    EXPECT_EQ(slot.getCompletionPercent(false), 100);
    slot.setStoryFlag(150, false);

    for (int id = 0; id < 64; ++id)
        slot.setCursedBatDefeated(id, true);
    // 20 of the 30 even ids 2..60 count: 17.5 of 103.
    EXPECT_EQ(slot.getCompletionPercent(false), static_cast<int>(17.5f / 103.0f * 100.0f));
    EXPECT_EQ(slot.getCompletionPercent(true), static_cast<int>(22.5f / 103.0f * 100.0f));

    // Everything together makes 103, so 100.
    for (int flag : {126, 45, 127, 64, 128, 78, 129, 98, 130, 113, 131, 121, 125})
        slot.setStoryFlag(flag, true);
    for (int id = 0; id < 32; ++id)
        slot.collectHeartSquid(id, true);
    for (int item : {1, 2, 3, 4, 5, 54, 55, 56})
        slot.setItemOwned(item, true);
    slot.setU16(6676, 0x7F);
    EXPECT_EQ(slot.getCompletionPercent(false), 100);
}

TEST_F(SaveSlotTest, CountersSaturateAndTreatsComplete)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (int i = 0; i < 19; ++i)
        EXPECT_FALSE(slot.countBrokenBones());
    // The counter reports true from the twentieth call on and stays at 20.
    EXPECT_TRUE(slot.countBrokenBones());
    EXPECT_TRUE(slot.countBrokenBones());
    EXPECT_EQ(slot.u8(4477), 20);

    for (int kind = 0; kind < 5; ++kind)
        EXPECT_FALSE(slot.markTreatEaten(kind));
    // A treat kind eaten twice reports nothing, and marking kind 5 after kinds 0 to 4 returns
    // true.
    EXPECT_FALSE(slot.markTreatEaten(0));
    EXPECT_TRUE(slot.markTreatEaten(5));
}

TEST_F(SaveSlotTest, ListsFillAndIgnoreWhenFull)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.addDestroyedBlock("CrushableBlock_with_a_rather_long_name", 3);
    EXPECT_TRUE(slot.isBlockDestroyed("CrushableBlock_with_a_rather_long_name", 3));
    EXPECT_FALSE(slot.isBlockDestroyed("CrushableBlock_with_a_rather_long_name", 4));
    // A long name is cut so that its zero lands at byte 39, the 32nd byte counted from byte 8.
    EXPECT_EQ(slot.u8(8 + 31), 0); // the name keeps its terminator
    for (int i = 0; i < 200; ++i)
        slot.addDestroyedBlock("b", i);
    // The list holds 128 blocks, the long name plus ids 0 to 126; later adds are ignored.
    EXPECT_TRUE(slot.isBlockDestroyed("b", 126));
    EXPECT_FALSE(slot.isBlockDestroyed("b", 127));

    slot.addOwnedItemOrder(7);
    slot.addOwnedItemOrder(8);
    slot.addOwnedItemOrder(7);
    // Item orders fill from entry 63 downward, and the repeated 7 is not added again.
    EXPECT_EQ(slot.getItemOrderEntry(63), 7);
    EXPECT_EQ(slot.getItemOrderEntry(62), 8);
    EXPECT_EQ(slot.getItemOrderEntry(61), 0);

    for (uint16_t id = 1; id <= 40; ++id)
        slot.addScriptEvent(id);
    // Script events hold 32 ids, so 33 to 40 are dropped. In the offset test 0x1234 put 0x34 at
    // 4500, low byte first.
    EXPECT_TRUE(slot.hasScriptEvent(32));
    EXPECT_FALSE(slot.hasScriptEvent(33));
}

TEST_F(SaveSlotTest, AchievementCountersReportOnlyInASession)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    for (int id = 0; id < 16; ++id)
        slot.collectHeartSquid(id, true);
    // Outside a session, collecting raises no achievement.
    EXPECT_TRUE(store.unlocked.empty());

    g_inGameSession = 1;
    slot.collectHeartSquid(16, true);
    slot.collectHeartSquid(16, true);
    // In a session each collect reports again, even a repeat of squid 16. Both counters, at 4496
    // and 4498, count all eighteen calls.
    EXPECT_EQ(store.unlocked, (std::vector<std::string>{"GottaGetEmAll", "GottaGetEmAll"}));
    EXPECT_EQ(slot.u16(4496), 18);
    EXPECT_EQ(slot.u8(4498), 18);
    // Collecting with false clears the bit.
    slot.collectHeartSquid(16, false);
    EXPECT_FALSE(slot.isHeartSquidCollected(16));

    store.unlocked.clear();
    for (int id = 2; id <= 40; id += 2)
        slot.setCursedBatDefeated(id, true);
    // Twenty even ids from 2 to 40 give eleven reports of one achievement and one report of the
    // other.
    EXPECT_EQ(std::count(store.unlocked.begin(), store.unlocked.end(), "DestroyingTheDarkMagic"), 11);
    EXPECT_EQ(std::count(store.unlocked.begin(), store.unlocked.end(), "PreparedForBattle"), 1);
}

TEST_F(SaveSlotTest, RecordRoundTripAndDamagedMarkerClearsAll)
{
    SaveData::getSlot(1).setStoryFlag(3, true);
    SaveData::getSlot(2).setUnlocked(2);
    // The 0xAA byte shows that writeRecord appends after what the vector already holds: 3 * 6696 =
    // 20088 bytes.
    std::vector<uint8_t> record{0xAA};
    SaveData::writeRecord(record);
    ASSERT_EQ(record.size(), 1 + 20088u);

    for (SaveSlot& slot : SaveData::getSlots())
        slot.erase(true);
    // readRecord takes a pointer to slot 0's first byte, past the 0xAA.
    SaveData::readRecord(record.data() + 1);
    EXPECT_TRUE(SaveData::getSlot(1).getStoryFlag(3));
    EXPECT_TRUE(SaveData::isUnlocked(2));

    // Slot 1 starts at 6696, and clearing its marker byte makes readRecord reset all three slots,
    // dropping unlock 2 in each.
    record[1 + 6696] = 0; // slot 1's marker
    SaveData::readRecord(record.data() + 1);
    for (const SaveSlot& slot : SaveData::getSlots())
    {
        EXPECT_TRUE(slot.isValid());
        EXPECT_FALSE(slot.isUnlocked(2));
        EXPECT_EQ(slot.u8(6684), 0xFF);
    }
}

TEST_F(SaveSlotTest, PirateModeSpreadsToAllSlotsOnRead)
{
    // Only slot 2 has the pirate-unlocked bit. Reading spreads it to Global and to bit 0 of byte 1
    // in every slot.
    SaveData::getSlot(2).setU8(1, SaveSlot::PirateModeUnlocked);
    std::vector<uint8_t> record;
    SaveData::writeRecord(record);
    Global::setPirateModeUnlocked(0);
    SaveData::readRecord(record.data());
    EXPECT_TRUE(Global::isPirateModeUnlocked());
    for (const SaveSlot& slot : SaveData::getSlots())
        EXPECT_EQ(slot.u8(1) & 1, 1);
}

TEST(SavePoint, NamesAndLookup)
{
    // Ids past the last, 44 and -1, both give the invalid name, and an unknown room name gives 44.
    EXPECT_STREQ(SavePoint::getName(0), "kSavepoint_None_Name");
    EXPECT_STREQ(SavePoint::getName(43), "kSavePoint_SF_SAVE_01_OUTRO");
    EXPECT_STREQ(SavePoint::getName(44), "kSavepoint_Invalid");
    EXPECT_STREQ(SavePoint::getName(-1), "kSavepoint_Invalid");
    EXPECT_EQ(SavePoint::indexFromName("ST_SAVEROOM"), 5);
    EXPECT_EQ(SavePoint::indexFromName("LAB_UW_S03"), 38);
    EXPECT_EQ(SavePoint::indexFromName("nowhere"), 44);
}

TEST_F(SaveSlotTest, PersistedImageHoldsBothBlocksInOrder)
{
    SaveData::getSlot(0).setStoryFlag(0, true);
    Zentrel::Persist::BitBuffer image;
    Zentrel::Persist::prepare(0, image);
    // 516 bytes of past unlocks plus three 6696-byte slots: 516 + 20088 = 20604.
    EXPECT_EQ(Zentrel::Persist::getTotalSize(), 20604u);
    ASSERT_EQ(image.getSize(), 20604u);
    // The past unlocks (516 bytes) come first, then slot 0's marker and flags.
    EXPECT_EQ(image.getData()[516], 212);
    // Story flag 0 is bit 0 of slot byte 4394, found here 516 + 4394 bytes into the image.
    EXPECT_EQ(image.getData()[516 + 4394], 0x01);

    // Clearing the flag after prepare shows that loadAll restores it from the image.
    SaveData::getSlot(0).setStoryFlag(0, false);
    Zentrel::Persist::BitBuffer reader(image.getData(), image.getSize());
    Zentrel::Persist::loadAll(reader);
    EXPECT_TRUE(SaveData::getSlot(0).getStoryFlag(0));
}

TEST_F(SaveSlotTest, GemsStopAt999AndASpendLargerThanTheCountTakesNothing)
{
    // A fresh slot rather than one of SaveData's, so the fixture's slots stay untouched.
    SaveSlot slot;
    slot.addGems(998);
    EXPECT_EQ(slot.u32(SaveSlot::Currency), 998u);
    slot.spendGems(5);
    EXPECT_EQ(slot.getGems(), 993u);
    slot.addGems(10);
    // 993 + 10 stops at 999, and adding 0xFFFFFFFF also stays at 999 rather than wrapping.
    EXPECT_EQ(slot.getGems(), 999u);
    slot.addGems(0xFFFFFFFFu);
    EXPECT_EQ(slot.getGems(), 999u) << "a huge amount does not wrap";
    // Spending more than the count takes nothing, and spending all of it leaves 0.
    slot.spendGems(1000);
    EXPECT_EQ(slot.getGems(), 999u);
    slot.spendGems(999);
    EXPECT_EQ(slot.getGems(), 0u);

    slot.collectHeartSquid(3, false);
    slot.collectHeartSquid(4, true);
    EXPECT_EQ(slot.getHeartSquidCount(), 2);
}

TEST_F(SaveSlotTest, UpgradeLevelsUseTheirTwoBitsAndStopAtThree)
{
    struct Case
    {
        bool (SaveSlot::*inc)();
        uint8_t (SaveSlot::*get)() const;
        // The bits that make level three: hair speed uses bits 0-1, hair upgrade bits 2-3 and
        // pistol bits 5-6.
        uint16_t levelThreeBits;
    };
    const Case cases[] = {{&SaveSlot::incHairSpeedLevel, &SaveSlot::getHairSpeedLevel, 0x0003},
                          {&SaveSlot::incHairUpgradeLevel, &SaveSlot::getHairUpgradeLevel, 0x000C},
                          {&SaveSlot::incPistolUpgradeLevel, &SaveSlot::getPistolUpgradeLevel, 0x0060}};
    for (const Case& c : cases)
    {
        SaveSlot slot;
        // The other bits of the word stay as they are.
        const uint16_t others = static_cast<uint16_t>(0x0710 & ~c.levelThreeBits);
        slot.setU16(SaveSlot::ShopUpgrades, others);
        for (uint8_t level = 1; level <= 3; ++level)
        {
            EXPECT_TRUE((slot.*c.inc)());
            EXPECT_EQ((slot.*c.get)(), level);
        }
        // The fourth increment returns false and changes nothing.
        EXPECT_FALSE((slot.*c.inc)()) << "no fourth level";
        EXPECT_EQ(slot.u16(SaveSlot::ShopUpgrades), others | c.levelThreeBits);
    }
}
