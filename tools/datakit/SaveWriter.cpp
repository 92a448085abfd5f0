/*
 * Builds save data images. SaveSlotBuilder owns one fixed-size slot buffer and offers chained
 * setters that write fields at fixed offsets, several of them packing bit sets, nibbles or 3-bit
 * fields into little-endian words after range checks. writeSaveImage joins the past-unlock keys,
 * the last past unlock and each slot's bytes. writeCloudRecord raw-deflates such an image and
 * prefixes a hash of the stream plus a layout signature. writeSaveList writes the save list, and
 * savePointOfRoom maps a room name to a save point id through the name table.
 */
#include "tools/datakit/SaveWriter.h"

#include "engine/Core/Deflate.h"
#include "engine/Core/Hash.h"

#include <stdexcept>
#include <string_view>

namespace datakit
{
namespace
{

// Field offsets in a slot.
constexpr size_t kMarker = 0;
// Offsets are byte positions in the slot. Between kDestroyedBlocks and kBackpackKinds lie 128
// records of 34 bytes: 8 + 4352 = 4360.
constexpr size_t kFlags = 1;
constexpr size_t kPlayFrames = 4;
constexpr size_t kDestroyedBlocks = 8;
constexpr size_t kBackpackKinds = 4360;
constexpr size_t kBackpackCounts = 4372;
constexpr size_t kOwnedItems = 4384;
constexpr size_t kFreedGhosts = 4392;
constexpr size_t kSavePointId = 4393;
constexpr size_t kStoryFlags = 4394;
constexpr size_t kCursedBats = 4414;
constexpr size_t kHeartSquids = 4422;
constexpr size_t kDoors = 4426;
constexpr size_t kSpawners = 4434;
constexpr size_t kWaterfallSwitches = 4442;
constexpr size_t kSwitches = 4444;
constexpr size_t kGearPegs = 4452;
constexpr size_t kElevatorFloors = 4456;
constexpr size_t kSavedElevators = 4472;
constexpr size_t kInventoryByte = 4476;
constexpr size_t kBrokenBones = 4477;
constexpr size_t kPlacedPuzzlePieces = 4478;
constexpr size_t kHeldPuzzlePieces = 4480;
constexpr size_t kClearedAreas = 4482;
constexpr size_t kHeartContainers = 4490;
constexpr size_t kTreatsEaten = 4491;
constexpr size_t kCurrency = 4492;
constexpr size_t kHeartSquidCalls = 4496;
constexpr size_t kHeartSquidsCollected = 4498;
constexpr size_t kGarbageBlocks = 4499;
constexpr size_t kScriptEvents = 4500;
// The minimap is 512 rows of 4 bytes: 4564 + 2048 = 6612, where the item order starts.
constexpr size_t kMinimap = 4564;
constexpr size_t kItemOrder = 6612;
constexpr size_t kShopUpgrades = 6676;
constexpr size_t kProgressFlags = 6680;
constexpr size_t kHudLevel = 6684;
constexpr size_t kUnlocks = 6685;
constexpr size_t kLastSelectedFile = 6686;
constexpr size_t kSpecialWeaponryKills = 6687;
constexpr size_t kToggleFlags = 6688;
constexpr size_t kReadyForAnythingKills = 6693;

// A destroyed-block record is a 32-byte zero-padded name followed by a u16 level plus one.
constexpr size_t kDestroyedBlockRecordSize = 34;
constexpr size_t kDestroyedBlockNameSize = 32;

// Every setter calls this before writing, so a refused value raises std::out_of_range and leaves
// the slot as it was.
void check(bool inRange, const char* field, long long value)
{
    if (!inRange)
        throw std::out_of_range(std::string("save slot ") + field + ": " + std::to_string(value) +
                                " does not fit the field");
}

// Reads are little-endian at a byte offset; callers keep the offset inside the slot.
uint16_t getU16(const Bytes& b, size_t at)
{
    return Zentrel::loadLE16(b.data() + at);
}

uint32_t getU32(const Bytes& b, size_t at)
{
    return Zentrel::loadLE32(b.data() + at);
}

} // namespace

// A fresh slot is all zeros except marker byte 212 and HUD level 0xFF.
SaveSlotBuilder::SaveSlotBuilder() : m_bytes(kSaveSlotSize, 0)
{
    m_bytes[kMarker] = 212;
    m_bytes[kHudLevel] = 0xFF;
}

// Bit id sits in the u16 at offset + 2 * (id / 16), bit id % 16; story flag 19 is bit 3 of the
// second word. The word is read, changed and written back, so neighbouring bits stay.
SaveSlotBuilder& SaveSlotBuilder::bit(size_t offset, int bits, int id, bool on, const char* field)
{
    check(id >= 0 && id < bits, field, id);
    const size_t word = offset + 2 * size_t(id >> 4);
    const uint16_t mask = static_cast<uint16_t>(1u << (id & 15));
    putU16(m_bytes, word, on ? uint16_t(getU16(m_bytes, word) | mask) : uint16_t(getU16(m_bytes, word) & ~mask));
    return *this;
}

// This overwrites the 212 the constructor sets.
SaveSlotBuilder& SaveSlotBuilder::marker(uint8_t value)
{
    m_bytes[kMarker] = value;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::flags(uint8_t value)
{
    m_bytes[kFlags] = value;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::playFrames(uint32_t frames)
{
    putU32(m_bytes, kPlayFrames, frames);
    return *this;
}

// The record must be 0 to 127. The name must be shorter than 32 characters, so at least one zero
// follows it in its field. Record 2 starts at 8 + 2 * 34 = 76.
SaveSlotBuilder& SaveSlotBuilder::destroyedBlock(int record, const std::string& name, uint16_t levelPlusOne)
{
    check(record >= 0 && record < 128, "destroyed-block record", record);
    check(name.size() < kDestroyedBlockNameSize && name.find('\0') == std::string::npos,
          "destroyed-block name length", static_cast<long long>(name.size()));
    const size_t at = kDestroyedBlocks + size_t(record) * kDestroyedBlockRecordSize;
    for (size_t i = 0; i < kDestroyedBlockNameSize; ++i)
        m_bytes[at + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
    putU16(m_bytes, at + kDestroyedBlockNameSize, levelPlusOne);
    return *this;
}

// Kinds and counts are two parallel 12-byte arrays indexed by place.
SaveSlotBuilder& SaveSlotBuilder::backpack(int place, uint8_t kind, uint8_t count)
{
    check(place >= 0 && place < 12, "backpack place", place);
    m_bytes[kBackpackKinds + size_t(place)] = kind;
    m_bytes[kBackpackCounts + size_t(place)] = count;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::ownedItem(int item, bool owned)
{
    return bit(kOwnedItems, 64, item, owned, "owned item");
}

// The two ghost variants share one byte as bits 0 and 1.
SaveSlotBuilder& SaveSlotBuilder::freedGhost(int variant, bool on)
{
    check(variant >= 0 && variant < 2, "freed ghost", variant);
    uint8_t& byte = m_bytes[kFreedGhosts];
    byte = on ? uint8_t(byte | (1u << variant)) : uint8_t(byte & ~(1u << variant));
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::savePointId(uint8_t id)
{
    m_bytes[kSavePointId] = id;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::storyFlag(int id, bool on)
{
    return bit(kStoryFlags, kStoryFlagCount, id, on, "story flag");
}

SaveSlotBuilder& SaveSlotBuilder::cursedBat(int id, bool on)
{
    return bit(kCursedBats, 64, id, on, "cursed bat");
}

SaveSlotBuilder& SaveSlotBuilder::heartSquid(int id, bool on)
{
    return bit(kHeartSquids, 32, id, on, "heart squid");
}

SaveSlotBuilder& SaveSlotBuilder::spawnerEmptied(int id, bool on)
{
    return bit(kSpawners, 64, id, on, "spawner");
}

SaveSlotBuilder& SaveSlotBuilder::switchOn(int id, bool on)
{
    return bit(kSwitches, 64, id, on, "switch");
}

// Doors, gear pegs and cleared areas count from 1, so id 1 is bit 0 and id 0 fails the range check
// in bit.
SaveSlotBuilder& SaveSlotBuilder::doorUnlocked(int id, bool on)
{
    return bit(kDoors, 64, id - 1, on, "door");
}

SaveSlotBuilder& SaveSlotBuilder::gearPeg(int id, bool on)
{
    return bit(kGearPegs, 32, id - 1, on, "gear peg");
}

SaveSlotBuilder& SaveSlotBuilder::areaCleared(int id, bool on)
{
    return bit(kClearedAreas, 64, id - 1, on, "cleared area");
}

// The byte index advances every 16 ids, but only bits below 8 are accepted, so ids 1 to 8 and 17
// to 24 pass; id 17 is bit 0 of the second byte.
SaveSlotBuilder& SaveSlotBuilder::waterfallSwitch(int id, bool on)
{
    const int bitIndex = (id - 1) & 15;
    check(id >= 1 && id <= 32 && bitIndex < 8, "waterfall switch", id);
    uint8_t& byte = m_bytes[kWaterfallSwitches + size_t((id - 1) >> 4)];
    byte = on ? uint8_t(byte | (1u << bitIndex)) : uint8_t(byte & ~(1u << bitIndex));
    return *this;
}

// Each elevator's floor is a nibble, eight to a u32. Elevator 10 lands in the word at 4460 at
// shift 4.
SaveSlotBuilder& SaveSlotBuilder::elevatorFloor(int id, int floor)
{
    check(id >= 1 && id <= 32, "elevator", id);
    check(floor >= 0 && floor <= 15, "elevator floor", floor);
    const size_t word = kElevatorFloors + 4 * size_t((id - 1) >> 3);
    const int shift = 4 * ((id - 1) & 7);
    putU32(m_bytes, word, (getU32(m_bytes, word) & ~(0xFu << shift)) | (uint32_t(floor) << shift));
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::savedElevators(uint32_t mask)
{
    putU32(m_bytes, kSavedElevators, mask);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::inventoryByte(uint8_t value)
{
    m_bytes[kInventoryByte] = value;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::brokenBones(uint8_t count)
{
    m_bytes[kBrokenBones] = count;
    return *this;
}

namespace
{

// Five 3-bit piece numbers share one u16, slot 1 in bits 0 to 2 and slot 5 in bits 12 to 14; the
// other slots' bits are kept.
void putPuzzlePiece(Bytes& bytes, size_t offset, int slot, int piece)
{
    check(slot >= 1 && slot <= 5, "puzzle slot", slot);
    check(piece >= 0 && piece <= 7, "puzzle piece", piece);
    const int shift = 3 * (slot - 1);
    putU16(bytes, offset,
           static_cast<uint16_t>((getU16(bytes, offset) & ~(7u << shift)) | (uint32_t(piece) << shift)));
}

} // namespace

SaveSlotBuilder& SaveSlotBuilder::placedPuzzlePiece(int slot, int piece)
{
    putPuzzlePiece(m_bytes, kPlacedPuzzlePieces, slot, piece);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::heldPuzzlePiece(int slot, int piece)
{
    putPuzzlePiece(m_bytes, kHeldPuzzlePieces, slot, piece);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::heartContainers(uint8_t count)
{
    m_bytes[kHeartContainers] = count;
    return *this;
}

// Only the low six bits may be set: 63 passes, 64 raises.
SaveSlotBuilder& SaveSlotBuilder::treatsEaten(uint8_t bits)
{
    check(bits < 64, "treats eaten", bits);
    m_bytes[kTreatsEaten] = bits;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::currency(uint32_t amount)
{
    putU32(m_bytes, kCurrency, amount);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::heartSquidCalls(uint16_t count)
{
    putU16(m_bytes, kHeartSquidCalls, count);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::heartSquidsCollected(uint8_t count)
{
    m_bytes[kHeartSquidsCollected] = count;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::garbageBlocks(uint8_t bits)
{
    m_bytes[kGarbageBlocks] = bits;
    return *this;
}

// The table holds 32 u16 event ids.
SaveSlotBuilder& SaveSlotBuilder::scriptEvent(int index, uint16_t id)
{
    check(index >= 0 && index < 32, "script event index", index);
    putU16(m_bytes, kScriptEvents + 2 * size_t(index), id);
    return *this;
}

// There are 512 rows, each a 32-bit column mask.
SaveSlotBuilder& SaveSlotBuilder::minimapRow(int row, uint32_t columns)
{
    check(row >= 0 && row < 512, "minimap row", row);
    putU32(m_bytes, kMinimap + 4 * size_t(row), columns);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::itemOrder(int index, uint8_t item)
{
    check(index >= 0 && index < 64, "item order index", index);
    m_bytes[kItemOrder + size_t(index)] = item;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::shopUpgrades(uint16_t bits)
{
    putU16(m_bytes, kShopUpgrades, bits);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::progressFlags(uint32_t bits)
{
    putU32(m_bytes, kProgressFlags, bits);
    return *this;
}

// This overrides the constructor's 0xFF.
SaveSlotBuilder& SaveSlotBuilder::hudLevel(uint8_t value)
{
    m_bytes[kHudLevel] = value;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::unlocks(uint8_t bits)
{
    m_bytes[kUnlocks] = bits;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::lastSelectedFile(uint8_t index)
{
    m_bytes[kLastSelectedFile] = index;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::specialWeaponryKills(uint8_t count)
{
    m_bytes[kSpecialWeaponryKills] = count;
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::toggleFlags(uint32_t bits)
{
    putU32(m_bytes, kToggleFlags, bits);
    return *this;
}

SaveSlotBuilder& SaveSlotBuilder::readyForAnythingKills(uint8_t count)
{
    m_bytes[kReadyForAnythingKills] = count;
    return *this;
}

// ---------------------------------------------------------------------------

Bytes writeSaveImage(const SaveImage& image)
{
    // The reserve is only a capacity hint. The output is 4 bytes per past-unlock key, 4 for the
    // last unlock, then each slot's bytes in order.
    Bytes out;
    out.reserve(kSaveImageSize);
    for (uint32_t key : image.pastUnlocks)
        appendU32(out, key);
    appendU32(out, image.lastPastUnlock);
    for (const SaveSlotBuilder& slot : image.slots)
        append(out, slot.bytes());
    return out;
}

// The signature hashes the two block names' hashes, each written as 4 bytes in order, so renaming
// either block changes it.
uint32_t saveLayoutSignature()
{
    Bytes hashes;
    for (const char* name : {kPastUnlocksBlockName, kSaveSlotsBlockName})
        appendU32(hashes, Zentrel::hashString(name));
    return Zentrel::hashBytes(hashes.data(), hashes.size());
}

Bytes writeCloudRecord(const Bytes& image, uint32_t signature)
{
    Bytes stream;
    // Level 9 raw deflate, with no zlib header. The record is the stream's hash plus the
    // signature, wrapping modulo 2^32, followed by the stream.
    Zentrel::deflateAll(image.data(), image.size(), 9, Zentrel::ZlibMode::Raw, stream);
    Bytes record;
    appendU32(record, Zentrel::hashBytes(stream.data(), stream.size()) + signature);
    append(record, stream);
    return record;
}

// The table is indexed by save point id; savePointOfRoom starts at 1 and so never matches entry 0.
const std::array<const char*, kSavePointCount> kSavePointNames = {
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

// Returns the first id from 1 whose name contains room as a substring, or kSavePointCount when
// none does. "ST_SAVEROOM" thus gives 5, not 42.
size_t savePointOfRoom(const std::string& room)
{
    for (size_t id = 1; id < kSavePointCount; ++id)
        if (std::string_view(kSavePointNames[id]).find(room) != std::string_view::npos)
            return id;
    return kSavePointCount;
}

// The layout is one count byte, then per entry its skipped byte and the room's bytes with a
// closing zero, hence at most 255 entries.
Bytes writeSaveList(const std::vector<SaveListEntry>& entries)
{
    if (entries.size() > 255)
        throw std::out_of_range("savelist: " + std::to_string(entries.size()) + " entries, at most 255 fit its count");
    Bytes out;
    out.push_back(static_cast<uint8_t>(entries.size()));
    for (const SaveListEntry& entry : entries)
    {
        // An inner zero would end the name early when read back, so such a name is refused.
        if (entry.room.find('\0') != std::string::npos)
            throw std::out_of_range("savelist: the room name \"" + entry.room.substr(0, entry.room.find('\0')) +
                                    "\" holds a zero byte");
        out.push_back(entry.skipped);
        append(out, bytesOf(entry.room));
        out.push_back(0);
    }
    return out;
}

} // namespace datakit
