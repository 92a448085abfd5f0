/*
 * Holds the save slots as fixed-size byte images and gives typed access to the fields packed in
 * them: 16- and 32-bit words, bit sets addressed by id, nibble and 3-bit fields, counters and
 * small record tables. The slots live in one static array with one chosen as current. SaveData
 * functions select, copy and serialise the whole array as one record, which the save-slots
 * persisted block reads and writes through a BitBuffer. Unlocks, the last selected file and the
 * pirate-mode-unlocked bit are copied into every slot when set. Setters for cursed bats and heart
 * squids also award achievements, but only while g_inGameSession is set.
 */
#include "game/app/SaveSlot.h"

#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/Session.h"
#include "engine/Core/ByteReader.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/Persist.h"

#include <algorithm>
#include <cstring>

namespace
{

// These adapters give the persisted blocks the function signature they take.
void readPastUnlocksBlock(Zentrel::Persist::BitBuffer& buffer)
{
    Achievements::readPastUnlocks(buffer);
}

void writePastUnlocksBlock(Zentrel::Persist::BitBuffer& buffer)
{
    Achievements::writePastUnlocks(buffer);
}

void readSaveSlotsBlock(Zentrel::Persist::BitBuffer& buffer)
{
    SaveData::readRecord(buffer);
}

void writeSaveSlotsBlock(Zentrel::Persist::BitBuffer& buffer)
{
    SaveData::writeRecord(buffer);
}

// The program's two persisted blocks, in this order: the layout signature depends on it.
Zentrel::Persist::Block g_pastUnlocksBlock("TavessaMoorn_PastAchievementUnlocks", &readPastUnlocksBlock,
                                           &writePastUnlocksBlock);
Zentrel::Persist::Block g_saveSlotsBlock("TavessaMoorn_SaveSlot0", &readSaveSlotsBlock, &writeSaveSlotsBlock);

// Each slot's constructor clears it to the fresh state, so the array is usable before any record
// is read.
std::array<SaveSlot, SaveData::kSlotCount> g_slots;
// This is an index into g_slots. It is changed only by selectSlot, which rejects out-of-range
// values.
int g_currentSlot = 0;

const char* const kSavePointNames[SavePoint::kCount] = {
    "kSavepoint_None_Name",         "kSavepoint_ENEMY_GYM",        "kSavePoint_INTRO_SECTIONH",
    "kSavePoint_IW_S1",             "kSavePoint_IW_S2",            "kSavePoint_ST_SAVEROOM",
    "kSavePoint_IS_SAVE_01",        "kSavePoint_IS_SAVE_02",       "kSavePoint_IS_SAVE_03",
    "kSavePoint_LAB_PV_S01",        "kSavePoint_LAB_PV_S02",       "kSavePoint_LAB_IS_S01",
    "kSavePoint_LAB_IS_S02",        "kSavePoint_LAB_IS_S03",       "kSavePoint_FOREST_SAVE_01",
    "kSavePoint_SF_SAVE_01",        "kSavePoint_ID_SAVE_01",       "kSavePoint_ID_SAVE_02",
    "kSavePoint_IB_S1",             "kSavePoint_IP_S1",            "kSavePoint_IP_S2",
    "kSavePoint_II_SAVE_01",        "kSavePoint_II_SAVE_02",       "kSavePoint_IPR_SAVE_01",
    "kSavePoint_IPR_SAVE_02",       "kSavePoint_IPR_SAVE_03",      "kSavePoint_LAB_DE_S1",
    "kSavePoint_LAB_DE_S2",         "kSavePoint_LAB_DE_S3",        "kSavePoint_LAB_DE2_S1",
    "kSavePoint_LAB_DE2_S2",        "kSavePoint_LAB_DE2_S4",       "kSavePoint_LAB_IF_S1",
    "kSavePoint_LAB_IF_S2",         "kSavePoint_LAB_IF_S3",        "kSavePoint_LAB_IF_S4",
    "kSavePoint_LAB_UW_S01",        "kSavePoint_LAB_UW_S02",       "kSavePoint_LAB_UW_S03",
    "kSavePoint_LAB_UW_S04",        "kSavePoint_LAB_UW_S05",       "kSavePoint_OUTRO_S1",
    "kSavePoint_ST_SAVEROOM_OUTRO", "kSavePoint_SF_SAVE_01_OUTRO",
};

// Story flags that count towards completion, with their weights.
const struct
{
    int flag;
    // The weights sum to 50 of the 103 points that getCompletionPercent divides by.
    float weight;
} kCompletionStoryFlags[] = {
    {126, 4}, {45, 4}, {127, 3}, {64, 5}, {128, 3}, {78, 6}, {129, 3},
    {98, 4},  {130, 3}, {113, 5}, {131, 3}, {121, 4}, {125, 3},
};

// In the fresh state all bytes are zero except HudLevel, which is 0xFF (both nibbles at 15), and
// the marker byte.
void clearSlotBytes(SaveSlot& slot)
{
    std::memset(slot.data(), 0, SaveSlot::kSize);
    slot.setU8(SaveSlot::HudLevel, 0xFF);
    slot.setU8(SaveSlot::Marker, SaveSlot::kMarker);
}

// Unlocks are one value for the whole game, so every slot carries the same byte.
void copyUnlocksToAllSlots(uint8_t unlocks)
{
    for (SaveSlot& slot : g_slots)
        slot.setU8(SaveSlot::Unlocks, unlocks);
}

} // namespace

SaveSlot::SaveSlot()
{
    clearSlotBytes(*this);
}

uint16_t SaveSlot::u16(size_t offset) const
{
    return Zentrel::loadLE16(&m_bytes[offset]);
}

uint32_t SaveSlot::u32(size_t offset) const
{
    return Zentrel::loadLE32(&m_bytes[offset]);
}

void SaveSlot::setU16(size_t offset, uint16_t value)
{
    Zentrel::storeLE16(&m_bytes[offset], value);
}

void SaveSlot::setU32(size_t offset, uint32_t value)
{
    Zentrel::storeLE32(&m_bytes[offset], value);
}

// A bit set is an array of 16-bit words. Id 19 is bit 19 & 15 = 3 of the word at offset + 2 * (19
// >> 4) = offset + 2. Ids outside 0..bits-1 read as false and are ignored by assignBit, so a bad
// id never touches another field.
bool SaveSlot::testBit(size_t offset, int bits, int id) const
{
    if (id < 0 || id >= bits)
        return false;
    return (u16(offset + 2 * (id >> 4)) >> (id & 15) & 1) != 0;
}

void SaveSlot::assignBit(size_t offset, int bits, int id, bool on)
{
    if (id < 0 || id >= bits)
        return;
    const size_t word = offset + 2 * (id >> 4);
    const uint16_t mask = static_cast<uint16_t>(1u << (id & 15));
    setU16(word, on ? (u16(word) | mask) : (u16(word) & ~mask));
}

// This counts ids first, first + step, and so on up to last inclusive, testing against a 64-bit
// range. For cursed bats, (2, 60, 2) covers the 30 even ids 2..60.
int SaveSlot::countBits(size_t offset, int first, int last, int step) const
{
    int count = 0;
    for (int id = first; id <= last; id += step)
        count += testBit(offset, 64, id) ? 1 : 0;
    return count;
}

void SaveSlot::erase(bool full)
{
    // The kept values are read before clearing. A full erase leaves the fresh state. Otherwise
    // Flags keeps only the pirate-mode-unlocked bit, along with the last selected file and the
    // unlocks, which are copied to every slot.
    const uint8_t pirateBit = m_bytes[Flags] & PirateModeUnlocked;
    const uint8_t lastFile = m_bytes[LastSelectedFile];
    const uint8_t unlocks = m_bytes[Unlocks];
    clearSlotBytes(*this);
    if (full)
        return;
    m_bytes[Flags] = pirateBit;
    m_bytes[LastSelectedFile] = lastFile;
    m_bytes[Unlocks] = unlocks;
    copyUnlocksToAllSlots(unlocks);
}

void SaveSlot::setInUse(bool on)
{
    // Marking a slot in use stores the current play time from Global, which selectSlot loads back
    // later.
    if (on)
    {
        m_bytes[Flags] |= InUse;
        setU32(PlayFrames, Global::getPlayFrames());
    }
    else
        m_bytes[Flags] &= static_cast<uint8_t>(~InUse);
}

void SaveSlot::setPirateMode(bool on)
{
    // Turning pirate mode off clears only the file bit; the unlocked bit stays. Items 1..5 and the
    // pirate toggle bits follow the mode either way.
    if (on)
        m_bytes[Flags] |= PirateModeUnlocked | PirateModeFile;
    else
        m_bytes[Flags] &= static_cast<uint8_t>(~PirateModeFile);
    for (int item = 1; item <= 5; ++item)
        setItemOwned(item, on);
    setToggleFlags(kPirateToggleBits, on);
}

void SaveSlot::setToggleFlags(uint32_t mask, bool on)
{
    setU32(ToggleFlags, on ? (u32(ToggleFlags) | mask) : (u32(ToggleFlags) & ~mask));
}

bool SaveSlot::isItemOwned(int item) const { return testBit(OwnedItems, 64, item); }
void SaveSlot::setItemOwned(int item, bool owned) { assignBit(OwnedItems, 64, item, owned); }

bool SaveSlot::getStoryFlag(int id) const { return testBit(StoryFlags, 160, id); }
void SaveSlot::setStoryFlag(int id, bool on) { assignBit(StoryFlags, 160, id, on); }

bool SaveSlot::isCursedBatDefeated(int id) const { return testBit(CursedBats, 64, id); }

void SaveSlot::setCursedBatDefeated(int id, bool on)
{
    assignBit(CursedBats, 64, id, on);
    // Achievements are checked only in a game session, at 10 and 20 of the 30 counted even ids.
    if (!g_inGameSession)
        return;
    const int defeated = countBits(CursedBats, 2, 60, 2);
    if (defeated >= 10)
        Achievements::unlock("DestroyingTheDarkMagic");
    if (defeated >= 20)
        Achievements::unlock("PreparedForBattle");
}

void SaveSlot::addGems(uint32_t amount)
{
    // The sum is taken in 64 bits, so a large amount clamps at kMaxGems instead of wrapping.
    setU32(Currency, uint32_t(std::min<uint64_t>(uint64_t(getGems()) + amount, kMaxGems)));
}

void SaveSlot::spendGems(uint32_t amount)
{
    // Spending more than the balance does nothing.
    if (getGems() >= amount)
        setU32(Currency, getGems() - amount);
}

void SaveSlot::spendHeartSquids()
{
    // This takes 4 off the count when it is at least 4; otherwise nothing changes.
    if (getHeartSquidCount() >= 4)
        setU16(HeartSquidCalls, static_cast<uint16_t>(getHeartSquidCount() - 4));
}

bool SaveSlot::isGhostFreed(int variant) const
{
    return variant >= 0 && variant < 2 && (m_bytes[FreedGhosts] >> variant & 1) != 0;
}

void SaveSlot::setGhostFreed(int variant)
{
    if (variant >= 0 && variant < 2)
        m_bytes[FreedGhosts] = static_cast<uint8_t>(m_bytes[FreedGhosts] | (1u << variant));
}

bool SaveSlot::isHeartSquidCollected(int id) const { return testBit(HeartSquids, 32, id); }

void SaveSlot::collectHeartSquid(int id, bool collected)
{
    // Every call counts at HeartSquidCalls, whether collected or not. HeartSquidsCollected counts
    // only collections and stops at 255. The achievements look at the set bits: 16 and 32 of the
    // 32 ids.
    setU16(HeartSquidCalls, static_cast<uint16_t>(u16(HeartSquidCalls) + 1));
    if (collected)
    {
        assignBit(HeartSquids, 32, id, true);
        if (m_bytes[HeartSquidsCollected] < 255)
            ++m_bytes[HeartSquidsCollected];
    }
    else
        assignBit(HeartSquids, 32, id, false);
    if (!g_inGameSession)
        return;
    int count = 0;
    for (int i = 0; i < 32; ++i)
        count += isHeartSquidCollected(i) ? 1 : 0;
    if (count >= 16)
        Achievements::unlock("GottaGetEmAll");
    if (count >= 32)
        Achievements::unlock("MeltThemDown");
}

// Doors, gear pegs and cleared areas are numbered from 1, so id n uses bit n - 1 and id 0 reads as
// false.
bool SaveSlot::isDoorUnlocked(int id) const { return testBit(Doors, 64, id - 1); }
void SaveSlot::setDoorUnlocked(int id, bool on) { assignBit(Doors, 64, id - 1, on); }
bool SaveSlot::isSpawnerEmptied(int id) const { return testBit(Spawners, 64, id); }
void SaveSlot::setSpawnerEmptied(int id, bool on) { assignBit(Spawners, 64, id, on); }
bool SaveSlot::isSwitchOn(int id) const { return testBit(Switches, 64, id); }
void SaveSlot::setSwitchOn(int id) { assignBit(Switches, 64, id, true); }
bool SaveSlot::isGearPegPlaced(int id) const { return testBit(GearPegs, 32, id - 1); }
void SaveSlot::setGearPegPlaced(int id, bool on) { assignBit(GearPegs, 32, id - 1, on); }
bool SaveSlot::isAreaCleared(int id) const { return testBit(ClearedAreas, 64, id - 1); }
void SaveSlot::setAreaCleared(int id, bool on) { assignBit(ClearedAreas, 64, id - 1, on); }

bool SaveSlot::isGarbageBlockCleared(int id) const
{
    return id >= 0 && id < 8 && (m_bytes[GarbageBlocks] >> id & 1) != 0;
}

void SaveSlot::setGarbageBlockCleared(int id)
{
    if (id >= 0 && id < 8)
        m_bytes[GarbageBlocks] |= static_cast<uint8_t>(1u << id);
}

// Switch n is bit (n - 1) & 15 of byte (n - 1) >> 4; a byte holds only bits 0..7.
bool SaveSlot::isWaterfallSwitchOn(int id) const
{
    if (id < 1 || id > 32)
        return false;
    const int bit = (id - 1) & 15;
    return bit < 8 && (m_bytes[WaterfallSwitches + ((id - 1) >> 4)] >> bit & 1) != 0;
}

// Ids whose bit number comes out as 8..15 are ignored here, such as switch 9, where (9 - 1) & 15 =
// 8.
void SaveSlot::setWaterfallSwitch(int id, bool on)
{
    if (id < 1 || id > 32)
        return;
    const int bit = (id - 1) & 15;
    if (bit >= 8)
        return;
    uint8_t& byte = m_bytes[WaterfallSwitches + ((id - 1) >> 4)];
    byte = on ? (byte | (1u << bit)) : (byte & ~(1u << bit));
}

int SaveSlot::getElevatorFloor(int id) const
{
    if (id < 1 || id > 32)
        return 0;
    // Each elevator keeps a floor in 4 bits, eight per 32-bit word. Id 10 uses word ElevatorFloors
    // + 4 * (9 >> 3) = ElevatorFloors + 4, at shift 4 * (9 & 7) = 4.
    return static_cast<int>(u32(ElevatorFloors + 4 * ((id - 1) >> 3)) >> (4 * ((id - 1) & 7)) & 0xF);
}

bool SaveSlot::hasElevatorFloor(int id) const
{
    // This separates a saved floor 0 from an elevator that was never saved, since setElevatorFloor
    // also sets the elevator's bit in SavedElevators.
    return id >= 1 && id <= 32 && (u32(SavedElevators) >> (id - 1) & 1u) != 0;
}

void SaveSlot::setElevatorFloor(int id, int floor)
{
    if (id < 1 || id > 32)
        return;
    const size_t word = ElevatorFloors + 4 * ((id - 1) >> 3);
    const int shift = 4 * ((id - 1) & 7);
    // The floor is masked to 0..15 before it is stored.
    setU32(word, (u32(word) & ~(0xFu << shift)) | (static_cast<uint32_t>(floor) & 0xF) << shift);
    setU32(SavedElevators, u32(SavedElevators) | 1u << (id - 1));
}

namespace
{

int puzzleField(const SaveSlot& slot, size_t offset, int piece)
{
    if (piece < 1 || piece > 5)
        return 0;
    // Five 3-bit fields share one 16-bit word. Field n uses bits 3(n - 1) to 3(n - 1) + 2, so
    // field 5 is bits 12..14. Fields outside 1..5 read as 0 and are never written.
    return slot.u16(offset) >> (3 * (piece - 1)) & 7;
}

void setPuzzleField(SaveSlot& slot, size_t offset, int piece, int value)
{
    if (piece < 1 || piece > 5)
        return;
    const int shift = 3 * (piece - 1);
    slot.setU16(offset, static_cast<uint16_t>((slot.u16(offset) & ~(7u << shift)) | (value & 7u) << shift));
}

} // namespace

// The first argument picks the field, 1..5. The setters store the second argument masked to 0..7.
int SaveSlot::getHeldPuzzlePiece(int slot) const { return puzzleField(*this, HeldPuzzlePieces, slot); }
void SaveSlot::setHeldPuzzlePiece(int slot, int piece) { setPuzzleField(*this, HeldPuzzlePieces, slot, piece); }
int SaveSlot::getPlacedPuzzlePiece(int slot) const { return puzzleField(*this, PlacedPuzzlePieces, slot); }
void SaveSlot::setPlacedPuzzlePiece(int slot, int piece) { setPuzzleField(*this, PlacedPuzzlePieces, slot, piece); }

bool SaveSlot::isMapCellVisited(int row, int column) const
{
    if (row < 0 || row >= kMapRows || column < 0 || column >= 32)
        return false;
    // There is one 32-bit word per map row, and bit column is set once that cell is visited.
    return (u32(Minimap + 4 * row) >> column & 1) != 0;
}

void SaveSlot::setMapCellVisited(int row, int column)
{
    if (row < 0 || row >= kMapRows || column < 0 || column >= 32)
        return;
    setU32(Minimap + 4 * row, u32(Minimap + 4 * row) | 1u << column);
}

// A record is a name of kDestroyedBlockNameSize bytes followed by a 16-bit index stored plus one,
// so a zero marks a free record. The first free record is taken; when none is free the call does
// nothing. Zeroing first and copying at most size - 1 bytes leaves the name zero-terminated.
// Longer names are cut, and lookups compare the same cut prefix.
void SaveSlot::addDestroyedBlock(const char* name, int recordIndex)
{
    for (int i = 0; i < kDestroyedBlockRecords; ++i)
    {
        const size_t record = DestroyedBlocks + i * kDestroyedBlockRecordSize;
        if (u16(record + kDestroyedBlockNameSize) != 0)
            continue;
        std::memset(&m_bytes[record], 0, kDestroyedBlockNameSize);
        std::strncpy(reinterpret_cast<char*>(&m_bytes[record]), name, kDestroyedBlockNameSize - 1);
        setU16(record + kDestroyedBlockNameSize, static_cast<uint16_t>(recordIndex + 1));
        return;
    }
}

bool SaveSlot::isBlockDestroyed(const char* name, int recordIndex) const
{
    for (int i = 0; i < kDestroyedBlockRecords; ++i)
    {
        const size_t record = DestroyedBlocks + i * kDestroyedBlockRecordSize;
        if (u16(record + kDestroyedBlockNameSize) == static_cast<uint16_t>(recordIndex + 1) &&
            std::strncmp(reinterpret_cast<const char*>(&m_bytes[record]), name, kDestroyedBlockNameSize - 1) == 0)
            return true;
    }
    return false;
}

void SaveSlot::addScriptEvent(uint16_t id)
{
    // Zero marks a free entry. The id goes into the first free one, and when the list is full the
    // call does nothing.
    for (int i = 0; i < kScriptEventCount; ++i)
    {
        if (u16(ScriptEvents + 2 * i) == 0)
        {
            setU16(ScriptEvents + 2 * i, id);
            return;
        }
    }
}

bool SaveSlot::hasScriptEvent(uint16_t id) const
{
    for (int i = 0; i < kScriptEventCount; ++i)
        if (u16(ScriptEvents + 2 * i) == id)
            return true;
    return false;
}

void SaveSlot::addOwnedItemOrder(uint8_t item)
{
    // A repeated item is ignored. New items fill the free entries from the last one backwards, so
    // the first item added sits at the end of the list.
    for (int i = 0; i < kItemOrderCount; ++i)
        if (m_bytes[ItemOrder + i] == item)
            return;
    for (int i = kItemOrderCount - 1; i >= 0; --i)
    {
        if (m_bytes[ItemOrder + i] == 0)
        {
            m_bytes[ItemOrder + i] = item;
            return;
        }
    }
}

uint8_t SaveSlot::getItemOrderEntry(int index) const
{
    return index >= 0 && index < kItemOrderCount ? m_bytes[ItemOrder + index] : 0;
}

bool SaveSlot::markTreatEaten(int kind)
{
    // Kinds 0..5 each own a bit. The result is true only on the call that sets the last of the
    // six, so a kind already eaten returns false.
    if (kind < 0 || kind > 5)
        return false;
    const uint8_t bit = static_cast<uint8_t>(1u << kind);
    if (m_bytes[TreatsEaten] & bit)
        return false;
    m_bytes[TreatsEaten] |= bit;
    return (m_bytes[TreatsEaten] & 0x3F) == 0x3F;
}

bool SaveSlot::countUpTo(size_t offset, uint8_t cap)
{
    // This is a saturating byte counter. It reports true from the call that reaches cap onward,
    // such as the 20th broken bone and every one after it.
    if (m_bytes[offset] < cap)
        ++m_bytes[offset];
    return m_bytes[offset] >= cap;
}

bool SaveSlot::countBrokenBones() { return countUpTo(BrokenBones, 20); }
bool SaveSlot::countSpecialWeaponryKill() { return countUpTo(SpecialWeaponryKills, 250); }
bool SaveSlot::countReadyForAnythingKill() { return countUpTo(ReadyForAnythingKills, 50); }

// HudLevel holds two 4-bit levels, each mapping 0..15 to 0..1. The fresh value 0xFF gives 1.0 for
// both.
float SaveSlot::getHudLevelHigh() const { return static_cast<float>(m_bytes[HudLevel] >> 4) / 15.0f; }
float SaveSlot::getHudLevelLow() const { return static_cast<float>(m_bytes[HudLevel] & 0xF) / 15.0f; }

const char* SaveSlot::getSavePointName() const
{
    return SavePoint::getName(m_bytes[SavePointId]);
}

bool SaveSlot::isUnlocked(int n) const
{
    // Unlock 0 is always open. Unlocks 1..5 are bits 0..4, and any other number reads as locked.
    if (n == 0)
        return true;
    if (n < 1 || n > 5)
        return false;
    return (m_bytes[Unlocks] >> (n - 1) & 1) != 0;
}

void SaveSlot::setUnlocked(int n)
{
    if (n < 1 || n > 5)
        return;
    m_bytes[Unlocks] |= static_cast<uint8_t>(1u << (n - 1));
    copyUnlocksToAllSlots(m_bytes[Unlocks]);
}

int SaveSlot::getCompletionPercent(bool allGear) const
{
    // Story flag 150 short-cuts to 100. Otherwise the points reach at most 103: 50 from the
    // weighted flags, 17.5 from up to 20 cursed bats, 17.5 from 32 heart squids, 5 for gear, 3 for
    // items 54..56, and 4 + 6 from the upgrade bits. The result is truncated, so 51.5 points give
    // 50.
    if (getStoryFlag(150))
        return 100;
    float sum = 0.0f;
    for (const auto& entry : kCompletionStoryFlags)
        if (getStoryFlag(entry.flag))
            sum += entry.weight;
    int bats = countBits(CursedBats, 2, 60, 2);
    if (bats > 20)
        bats = 20;
    sum += 0.875f * static_cast<float>(bats);
    for (int id = 0; id < 32; ++id)
        if (isHeartSquidCollected(id))
            sum += 0.546875f;
    // With allGear set, the slot gets the full 5 gear points whatever items 1..5 it owns.
    if (allGear)
        sum += 5.0f;
    else
        for (int item = 1; item <= 5; ++item)
            sum += isItemOwned(item) ? 1.0f : 0.0f;
    for (int item : {54, 55, 56})
        sum += isItemOwned(item) ? 1.0f : 0.0f;
    const uint16_t upgrades = u16(ShopUpgrades);
    for (int bit : {0, 2, 5, 4})
        sum += (upgrades >> bit & 1) ? 1.0f : 0.0f;
    for (int bit : {1, 3, 6})
        sum += (upgrades >> bit & 1) ? 2.0f : 0.0f;
    return static_cast<int>(sum / 103.0f * 100.0f);
}

uint8_t SaveSlot::upgradeLevel(int lowBit) const
{
    // Upgrades are 2-bit levels 0..3 starting at lowBit. incUpgradeLevel returns false at level 3
    // and otherwise rewrites only those two bits.
    return static_cast<uint8_t>((u16(ShopUpgrades) >> lowBit) & 3u);
}

bool SaveSlot::incUpgradeLevel(int lowBit)
{
    const uint8_t level = upgradeLevel(lowBit);
    if (level >= 3)
        return false;
    const uint16_t mask = static_cast<uint16_t>(3u << lowBit);
    const uint16_t word = static_cast<uint16_t>((u16(ShopUpgrades) & ~mask) | ((level + 1u) << lowBit));
    setU16(ShopUpgrades, word);
    return true;
}

const char* SavePoint::getName(int id)
{
    // An out-of-range id gets a fixed invalid name instead of indexing the table.
    if (id < 0 || id >= kCount)
        return "kSavepoint_Invalid";
    return kSavePointNames[id];
}

int SavePoint::indexFromName(const char* text)
{
    // This returns the first id from 1 upwards whose name contains text, so a short text can match
    // an earlier name. kCount means no match.
    for (int id = 1; id < kCount; ++id)
        if (std::strstr(kSavePointNames[id], text))
            return id;
    return kCount;
}

SaveSlot& SaveData::getCurrentSlot() { return g_slots[static_cast<size_t>(g_currentSlot)]; }
int SaveData::getCurrentSlotIndex() { return g_currentSlot; }

SaveSlot& SaveData::getSlot(int index)
{
    // An out-of-range index falls back to slot 0.
    return g_slots[static_cast<size_t>(index >= 0 && index < kSlotCount ? index : 0)];
}

std::array<SaveSlot, SaveData::kSlotCount>& SaveData::getSlots() { return g_slots; }

void SaveData::selectSlot(int index)
{
    // Selecting a slot loads its stored play time into Global. An out-of-range index leaves the
    // current slot unchanged.
    if (index < 0 || index >= kSlotCount)
        return;
    g_currentSlot = index;
    Global::setPlayFrames(g_slots[static_cast<size_t>(index)].getPlayFrames());
}

void SaveData::copySlot(int from, int to)
{
    if (from < 0 || from >= kSlotCount || to < 0 || to >= kSlotCount)
        return;
    // The whole image is copied, so the target takes the source's flags and play time too.
    g_slots[static_cast<size_t>(to)] = g_slots[static_cast<size_t>(from)];
}

void SaveData::readRecord(const uint8_t* record)
{
    bool valid = true;
    // The record is kSlotCount images back to back. If any slot fails isValid, every slot is reset
    // to the fresh state rather than keeping a mix. Pirate mode unlocked in any slot, or already
    // in Global, then ends up set in Global and in every slot.
    for (int i = 0; i < kSlotCount; ++i)
    {
        std::memcpy(g_slots[static_cast<size_t>(i)].data(), record + i * SaveSlot::kSize, SaveSlot::kSize);
        valid = valid && g_slots[static_cast<size_t>(i)].isValid();
    }
    if (!valid)
    {
        for (SaveSlot& slot : g_slots)
            clearSlotBytes(slot);
    }
    else
    {
        for (const SaveSlot& slot : g_slots)
            if (slot.u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked)
                Global::setPirateModeUnlocked(1);
    }
    if (Global::isPirateModeUnlocked())
        for (SaveSlot& slot : g_slots)
            slot.setU8(SaveSlot::Flags, slot.u8(SaveSlot::Flags) | SaveSlot::PirateModeUnlocked);
}

void SaveData::writeRecord(std::vector<uint8_t>& buffer)
{
    // The slot images are appended in order, which is the layout readRecord expects.
    for (const SaveSlot& slot : g_slots)
        buffer.insert(buffer.end(), slot.data(), slot.data() + SaveSlot::kSize);
}

void SaveData::readRecord(Zentrel::Persist::BitBuffer& buffer)
{
    readRecord(buffer.readBytes(static_cast<uint32_t>(kRecordSize), 1));
}

void SaveData::writeRecord(Zentrel::Persist::BitBuffer& buffer)
{
    // The slots are copied back to back into the kRecordSize bytes reserved in the buffer.
    uint8_t* out = buffer.writeBytes(static_cast<uint32_t>(kRecordSize), 1);
    for (const SaveSlot& slot : g_slots)
    {
        std::memcpy(out, slot.data(), SaveSlot::kSize);
        out += SaveSlot::kSize;
    }
}

void SaveData::unlockPirateModeInAllSlots()
{
    // The bit is set both in every slot and in Global; erase keeps it in each slot.
    for (SaveSlot& slot : g_slots)
        slot.setU8(SaveSlot::Flags, slot.u8(SaveSlot::Flags) | SaveSlot::PirateModeUnlocked);
    Global::setPirateModeUnlocked(1);
}

// Unlocks are read from slot 0 alone. setUnlocked and erase copy the unlock byte into every slot.
bool SaveData::isUnlocked(int n) { return g_slots[0].isUnlocked(n); }
void SaveData::setUnlocked(int n) { g_slots[0].setUnlocked(n); }

bool SaveData::isAnyUnlocked()
{
    // Only unlocks 1..4 count here; unlock 5 has its own query.
    for (int n = 1; n <= 4; ++n)
        if (g_slots[0].isUnlocked(n))
            return true;
    return false;
}

bool SaveData::isUnlock5Set() { return g_slots[0].isUnlocked(5); }
uint8_t SaveData::getLastSelectedFile() { return g_slots[0].u8(SaveSlot::LastSelectedFile); }

void SaveData::setLastSelectedFile(uint8_t index)
{
    // The index is stored in every slot, so getLastSelectedFile can read it from slot 0.
    for (SaveSlot& slot : g_slots)
        slot.setU8(SaveSlot::LastSelectedFile, index);
}
