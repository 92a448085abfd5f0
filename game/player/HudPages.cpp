// The bottom screen's pages, their input and the items page.
#include "engine/Core/Exception.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// refreshPage advances the tween by 1/60 per call, so each half of the banner's slide lasts about
// 6 calls.
constexpr float kBannerTime = 0.1f;
// The banner slides between y = 540 (home) and y = 736 (out) at a fixed x.
constexpr Vec2 kBannerHome{-960.0f, 540.0f};
constexpr Vec2 kBannerOut{-960.0f, 736.0f};

bool inside(Vec2 p, Vec2 centre, float width, float height)
{
    // Edges count as inside.
    return std::fabs(p.x - centre.x) <= width / 2 && std::fabs(p.y - centre.y) <= height / 2;
}

// The treat number of the foods that count towards "TastyTreats".
int treatOf(int32_t kind)
{
    // Other kinds give -1, which useBackpackItem skips for the achievement.
    switch (kind)
    {
    case kLoot_FleshPop: return 0;
    case kLoot_SmallFood: return 1;
    case kLoot_MedFood: return 2;
    case kLoot_LargeFood: return 3;
    case kLoot_AngryFood: return 4;
    case kLoot_SuperAngryFood: return 5;
    default: return -1;
    }
}

} // namespace

bool Hud::isLockA()
{
    // True only after story flag 51 is set and before 52 is.
    return SaveData::storyFlag(51) && !SaveData::storyFlag(52);
}

bool Hud::isLockB()
{
    // True only after story flag 71 is set and before 76 is; it blocks pointer input on the items
    // page and hides its grid.
    return SaveData::storyFlag(71) && !SaveData::storyFlag(76);
}

int32_t Hud::slotKind(int32_t slot) const
{
    return inventory().getBackpackItem(slot);
}

bool Hud::slotHolds(int32_t slot) const
{
    // The range test comes first, so slotKind is never asked about -1, the "no selection" value.
    return slot >= 0 && slot < kGridSlots && slotKind(slot) > 0 && inventory().getBackpackCount(slot) > 0;
}

const Hud::Layout* Hud::titleOf(int32_t forPage) const
{
    // titleLayouts is indexed from kPageItems; pages outside items to map, or with no layout, give
    // nullptr, which callers skip.
    if (forPage < kPageItems || forPage > kPageMap || !titleLayouts[size_t(forPage - kPageItems)])
        return nullptr;
    return titleLayouts[size_t(forPage - kPageItems)].get();
}

void Hud::refreshPage()
{
    // While locked, every page but pause is forced to the map.
    if (isLocked())
    {
        if (page != kPagePause)
            page = kPageMap;
        return;
    }
    // firstUnlockDone makes this jump to the items page happen once.
    if (((SaveData::storyFlag(52) && !SaveData::storyFlag(71)) || (SaveData::storyFlag(76) && page != kPagePause)) && firstUnlockDone == 0)
    {
        page = kPageItems;
        firstUnlockDone = 1;
    }
    if (World* w = world(); w && w->warp.door == -2)
        page = kPagePause;
    // A fixed step of 1/60 per call times the banner tween in calls rather than in clock time.
    bannerTween.update(1.0f / 60.0f);
    if (page == kPageItems)
    {
        // A newly selected filled slot rebuilds the ticker: the name is cut to 63, the description
        // to 127 and the joined text to 255. The ticker waits 60 calls before scrolling, and its
        // spacing is at least 1600, so ink of 500 gives 1600 and ink of 2000 gives 2080.
        if (slotHolds(selectedSlot) && selectedSlot != itemTickerSlot)
        {
            const std::string name = cutAtBoundary(inventory().getBackpackItemName(selectedSlot), 63);
            const std::string description = cutAtBoundary(inventory().getBackpackItemDescription(selectedSlot), 127);
            const std::string text = cutAtBoundary((name + ": " + description).c_str(), 255);
            itemTickerLayout->clear();
            if (fontSmall)
                Zentrel::Text::layoutText(text.c_str(), -1, -1, fontSmall.get(), 0, -1, 2, 9, *itemTickerLayout);
            itemTickerDelay = 60;
            itemTickerSpacing = std::max(itemTickerLayout->getInkWidth() + 80, 1600);
            itemTickerPosition = 0.0f;
        }
        // The delay counts down while the slot stays selected; after that the position advances 1
        // per call and wraps at the spacing.
        if (slotHolds(selectedSlot) && itemTickerDelay > 0)
        {
            itemTickerSlot = selectedSlot;
            --itemTickerDelay;
        }
        else if (slotHolds(selectedSlot))
        {
            itemTickerPosition += 1.0f;
            if (itemTickerPosition > float(itemTickerSpacing))
                itemTickerPosition -= float(itemTickerSpacing);
        }
        itemTickerSlot = selectedSlot;
    }
    else if (page == kPageKeyItems && describedItem >= 0)
    {
        if (tickerDelay > 0)
            --tickerDelay;
        else
        {
            tickerPosition += 1.0f;
            if (tickerPosition > float(tickerSpacing))
                tickerPosition -= float(tickerSpacing);
        }
    }
    if (page != lastPage)
    {
        // The tap sounds only with no transition running and when neither page is pause; the
        // background reloads on every change.
        if (!Transition::isFadedOut() && !Transition::isFading() && page != kPagePause && lastPage != kPagePause)
            playMenuTapSound();
        background = loadImage("UI_BotBG.image");
    }
    const Tavessa* heroine = player ? player->getTavessa() : nullptr;
    // returnPage is set when a treasure view pushes the key items page; the old page comes back
    // once the heroine leaves kItemGetState.
    if (returnPage >= 0 && !(heroine && heroine->state == kItemGetState))
    {
        page = returnPage;
        returnPage = -1;
        bannerState = 1;
        bannerTween.setDuration(kBannerTime, true);
        autoScroll = 0;
    }
    // Set last, so handleInput's page != lastPage test sees the page as of the previous refresh.
    lastPage = page;
}

void Hud::nextPage()
{
    // Map, or any page outside items to map, wraps to items; previousPage mirrors this toward map.
    turnPage(page >= kPageMap || page < kPageItems ? kPageItems : page + 1);
}

void Hud::previousPage()
{
    turnPage(page <= kPageItems || page > kPageMap ? kPageMap : page - 1);
}

void Hud::turnPage(int32_t to)
{
    // Clearing returnPage keeps a pending treasure-view return from undoing the chosen page, and
    // the key item ticker restarts with its 60-call delay.
    page = to;
    returnPage = -1;
    useArmed = 0;
    // A banner still sliding out takes the new title at once.
    if (bannerState == 1 && bannerTween.getProgress() < 1.0f && titleOf(page))
        bannerTitle = titleOf(page);
    bannerState = 1;
    bannerTween.setDuration(kBannerTime, true);
    tickerDelay = 60;
    tickerPosition = 0.0f;
}

void Hud::openPausePage()
{
    // previousPage_ keeps the page for closePausePage to restore.
    previousPage_ = page;
    page = kPagePause;
    refreshPage();
}

void Hud::closePausePage()
{
    page = previousPage_;
    refreshPage();
    if (Tavessa* heroine = player ? player->getTavessa() : nullptr)
        heroine->skipNextShot = 1;
}

void Hud::drawPageBanner(int32_t forPage)
{
    // State 1 slides out; when it finishes, the new title is taken, the tween restarts and state 2
    // slides back. At t = 0.5 in state 1, y = 540 + 196 × 0.5 = 638; any other state sits at home.
    if (bannerState == 1 && bannerTween.getProgress() >= 1.0f)
    {
        if (const Layout* title = titleOf(forPage))
            bannerTitle = title;
        bannerTween.setDuration(kBannerTime, true);
        bannerState = 2;
    }
    const float t = bannerTween.getValue();
    if (bannerState == 1)
        bannerPosition = {kBannerHome.x, kBannerHome.y + (kBannerOut.y - kBannerHome.y) * t};
    else if (bannerState == 2)
        bannerPosition = {kBannerHome.x, kBannerOut.y + (kBannerHome.y - kBannerOut.y) * t};
    else
    {
        bannerPosition = kBannerHome;
        if (const Layout* title = titleOf(forPage))
            bannerTitle = title;
    }
    drawImage(bannerImage, bannerPosition.x, bannerPosition.y);
    // The title is drawn 80 right of and 16 below the banner's origin.
    if (bannerTitle)
        Layout::draw(Zentrel::Text::Transform2x3::translation(bannerPosition.x + 80.0f, bannerPosition.y - 16.0f),
                     *bannerTitle, -1, 0, -1, 0xFFFFFF, 0x2D3A7B, 0x000000, 255);
}

void Hud::handleInput(const HudInput& input)
{
    if (isLocked())
        return;
    // useBackpackItem clears selectedSlot on success, so the slot and cursor are put back
    // afterwards.
    if (input.bothPages && selectedSlot < 0)
        selectedSlot = gridCursor;
    if (!Transition::isFadingOut() && !isCutsceneOrTalk() && input.bothPages && slotHolds(selectedSlot))
    {
        const int32_t slot = selectedSlot;
        useBackpackItem(slot);
        selectedSlot = slot;
        gridCursor = slot;
    }
    if (!subScreenOpen)
        return;

    // The pointer is scaled to quarter units to match the layout values below. Only vertical
    // motion within x = -95 to 105 counts as a drag, and it is scaled back by 4; on the press
    // call, previous equals p, so the delta is 0.
    const Vec2 p{input.pointer.x * 0.25f, input.pointer.y * 0.25f};
    dragDelta = 0.0f;
    if (pointerState == 1)
        pointerPrevious = p;
    if ((pointerState == 1 || pointerState == 2) && p.x > -95.0f && p.x < 105.0f)
        dragDelta = (p.y - pointerPrevious.y) * 4.0f;
    pointerPrevious = p;

    // States: 0 is idle, 1 is pressed this call, 2 is held, and 3 is released this call; 3 lasts
    // one call before a new press or idle.
    switch (pointerState)
    {
    case 0:
        if (input.pointerPressed)
        {
            pointerState = 1;
            pressPosition = input.pointer;
        }
        break;
    case 1:
    case 2:
        pointerState = input.pointerReleased ? 3 : input.pointerHeld ? 2 : 0;
        break;
    default:
        if (input.pointerPressed)
        {
            pointerState = 1;
            pressPosition = input.pointer;
        }
        else
            pointerState = 0;
        break;
    }
    if (pointerState == 1)
        heldFrames = 0;
    else if (pointerState == 2)
        heldFrames = std::min(heldFrames + 1, 120);

    if (page == kPageItems)
    {
        if (Transition::isFadingOut())
            return;
        if (pointerState != 0)
            handleItemsPointer(p, input);
        if (input.accept && selectedSlot >= 0 && !isCutsceneOrTalk())
            useBackpackItem(selectedSlot);
    }
    else if (page == kPageKeyItems)
        updateKeyItemList(p, input);

    if (pointerState >= 1 && pointerState <= 3)
    {
        pageButtonPressed[0] = pageButtonPressed[1] = 0;
        // Page buttons light while the pointer is pressed on them and turn the page on release
        // inside, even when the press began elsewhere.
        if (!autoScroll && inside(p, {-144.0f, -40.0f}, 44.0f, 49.0f))
        {
            if (pointerState == 3)
                previousPage();
            else
                pageButtonPressed[0] = 1;
        }
        if (!autoScroll && inside(p, {140.0f, -40.0f}, 44.0f, 49.0f))
        {
            if (pointerState == 3)
                nextPage();
            else
                pageButtonPressed[1] = 1;
        }
    }
    if (!autoScroll)
    {
        // pageRight calls previousPage and pageLeft calls nextPage, and each flashes the matching
        // button for 10.
        if (input.pageRight)
        {
            previousPage();
            pageButtonFlash[0] = 10;
        }
        if (input.pageLeft)
        {
            nextPage();
            pageButtonFlash[1] = 10;
        }
    }

    // A treasure view request pushes the key items page, saving returnPage, and scrolls to the new
    // treasure unless it was taken or is hidden.
    if (inventory().takeTreasureViewRequest())
    {
        const int32_t treasure = inventory().getLastTreasure();
        if (page != kPageKeyItems && !isHiddenKeyItem(treasure))
        {
            bannerState = 1;
            bannerTween.setDuration(kBannerTime, true);
            returnPage = page;
            page = kPageKeyItems;
        }
        if (!inventory().wasTreasureTaken() && !isHiddenKeyItem(treasure) && treasure != selectedItem)
            startKeyItemAutoScroll(treasure);
    }
    // Runs on the first call after the page became key items, since lastPage still holds the
    // previous page.
    if (page != lastPage && page == kPageKeyItems)
        changedToKeyItems();
    if (page == kPageItems)
        moveGridCursor(input);
}

void Hud::moveGridCursor(const HudInput& input)
{
    // The grid is 4 columns by 3 rows, and the cursor stays hidden until the first stick input.
    const bool anyStick = input.stickLeft || input.stickRight || input.stickUp || input.stickDown;
    if (!cursorShown)
    {
        if (!anyStick)
            return;
        cursorShown = 1;
    }
    if (!isCutsceneOrTalk())
    {
        const bool open = subScreenOpen != 0;
        int32_t column = gridCursor % 4;
        int32_t row = gridCursor / 4;
        // Moves wrap, and several directions in one call all apply: cursor 4 (column 0, row 1)
        // moved left becomes 7.
        if (input.stickLeft || (open && input.menuLeft))
        {
            column = column == 0 ? 3 : column - 1;
            playMenuTapSound();
        }
        if (input.stickRight || (open && input.menuRight))
        {
            column = column == 3 ? 0 : column + 1;
            playMenuTapSound();
        }
        if (input.stickUp || (open && input.menuUp))
        {
            row = row == 0 ? 2 : row - 1;
            playMenuTapSound();
        }
        if (input.stickDown || (open && input.menuDown))
        {
            row = row == 2 ? 0 : row + 1;
            playMenuTapSound();
        }
        gridCursor = row * 4 + column;
    }
    // The selection follows the cursor only onto filled slots.
    selectedSlot = slotHolds(gridCursor) ? gridCursor : -1;
}

void Hud::handleItemsPointer(Vec2 p, const HudInput&)
{
    if (isLockB())
        return;
    // Columns are 44.5 wide from x = -92, and rows are 152/3 tall counted from the top. p.x = 0
    // gives column 2; p.y = 85 gives row 0; p.y = -67 gives row 3, which is outside.
    const int32_t column = int32_t(std::floor((p.x + 92.0f) / 44.5f));
    const int32_t row = int32_t(std::floor(3.0f - (p.y + 67.0f) / (152.0f / 3.0f)));
    const bool inGrid = column >= 0 && column <= 3 && row >= 0 && row <= 2;
    const int32_t slot = column + 4 * row;
    // A press or hold picks the slot, and an empty slot clears the selection.
    if (inGrid && (pointerState == 1 || pointerState == 2) && !isCutsceneOrTalk())
    {
        gridCursor = slot;
        if (!slotHolds(slot))
        {
            selectedSlot = -1;
            useArmed = 0;
        }
        else if (slot != selectedSlot)
        {
            Snd::playOnce("interface_text_advance_prompt", 15);
            selectedSlot = slot;
            useArmed = 0;
        }
        return;
    }
    // The first release arms and the second uses: press slot 5 (selected), release (armed), press
    // again (unchanged, same slot), release (used).
    if (inGrid && pointerState == 3 && selectedSlot >= 0 && !isCutsceneOrTalk())
    {
        if (useArmed)
            useBackpackItem(selectedSlot);
        else
            useArmed = 1;
        return;
    }
    // Pointer activity outside the grid, or a selected slot now empty, drops the selection.
    if (!inGrid || !slotHolds(selectedSlot))
    {
        selectedSlot = -1;
        useArmed = 0;
    }
}

bool Hud::useBackpackItem(int32_t slot)
{
    // Always returns true, whether or not the item is used.
    const int32_t kind = slotKind(slot);
    // A kind outside the loot table (a damaged save) is not usable.
    if (kind <= 0 || kind >= kLootIconCount || !player)
        return true;
    if (player->useItem(kind))
    {
        denyFlash[size_t(kind)] = 0;
        // A used flare is not consumed here or counted; every other kind loses one from the slot
        // and clears the selection.
        if (kind != kLoot_PirateFlare)
        {
            Snd::playOnce("menu_text_types_out_02", 15);
            selectedSlot = slot;
            showItemMessage(kMessageUsed);
            inventory().consumeFromSlot(slot);
            useArmed = 0;
            selectedSlot = -1;
            const int treat = treatOf(kind);
            if (treat >= 0 && SaveData::getCurrentSlot().markTreatEaten(treat))
                Achievements::unlock("TastyTreats");
        }
        return true;
    }
    Snd::playOnce("action_denied", 31);
    // A refused kind is tinted red while denyFlash stays above 0.
    denyFlash[size_t(kind)] = 15;
    // A refused flare closes the sub-screen with a message, unless story flag 53 is set without
    // 54, or a flare target level is set.
    if (kind == kLoot_PirateFlare && !(SaveData::storyFlag(53) && !SaveData::storyFlag(54)) && player->flareTargetLevel == -1)
    {
        showMessage("cant_use_flares", false);
        setSubScreenOpen(false);
    }
    return true;
}

void Hud::drawLootIcon(int32_t slot, float x, float y)
{
    // Stops with a fatal error when slot reaches kLootIconCount.
    if (slot >= kLootIconCount)
        Zentrel::fatalf("iLootIndex >= HUD_LOOT_ICON_COUNT in Hud::drawLootIcon()\n%d >= %d\n\n%s [devMenu to:%s] "
                        "Rev:%d\n",
                        slot, kLootIconCount, "n/a", "n/a", 471949);
    const int32_t kind = slotKind(slot);
    if (kind <= 0 || kind >= kLootIconCount)
        return;
    drawImage(lootIcons[size_t(kind)], x, y, denyFlash[size_t(kind)] > 0 ? 0xFF0000 : 0xFFFFFF, 255);
}

void Hud::drawTicker(const Layout& layout, float position, int32_t spacing) const
{
    // Five copies are placed spacing apart and moved left by 4 × position; wrapping position by
    // spacing moves the strip a whole number of copy gaps, so the wrap does not jump.
    for (int i = 0; i < 5; ++i)
        Layout::drawPlain(
            Zentrel::Text::Transform2x3::translation(-4.0f * position - 620.0f + float(spacing * i), -364.0f), layout,
            -1, 0xFFFFFF, 255);
}

void Hud::drawBottomScreen()
{
    // Pages 0 and 1 both become blank; page 1 also runs a refresh right away.
    if (page == 0)
        page = kPageBlank;
    else if (page == 1)
    {
        page = kPageBlank;
        refreshPage();
    }
    drawImage(background, 0.0f, 0.0f);
    if (!isLocked() && page >= kPageItems)
    {
        // Images 0 and 1 are the left button and 2 and 3 the right; the higher one shows while
        // that button is pressed or flashing.
        drawImage(pageButtons[pageButtonPressed[0] || pageButtonFlash[0] ? 1 : 0], -568.0f, -140.0f);
        drawImage(pageButtons[pageButtonPressed[1] || pageButtonFlash[1] ? 3 : 2], 568.0f, -140.0f);
    }
    if (page == kPageItems)
        drawItemsPage();
    else if (page == kPageKeyItems)
        drawKeyItemsPage();
    else if (page == kPageMap)
        drawMapPage();
    // The bracket shows only after stick input has revealed the cursor.
    if (cursorShown && page == kPageItems && !isCutsceneOrTalk())
        drawCursorBracket();
}

void Hud::drawItemsPage()
{
    pageBackground = loadImage("Inventory_BG.image");
    drawImage(pageBackground, 0.0f, 0.0f);
    drawPageBanner(kPageItems);
    // Under lock B, only the background and banner are drawn.
    if (isLockB())
        return;
    drawImage(tickerStrip, 0.0f, 0.0f);
    if (slotHolds(itemTickerSlot))
        drawTicker(*itemTickerLayout, itemTickerPosition, itemTickerSpacing);
    // The mask is drawn after the ticker, so it covers the ticker where they overlap.
    drawImage(tickerMask, 0.0f, 0.0f);
    for (int32_t slot = 0; slot < kGridSlots; ++slot)
    {
        if (!slotHolds(slot))
            continue;
        const int32_t kind = slotKind(slot);
        // A kind outside the table (a damaged save) shows nothing.
        if (kind <= 0 || kind >= kLootIconCount)
            continue;
        // Slots sit 168 apart from x = -272 and 192 apart from y = 200: slot 5 lands at -104, 8.
        const float x = float((slot % 4) * 168 - 272);
        const float y = float(200 - (slot / 4) * 192);
        if (denyFlash[size_t(kind)] > 0)
            drawImage(itemButton, x + 20.0f, y + 8.0f, 0xFF0000);
        else
            drawImage(slot == selectedSlot ? itemButtonPressed : itemButton, x + 20.0f, y + 8.0f);
        drawLootIcon(slot, x + 20.0f, y + 20.0f);
        // Counts are clamped to two digits: 37 draws 3 at x + 68 and 7 at x + 88.
        const int32_t count = std::clamp(inventory().getBackpackCount(slot), 0, 99);
        if (count < 10)
            drawDigit(numberDigits, count, x + 68.0f, y - 40.0f, 1.0f, 0xFFFFFF, 255);
        else
        {
            drawDigit(numberDigits, count / 10, x + 68.0f, y - 40.0f, 1.0f, 0xFFFFFF, 255);
            drawDigit(numberDigits, count % 10, x + 88.0f, y - 40.0f, 1.0f, 0xFFFFFF, 255);
        }
    }
}

void Hud::drawCursorBracket()
{
    const Vec2 c = cursorTarget;
    // Four corner pieces sit 64 from cursorTarget, each drawn with its own last argument, 0 to 3.
    drawImage(bracketImage, c.x - 64.0f, c.y + 64.0f, 0xFFFFFF, 255, 2);
    drawImage(bracketImage, c.x + 64.0f, c.y + 64.0f, 0xFFFFFF, 255, 3);
    drawImage(bracketImage, c.x - 64.0f, c.y - 64.0f, 0xFFFFFF, 255, 0);
    drawImage(bracketImage, c.x + 64.0f, c.y - 64.0f, 0xFFFFFF, 255, 1);
}
