// The three save files of fixed layout, persisted together as one block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Persist
{
class BitBuffer;
}

// One save file: 6696 little-endian bytes, kept as bytes so the stored layout is exact.
class SaveSlot
{
public:
    static constexpr size_t kSize = 6696;
    static constexpr uint8_t kMarker = 212;

    // Byte offsets of the stored fields.
    enum Offset : size_t
    {
        Marker = 0,
        Flags = 1,
        PlayFrames = 4,
        DestroyedBlocks = 8,
        BackpackKinds = 4360,
        BackpackCounts = 4372,
        OwnedItems = 4384,
        FreedGhosts = 4392,
        SavePointId = 4393,
        StoryFlags = 4394,
        CursedBats = 4414,
        HeartSquids = 4422,
        Doors = 4426,
        Spawners = 4434,
        WaterfallSwitches = 4442,
        Switches = 4444,
        GearPegs = 4452,
        ElevatorFloors = 4456,
        SavedElevators = 4472,
        InventoryByte = 4476,
        BrokenBones = 4477,
        PlacedPuzzlePieces = 4478,
        HeldPuzzlePieces = 4480,
        ClearedAreas = 4482,
        HeartContainers = 4490,
        TreatsEaten = 4491,
        Currency = 4492,
        HeartSquidCalls = 4496,
        HeartSquidsCollected = 4498,
        GarbageBlocks = 4499,
        ScriptEvents = 4500,
        Minimap = 4564,
        ItemOrder = 6612,
        ShopUpgrades = 6676,
        ProgressFlags = 6680,
        HudLevel = 6684,
        Unlocks = 6685,
        LastSelectedFile = 6686,
        SpecialWeaponryKills = 6687,
        ToggleFlags = 6688,
        ReadyForAnythingKills = 6693,
    };

    enum FlagBits : uint8_t
    {
        PirateModeUnlocked = 1,
        InUse = 2,
        PirateModeFile = 4,
    };

    static constexpr int kDestroyedBlockRecords = 128;
    static constexpr size_t kDestroyedBlockRecordSize = 34;
    static constexpr size_t kDestroyedBlockNameSize = 32;
    static constexpr int kScriptEventCount = 32;
    static constexpr int kItemOrderCount = 64;
    static constexpr int kMapRows = 512;
    static constexpr uint32_t kPirateToggleBits = 0x259;

    SaveSlot();

    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t* data() { return m_bytes.data(); }

    uint8_t u8(size_t offset) const { return m_bytes[offset]; }
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;
    void setU8(size_t offset, uint8_t value) { m_bytes[offset] = value; }
    void setU16(size_t offset, uint16_t value);
    void setU32(size_t offset, uint32_t value);

    bool isValid() const { return m_bytes[Marker] == kMarker; }
    bool isInUse() const { return (m_bytes[Flags] & InUse) != 0; }
    bool isPirateMode() const { return (m_bytes[Flags] & PirateModeFile) != 0; }
    uint32_t getPlayFrames() const { return u32(PlayFrames); }

    void erase(bool full);
    void setInUse(bool on);
    void setPirateMode(bool on);
    void setToggleFlags(uint32_t mask, bool on);
    uint32_t getToggleFlags() const { return u32(ToggleFlags); }

    bool isItemOwned(int item) const;
    void setItemOwned(int item, bool owned);

    bool getStoryFlag(int id) const;
    void setStoryFlag(int id, bool on);
    bool isCursedBatDefeated(int id) const;
    void setCursedBatDefeated(int id, bool on);
    bool isHeartSquidCollected(int id) const;
    void collectHeartSquid(int id, bool collected);
    bool isDoorUnlocked(int id) const;
    void setDoorUnlocked(int id, bool on);
    bool isSpawnerEmptied(int id) const;
    void setSpawnerEmptied(int id, bool on);
    bool isSwitchOn(int id) const;
    void setSwitchOn(int id);
    bool isGearPegPlaced(int id) const;
    void setGearPegPlaced(int id, bool on);
    // One bit per broken miner statue (variants 0 and 1): its ghost has been freed.
    // Other variants have no bit: never freed, and setting does nothing.
    bool isGhostFreed(int variant) const;
    void setGhostFreed(int variant);
    bool isAreaCleared(int id) const;
    void setAreaCleared(int id, bool on);
    bool isGarbageBlockCleared(int id) const;
    void setGarbageBlockCleared(int id);
    bool isWaterfallSwitchOn(int id) const;
    void setWaterfallSwitch(int id, bool on);
    int getElevatorFloor(int id) const;
    void setElevatorFloor(int id, int floor);
    // The slot holds a floor for the elevator (ids 1 to 32).
    bool hasElevatorFloor(int id) const;
    int getHeldPuzzlePiece(int slot) const;
    void setHeldPuzzlePiece(int slot, int piece);
    int getPlacedPuzzlePiece(int slot) const;
    void setPlacedPuzzlePiece(int slot, int piece);
    bool isMapCellVisited(int row, int column) const;
    void setMapCellVisited(int row, int column);

    // A block of the room's data file is kept as its record index + 1.
    void addDestroyedBlock(const char* name, int recordIndex);
    bool isBlockDestroyed(const char* name, int recordIndex) const;
    void addScriptEvent(uint16_t id);
    bool hasScriptEvent(uint16_t id) const;
    void addOwnedItemOrder(uint8_t item);
    uint8_t getItemOrderEntry(int index) const;

    static constexpr uint32_t kMaxGems = 999;
    static constexpr int kBackpackSlots = 12;

    uint32_t getGems() const { return u32(Currency); }
    // Adds to the gem count, which stops at 999.
    void addGems(uint32_t amount);
    // Takes the amount when the count holds it; otherwise leaves the count alone.
    void spendGems(uint32_t amount);
    // The bought upgrade levels 0..3 of the upgrade word: the whip's speed (bits 0-1),
    // the whip's power (bits 2-3) and the shot (bits 5-6).
    uint8_t getHairSpeedLevel() const { return upgradeLevel(0); }
    uint8_t getHairUpgradeLevel() const { return upgradeLevel(2); }
    uint8_t getPistolUpgradeLevel() const { return upgradeLevel(5); }
    // One level more; false and no change at level 3.
    bool incHairSpeedLevel() { return incUpgradeLevel(0); }
    bool incHairUpgradeLevel() { return incUpgradeLevel(2); }
    bool incPistolUpgradeLevel() { return incUpgradeLevel(5); }

    // How often a heart squid was handed in (collected or not).
    uint16_t getHeartSquidCount() const { return u16(HeartSquidCalls); }
    // Takes four of them when the count holds four; otherwise leaves it alone.
    void spendHeartSquids();

    bool markTreatEaten(int kind);
    bool countBrokenBones();
    bool countSpecialWeaponryKill();
    bool countReadyForAnythingKill();

    float getHudLevelHigh() const;
    float getHudLevelLow() const;
    const char* getSavePointName() const;
    bool isUnlocked(int n) const;
    void setUnlocked(int n);
    int getCompletionPercent(bool allGear) const;

private:
    uint8_t upgradeLevel(int lowBit) const;
    bool incUpgradeLevel(int lowBit);
    // A bitset of 16-bit words: bit id & 15 of word id >> 4; ids outside 0..bits-1 are ignored.
    bool testBit(size_t offset, int bits, int id) const;
    void assignBit(size_t offset, int bits, int id, bool on);
    int countBits(size_t offset, int first, int last, int step) const;
    bool countUpTo(size_t offset, uint8_t cap);

    std::array<uint8_t, kSize> m_bytes{};
};

namespace SavePoint
{
inline constexpr int kCount = 44;
const char* getName(int id);
// The first id 1..43 whose name contains the text; 44 when none does.
int indexFromName(const char* text);
} // namespace SavePoint

// The three slots and the current one.
namespace SaveData
{
inline constexpr int kSlotCount = 3;
inline constexpr size_t kRecordSize = SaveSlot::kSize * kSlotCount;

SaveSlot& getCurrentSlot();
int getCurrentSlotIndex();
SaveSlot& getSlot(int index);
std::array<SaveSlot, kSlotCount>& getSlots();
void selectSlot(int index);
void copySlot(int from, int to);

// Loads the slots from the stored record (kRecordSize bytes).
void readRecord(const uint8_t* record);
// Appends the three slots to the buffer.
void writeRecord(std::vector<uint8_t>& buffer);
// The persisted block's load and save operations.
void readRecord(Zentrel::Persist::BitBuffer& buffer);
void writeRecord(Zentrel::Persist::BitBuffer& buffer);

// The current slot's story flag, and whether it owns the treasure (its item bit).
inline bool storyFlag(int id)
{
    return getCurrentSlot().getStoryFlag(id);
}
inline bool ownsTreasure(int32_t id)
{
    return getCurrentSlot().isItemOwned(id);
}

void unlockPirateModeInAllSlots();
bool isUnlocked(int n);
void setUnlocked(int n);
bool isAnyUnlocked();
bool isUnlock5Set();
uint8_t getLastSelectedFile();
void setLastSelectedFile(uint8_t index);
} // namespace SaveData
