// The sample item table: every one of the 85 items named in the five languages,
// described, and numbered as the inventory reads it.
#include "engine/Core/Language.h"
#include "engine/text/TextSheet.h"
#include "game/app/SaveSlot.h"
#include "game/player/InventoryManager.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{

using Zentrel::languageCode;

// Counts as text only when the string is non-null, non-empty and does not begin with '<'.
bool isText(const char* text)
{
    return text && text[0] && text[0] != '<';
}

} // namespace

TEST(InventoryText, EveryItemHasANameAndDescriptionInEachLanguage)
{
    // The sheet is parsed from the generator's bytes, and adopt takes ownership of the newly made
    // sheet.
    auto sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::fromBytes(
        InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet()));
    // The current save slot is cleared before the inventory is made, so no earlier test's state
    // reaches it.
    SaveData::getCurrentSlot().erase(true);
    const InventoryManager inventory{sheet.get()};
    const char* const codes[] = {"en", "fr", "es", "de", "it"};
    // The five codes are registered as supported before any of them is chosen with setLanguage.
    Zentrel::Language::setSupported(
        {languageCode("en"), languageCode("fr"), languageCode("es"), languageCode("de"), languageCode("it")});
    for (const char* code : codes)
    {
        Zentrel::Language::setLanguage(languageCode(code));
        std::set<std::string> names;
        for (int32_t id = 0; id < kInventoryItemCount; ++id)
        {
            EXPECT_TRUE(isText(inventory.getItemName(id))) << code << " " << InventoryManager::getItemKey(id);
            EXPECT_TRUE(isText(inventory.getItemDescription(id))) << code << " " << id;
            names.insert(inventory.getItemName(id));
        }
        // With 85 items, this allows up to 5 repeated names per language.
        EXPECT_GE(names.size(), 80u) << code << ": names are (nearly all) distinct";
    }
    // Switches back to English, because the exact-text checks below compare English strings.
    Zentrel::Language::setLanguage(languageCode("en"));

    EXPECT_STREQ(inventory.getItemName(kTreasure_GoldenPickaxe), "Golden Pickaxe");
    // The pistol's description must differ from the raw English sheet string, so the inventory has
    // to substitute another text.
    EXPECT_NE(std::string(inventory.getItemDescription(kTreasure_Pistol)),
              sheet->getString(inventory.getItemInfo(kTreasure_Pistol).description, "English"))
        << "abilities have a keyboard text";
    EXPECT_EQ(inventory.getLootMaxStack(kLoot_MajorPotion), 9);
    EXPECT_GT(inventory.getLootHpRestore(kLoot_MajorPotion), 0);
    // Checks only the kinds from MajorPotion onward that have a loot slot; each needs a positive
    // stack limit.
    for (int32_t kind = kLoot_MajorPotion; kind < kLootKindCount; ++kind)
    {
        if (InventoryManager::getLootSlot(kind) >= 0)
        {
            EXPECT_GT(inventory.getLootMaxStack(kind), 0) << "a shop can sell kind " << kind;
        }
    }
    EXPECT_TRUE(isText(inventory.getLootHudFrameName(kLoot_PBall)));
    EXPECT_TRUE(isText(inventory.getItemAnimationClip(kTreasure_Cannon)));
    EXPECT_TRUE(isText(inventory.getPickupSequence(kTreasure_Cannon)));
}

TEST(InventoryText, EveryChestOnTheIslandGivesAnItemWhosePickupSaysItsNameAndWhoseDescriptionDoesNotRepeatIt)
{
    auto sheet = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::fromBytes(
        InventoryManager::kSheetName, sample_data::inventoryDescriptionsSheet()));
    // Clears the save slot and builds the inventory as in the test above.
    SaveData::getCurrentSlot().erase(true);
    const InventoryManager inventory{sheet.get()};
    std::vector<sample_data::TextEntry> conversations;
    for (const sample_data::TextSheet& languageSheet : sample_data::languageSheets())
        if (languageSheet.name == "Conversations.text")
            conversations = languageSheet.rows;
    // Stops here if no Conversations.text sheet exists, since every lookup below depends on it.
    ASSERT_FALSE(conversations.empty());

    size_t chests = 0;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
        for (const datakit::LevelObject& object : room.objects)
        {
            if (object.className != "CHEST_PICKUPSPAWN_OBJ" && object.className != "BUBBLE_PICKUPSPAWN_OBJ")
                continue;
            // A chest's item: a treasure (its id + 2) or a loot kind (+ 60); other
            // contents (gems, hearts) say nothing.
            const int32_t content = object.p0;
            // Contents 2 to 58 map to treasure ids 0 to 56, and 60 to 87 map to loot items 0 to 27
            // past kFirstLootItem. For example, content 5 gives item 3 and content 61 gives
            // kFirstLootItem + 1. Content 59, below 2 or above 87 is skipped.
            if (!((content >= 2 && content <= 58) || (content >= 60 && content <= 87)))
                continue;
            ++chests;
            const int32_t id = content <= 58 ? content - 2 : kFirstLootItem + content - 60;
            const std::string name = inventory.getItemName(id);
            const std::string sequence = inventory.getPickupSequence(id);
            SCOPED_TRACE(std::string(room.level) + " " + sequence);
            const auto line = std::find_if(conversations.begin(), conversations.end(),
                                           [&](const sample_data::TextEntry& row) { return row.key == sequence + "0"; });
            ASSERT_NE(line, conversations.end()) << "the pickup's conversation has a line";
            for (const std::string& text : line->text)
                EXPECT_FALSE(text.empty());
            // The first text of the line must contain the item's name as the inventory gives it in
            // the current language.
            EXPECT_NE(line->text[0].find(name), std::string::npos) << line->text[0];
            // The description must not contain the name, so it does not simply repeat it.
            EXPECT_EQ(std::string(inventory.getItemDescription(id)).find(name), std::string::npos)
                << inventory.getItemDescription(id);
        }
    // At least two chests must have passed the filter, so the checks above are not vacuous.
    EXPECT_GE(chests, 2u);
}
