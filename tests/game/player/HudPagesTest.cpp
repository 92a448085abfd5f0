/*
 * Drives the HUD's bottom-screen pages through HudTest's fixture: each test sets save data or HUD
 * fields directly, feeds HudInput frames or calls the use methods, then checks the page, cursor,
 * selection, backpack counts, messages and draws. The pages fixture starts each test with health
 * 4, the items page shown and the sub-screen open, after one settling frame. Taps reach backpack
 * slots by pointer position through cellPoint, so cellPoint has to match the HUD's four-column
 * grid layout or taps land on the wrong cell.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "tests/game/player/HudFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using hud_test::DrawLog;
using hud_test::HudTest;

namespace
{

// The virtual-screen point at the centre of a backpack grid cell.
Vec2 cellPoint(int32_t slot)
{
    // Slots run left to right, four to a row, with row 0 at the top. The layout is worked out in
    // game pixels, and the final factor 4 scales it to the virtual screen. Slot 5 is column 1, row
    // 1, so x = (-92 + 44.5 × 1.5) × 4 = -101 and y = (1.5 × 152/3 - 67) × 4 = 36.
    const float column = float(slot % 4);
    const float row = float(slot / 4);
    return {(-92.0f + 44.5f * (column + 0.5f)) * 4.0f, ((2.5f - row) * (152.0f / 3.0f) - 67.0f) * 4.0f};
}

HudInput press(Vec2 at)
{
    HudInput in;
    // A press also counts as held, as on the first frame of a touch, while a release leaves both
    // of those flags clear.
    in.pointerPressed = in.pointerHeld = true;
    in.pointer = at;
    return in;
}

HudInput release(Vec2 at)
{
    HudInput in;
    in.pointerReleased = true;
    in.pointer = at;
    return in;
}

class HudPagesTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        Global::setHealth(4, false);
        hud->page = Hud::kPageItems;
        hud->setSubScreenOpen(true);
        // The settling frame runs after the page and sub-screen state are set, so every test
        // starts from a HUD that has already processed them.
        frame();
    }
};

} // namespace

TEST_F(HudPagesTest, PagesWrapBetweenItemsAndMap)
{
    const struct
    {
        int32_t from;
        bool next;
        int32_t to;
    } cases[] = {{6, true, 4}, {4, false, 6}, {4, true, 5}, {5, false, 4}, {5, true, 6}};
    for (const auto& c : cases)
    {
        hud->page = c.from;
        c.next ? hud->nextPage() : hud->previousPage();
        EXPECT_EQ(hud->page, c.to) << c.from << (c.next ? " next" : " previous");
        EXPECT_EQ(hud->bannerState, 1) << "the banner slides out";
    }
    // The page triggers: the right one goes back, the left one on.
    hud->page = Hud::kPageItems;
    HudInput right;
    right.pageRight = true;
    frame(right);
    EXPECT_EQ(hud->page, Hud::kPageMap);
    // Flash index 0 belongs to the right trigger here, and it starts at 9.
    EXPECT_EQ(hud->pageButtonFlash[0], 9);
}

TEST_F(HudPagesTest, TheGridCursorWrapsWithinItsRowAndColumn)
{
    const struct
    {
        int32_t from;
        // A pointer to member lets each case name which input flag to raise.
        bool HudInput::*key;
        int32_t to;
    } cases[] = {
        {4, &HudInput::menuLeft, 7}, {11, &HudInput::menuDown, 3}, {2, &HudInput::menuUp, 10},
        {3, &HudInput::menuRight, 0}, {5, &HudInput::stickRight, 6},
    };
    // The grid is four columns by three rows. Left from 4 wraps to 7 in the same row, down from 11
    // wraps to 3 and up from 2 to 10 in the same column, and right from 3 wraps to 0. The right
    // stick moves the cursor as the pad does.
    for (const auto& c : cases)
    {
        hud->gridCursor = c.from;
        HudInput in;
        in.*c.key = true;
        frame(in);
        EXPECT_EQ(hud->gridCursor, c.to) << c.from;
    }
    // With the sub-screen closed only the right stick moves it.
    hud->setSubScreenOpen(false);
    hud->gridCursor = 4;
    HudInput menu;
    menu.menuLeft = true;
    frame(menu);
    // With the sub-screen closed, the menu keys must leave the cursor where it was.
    EXPECT_EQ(hud->gridCursor, 4);
}

TEST_F(HudPagesTest, ATapSelectsAReleaseArmsAndASecondTapUses)
{
    // Eating needs her feet on something.
    player->getTavessa()->setPlatformContact(1);
    // The assert stops the test if give reports a negative slot.
    const int32_t slot = give(kLoot_SmallFood, 2);
    ASSERT_GE(slot, 0);
    const Vec2 at = cellPoint(slot);
    frame(press(at));
    EXPECT_EQ(hud->selectedSlot, slot);
    EXPECT_EQ(hud->useArmed, 0);
    // Releasing over the cell that is already selected arms the use, but nothing is consumed until
    // the next tap.
    frame(release(at));
    EXPECT_EQ(hud->useArmed, 1);
    EXPECT_EQ(items().getBackpackCount(slot), 2) << "not used yet";
    frame(press(at));
    frame(release(at));
    // The second press and release on the armed cell eat one of the two, disarm, and leave the
    // selection on the slot.
    EXPECT_EQ(items().getBackpackCount(slot), 1);
    EXPECT_EQ(hud->useArmed, 0);
    EXPECT_EQ(hud->selectedSlot, slot) << "the cursor stays on the slot and selects it again";
    EXPECT_EQ(hud->getMessage(), std::string("Used ") + items().getBackpackItemName(slot) + "!");

    // A tap on another filled slot only moves the selection.
    const int32_t other = give(kLoot_MedFood);
    // Arm the first slot again, then press another filled cell. The press moves the selection and
    // drops the arming, so nothing is eaten.
    frame(press(cellPoint(slot)));
    frame(release(cellPoint(slot)));
    frame(press(cellPoint(other)));
    EXPECT_EQ(hud->selectedSlot, other);
    EXPECT_EQ(hud->useArmed, 0);
    EXPECT_EQ(items().getBackpackCount(slot), 1);
}

TEST_F(HudPagesTest, BothTriggersInPlayUseTheCursorsItemAndKeepIt)
{
    player->getTavessa()->setPlatformContact(1);
    const int32_t slot = give(kLoot_SmallFood, 3);
    // Outside the sub-screen, both triggers together use the item under gridCursor even though
    // nothing was selected, and that slot becomes the selection.
    hud->setSubScreenOpen(false);
    hud->gridCursor = slot;
    hud->selectedSlot = -1;
    HudInput both;
    both.bothPages = true;
    frame(both);
    EXPECT_EQ(items().getBackpackCount(slot), 2);
    EXPECT_EQ(hud->selectedSlot, slot);
    EXPECT_EQ(hud->gridCursor, slot);
    // A second use works at once, because the first use left nothing armed that would block it.
    frame(both);
    EXPECT_EQ(items().getBackpackCount(slot), 1);
}

TEST_F(HudPagesTest, AFlareWithNowhereToGoIsRefusedAndClosesTheSubScreen)
{
    const int32_t slot = give(kLoot_PirateFlare);
    ASSERT_GE(slot, 0);
    // A flareTargetLevel of -1 gives the flare nowhere to go. useBackpackItem still returns true,
    // but the count stays at 1, the sub-screen closes and the denied sound plays once.
    ASSERT_EQ(player->flareTargetLevel, -1);
    EXPECT_TRUE(hud->useBackpackItem(slot));
    EXPECT_EQ(items().getBackpackCount(slot), 1);
    EXPECT_EQ(hud->getMessage(), "No flare");
    EXPECT_FALSE(hud->isSubScreenActive());
    EXPECT_EQ(played("action_denied"), 1);

    // The refusal flashes the slot red for 15 frames.
    hud->setSubScreenOpen(true);
    // The DrawLog records only while it exists, so each call logs one bottom-screen draw. A result
    // of 0 means no button was drawn.
    auto buttonColour = [&] {
        DrawLog log;
        hud->drawBottomScreen();
        const auto buttons = log.of("Inventory_Button.image");
        return buttons.empty() ? 0u : buttons[0].colour;
    };
    EXPECT_EQ(hud->denyFlash[kLoot_PirateFlare], 15);
    EXPECT_EQ(buttonColour(), 0xFF0000u);
    // denyFlash is indexed by the loot kind and counts down once per frame. After 14 frames the
    // slot is still red, and the 15th returns it to white.
    for (int i = 0; i < 14; ++i)
        frame();
    EXPECT_EQ(buttonColour(), 0xFF0000u);
    frame();
    EXPECT_EQ(buttonColour(), 0xFFFFFFu);

    // While the flare's own refusal conversation is due, no message.
    hud->showMessage("First", true);
    // With story flag 53 set, the flare leaves the current message alone, so the earlier text is
    // still the one shown.
    SaveData::getCurrentSlot().setStoryFlag(53, true);
    hud->useBackpackItem(slot);
    EXPECT_EQ(hud->getMessage(), "First");
}

TEST_F(HudPagesTest, TheSixthTreatUnlocksTastyTreatsOnce)
{
    // 0x0F has four bits set. The angry food makes five and unlocks nothing, the first super food
    // makes six and unlocks, and the second super food must not unlock a second time.
    SaveData::getCurrentSlot().setU8(SaveSlot::TreatsEaten, 0x0F); // treats 0 to 3
    const int32_t angry = give(kLoot_AngryFood);
    const int32_t super = give(kLoot_SuperAngryFood, 2);
    hud->useBackpackItem(angry);
    EXPECT_TRUE(achievements.unlocked.empty());
    hud->useBackpackItem(super);
    hud->useBackpackItem(super);
    EXPECT_EQ(std::count(achievements.unlocked.begin(), achievements.unlocked.end(), "TastyTreats"), 1);
}

TEST_F(HudPagesTest, LockAShowsOnlyTheMapAndIgnoresInput)
{
    const int32_t slot = give(kLoot_SmallFood, 2);
    // Story flag 51 puts the HUD in the lock. The next frame forces the map page, and page or use
    // input then changes neither the page nor the backpack.
    SaveData::getCurrentSlot().setStoryFlag(51, true);
    frame();
    EXPECT_EQ(hud->page, Hud::kPageMap);
    HudInput in;
    in.pageLeft = in.bothPages = true;
    hud->gridCursor = slot;
    frame(in);
    EXPECT_EQ(hud->page, Hud::kPageMap);
    EXPECT_EQ(items().getBackpackCount(slot), 2);
    // Once the lock ends, the items page shows once.
    SaveData::getCurrentSlot().setStoryFlag(52, true);
    // A HUD built with flag 52 already set starts with firstUnlockDone at 1, so it never jumps to
    // the items page. Clearing that field on the fixture's HUD makes its next frame show the items
    // page.
    Hud later(player.get());
    EXPECT_EQ(later.firstUnlockDone, 1) << "made after the lock";
    hud->firstUnlockDone = 0;
    frame();
    EXPECT_EQ(hud->page, Hud::kPageItems);
}

TEST_F(HudPagesTest, AnUnknownKindInASlotIsNeitherDrawnNorUsed)
{
    SaveSlot& save = SaveData::getCurrentSlot();
    // Slot 0 holds kind 40, which no loot kind has. That slot is neither drawn nor consumed,
    // though useBackpackItem still returns true.
    save.setU8(SaveSlot::BackpackKinds, 40);
    save.setU8(SaveSlot::BackpackCounts, 1);
    DrawLog log;
    hud->drawBottomScreen();
    EXPECT_TRUE(log.of("Inventory_Button.image").empty());
    EXPECT_TRUE(hud->useBackpackItem(0));
    EXPECT_EQ(save.u8(SaveSlot::BackpackCounts), 1);
}

TEST_F(HudPagesTest, ATreasureViewShowsTheKeyItemsAndReturnsAfterThePose)
{
    // The item-get state holds the key-items page. The page returns to items only on the first
    // frame after the state clears, and autoScroll follows the view.
    player->getTavessa()->state = Hud::kItemGetState;
    items().setTreasureOwned(kTreasure_Hat, true, true);
    items().requestTreasureView();
    frame();
    EXPECT_EQ(hud->page, Hud::kPageKeyItems);
    EXPECT_EQ(hud->autoScroll, 1);
    frame();
    EXPECT_EQ(hud->page, Hud::kPageKeyItems) << "held during the item-get pose";
    player->getTavessa()->state = 0;
    frame();
    EXPECT_EQ(hud->page, Hud::kPageItems);
    EXPECT_EQ(hud->autoScroll, 0);
}
