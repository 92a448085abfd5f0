// The key-items page: the scrolling list of owned treasures with its ticker.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/player/Hud.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/widgets/Dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// One list row is kRow units tall; kStep is the scroll speed that a tap, a stick push, a menu
// press or one wheel notch sets.
constexpr float kRow = Hud::kRowSpacing;
constexpr float kStep = 28.0f;

uint32_t upgrades()
{
    // One save word packs the shop upgrades as bit fields; upgradeLevel and ownUpgradeTreasures
    // read it.
    return SaveData::getCurrentSlot().u32(SaveSlot::ShopUpgrades);
}

// How many of the magic save flags (2, 4, ..., 60) are set.
int32_t magicCount()
{
    int32_t count = 0;
    // Checks the even ids 2 to 60, which is 30 flags, so the count runs from 0 to 30.
    for (int id = 2; id <= 60; id += 2)
        count += SaveData::getCurrentSlot().isCursedBatDefeated(id) ? 1 : 0;
    return count;
}

float rowY(int32_t index, float scroll)
{
    // Row 0 sits at y -6 when scroll is 0, and each later row is 168 units lower; scroll raises
    // every row, so row 2 with scroll 336.7 lands at -6 - 336 + 336 = -6. Flooring keeps rows on
    // whole units.
    return -6.0f - kRow * float(index) + std::floor(scroll);
}

} // namespace

int32_t Hud::upgradeLevel(int32_t id) const
{
    // Example word 0x2D (binary 101101): HairSpeed reads bits 0-1 = 1, HairUpgrade reads bits 2-3
    // = 3, PistolUpgrade reads bits 5-6 = 1. A result of -1 means the treasure has no level, and
    // its row then shows no count.
    switch (id)
    {
    case kTreasure_HairUpgrade: return int32_t(upgrades() >> 2 & 3);
    case kTreasure_HairSpeed: return int32_t(upgrades() & 3);
    case kTreasure_HeartSquid: return SaveData::getCurrentSlot().getHeartSquidCount();
    case kTreasure_PistolUpgrade: return int32_t(upgrades() >> 5 & 3);
    case kTreasure_MagicCounter: return magicCount();
    default: return -1;
    }
}

int32_t Hud::buildKeyItemList()
{
    const InventoryManager& items = inventory();
    int32_t n = 0;
    // The list holds at most kTreasureIconCount ids; later ids are dropped. An id found both in
    // the save's item order and in the fixed list below is appended twice.
    auto append = [&](int32_t id) {
        if (n < kTreasureIconCount)
            keyItemList[size_t(n++)] = id;
    };
    // Order: magic counter, heart squid, then the save's item order, then a fixed tail of ids.
    if (items.hasTreasure(kTreasure_MagicCounter))
        append(kTreasure_MagicCounter);
    if (items.hasTreasure(kTreasure_HeartSquid))
        append(kTreasure_HeartSquid);
    const SaveSlot& slot = SaveData::getCurrentSlot();
    for (int i = 0; i < SaveSlot::kItemOrderCount; ++i)
    {
        const int32_t id = slot.getItemOrderEntry(i);
        // Id 0 marks an empty order entry; 42 to 46 are the same ids that isHiddenKeyItem hides.
        if (id != 0 && items.hasTreasure(id) && !(id >= 42 && id <= 46))
            append(id);
    }
    for (const int32_t id : {1, 3, 2, 4, 5, 47, 48, 50, 51, 54, 55, 56})
        if (items.hasTreasure(id))
            append(id);
    // Unused tail entries are set to -1.
    for (int32_t i = n; i < kTreasureIconCount; ++i)
        keyItemList[size_t(i)] = -1;
    keyItemCount = n;
    return n;
}

void Hud::startKeyItemAutoScroll(int32_t treasure)
{
    // The target is stored as a uint8_t. While the delay is nonzero, updateKeyItemList only
    // rebuilds the list, and drawKeyItemsPage counts the delay down once per frame.
    autoScrollTarget = uint8_t(treasure);
    autoScrollDelay = 10;
    autoScroll = 1;
    listFocus = 0;
    const int32_t level = upgradeLevel(treasure);
    // Treasures with no level, or at level 1, ask drawKeyItemsPage to shift the list by one row
    // when the target row is at or above the centre.
    jumpPending = level < 0 ? 1 : level == 1 ? 1 : 0;
}

void Hud::changedToKeyItems()
{
    const float k = std::floor(scroll / kRow);
    // Snaps scroll to the nearest row; a tie picks the later row. Example: scroll 250 gives k = 1,
    // 168 is 82 away and 336 is 86 away, so scroll becomes 168.
    scroll = std::fabs(kRow * (k + 1) - scroll) > std::fabs(kRow * k - scroll) ? kRow * k : kRow * (k + 1);
    scrollVelocity = 0.0f;
    tickerDelay = 60;
    tickerPosition = 0.0f;
}

void Hud::updateKeyItemList(Vec2, const HudInput& input)
{
    // During the auto-scroll delay nothing moves, and scrollKeyItems is not called.
    if (autoScrollDelay != 0)
    {
        buildKeyItemList();
        return;
    }
    if (isLockB())
        return;
    // The list's horizontal band; pointer input outside it does not touch the list.
    const bool inList = input.pointer.x > -380.0f && input.pointer.x < 420.0f;
    if (!autoScroll)
    {
        // A short tap (state 3 on the same page, under 28 units from the press on both axes,
        // inside the band, held under 35 frames) moves one step: the upper half goes to earlier
        // rows, the lower half to later rows.
        if (pointerState == 3 && page == lastPage && std::fabs(input.pointer.x - pressPosition.x) < 28.0f &&
            std::fabs(input.pointer.y - pressPosition.y) < 28.0f && inList && heldFrames < 35)
        {
            scrollVelocity = input.pointer.y >= 0.0f ? -kStep : kStep;
            listFocus = 0;
        }
        // While the pointer is held in the band, dragging in scrollKeyItems takes over and buttons
        // and wheel are ignored.
        const bool heldInList = (pointerState == 1 || pointerState == 2) && inList;
        if (!heldInList)
        {
            const bool open = subScreenOpen != 0;
            if (input.stickUp || (open && input.menuUp))
            {
                scrollVelocity = -kStep;
                listFocus = 0;
                playMenuTapSound();
            }
            if (input.stickDown || (open && input.menuDown))
            {
                scrollVelocity = kStep;
                listFocus = 0;
                playMenuTapSound();
            }
            if (open && input.wheel != 0)
            {
                // The wheel is clamped to ±100 notches before scaling; the fling branch later caps
                // the speed at ±44.
                scrollVelocity = -kStep * float(std::clamp(input.wheel, -100, 100));
                listFocus = 0;
            }
        }
    }
    scrollKeyItems(buildKeyItemList(), inList);
}

void Hud::scrollKeyItems(int32_t n, bool inList)
{
    // The scroll of the last row; it is 0 for an empty or one-row list.
    const float last = kRow * float(std::max(n - 1, 0));
    if ((pointerState == 1 || pointerState == 2) && inList && !autoScroll)
    {
        // A drag moves at most 48 units a frame and cannot push past 0 or past the last row. Its
        // delta becomes the velocity, so letting go keeps the motion going.
        const float d = std::clamp(dragDelta, -48.0f, 48.0f);
        if (!(scroll == 0.0f && d < 0.0f) && !(scroll == last && d > 0.0f))
        {
            scroll += d;
            if (dragDelta != 0.0f)
                scrollVelocity = d;
            if (std::fabs(d) > 0.5f)
                listFocus = 0;
        }
    }
    else if (n >= 2 && std::fabs(scrollVelocity) > 20.0f)
    {
        // A fling above 20 units a frame slows by 2 each frame and never runs faster than 44.
        scrollVelocity += scrollVelocity > 0.0f ? -2.0f : 2.0f;
        scrollVelocity = std::clamp(scrollVelocity, -44.0f, 44.0f);
        scroll += scrollVelocity;
    }
    else if (n >= 2)
    {
        const float k = std::floor(scroll / kRow);
        const float lo = kRow * k;
        // lo and hi are the rows on either side, with hi limited to the last row.
        const float hi = std::min(kRow * (k + 1), last);
        const float dLo = lo - scroll;
        const float dHi = hi - scroll;
        const float vLo = std::clamp(dLo / 5.0f, -20.0f, 20.0f);
        const float vHi = std::clamp(dHi / 5.0f, -20.0f, 20.0f);
        // Above 14 the list keeps going forward to hi; between -14 and 14 it heads for the nearer
        // row (a tie picks hi); otherwise it goes to lo. The speed is a fifth of the distance,
        // capped at 20. Example: scroll 200 at rest gives lo 168, hi 336, so the speed is -32 / 5
        // = -6.4 toward lo.
        if (scrollVelocity > 14.0f)
            scrollVelocity = vHi;
        else if (scrollVelocity >= -14.0f && std::fabs(dHi) <= std::fabs(dLo))
            scrollVelocity = vHi;
        else
            scrollVelocity = vLo;
        if (std::fabs(scrollVelocity) >= 1.0f / 16.0f)
            scroll = std::clamp(scroll + scrollVelocity, lo, std::max(lo, hi));
        else
        {
            scrollVelocity = 0.0f;
            // Below 1/16 a frame the list snaps exactly onto the row and sets focus, and only then
            // does drawKeyItemsPage describe that row.
            scroll = std::fabs(dHi) <= std::fabs(dLo) ? hi : lo;
            listFocus = 1;
        }
    }
    else if (n == 1)
        listFocus = 1;
    // While auto-scroll runs, scroll is not clamped to the list.
    if (!autoScroll)
    {
        if (n < 2)
        {
            scroll = 0.0f;
            Global::setInventoryScroll(scroll);
        }
        else
            scroll = std::clamp(scroll, 0.0f, last);
    }
}

void Hud::describeKeyItem(int32_t id)
{
    // Ids of 0 or below leave the current description as it is.
    if (id <= 0)
        return;
    tickerLayout->clear();
    if (id == kTreasure_Lion_3)
    {
        const char* pieces[6] = {"EmptyPuzzle", "LionPuzzle", "BirdPuzzle", "FishPuzzle", "GatorPuzzle", "HippoPuzzle"};
        std::string text;
        // The first three puzzle slots (numbered from 1).
        for (int slot = 1; slot <= 3; ++slot)
        {
            const int piece = SaveData::getCurrentSlot().getHeldPuzzlePiece(slot);
            if (!text.empty())
                text += ' ';
            // Piece numbers outside 1 to 5 use the first key.
            text += Text::getString(pieces[piece >= 1 && piece <= 5 ? piece : 0]);
        }
        describedText = text;
        if (fontSmall)
            Zentrel::Text::layoutText(text.c_str(), -1, -1, fontSmall.get(), 0, 1200, 2, 8, *tickerLayout);
    }
    else
    {
        describedText = inventory().getItemDescription(id);
        if (fontSmall)
            Zentrel::Text::layoutText(describedText.c_str(), -1, -1, fontSmall.get(), 0, -1, 2, 9, *tickerLayout);
    }
    describedItem = id;
    tickerDelay = 60;
    tickerPosition = 0.0f;
    // The ticker repeats every ink width + 20 units, and never less often than every 1600.
    tickerSpacing = std::max(tickerLayout->getInkWidth() + 20, 1600);
}

std::string Hud::keyItemRowText(int32_t id) const
{
    const char* name = inventory().getItemName(id);
    const int32_t level = upgradeLevel(id);
    // No level: only the name, cut at a character boundary to 63 bytes.
    if (level < 0)
        return cutAtBoundary(name, 63);
    // The level's digits always fit: the name gives way.
    const std::string digits = std::to_string(level);
    // The separator takes 4 bytes, so level 3 leaves 58 bytes for the name and the row stays
    // within 63 bytes.
    const std::string head = cutAtBoundary(name, 63 - 4 - digits.size());
    return head + " x\xC2\xA0" + digits;
}

const Hud::Layout& Hud::rowLayout(int32_t id, const std::string& text)
{
    // Cache entries are indexed by id and created on first use; an entry is laid out again only
    // when its text changes or its layout is empty.
    if (nameCache.size() < size_t(id) + 1)
        nameCache.resize(size_t(id) + 1);
    std::shared_ptr<CachedTreasureText>& entry = nameCache[size_t(id)];
    if (!entry)
        entry = std::make_shared<CachedTreasureText>();
    if (entry->text != text || entry->layout->getGlyphCount() == 0)
    {
        entry->text = text;
        const FontRef* fonts[3] = {&fontNormal, &fontNormal2, &fontSmaller};
        // Fonts are tried from largest to smallest, and the first one that gives a single line at
        // most 500 wide wins; if none fits, the last font tried stays. Missing fonts are skipped.
        for (const FontRef* font : fonts)
        {
            if (!*font)
                continue;
            entry->layout->clear();
            Zentrel::Text::layoutText(text.c_str(), -1, -1, font->get(), 0, 500, 0, 1, *entry->layout);
            entry->layout->shiftLines(-(*font)->getLineHeight() / 4);
            entry->layout->alignLayoutBounds(1);
            if (entry->layout->getLineCount() <= 1 && entry->layout->getInkWidth() <= 500)
                break;
        }
    }
    return *entry->layout;
}

void Hud::ownUpgradeTreasures()
{
    InventoryManager& items = inventory();
    const uint32_t word = upgrades();
    // Bits 8, 9, 10 and 4 are single flags; the other upgrades count as owned at any nonzero
    // level, squid count or magic count.
    const bool owned[9] = {(word >> 8 & 1) != 0,
                           (word >> 9 & 1) != 0,
                           (word >> 10 & 1) != 0,
                           (word >> 2 & 3) != 0,
                           (word & 3) != 0,
                           (word >> 4 & 1) != 0,
                           SaveData::getCurrentSlot().getHeartSquidCount() != 0,
                           (word >> 5 & 3) != 0,
                           magicCount() != 0};
    const int32_t ids[9] = {kTreasure_BackDash,    kTreasure_Recover,        kTreasure_HeavyKick,
                            kTreasure_HairUpgrade, kTreasure_HairSpeed,      kTreasure_ScimitarPolish,
                            kTreasure_HeartSquid,  kTreasure_PistolUpgrade,  kTreasure_MagicCounter};
    // Grants each owned upgrade treasure that is missing; this never takes one away.
    for (int i = 0; i < 9; ++i)
        if (owned[i] && !items.hasTreasure(ids[i]))
            items.setTreasureOwned(ids[i], true, false);
}

void Hud::drawKeyItemsPage()
{
    // Runs before buildKeyItemList so that new upgrades appear in the same frame.
    ownUpgradeTreasures();
    pageBackground = loadImage("KeyItems_BG.image");
    drawImage(pageBackground, 0.0f, 0.0f);
    if (isLockB())
    {
        drawPageBanner(kPageKeyItems);
        return;
    }
    const int32_t n = buildKeyItemList();
    if (jumpPending)
    {
        for (int32_t i = 0; i < n; ++i)
            if (keyItemList[size_t(i)] == autoScrollTarget)
            {
                // A target row at or above the centre moves the list on by one row.
                if (rowY(i, scroll) >= -6.0f)
                    scroll += kRow;
                break;
            }
        jumpPending = 0;
    }
    bool anyShown = false;
    bool anyInRange = false;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t id = keyItemList[size_t(i)];
        // Skipped ids still take their index, so their row stays empty.
        if (id < 1 || id > 56 || isHiddenKeyItem(id))
            continue;
        anyShown = true;
        const float y = rowY(i, scroll);
        // The target row steers auto-scroll even when off screen. It stops within 16 units of the
        // centre; otherwise the speed is half the distance, capped at 28. Example: y = -106 gives
        // 50, capped to 28.
        if (id == autoScrollTarget)
        {
            if (autoScrollDelay > 0)
                --autoScrollDelay;
            if (autoScroll)
            {
                if (y >= -22.0f && y <= 10.0f && autoScrollDelay == 0)
                    autoScroll = 0;
                else
                    scrollVelocity = std::clamp((-6.0f - y) * 0.5f, -kStep, kStep);
            }
        }
        // Only rows within ±520 of the centre are drawn.
        if (!(y > -520.0f && y < 520.0f))
            continue;
        anyInRange = true;
        // The focused row is the one at int(scroll / kRow). Its id and the scroll are stored
        // globally so the selection survives the HUD.
        if (listFocus && int32_t(scroll / kRow) == i)
        {
            if (id != describedItem)
                describeKeyItem(id);
            drawImage(rowButtonPressed, 0.0f, y);
            selectedItem = uint8_t(id);
            Global::setInventorySelection(uint8_t(id));
            Global::setInventoryScroll(scroll);
        }
        else
            drawImage(rowButton, 0.0f, y);
        drawImage(treasureIcons[size_t(id)], -272.0f, y);
        const Layout& layout = rowLayout(id, keyItemRowText(id));
        // Rows wider than 500 start 16 units further left.
        const float x = layout.getInkWidth() > 500 ? -188.0f : -172.0f;
        Layout::draw(Zentrel::Text::Transform2x3::translation(x, y - 8.0f), layout, -1, 1, 0, 0xFFFFFF, 0x000000,
                     0x000000, 255);
    }
    // With no row on screen or no focus, the description is dropped and the ticker hides.
    if (!anyInRange || !listFocus)
        describedItem = -1;
    if (anyShown)
    {
        drawImage(bracketImage, -340.0f, 60.0f, 0xFFFFFF, 255, 2);
        drawImage(bracketImage, 340.0f, 60.0f, 0xFFFFFF, 255, 3);
        drawImage(bracketImage, -340.0f, -68.0f, 0xFFFFFF, 255, 0);
        drawImage(bracketImage, 340.0f, -68.0f, 0xFFFFFF, 255, 1);
    }
    // The masks come after the rows so they cover rows scrolling past the top and bottom; the
    // ticker sits between its strip and mask, and the banner is drawn last.
    drawImage(maskTop, 0.0f, 352.0f);
    drawImage(maskBottom, 0.0f, -352.0f);
    drawImage(tickerStrip, 0.0f, 0.0f);
    if (describedItem >= 0)
        drawTicker(*tickerLayout, tickerPosition, tickerSpacing);
    drawImage(tickerMask, 0.0f, 0.0f);
    drawPageBanner(kPageKeyItems);
}
