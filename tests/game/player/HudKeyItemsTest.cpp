/*
 * Tests the HUD's key-items page. The fixture opens the sub-screen on that page and marks
 * treasures owned, then takes the inventory's view request. It settles the list by running frames
 * and drawing the bottom screen until a row has focus and the scroll velocity is zero. The tests
 * cover the list's order and filtering, the highlighted and described row, how far a drag can go,
 * taps and key presses that move between rows, the level shown on upgrade rows, auto-scroll to a
 * newly found treasure, and the ticker spacing a description sets.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "tests/game/player/HudFixture.h"

#include <gtest/gtest.h>

using hud_test::DrawLog;
using hud_test::HudTest;

namespace
{

class HudKeyItemsTest : public HudTest
{
protected:
    // HudTest::SetUp makes the HUD, so it runs before the page and sub-screen are set; every test
    // then starts with the key-items list open.
    void SetUp() override
    {
        HudTest::SetUp();
        hud->page = Hud::kPageKeyItems;
        hud->setSubScreenOpen(true);
    }
    // Each id is marked owned with the last flag false; the treasure view request is then taken,
    // so no test's first frame starts with it pending.
    void own(std::initializer_list<int32_t> ids)
    {
        for (const int32_t id : ids)
            items().setTreasureOwned(id, true, false);
        items().takeTreasureViewRequest();
    }
    // Runs frames (drawing each) until the list rests; fails after the limit.
    void settle(int limit = 120)
    {
        // Each frame runs both the update and the draw before the rest check; resting means
        // listFocus is nonzero and the scroll velocity is exactly zero.
        for (int i = 0; i < limit; ++i)
        {
            frame();
            hud->drawBottomScreen();
            if (hud->listFocus && hud->scrollVelocity == 0.0f)
                return;
        }
        FAIL() << "the list did not come to rest";
    }
};

// Input for a pointer held at (x, y); pressed is true only on the frame the touch begins, which
// the drag tests use as the start point.
HudInput held(float x, float y, bool pressed)
{
    HudInput in;
    in.pointerHeld = true;
    in.pointerPressed = pressed;
    in.pointer = {x, y};
    return in;
}

} // namespace

// With nothing owned the list has no rows, so keyItemCount is zero, the scroll stays at zero and
// no bracket is drawn.
TEST_F(HudKeyItemsTest, AnEmptyListDrawsNoBracket)
{
    frame();
    DrawLog log;
    hud->drawBottomScreen();
    EXPECT_TRUE(log.of("Bracket.image").empty());
    EXPECT_EQ(hud->scroll, 0.0f);
    EXPECT_EQ(hud->keyItemCount, 0);
}

// Six treasures are owned but five are listed, because the lab key and lab map are left out; the
// heart squid call in the save slot adds the heart squid as one of the five.
TEST_F(HudKeyItemsTest, TheListOrdersTreasuresAndHidesTheLabItems)
{
    own({kTreasure_Fossil, kTreasure_Hat, kTreasure_LabKey, kTreasure_Lab1Map, kTreasure_Pistol, kTreasure_Locket});
    SaveData::getCurrentSlot().setU16(SaveSlot::HeartSquidCalls, 1);
    hud->drawBottomScreen(); // owns the upgrade treasures the save slot holds
    // buildKeyItemList returns the number of rows; entry six is checked as -1, the end of the
    // list.
    ASSERT_EQ(hud->buildKeyItemList(), 5);
    // The heart squid first, then the save slot's order (latest first), then the gear.
    EXPECT_EQ(std::vector<int32_t>(hud->keyItemList.begin(), hud->keyItemList.begin() + 6),
              (std::vector<int32_t>{kTreasure_HeartSquid, kTreasure_Locket, kTreasure_Fossil, kTreasure_Pistol,
                                    kTreasure_Hat, -1}));
}

// With one row, a single frame gives it focus; its pressed button is drawn once at y -6, and it
// becomes both the described item and the global inventory selection, with four brackets drawn.
TEST_F(HudKeyItemsTest, OneTreasureRestsHighlightedAndDescribed)
{
    own({kTreasure_Hat});
    frame();
    EXPECT_EQ(hud->listFocus, 1);
    DrawLog log;
    hud->drawBottomScreen();
    const auto rows = log.of("KeyItems_Button_Pressed.image");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FLOAT_EQ(rows[0].y, -6.0f);
    EXPECT_EQ(hud->describedItem, kTreasure_Hat);
    EXPECT_EQ(Global::getInventorySelection(), kTreasure_Hat);
    EXPECT_EQ(log.of("Bracket.image").size(), 4u);
}

// With two rows, a scroll of 0 shows the first and kRowSpacing the last. The scroll follows the
// pointer's vertical moves: 0 to -40 would go below zero and is held at 0, and -40 back to 0 then
// adds 40. At kRowSpacing a further +40 is held.
TEST_F(HudKeyItemsTest, DraggingStopsAtBothEndsOfTheList)
{
    own({kTreasure_Hat, kTreasure_Boots});
    settle();
    ASSERT_EQ(hud->scroll, 0.0f);
    frame(held(0.0f, 0.0f, true));
    frame(held(0.0f, -40.0f, false));
    EXPECT_EQ(hud->scroll, 0.0f) << "nothing before the first row";
    frame(held(0.0f, 0.0f, false));
    EXPECT_EQ(hud->scroll, 40.0f);
    hud->scroll = Hud::kRowSpacing;
    frame(held(0.0f, 40.0f, false));
    EXPECT_EQ(hud->scroll, Hud::kRowSpacing) << "nothing past the last row";
}

// The list starts on the second of three rows. Press and release land 10 units apart on
// consecutive frames, which counts as a quick tap. The scroll starts dropping at once, the focus
// clears while it moves, and the list settles on the first row.
TEST_F(HudKeyItemsTest, AQuickTapAboveTheCentreMovesOneRowTowardTheStart)
{
    own({kTreasure_Hat, kTreasure_Boots, kTreasure_Cannon});
    hud->scroll = Hud::kRowSpacing;
    settle();
    frame(held(0.0f, 100.0f, true));
    HudInput up;
    up.pointerReleased = true;
    up.pointer = {10.0f, 110.0f};
    frame(up);
    EXPECT_LT(hud->scroll, Hud::kRowSpacing);
    EXPECT_EQ(hud->listFocus, 0);
    settle();
    EXPECT_EQ(hud->scroll, 0.0f);
}

// The steps add up to the row spacing: 92 plus the 76 left gives a kRowSpacing of 168, and 76 / 5
// = 15.2 gives 107.2. The focus stays at 0 while the list moves.
TEST_F(HudKeyItemsTest, AKeyPressSlowsThenSnapsToTheNextRow)
{
    own({kTreasure_Hat, kTreasure_Boots, kTreasure_Cannon});
    settle();
    HudInput down;
    down.menuDown = true;
    frame(down);
    std::vector<float> scrolls{hud->scroll};
    for (int i = 0; i < 4; ++i)
    {
        frame();
        scrolls.push_back(hud->scroll);
    }
    // 26, 24, 22 and 20 units, then a fifth of what is left (76 / 5).
    EXPECT_EQ(scrolls, (std::vector<float>{26.0f, 50.0f, 72.0f, 92.0f, 107.2f}));
    EXPECT_EQ(hud->listFocus, 0);
    settle();
    EXPECT_EQ(hud->scroll, Hud::kRowSpacing);
}

// Upgrade rows append their level to the item name, and other treasures show the name alone.
// jumpPending tells whether an auto-scroll adds a row first; the later call for the hat leaves it
// at 1.
TEST_F(HudKeyItemsTest, UpgradeRowsShowTheirLevel)
{
    SaveData::getCurrentSlot().setU32(SaveSlot::ShopUpgrades, 2u << 2); // hair upgrade level 2
    EXPECT_EQ(hud->keyItemRowText(kTreasure_HairUpgrade),
              std::string(items().getItemName(kTreasure_HairUpgrade)) + " x\xC2\xA0" "2");
    EXPECT_EQ(hud->keyItemRowText(kTreasure_Hat), items().getItemName(kTreasure_Hat));
    // A second level scrolls to the row already there; the first jumps a row.
    hud->startKeyItemAutoScroll(kTreasure_HairUpgrade);
    EXPECT_EQ(hud->jumpPending, 0);
    SaveData::getCurrentSlot().setU32(SaveSlot::ShopUpgrades, 1u << 2);
    hud->startKeyItemAutoScroll(kTreasure_HairUpgrade);
    EXPECT_EQ(hud->jumpPending, 1);
    hud->startKeyItemAutoScroll(kTreasure_Hat);
    EXPECT_EQ(hud->jumpPending, 1);
}

// After resting on the hat, the items page is shown and the heroine is put in the item-get state.
// Finding the hat again switches back to the key-items page with no auto-scroll. A new treasure,
// the boots, starts one aimed at its row. Frames run with drawing until it ends (at most 200), and
// the boots are then selected.
TEST_F(HudKeyItemsTest, AHighlightedTreasureStartsNoAutoScroll)
{
    own({kTreasure_Hat});
    settle();
    hud->page = Hud::kPageItems;
    frame();
    player->getTavessa()->state = Hud::kItemGetState;
    items().setTreasureOwned(kTreasure_Hat, true, true);
    frame();
    EXPECT_EQ(hud->page, Hud::kPageKeyItems);
    EXPECT_EQ(hud->autoScroll, 0);

    // A new treasure scrolls to its row and the scroll ends there.
    items().setTreasureOwned(kTreasure_Boots, true, true);
    frame();
    EXPECT_EQ(hud->autoScroll, 1);
    EXPECT_EQ(hud->autoScrollTarget, kTreasure_Boots);
    for (int i = 0; i < 200 && hud->autoScroll; ++i)
    {
        frame();
        hud->drawBottomScreen();
    }
    EXPECT_EQ(hud->autoScroll, 0);
    settle();
    EXPECT_EQ(hud->selectedItem, kTreasure_Boots);
}

// The assert makes sure the description is wide enough to take the branch tested. The second part
// records held pieces in puzzle slots 1 and 2. The lion treasure's text is then built from the
// sheet's LionPuzzle and EmptyPuzzle entries.
TEST_F(HudKeyItemsTest, DescriptionsSetTheTickerSpacing)
{
    hud->describeKeyItem(kTreasure_Hat);
    const std::string text = items().getItemDescription(kTreasure_Hat);
    ASSERT_GT(text.size() * 60, 1580u);
    // Glyphs 60 units wide: wider than 1580, so the spacing is the width and 20.
    EXPECT_EQ(hud->tickerSpacing, int32_t(text.size()) * 60 + 20);
    EXPECT_EQ(hud->describedItem, kTreasure_Hat);

    SaveData::getCurrentSlot().setHeldPuzzlePiece(1, 1);
    SaveData::getCurrentSlot().setHeldPuzzlePiece(2, 7);
    hud->describeKeyItem(kTreasure_Lion_3);
    EXPECT_EQ(hud->describedText, "Lion Empty Empty");
}
