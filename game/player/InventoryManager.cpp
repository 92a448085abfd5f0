/*
 * Builds an 85-row item table from text keys and a text sheet, and reads and writes the backpack
 * and treasure ownership kept in the current save slot. The table is filled once at construction
 * from kItemKeys. Every text getter goes through localized, which looks a key up in the sheet
 * under the current language's column. Each backpack slot stores a kind byte and a count byte in
 * the save, and occupiedSlots caches how many slots hold a kind; it is recounted after every kind
 * change. Treasure changes play sounds, raise one-shot event bytes and can unlock achievements.
 */
#include "game/player/InventoryManager.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Language.h"
#include "engine/text/TextSheet.h"
#include "game/app/Achievements.h"
#include "game/app/LootTable.h"
#include "game/app/NumberText.h"
#include "game/app/SaveSlot.h"
#include "game/app/Session.h"
#include "game/sound/Snd.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace
{

// Row keys in item-id order: 57 treasure keys, then one key per loot kind starting at kLoot_None.
// An id indexes this array directly, so its order must follow InventoryItem and then LootKind.
constexpr const char* kItemKeys[kInventoryItemCount] = {
    "kTreasure_LabKey_Name",        "kTreasure_Pistol_Name",         "kTreasure_Scimitar_Name",
    "kTreasure_Hat_Name",           "kTreasure_Boots_Name",          "kTreasure_Cannon_Name",
    "kTreasure_IWMap_Name",         "kTreasure_ISMap_Name",          "kTreasure_IDMap_Name",
    "kTreasure_IPMap_Name",         "kTreasure_IIMap_Name",          "kTreasure_IGMap_Name",
    "kTreasure_Summons_Name",       "kTreasure_LibraryCard_Name",    "kTreasure_RoyalGateKey_Name",
    "kTreasure_WeddingRing_Name",   "kTreasure_MetalRing_Name",      "kTreasure_HamSmell_Name",
    "kTreasure_NoStoneSpell_Name",  "kTreasure_TravelBrochure_Name", "kTreasure_SquidOil_Name",
    "kTreasure_Dungeon_Key_2_Name", "kTreasure_XRayGlasses_Name",    "kTreasure_Snake_1_Name",
    "kTreasure_Snake_2_Name",       "kTreasure_Snake_3_Name",        "kTreasure_Fossil_Name",
    "kTreasure_DeathMask_Name",     "kTreasure_RedCoin_Name",        "kTreasure_BlueCoin_Name",
    "kTreasure_GreenCoin_Name",     "kTreasure_Lion_3_Name",         "kTreasure_OndrelsLetter_Name",
    "kTreasure_Locket_Name",        "kTreasure_HopefulFlame_Name",   "kTreasure_ManlyMusk_Name",
    "kTreasure_LostSoul_Name",      "kTreasure_HarradSword_Name",    "kTreasure_TargetModule_Name",
    "kTreasure_TammSpirit_Name",    "kTreasure_Screwdriver_Name",    "kTreasure_PocketWatch_Name",
    "kTreasure_Lab1Map_Name",       "kTreasure_Lab2Map_Name",        "kTreasure_Lab3Map_Name",
    "kTreasure_Lab4Map_Name",       "kTreasure_Lab5Map_Name",        "kTreasure_HairUpgrade_Name",
    "kTreasure_HairSpeed_Name",     "kTreasure_HeartSquid_Name",     "kTreasure_PistolUpgrade_Name",
    "kTreasure_ScimitarPolish_Name", "kTreasure_MagicCounter_Name",  "kTreasure_GoldenPickaxe_Name",
    "kTreasure_BackDash_Name",      "kTreasure_HeavyKick_Name",      "kTreasure_Recover_Name",
    "kLoot_None_Name",              "kLoot_GemSmall_Name",           "kLoot_GemMedium_Name",
    "kLoot_GemLarge_Name",          "kLoot_HeartSmall_Name",         "kLoot_HeartMedium_Name",
    "kLoot_HeartLarge_Name",        "kLoot_JackpotSmall_Name",       "kLoot_JackpotMedium_Name",
    "kLoot_JackpotLarge_Name",      "kLoot_JackpotJumbo_Name",       "kLoot_GingerGear_Name",
    "kLoot_Potion_Name",            "kLoot_PistolAmmo_Name",         "kLoot_MajorPotion_Name",
    "kLoot_EmergencyPotion_Name",   "kLoot_HeartSquid_Name",         "kLoot_AmmoBag_Name",
    "kLoot_FleshPop_Name",          "kLoot_SmallFood_Name",          "kLoot_MedFood_Name",
    "kLoot_LargeFood_Name",         "kLoot_PirateFlare_Name",        "kLoot_AngryFood_Name",
    "kLoot_SuperAngryFood_Name",    "kLoot_BubbleShield_Name",       "kLoot_PBall_Name",
    "kLoot_SuperPBall_Name",
};

// The kind each backpack slot is kept for.
constexpr int32_t kSlotKinds[Backpack::kSlotCount] = {
    kLoot_MajorPotion, kLoot_EmergencyPotion, kLoot_AngryFood, kLoot_SuperAngryFood,
    kLoot_FleshPop,    kLoot_SmallFood,       kLoot_MedFood,   kLoot_LargeFood,
    kLoot_PirateFlare, kLoot_BubbleShield,    kLoot_PBall,     kLoot_SuperPBall,
};

// Returned for ids outside 0..84. Its texts are empty strings rather than null, so localized and
// getItemDescription can still read their first character.
const InventoryManager::ItemInfo kEmptyRow{"", "", "", "", "", 0, 0};

bool isSlot(int slot) { return slot >= 0 && slot < Backpack::kSlotCount; }
bool isKind(int32_t kind) { return kind >= 0 && kind < kLootKindCount; }
bool isTreasure(int32_t id) { return id >= 0 && id < kTreasureCount; }

// Save-slot byte offsets of a slot's kind and count: slot 3 reads BackpackKinds + 3 and
// BackpackCounts + 3. Callers check the slot with isSlot first.
size_t kindAt(int slot) { return SaveSlot::BackpackKinds + size_t(slot); }
size_t countAt(int slot) { return SaveSlot::BackpackCounts + size_t(slot); }

// True only when the save owns every id in the list; an empty list gives true.
bool ownsAll(const SaveSlot& save, std::initializer_list<int32_t> ids)
{
    return std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return save.isItemOwned(id); });
}

} // namespace

// The table is built only after sheet is set, because buildTable reads every row from it.
InventoryManager::InventoryManager()
    : sheet(Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetName)))
{
    buildTable();
}

// A null sheet throws here, before buildTable would dereference it.
InventoryManager::InventoryManager(Zentrel::Text::TextSheet* source) : sheet(source)
{
    if (!sheet)
        Zentrel::throwExceptionf("The inventory needs the sheet %s", kSheetName);
    buildTable();
}

InventoryManager::~InventoryManager() = default;

// Fills each row's texts from the sheet's columns for its key. It then tidies the backpack in the
// current save: a slot whose kind byte is 0 has its count byte set to 0, so a leftover count never
// shows on an empty slot. Finally it rebuilds occupiedSlots, which isBackpackFull and the
// free-slot getters read.
void InventoryManager::buildTable()
{
    for (int32_t id = 0; id < kInventoryItemCount; ++id)
    {
        const char* key = kItemKeys[id];
        ItemInfo& row = items[size_t(id)];
        row.key = key;
        row.description = sheet->getString(key, "Decription");
        row.hudFrameName = sheet->getString(key, "HudFrameName");
        row.animationClipFile = sheet->getString(key, "AnimationClipFile");
        row.pickupSequence = sheet->getString(key, "PickupSequence");
        // A row or number the sheet lacks reads as 0.
        row.hpRestore = int8_t(std::clamp(parseLeadingInt(sheet->getString(key, "HPRestore")), -128, 127));
        // MaxStack is kept within 0..kMaxStackLimit, so 150 is stored as 99 and -5 as 0. The
        // HPRestore line above clamps to int8_t's range the same way, so 300 becomes 127.
        row.maxStack = uint8_t(std::clamp(parseLeadingInt(sheet->getString(key, "MaxStack")), 0, kMaxStackLimit));
    }
    SaveSlot& save = SaveData::getCurrentSlot();
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (save.u8(kindAt(slot)) == 0)
            save.setU8(countAt(slot), 0);
    recountSlots();
}

const char* InventoryManager::getItemKey(int32_t id)
{
    return id >= 0 && id < kInventoryItemCount ? kItemKeys[id] : "";
}

// Three id ranges count as abilities: Pistol through Cannon, HairUpgrade through MagicCounter, and
// BackDash through Recover. setTreasureOwned leaves these out of the save's owned-item order.
bool InventoryManager::isAbilityTreasure(int32_t id)
{
    return (id >= kTreasure_Pistol && id <= kTreasure_Cannon) ||
           (id >= kTreasure_HairUpgrade && id <= kTreasure_MagicCounter) ||
           (id >= kTreasure_BackDash && id <= kTreasure_Recover);
}

// Linear search of kSlotKinds, where the index found is the slot. kLoot_PirateFlare maps to slot
// 8, while kLoot_GemSmall, which is not in the list, maps to -1.
int32_t InventoryManager::getLootSlot(int32_t kind)
{
    const auto found = std::find(std::begin(kSlotKinds), std::end(kSlotKinds), kind);
    return found == std::end(kSlotKinds) ? -1 : int32_t(found - std::begin(kSlotKinds));
}

// Maps a kind to its table row, so kind 3 gives item 60. A kind outside 0..27 gives -1, which
// getItemInfo turns into the empty row.
int32_t InventoryManager::lootItem(int32_t kind)
{
    return isKind(kind) ? kFirstLootItem + kind : -1;
}

const InventoryManager::ItemInfo& InventoryManager::getItemInfo(int32_t id) const
{
    return id >= 0 && id < kInventoryItemCount ? items[size_t(id)] : kEmptyRow;
}

// An empty key skips the sheet lookup and gives an empty string.
const char* InventoryManager::localized(const char* key) const
{
    return key[0] ? sheet->getString(key, Zentrel::Language::getName()) : "";
}

const char* InventoryManager::getItemName(int32_t id) const
{
    return localized(getItemInfo(id).key);
}

// A platform text whose first character is '<' is not used, and the plain key is looked up
// instead. platformKey is a local, so it outlives the first localized call that reads its buffer.
const char* InventoryManager::getItemDescription(int32_t id) const
{
    const char* key = getItemInfo(id).description;
    if (!key[0])
        return "";
    const std::string platformKey = std::string(key) + "_pc";
    const char* text = localized(platformKey.c_str());
    return text[0] == '<' ? localized(key) : text;
}

// Reads the raw kind byte. A byte of 28 or more reads as kLoot_None, and so does any slot outside
// 0..11.
int32_t InventoryManager::getBackpackItem(int slot) const
{
    if (!isSlot(slot))
        return kLoot_None;
    const int32_t kind = SaveData::getCurrentSlot().u8(kindAt(slot));
    return isKind(kind) ? kind : kLoot_None;
}

// Gives 0 for an empty slot even when a stale count byte is still stored.
int32_t InventoryManager::getBackpackCount(int slot) const
{
    if (getBackpackItem(slot) == kLoot_None)
        return 0;
    return SaveData::getCurrentSlot().u8(countAt(slot));
}

// Writes only the count, clamped to 0..255 rather than to kMaxSlotCount. The kind byte and
// occupiedSlots are left alone, so a count of 0 still leaves the slot occupied.
void InventoryManager::setBackpackCount(int slot, int32_t count)
{
    if (isSlot(slot))
        SaveData::getCurrentSlot().setU8(countAt(slot), uint8_t(std::clamp(count, 0, 255)));
}

// Any kind is accepted in any slot, not only the slot kSlotKinds gives it. A slot holding 9 of its
// kind stays at 9 on a further put. A slot holding 4 flares that is given a bubble shield ends
// with 1 shield, and the flares are lost.
void InventoryManager::putInBackpack(int slot, int32_t kind)
{
    if (!isSlot(slot) || !isKind(kind))
        return;
    SaveSlot& save = SaveData::getCurrentSlot();
    if (kind == kLoot_None)
    {
        save.setU8(kindAt(slot), 0);
        save.setU8(countAt(slot), 0);
    }
    else if (kind == save.u8(kindAt(slot)))
        save.setU8(countAt(slot), uint8_t(std::min<int32_t>(save.u8(countAt(slot)) + 1, kMaxSlotCount)));
    else
    {
        save.setU8(kindAt(slot), uint8_t(kind));
        save.setU8(countAt(slot), 1);
    }
    // Every branch may change the kind byte, so the cached slot count is rebuilt.
    recountSlots();
}

void InventoryManager::recountSlots()
{
    occupiedSlots = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (getBackpackItem(slot) != kLoot_None)
            ++occupiedSlots;
}

// An empty slot resolves to the kLoot_None row's name rather than to an empty string.
const char* InventoryManager::getBackpackItemName(int slot) const
{
    return getItemName(kFirstLootItem + getBackpackItem(slot));
}

const char* InventoryManager::getBackpackItemDescription(int slot) const
{
    return localized(getItemInfo(kFirstLootItem + getBackpackItem(slot)).description);
}

// The pickup sound uses pickupVoice, the same handle that setTreasureOwned stops before it plays.
// lastLootName is read after the put, so it names the kind now in the slot.
int32_t InventoryManager::addLoot(int32_t kind, bool playSound)
{
    const int32_t slot = getLootSlot(kind);
    if (slot < 0)
        return -1;
    if (playSound)
    {
        Snd::playOnce("pickup_coin_small", 25, -1.0f, &pickupVoice);
        itemFoundEvent = 1;
    }
    putInBackpack(slot, kind);
    lastLootName = getBackpackItemName(slot);
    return slot;
}

// While more than one remains, the count goes down through setBackpackCount. The last one goes
// through putInBackpack, which clears the kind byte and recounts the slots. A count of 2 becomes
// 1, and a count of 1 empties the slot.
void InventoryManager::consumeFromSlot(int slot)
{
    if (getBackpackItem(slot) == kLoot_None)
        return;
    const int32_t count = getBackpackCount(slot);
    if (count > 1)
        setBackpackCount(slot, count - 1);
    else
        putInBackpack(slot, kLoot_None);
}

// Only the first matching slot loses one, even when several slots hold flares.
void InventoryManager::consumePirateFlare()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (getBackpackItem(slot) == kLoot_PirateFlare)
        {
            consumeFromSlot(slot);
            return;
        }
    }
}

int32_t InventoryManager::getLootCount(int32_t kind) const
{
    const int32_t slot = getLootSlot(kind);
    return slot < 0 ? -1 : SaveData::getCurrentSlot().u8(countAt(slot));
}

bool InventoryManager::hasTreasure(int32_t id) const
{
    return isTreasure(id) && SaveData::getCurrentSlot().isItemOwned(id);
}

uint8_t InventoryManager::getLabKeyCount() const
{
    return SaveData::getCurrentSlot().u8(SaveSlot::InventoryByte);
}

// Every gain restarts the pickup sound on pickupVoice and first stops the sound already playing,
// so the two do not overlap. The lab key only moves its count: with 3 keys, taking one leaves 2
// and keeps the bit; with 1, taking it clears both the bit and the count; at 255, a gain stays at
// 255. Lab key changes raise keyUsedEvent and return before the view event and the achievement
// check.
void InventoryManager::setTreasureOwned(int32_t id, bool owned, bool announce)
{
    if (!isTreasure(id))
        return;
    SaveSlot& save = SaveData::getCurrentSlot();
    if (owned && Snd::exists())
    {
        if (pickupVoice && Snd::audio().isVoicePlaying(&pickupVoice))
            Snd::audio().stopVoice(&pickupVoice);
        Snd::playOnce("pickup_coin_small", 25, -1.0f, &pickupVoice);
    }

    if (id == kTreasure_LabKey)
    {
        const uint8_t keys = getLabKeyCount();
        if (owned)
        {
            save.setItemOwned(id, true);
            save.setU8(SaveSlot::InventoryByte, keys < kMaxLabKeys ? uint8_t(keys + 1) : kMaxLabKeys);
        }
        else if (keys <= 1)
        {
            save.setItemOwned(id, false);
            save.setU8(SaveSlot::InventoryByte, 0);
        }
        else
            save.setU8(SaveSlot::InventoryByte, uint8_t(keys - 1));
        keyUsedEvent = 1;
        return;
    }

    // A gain records the id as lastTreasure and clears treasureTaken. A loss plays its own sound
    // on a throwaway handle and sets treasureTaken. When announce is set, it also stores the
    // localized name for the HUD's given message.
    if (owned)
    {
        save.setItemOwned(id, true);
        if (!isAbilityTreasure(id))
            save.addOwnedItemOrder(uint8_t(id));
        lastTreasure = uint8_t(id);
        treasureTaken = 0;
    }
    else
    {
        save.setItemOwned(id, false);
        Snd::VoiceHandle voice = 0;
        Snd::playOnce("pickup_gem_large", 15, -1.0f, &voice);
        treasureTaken = 1;
        if (announce)
        {
            treasureGivenEvent = 1;
            givenTreasureName = getItemName(id);
        }
    }
    treasureViewEvent = 1;
    // Achievements are checked only while a game session runs.
    if (g_inGameSession)
        unlockTreasureAchievements(id, owned);
}

// Picks at most one achievement per call. Most achievements fire on a gain, but HamSmell fires
// when it is taken away. For the snake and lab map sets, the save is checked after the change, so
// a loss never completes a set and gaining the last missing piece does.
void InventoryManager::unlockTreasureAchievements(int32_t id, bool owned) const
{
    const SaveSlot& save = SaveData::getCurrentSlot();
    const char* achievement = nullptr;
    switch (id)
    {
    case kTreasure_HamSmell: achievement = owned ? nullptr : "SmellsLikeVictory"; break;
    case kTreasure_SquidOil: achievement = owned ? "EwwEewEew" : nullptr; break;
    case kTreasure_Snake_1:
    case kTreasure_Snake_2:
    case kTreasure_Snake_3:
        if (ownsAll(save, {kTreasure_Snake_1, kTreasure_Snake_2, kTreasure_Snake_3}))
            achievement = "AvoidedACurse";
        break;
    case kTreasure_Fossil: achievement = owned ? "ItBelongsInAMuseum" : nullptr; break;
    case kTreasure_ManlyMusk: achievement = owned ? "MutantBuffalo" : nullptr; break;
    case kTreasure_HarradSword: achievement = owned ? "IGainedTheAdvantage" : nullptr; break;
    case kTreasure_TammSpirit: achievement = owned ? "ComfortAndConvenience" : nullptr; break;
    case kTreasure_Lab1Map:
    case kTreasure_Lab2Map:
    case kTreasure_Lab3Map:
    case kTreasure_Lab4Map:
    case kTreasure_Lab5Map:
        if (ownsAll(save, {kTreasure_Lab1Map, kTreasure_Lab2Map, kTreasure_Lab3Map, kTreasure_Lab4Map,
                           kTreasure_Lab5Map}))
            achievement = "XNeverMarksTheSpot";
        break;
    case kTreasure_GoldenPickaxe: achievement = owned ? "TheFunPart" : nullptr; break;
    default: break;
    }
    if (achievement)
        Achievements::unlock(achievement);
}

int32_t InventoryManager::rollLoot(int32_t tableId)
{
    return LootTable::roll(tableId);
}
