// The inventory: its item table from a small sheet, the backpack and the treasures
// as the current save slot holds them, the events the HUD takes, the sounds and the
// achievements.
#include "engine/Core/Language.h"
#include "engine/Core/Random.h"
#include "engine/text/TextSheet.h"
#include "game/app/LootTable.h"
#include "game/app/SaveSlot.h"
#include "game/app/Session.h"
#include "game/player/InventoryManager.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/datakit/TextSheetWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using Zentrel::languageCode;

// Builds a small item sheet in memory. Each row is a text key with its values in column order,
// shorter rows leave the later columns empty, and the description column holds the key of another
// row. The caller adopts the returned sheet.
Zentrel::Text::TextSheet* itemSheet()
{
    datakit::TextSheetSource source;
    source.columns = {"English", "French", "Decription", "HudFrameName", "AnimationClipFile", "PickupSequence",
                      "HPRestore", "MaxStack"};
    source.rows = {
        {"kTreasure_Pistol_Name", {"Pistol", "Pistolet", "Pistol_Desc", "Hud_Pistol", "Item_Pistol", "Get_Pistol"}},
        {"kTreasure_Hat_Name", {"Hat", "Chapeau", "Hat_Desc"}},
        {"kTreasure_Snake_3_Name", {"Third Snake", "Troisième serpent"}},
        {"kLoot_MajorPotion_Name",
         {"Major Potion", "Potion majeure", "Potion_Desc", "Hud_Potion", "Item_Potion", "", "16", "150"}},
        {"kLoot_SmallFood_Name", {"Snack", "Goûter", "Snack_Desc", "", "", "", "-3", "-7"}},
        {"Pistol_Desc", {"Shoots.", "Tire."}},
        {"Pistol_Desc_pc", {"Shoots with F.", "Tire avec F."}},
        {"Hat_Desc", {"A hat.", "Un chapeau."}},
        {"Potion_Desc", {"Heals.", "Soigne."}},
        {"Potion_Desc_pc", {"Heals (keyboard).", "Soigne (clavier)."}},
    };
    // The sheet is given the manager's own sheet name.
    return Zentrel::Text::TextSheet::fromBytes(InventoryManager::kSheetName, datakit::writeTextSheet(source));
}

class InventoryTest : public testing::Test
{
protected:
    InventoryTest()
    {
        // Sound plays into the fake audio with an empty mix table, so tests can read which waves
        // were played and with which parameters.
        SndSetup sound;
        sound.audio = &audio;
        sound.mixTable = sound_test::makeMixTable({});
        Snd::init(sound);
        Achievements::setStore(&achievements);
        // English and French are the two supported languages, matching the sheet's two text
        // columns, and English is current.
        Zentrel::Language::setSupported({languageCode("en"), languageCode("fr")});
        Zentrel::Language::setLanguage(languageCode("en"));
        // Each test starts from an erased current save slot, which the inventory reads and writes.
        save().erase(true);
    }
    ~InventoryTest() override
    {
        // The globals the tests change are reset so that later tests don't see a session, French,
        // the recording store or the initialised sound.
        g_inGameSession = 0;
        Zentrel::Language::setLanguage(languageCode("en"));
        Achievements::setStore(nullptr);
        Snd::shutdown();
    }

    static SaveSlot& save() { return SaveData::getCurrentSlot(); }

    // The names of the waves played, in order.
    std::vector<std::string> played() const
    {
        std::vector<std::string> names;
        // playOrder holds voice handles in the order they were played, and voices maps each handle
        // to its wave.
        for (uint32_t handle : audio.playOrder)
            names.push_back(audio.voices.at(handle).wave);
        return names;
    }

    sound_test::FakeAudio audio;
    app_test::RecordingAchievements achievements;
    // Members are initialised before the constructor body runs, so the sheet exists before the
    // save is erased.
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> sheet =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(itemSheet());
};

struct Inventory : InventoryTest
{
    // The inventory is built after InventoryTest is complete, so it reads the erased save with
    // sound and languages already set up.
    InventoryManager inventory{sheet.get()};
};

} // namespace

TEST_F(Inventory, TheTableReadsTheSheetsColumnsAndCapsTheStack)
{
    // Loot rows follow the treasures in the item table, at kFirstLootItem plus the kind.
    const InventoryManager::ItemInfo& potion = inventory.getItemInfo(kFirstLootItem + kLoot_MajorPotion);
    EXPECT_STREQ(potion.key, "kLoot_MajorPotion_Name");
    EXPECT_STREQ(potion.description, "Potion_Desc");
    EXPECT_STREQ(inventory.getLootHudFrameName(kLoot_MajorPotion), "Hud_Potion");
    EXPECT_STREQ(inventory.getLootAnimationClip(kLoot_MajorPotion), "Item_Potion");
    EXPECT_EQ(inventory.getLootHpRestore(kLoot_MajorPotion), 16);
    EXPECT_EQ(inventory.getLootMaxStack(kLoot_MajorPotion), 99) << "150 is capped";
    EXPECT_EQ(inventory.getLootHpRestore(kLoot_SmallFood), -3) << "health restored reads back signed";
    EXPECT_EQ(inventory.getLootMaxStack(kLoot_SmallFood), 0) << "a negative stack limit is no stack";
    EXPECT_STREQ(inventory.getPickupSequence(kTreasure_Pistol), "Get_Pistol");
    EXPECT_STREQ(inventory.getItemHudFrameName(kTreasure_Pistol), "Hud_Pistol");

    // A row the sheet lacks: the sheet's missing-key text and numbers 0.
    EXPECT_STREQ(inventory.getItemName(kTreasure_Boots), Zentrel::Text::kStringNotFound);
    EXPECT_STREQ(inventory.getItemAnimationClip(kTreasure_Boots), Zentrel::Text::kStringNotFound);
    EXPECT_EQ(inventory.getLootHpRestore(kLoot_PBall), 0);

    // Ids and kinds outside the table read as an empty row.
    for (int32_t id : {-1, 85, 1000})
    {
        EXPECT_STREQ(inventory.getItemName(id), "") << id;
        EXPECT_STREQ(inventory.getItemDescription(id), "") << id;
        EXPECT_STREQ(inventory.getItemAnimationClip(id), "") << id;
    }
    EXPECT_EQ(inventory.getLootMaxStack(28), 0);
    EXPECT_STREQ(inventory.getLootHudFrameName(-57), "");
}

TEST_F(Inventory, NamesAndDescriptionsFollowTheLanguageWithThePcTextFirst)
{
    EXPECT_STREQ(inventory.getItemName(kTreasure_Pistol), "Pistol");
    // A Pistol_Desc_pc row exists, so it is read instead of Pistol_Desc.
    EXPECT_STREQ(inventory.getItemDescription(kTreasure_Pistol), "Shoots with F.");
    EXPECT_STREQ(inventory.getItemDescription(kTreasure_Hat), "A hat.") << "no \"_pc\" row: the plain text";
    Zentrel::Language::setLanguage(languageCode("fr"));
    EXPECT_STREQ(inventory.getItemName(kTreasure_Pistol), "Pistolet");
    EXPECT_STREQ(inventory.getItemDescription(kTreasure_Pistol), "Tire avec F.");

    // The backpack's description has no platform step.
    inventory.addLoot(kLoot_MajorPotion, false);
    EXPECT_STREQ(inventory.getBackpackItemName(0), "Potion majeure");
    // Potion_Desc_pc exists, but the backpack text is the plain Potion_Desc.
    EXPECT_STREQ(inventory.getBackpackItemDescription(0), "Soigne.");
    EXPECT_STREQ(inventory.getLastLootName(), "Potion majeure");
}

TEST_F(Inventory, LootStacksToNineInItsOwnSlotAndOtherKindsReplaceIt)
{
    // Each add returns the kind's slot, 0 here. The tenth add leaves the count at 9 even though
    // the sheet's stack limit is 99.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(inventory.addLoot(kLoot_MajorPotion, false), 0);
    EXPECT_EQ(inventory.getBackpackCount(0), 9) << "the tenth stays at 9";
    EXPECT_EQ(inventory.getLootCount(kLoot_MajorPotion), 9);
    EXPECT_EQ(inventory.getLootMaxStack(kLoot_MajorPotion), 99) << "the stack limit is the shop's business";

    // Putting a different kind into the slot replaces the potion and starts its count at 1.
    // getLootCount for the potion then reads slot 0.
    inventory.putInBackpack(0, kLoot_SmallFood);
    EXPECT_EQ(inventory.getBackpackItem(0), kLoot_SmallFood);
    EXPECT_EQ(inventory.getBackpackCount(0), 1);
    EXPECT_EQ(inventory.getLootCount(kLoot_MajorPotion), 1) << "the count of the kind's slot, whatever it holds";

    // Each consumable has its slot; the rest are refused without a change.
    const std::pair<int32_t, int32_t> slots[] = {{kLoot_EmergencyPotion, 1}, {kLoot_AngryFood, 2},
                                                 {kLoot_FleshPop, 4},        {kLoot_PirateFlare, 8},
                                                 {kLoot_SuperPBall, 11}};
    for (const auto& [kind, slot] : slots)
        EXPECT_EQ(inventory.addLoot(kind, false), slot) << kind;
    // Six slots are filled and six are free, so the backpack has twelve slots.
    EXPECT_EQ(inventory.getOccupiedSlots(), 6);
    EXPECT_EQ(inventory.getFreeBackpackSlots(), 6);
    // Refused kinds return -1 even with sound requested, and the checks below confirm there is no
    // found event and no sound.
    for (int32_t kind : std::initializer_list<int32_t>{kLoot_None, kLoot_Potion, kLoot_HeartSquid, kLoot_AmmoBag, -1, 28, 255})
    {
        EXPECT_EQ(inventory.addLoot(kind, true), -1) << kind;
        EXPECT_EQ(inventory.getLootCount(kind), -1) << kind;
    }
    EXPECT_EQ(inventory.getOccupiedSlots(), 6);
    EXPECT_EQ(inventory.takeItemFoundEvent(), 0);
    EXPECT_TRUE(audio.playOrder.empty());

    // Adding every kind from the major potion onward leaves the backpack reading full.
    for (int32_t kind = kLoot_MajorPotion; kind < kLootKindCount; ++kind)
        inventory.addLoot(kind, false);
    EXPECT_TRUE(inventory.isBackpackFull());
}

TEST_F(Inventory, ThePickupSoundRaisesTheFoundEvent)
{
    // The bubble shield's slot is 9. With sound requested, the coin wave plays once at priority 25
    // with one loop.
    EXPECT_EQ(inventory.addLoot(kLoot_BubbleShield, true), 9);
    EXPECT_EQ(played(), std::vector<std::string>{"pickup_coin_small.wave"});
    EXPECT_EQ(audio.last().params.priority, 25);
    EXPECT_EQ(audio.last().params.loops, 1);
    EXPECT_EQ(inventory.takeItemFoundEvent(), 1);
    EXPECT_EQ(inventory.takeItemFoundEvent(), 0) << "taken once";
}

TEST_F(Inventory, ConsumingTheLastOneEmptiesTheSlot)
{
    inventory.addLoot(kLoot_MajorPotion, false);
    inventory.addLoot(kLoot_MajorPotion, false);
    // Two adds make 2. Each consume takes one off, and the last one also sets the kind back to
    // kLoot_None.
    inventory.consumeFromSlot(0);
    EXPECT_EQ(inventory.getBackpackCount(0), 1);
    inventory.consumeFromSlot(0);
    EXPECT_EQ(inventory.getBackpackItem(0), kLoot_None);
    EXPECT_EQ(inventory.getBackpackCount(0), 0);
    EXPECT_EQ(inventory.getLootCount(kLoot_MajorPotion), 0);
    EXPECT_EQ(inventory.getOccupiedSlots(), 0);
    inventory.consumeFromSlot(0); // empty: nothing
    // The save byte for slot 0's count stays at 0 after consuming from the empty slot.
    EXPECT_EQ(save().u8(SaveSlot::BackpackCounts), 0);

    // The flare comes from the first slot holding one.
    inventory.putInBackpack(3, kLoot_PirateFlare);
    // A second put of the same kind adds one, so slot 3 holds two flares.
    inventory.putInBackpack(3, kLoot_PirateFlare);
    inventory.putInBackpack(8, kLoot_PirateFlare);
    // Flares come off slot 3 until it is empty, and only then off slot 8.
    inventory.consumePirateFlare();
    EXPECT_EQ(inventory.getBackpackCount(3), 1);
    EXPECT_EQ(inventory.getBackpackCount(8), 1);
    inventory.consumePirateFlare();
    inventory.consumePirateFlare();
    EXPECT_EQ(inventory.getBackpackItem(3), kLoot_None);
    EXPECT_EQ(inventory.getBackpackItem(8), kLoot_None);
    inventory.consumePirateFlare(); // none left
    EXPECT_EQ(inventory.getOccupiedSlots(), 0);
}

TEST_F(Inventory, SlotsAndKindsOutsideTheTablesReadAsEmptyAndAreIgnored)
{
    // A damaged save: a kind no item has, and a count beside it.
    save().setU8(SaveSlot::BackpackKinds + 5, 200);
    save().setU8(SaveSlot::BackpackCounts + 5, 4);
    // A manager built after the damage reads kind 200 as kLoot_None with count 0 and does not
    // count the slot. It still leaves the save bytes as they are, as the memcmp below shows.
    const InventoryManager reread{sheet.get()};
    EXPECT_EQ(reread.getBackpackItem(5), kLoot_None);
    EXPECT_EQ(reread.getBackpackCount(5), 0);
    EXPECT_STREQ(reread.getBackpackItemName(5), Zentrel::Text::kStringNotFound) << "kind 0's row, missing here";
    EXPECT_EQ(reread.getOccupiedSlots(), 0);

    // Slots outside 0 to 11 read 0, and every write to them is ignored.
    for (int slot : {-1, 12, 1 << 20})
    {
        EXPECT_EQ(inventory.getBackpackItem(slot), 0) << slot;
        EXPECT_EQ(inventory.getBackpackCount(slot), 0) << slot;
        inventory.putInBackpack(slot, kLoot_PBall);
        inventory.setBackpackCount(slot, 3);
        inventory.consumeFromSlot(slot);
    }
    // Kinds 28 and -3, which the tables don't hold, leave slot 2 empty.
    inventory.putInBackpack(2, 28);
    inventory.putInBackpack(2, -3);
    EXPECT_EQ(inventory.getBackpackItem(2), kLoot_None);

    // Nothing beside the backpack was written.
    const SaveSlot untouched = [] {
        SaveSlot slot;
        slot.erase(true);
        slot.setU8(SaveSlot::BackpackKinds + 5, 200);
        slot.setU8(SaveSlot::BackpackCounts + 5, 4);
        return slot;
    }();
    EXPECT_EQ(std::memcmp(save().data(), untouched.data(), SaveSlot::kSize), 0);
}

TEST_F(InventoryTest, ConstructionClearsTheCountsOfEmptySlotsAndCountsTheRest)
{
    save().setU8(SaveSlot::BackpackCounts + 1, 7); // empty slot with a stale count
    save().setU8(SaveSlot::BackpackKinds + 4, kLoot_FleshPop);
    save().setU8(SaveSlot::BackpackCounts + 4, 3);
    // Construction writes 0 over the count of a slot whose kind is empty, and it counts the slots
    // that hold a kind.
    InventoryManager inventory{sheet.get()};
    EXPECT_EQ(save().u8(SaveSlot::BackpackCounts + 1), 0);
    EXPECT_EQ(inventory.getBackpackCount(4), 3);
    EXPECT_EQ(inventory.getOccupiedSlots(), 1);
    // All six events start clear. Each take returns its flag and clears it, so a second take reads
    // 0.
    for (uint8_t event : {inventory.takeBackpackFullEvent(), inventory.takeItemFoundEvent(),
                          inventory.takeItemUsedEvent(), inventory.takeTreasureViewRequest(),
                          inventory.takeKeyUsedEvent(), inventory.takeTreasureGivenEvent()})
        EXPECT_EQ(event, 0);
    inventory.reportBackpackFull();
    inventory.requestTreasureView();
    EXPECT_EQ(inventory.takeBackpackFullEvent(), 1);
    EXPECT_EQ(inventory.takeTreasureViewRequest(), 1);
    EXPECT_EQ(inventory.takeTreasureViewRequest(), 0);
}

TEST_F(InventoryTest, TheSheetIsLoadedByNameAndItsLackNamed)
{
    try
    {
        // The default constructor loads the sheet by name. No such sheet is present in the test,
        // so it throws, and FAIL runs only if it does not.
        InventoryManager inventory;
        FAIL() << "no sheet to load";
    }
    catch (const Zentrel::Exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("InventoryDescriptions.text"), std::string::npos) << error.what();
    }
}

TEST_F(Inventory, LabKeysAreCountedAndTheLastOneClearsTheBit)
{
    // The lab key is a count kept in InventoryByte rather than a single bit. Each give adds one
    // and raises the key-used event.
    for (int i = 0; i < 3; ++i)
        inventory.setTreasureOwned(kTreasure_LabKey, true, false);
    EXPECT_EQ(inventory.getLabKeyCount(), 3);
    EXPECT_EQ(save().u8(SaveSlot::InventoryByte), 3);
    EXPECT_EQ(inventory.takeKeyUsedEvent(), 1);

    // Taking one key with announce set lowers the count to 2 and keeps the key owned. It announces
    // nothing: there is no given event and no view request.
    inventory.setTreasureOwned(kTreasure_LabKey, false, true);
    EXPECT_TRUE(inventory.hasTreasure(kTreasure_LabKey));
    EXPECT_EQ(inventory.getLabKeyCount(), 2);
    EXPECT_EQ(inventory.takeKeyUsedEvent(), 1);
    EXPECT_EQ(inventory.takeTreasureGivenEvent(), 0) << "keys are not announced";
    EXPECT_EQ(inventory.takeTreasureViewRequest(), 0);

    // From a count of 1, taking the last key clears ownership.
    save().setU8(SaveSlot::InventoryByte, 1);
    inventory.setTreasureOwned(kTreasure_LabKey, false, false);
    EXPECT_FALSE(inventory.hasTreasure(kTreasure_LabKey));
    EXPECT_EQ(inventory.getLabKeyCount(), 0);

    // The count stops at 255 instead of wrapping.
    save().setU8(SaveSlot::InventoryByte, 255);
    inventory.setTreasureOwned(kTreasure_LabKey, true, false);
    EXPECT_EQ(inventory.getLabKeyCount(), 255);
    EXPECT_TRUE(inventory.hasTreasure(kTreasure_LabKey));
    EXPECT_EQ(save().getItemOrderEntry(SaveSlot::kItemOrderCount - 1), 0) << "keys are not in the order list";
}

TEST_F(Inventory, GivingAndTakingTreasures)
{
    // Each give plays the pickup sound and raises the view request, which is a single flag however
    // many gives set it.
    inventory.setTreasureOwned(kTreasure_Hat, true, false);
    inventory.setTreasureOwned(kTreasure_Fossil, true, false);
    EXPECT_TRUE(inventory.hasTreasure(kTreasure_Hat));
    EXPECT_TRUE(save().isItemOwned(kTreasure_Fossil));
    EXPECT_EQ(inventory.getLastTreasure(), kTreasure_Fossil);
    EXPECT_FALSE(inventory.wasTreasureTaken());
    EXPECT_EQ(inventory.takeTreasureViewRequest(), 1);
    // The order list fills from its last entry: the fossil is there, and the entry before it is 0.
    EXPECT_EQ(save().getItemOrderEntry(SaveSlot::kItemOrderCount - 1), kTreasure_Fossil)
        << "only the fossil is listed: the hat is an ability";
    EXPECT_EQ(save().getItemOrderEntry(SaveSlot::kItemOrderCount - 2), 0);

    // A second pickup sound stops the first.
    const uint32_t first = audio.playOrder.at(0);
    EXPECT_TRUE(audio.voice(first).stopped);
    EXPECT_EQ(played(), (std::vector<std::string>{"pickup_coin_small.wave", "pickup_coin_small.wave"}));

    // Taking without announce marks the treasure as taken and plays the large gem wave at priority
    // 15, but it raises no given event.
    inventory.setTreasureOwned(kTreasure_Fossil, false, false);
    EXPECT_FALSE(inventory.hasTreasure(kTreasure_Fossil));
    EXPECT_TRUE(inventory.wasTreasureTaken());
    EXPECT_EQ(inventory.takeTreasureGivenEvent(), 0);
    EXPECT_EQ(audio.last().wave, "pickup_gem_large.wave");
    EXPECT_EQ(audio.last().params.priority, 15);

    inventory.setTreasureOwned(kTreasure_Pistol, true, false);
    // Taking with announce raises the given event and keeps the name for the HUD's message.
    inventory.setTreasureOwned(kTreasure_Pistol, false, true);
    EXPECT_EQ(inventory.takeTreasureGivenEvent(), 1);
    EXPECT_STREQ(inventory.getGivenTreasureName(), "Pistol");

    // Ids beyond the treasures are ignored and never owned.
    for (int32_t id : {-1, 57, 64, 300})
    {
        inventory.setTreasureOwned(id, true, true);
        EXPECT_FALSE(inventory.hasTreasure(id)) << id;
    }
    EXPECT_EQ(save().u16(SaveSlot::OwnedItems + 6), 0) << "the bitset's last word";
}

TEST(InventoryItems, AbilityTreasuresAndTheirSlots)
{
    std::vector<int32_t> abilities;
    // Ids from -1 to one past the last item are tried, so both ends outside the range are covered.
    for (int32_t id = -1; id <= kInventoryItemCount; ++id)
        if (InventoryManager::isAbilityTreasure(id))
            abilities.push_back(id);
    EXPECT_EQ(abilities, (std::vector<int32_t>{1, 2, 3, 4, 5, 47, 48, 49, 50, 51, 52, 54, 55, 56}));
    EXPECT_STREQ(InventoryManager::getItemKey(kTreasure_GoldenPickaxe), "kTreasure_GoldenPickaxe_Name");
    EXPECT_STREQ(InventoryManager::getItemKey(kFirstLootItem + kLoot_SuperPBall), "kLoot_SuperPBall_Name");
    EXPECT_STREQ(InventoryManager::getItemKey(85), "");
}

struct AchievementCase
{
    std::vector<int32_t> owned; // before
    int32_t id;
    bool give;
    const char* expected; // null: none
};

TEST_F(Inventory, AchievementsOnlyInASession)
{
    const AchievementCase cases[] = {
        {{23, 24}, kTreasure_Snake_3, true, "AvoidedACurse"},
        {{23}, kTreasure_Snake_3, true, nullptr},
        {{23, 24, 25}, kTreasure_Snake_1, false, nullptr},
        {{}, kTreasure_HamSmell, true, nullptr},
        {{17}, kTreasure_HamSmell, false, "SmellsLikeVictory"},
        {{}, kTreasure_SquidOil, true, "EwwEewEew"},
        {{26}, kTreasure_Fossil, false, nullptr},
        {{}, kTreasure_Fossil, true, "ItBelongsInAMuseum"},
        {{}, kTreasure_ManlyMusk, true, "MutantBuffalo"},
        {{}, kTreasure_HarradSword, true, "IGainedTheAdvantage"},
        {{}, kTreasure_TammSpirit, true, "ComfortAndConvenience"},
        {{42, 43, 44, 45}, kTreasure_Lab5Map, true, "XNeverMarksTheSpot"},
        {{42, 43, 44, 45, 46}, kTreasure_Lab5Map, true, "XNeverMarksTheSpot"},
        {{42, 43, 44}, kTreasure_Lab5Map, true, nullptr},
        {{}, kTreasure_GoldenPickaxe, true, "TheFunPart"},
        {{}, kTreasure_Locket, true, nullptr},
    };
    // Every case runs twice: outside a session nothing may unlock, and inside one exactly the
    // expected achievement unlocks, or none.
    for (bool session : {false, true})
    {
        g_inGameSession = session ? 1 : 0;
        for (const AchievementCase& c : cases)
        {
            // Each case starts from an erased save holding only the listed owned ids, so the cases
            // do not leak into each other.
            save().erase(true);
            achievements.unlocked.clear();
            for (int32_t id : c.owned)
                save().setItemOwned(id, true);
            inventory.setTreasureOwned(c.id, c.give, false);
            const std::vector<std::string> expected =
                session && c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
            EXPECT_EQ(achievements.unlocked, expected) << "treasure " << c.id << (c.give ? " given" : " taken")
                                                       << (session ? " in a session" : " outside one");
        }
    }
}

TEST_F(Inventory, LootRollsUseTheLootTables)
{
    // LootTable::loadFromText reads the tables from this text. rollLoot(3) must then give small
    // food, and rollLoot(4) must give kLoot_None.
    const char* tables = "1 3 1 19 100";
    LootTable::loadFromText(tables, std::strlen(tables));
    EXPECT_EQ(InventoryManager::rollLoot(3), kLoot_SmallFood);
    EXPECT_EQ(InventoryManager::rollLoot(4), kLoot_None);
    // The tables are unloaded so later tests start without them.
    LootTable::unloadAll();
}

TEST_F(Inventory, ConversationsTradeThroughTheBackpackInterface)
{
    // The inventory is used through its Backpack base, as conversations use it. Two puts make 2,
    // and setBackpackCount writes the count back one lower.
    Backpack& backpack = inventory;
    backpack.putInBackpack(6, kLoot_MedFood);
    backpack.putInBackpack(6, kLoot_MedFood);
    backpack.setBackpackCount(6, backpack.getBackpackCount(6) - 1);
    EXPECT_EQ(inventory.getLootCount(kLoot_MedFood), 1);
    EXPECT_EQ(backpack.getBackpackItem(6), kLoot_MedFood);
    EXPECT_EQ(inventory.getOccupiedSlots(), 1);
}
