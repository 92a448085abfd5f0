// The player's inventory: the table of the game's 85 items (57 treasures, then 28
// kinds of loot) read from "InventoryDescriptions.text", the twelve-slot backpack of
// consumables and the treasure bits. Backpack and treasures live in the current save
// slot, so saving the slot saves the inventory; the manager raises one-shot event
// bytes that the HUD takes to show its messages.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Lifetime.h"
#include "game/conversation/ConversationServices.h"

#include <array>
#include <cstdint>

namespace Zentrel::Text
{
class TextSheet;
}

// Item ids: treasures 0..56, loot 57..84 (the loot kind plus kFirstLootItem).
enum InventoryItem : int32_t
{
    kTreasure_LabKey,
    kTreasure_Pistol,
    kTreasure_Scimitar,
    kTreasure_Hat,
    kTreasure_Boots,
    kTreasure_Cannon,
    kTreasure_IWMap,
    kTreasure_ISMap,
    kTreasure_IDMap,
    kTreasure_IPMap,
    kTreasure_IIMap,
    kTreasure_IGMap,
    kTreasure_Summons,
    kTreasure_LibraryCard,
    kTreasure_RoyalGateKey,
    kTreasure_WeddingRing,
    kTreasure_MetalRing,
    kTreasure_HamSmell,
    kTreasure_NoStoneSpell,
    kTreasure_TravelBrochure,
    kTreasure_SquidOil,
    kTreasure_Dungeon_Key_2,
    kTreasure_XRayGlasses,
    kTreasure_Snake_1,
    kTreasure_Snake_2,
    kTreasure_Snake_3,
    kTreasure_Fossil,
    kTreasure_DeathMask,
    kTreasure_RedCoin,
    kTreasure_BlueCoin,
    kTreasure_GreenCoin,
    kTreasure_Lion_3,
    kTreasure_OndrelsLetter,
    kTreasure_Locket,
    kTreasure_HopefulFlame,
    kTreasure_ManlyMusk,
    kTreasure_LostSoul,
    kTreasure_HarradSword,
    kTreasure_TargetModule,
    kTreasure_TammSpirit,
    kTreasure_Screwdriver,
    kTreasure_PocketWatch,
    kTreasure_Lab1Map,
    kTreasure_Lab2Map,
    kTreasure_Lab3Map,
    kTreasure_Lab4Map,
    kTreasure_Lab5Map,
    kTreasure_HairUpgrade,
    kTreasure_HairSpeed,
    kTreasure_HeartSquid,
    kTreasure_PistolUpgrade,
    kTreasure_ScimitarPolish,
    kTreasure_MagicCounter,
    kTreasure_GoldenPickaxe,
    kTreasure_BackDash,
    kTreasure_HeavyKick,
    kTreasure_Recover,
    kTreasureCount,
};
inline constexpr int32_t kFirstLootItem = kTreasureCount;
inline constexpr int32_t kInventoryItemCount = 85;

// Loot kinds, as the backpack, the loot tables and the pickups store them.
enum LootKind : int32_t
{
    kLoot_None,
    kLoot_GemSmall,
    kLoot_GemMedium,
    kLoot_GemLarge,
    kLoot_HeartSmall,
    kLoot_HeartMedium,
    kLoot_HeartLarge,
    kLoot_JackpotSmall,
    kLoot_JackpotMedium,
    kLoot_JackpotLarge,
    kLoot_JackpotJumbo,
    kLoot_GingerGear,
    kLoot_Potion,
    kLoot_PistolAmmo,
    kLoot_MajorPotion,
    kLoot_EmergencyPotion,
    kLoot_HeartSquid,
    kLoot_AmmoBag,
    kLoot_FleshPop,
    kLoot_SmallFood,
    kLoot_MedFood,
    kLoot_LargeFood,
    kLoot_PirateFlare,
    kLoot_AngryFood,
    kLoot_SuperAngryFood,
    kLoot_BubbleShield,
    kLoot_PBall,
    kLoot_SuperPBall,
    kLootKindCount,
};
static_assert(kFirstLootItem + kLootKindCount == kInventoryItemCount);

class InventoryManager final : public Backpack
{
public:
    static constexpr const char* kSheetName = "InventoryDescriptions.text";
    static constexpr int32_t kMaxSlotCount = 9;
    static constexpr int32_t kMaxStackLimit = 99;
    static constexpr uint8_t kMaxLabKeys = 255;

    // One row of the item table. The texts live in the sheet.
    struct ItemInfo
    {
        const char* key;
        const char* description; // a text key
        const char* hudFrameName;
        const char* animationClipFile;
        const char* pickupSequence;
        int8_t hpRestore;
        uint8_t maxStack; // 0..99
    };

    // Loads "InventoryDescriptions.text" (a missing or damaged sheet raises the file
    // lookup's Zentrel::Exception).
    InventoryManager();
    // Builds the table from a sheet the caller holds (one reference is added).
    explicit InventoryManager(Zentrel::Text::TextSheet* sheet);
    ~InventoryManager() override;
    InventoryManager(const InventoryManager&) = delete;
    InventoryManager& operator=(const InventoryManager&) = delete;

    // The item's text key ("kTreasure_Pistol_Name"); "" outside 0..84.
    static const char* getItemKey(int32_t id);
    static bool isAbilityTreasure(int32_t id);
    // The backpack slot of a consumable kind; -1 for kinds without one.
    static int32_t getLootSlot(int32_t kind);

    // Table getters by item id. Ids outside 0..84 read as an empty row: "" for the
    // texts, 0 for the numbers.
    const ItemInfo& getItemInfo(int32_t id) const;
    const char* getItemName(int32_t id) const;
    // The description's text for this platform ("<key>_pc") when the sheet has it,
    // else the description key's own.
    const char* getItemDescription(int32_t id) const;
    const char* getItemHudFrameName(int32_t id) const { return getItemInfo(id).hudFrameName; }
    const char* getItemAnimationClip(int32_t id) const { return getItemInfo(id).animationClipFile; }
    const char* getPickupSequence(int32_t id) const { return getItemInfo(id).pickupSequence; }

    // Table getters by loot kind (row 57 + kind); kinds outside 0..27 read as empty.
    const char* getLootHudFrameName(int32_t kind) const { return getItemHudFrameName(lootItem(kind)); }
    const char* getLootAnimationClip(int32_t kind) const { return getItemAnimationClip(lootItem(kind)); }
    int32_t getLootHpRestore(int32_t kind) const { return getItemInfo(lootItem(kind)).hpRestore; }
    int32_t getLootMaxStack(int32_t kind) const { return getItemInfo(lootItem(kind)).maxStack; }

    // The backpack. Slots outside 0..11 read as empty and ignore writes; a kind the
    // table does not know reads as empty.
    int32_t getBackpackItem(int slot) const override;
    int32_t getBackpackCount(int slot) const override;
    void setBackpackCount(int slot, int32_t count) override;
    // Kind 0 empties the slot; the slot's own kind adds one (up to 9); another kind
    // replaces what the slot held with one of it. Kinds outside 0..27 are ignored.
    void putInBackpack(int slot, int32_t kind) override;
    const char* getBackpackItemName(int slot) const;
    // The description key's text in the current language (no platform variant).
    const char* getBackpackItemDescription(int slot) const;
    // Puts one of the kind into its slot, with the pickup sound and the found event
    // when asked; -1 (and no change) for kinds without a slot.
    int32_t addLoot(int32_t kind, bool playSound);
    // One fewer in the slot; the last one empties it.
    void consumeFromSlot(int slot);
    // Consumes from the first slot holding a pirate flare, if any.
    void consumePirateFlare();
    // The count in the kind's slot (whatever that slot holds); -1 for kinds without one.
    int32_t getLootCount(int32_t kind) const;
    bool isBackpackFull() const { return occupiedSlots >= kSlotCount; }
    int32_t getFreeBackpackSlots() const { return kSlotCount - occupiedSlots; }
    int32_t getOccupiedSlots() const { return occupiedSlots; }

    // Treasures; ids outside 0..56 are not owned and ignored.
    bool hasTreasure(int32_t id) const;
    // The lab key (0) is counted: each one given adds to the count (which stops at
    // 255), each one taken away removes one, the last one clearing its bit.
    void setTreasureOwned(int32_t id, bool owned, bool announce);
    uint8_t getLabKeyCount() const;

    // A kind from the loot table of that id; 0 for nothing.
    static int32_t rollLoot(int32_t tableId);

    // Events: each returns the byte and clears it.
    uint8_t takeBackpackFullEvent() { return take(backpackFullEvent); }
    uint8_t takeItemFoundEvent() { return take(itemFoundEvent); }
    uint8_t takeItemUsedEvent() { return take(itemUsedEvent); }
    uint8_t takeTreasureViewRequest() { return take(treasureViewEvent); }
    uint8_t takeKeyUsedEvent() { return take(keyUsedEvent); }
    uint8_t takeTreasureGivenEvent() { return take(treasureGivenEvent); }
    void reportBackpackFull() { backpackFullEvent = 1; }
    void requestTreasureView() { treasureViewEvent = 1; }

    // Localized name of the kind that addLoot last put in a slot.
    const char* getLastLootName() const { return lastLootName; }
    // Localized name of the treasure last taken away with announcement.
    const char* getGivenTreasureName() const { return givenTreasureName; }
    bool wasTreasureTaken() const { return treasureTaken != 0; }
    int32_t getLastTreasure() const { return lastTreasure; }

private:
    static int32_t lootItem(int32_t kind);
    static uint8_t take(uint8_t& event)
    {
        const uint8_t value = event;
        event = 0;
        return value;
    }
    void buildTable();
    const char* localized(const char* key) const;
    void recountSlots();
    void unlockTreasureAchievements(int32_t id, bool owned) const;

    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> sheet;
    int32_t occupiedSlots = 0;
    uint8_t backpackFullEvent = 0;
    uint8_t itemFoundEvent = 0;
    uint8_t itemUsedEvent = 0;
    uint8_t treasureViewEvent = 0;
    uint8_t keyUsedEvent = 0;
    uint8_t treasureGivenEvent = 0;
    std::array<ItemInfo, kInventoryItemCount> items{};
    const char* lastLootName = "";
    const char* givenTreasureName = "";
    uint8_t treasureTaken = 0;
    uint8_t lastTreasure = 0;
    Zentrel::Audio::VoiceHandle pickupVoice = 0;
};
