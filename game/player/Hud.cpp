/*
 * Draws and drives the player's HUD. The constructor loads fonts and images and restores the page,
 * grid cursor and cursor flag from Global, and the destructor writes them back. update runs once
 * per frame on a control snapshot from HudInput::read: it does first-frame loading, counts timers
 * down and handles input. draw then renders the reticle with its shade, floating damage numbers,
 * the sliding heart and gem bar, and the pop-up message. Inventory events become messages through
 * showItemMessage and setMessage. The conversation manager is given this HUD on each update and
 * released in the destructor.
 */
#include "game/player/Hud.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Strings.h"
#include "engine/Core/Utf.h"
#include "engine/gfx/StockQuads.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/widgets/ConversationText.h"
#include "game/world/GameCamera.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr float kHalfW = 960.0f;
constexpr float kHalfH = 540.0f;
// The slide offset when fully hidden. drawHeartBar multiplies it by 4, so hidden means the hearts
// move 240 left, the gem counter 240 right, and both 168 in y.
constexpr Vec2 kHiddenOffset{-60.0f, 42.0f};
constexpr float kMessageY = 276.0f;
constexpr int32_t kMessageWidth = 855;
constexpr const char* kNotFound = "<String not found>";

} // namespace

// Cuts text to at most limit bytes without splitting a UTF-8 sequence: when the byte at limit is a
// continuation byte, it steps back to that sequence's lead byte and cuts before it. For "aé" (61
// C3 A9) with limit 2, byte 2 is A9, so length drops to 1 and only "a" remains. Reading
// text[limit] is in bounds because the string is longer than limit.
std::string Hud::cutAtBoundary(const char* text, size_t limit)
{
    size_t length = std::strlen(text);
    if (length <= limit)
        return std::string(text, length);
    length = limit;
    // Back off over continuation bytes so that no sequence is split.
    while (length > 0 && (static_cast<uint8_t>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string(text, length);
}

// Samples the controls once, so everything that handles input in one update sees the same frame.
HudInput HudInput::read()
{
    HudInput in;
    in.bothPages = GameControls::isBothPagesTriggered();
    in.pageLeft = GameControls::isPageLeftTriggered();
    in.pageRight = GameControls::isPageRightTriggered();
    in.pointerPressed = GameControls::isPointerPressed();
    in.pointerReleased = GameControls::isPointerReleased();
    in.pointerHeld = GameControls::isPointerHeld();
    GameControls::getPointerPosition(in.pointer);
    in.accept = GameControls::isAcceptPressed();
    in.stickLeft = GameControls::isLeftRepeatedRightStick();
    in.stickRight = GameControls::isRightRepeatedRightStick();
    in.stickUp = GameControls::isUpRepeatedRightStick();
    in.stickDown = GameControls::isDownRepeatedRightStick();
    in.menuLeft = GameControls::isMenuLeftRepeated();
    in.menuRight = GameControls::isMenuRightRepeated();
    in.menuUp = GameControls::isMenuUpRepeated();
    in.menuDown = GameControls::isMenuDownRepeated();
    in.wheel = GameControls::getMouseWheel();
    return in;
}

// A missing file raises the loader's error, which names it.
Hud::ImageRef Hud::loadImage(const char* name)
{
    return Zentrel::Render::Image::load(name);
}

Hud::FontRef Hud::loadFont(const char* name)
{
    return FontRef::adopt(Zentrel::Text::Font::load(name));
}

Hud::Hud(Player* owner) : player(owner)
{
    fontNumbers = loadFont("HudNumbers.font");
    fontNormal = loadFont("UiNormal.font");
    fontNormal2 = loadFont("UiNormal2.font");
    fontSmall = loadFont("UiSmall.font");
    fontSmaller = loadFont("UiNormalSmaller.font");
    fontSmaller2 = loadFont("UiNormalSmaller2.font");
    background = loadImage("UI_BotBG.image");
    // One 64-byte buffer serves every generated file name, including those built by the icon
    // lambda below, which captures it by reference.
    char name[64];
    for (int i = 0; i < 5; ++i)
    {
        std::snprintf(name, sizeof name, "HeartContainer_%d.image", i);
        heartImages[size_t(i)] = loadImage(name);
    }
    heartCap = loadImage("HeartContainer_Cap.image");
    // Twelve digit images for each counter: 0 to 9 plus 10 and 11, which drawFloatingNumbers draws
    // in front of a number, 10 for a value of 0 or less and 11 otherwise.
    for (int i = 0; i < 12; ++i)
    {
        std::snprintf(name, sizeof name, "dmgcounter_%02d.image", i);
        numberDigits[size_t(i)] = loadImage(name);
        std::snprintf(name, sizeof name, "gemcounter_%02d.image", i);
        gemDigits[size_t(i)] = loadImage(name);
    }
    gemCounter = loadImage("Gem_Counter.image");
    popupWindow = loadImage("PopupWindow.image");

    page = Global::getHudPage();
    previousPage_ = kPageBlank;
    lastPage = kPageBlank;
    keyItemList.fill(-1);

    // Page titles: one line each, anchored at the top left of their ink, so that they
    // hang inside the banner below its anchor at the screen's top edge.
    {
        const FontRef banner = loadFont("HudBanner.font");
        const char* keys[3] = {"inventory", "key_items", "map"};
        for (size_t i = 0; i < 3; ++i)
        {
            titleLayouts[i] = Layout::create();
            Zentrel::Text::layoutText(Text::getString(keys[i]), -1, -1, banner.get(), 0, -1, 0, 0, *titleLayouts[i]);
            titleLayouts[i]->alignInkBounds(1 | 8);
        }
    }
    // Until a page sets its title, the banner points at the empty title.
    bannerTitle = emptyTitle.get();

    // Icons by HUD frame name; a row without one has none.
    InventoryManager& items = inventory();
    auto icon = [&](const char* frame) {
        // An empty frame name, or the text lookup's not-found string, yields an empty image, which
        // drawImage skips.
        if (!*frame || std::strcmp(frame, kNotFound) == 0)
            return ImageRef();
        std::snprintf(name, sizeof name, "%s.image", frame);
        return loadImage(name);
    };
    // Loot kinds start at 1, so slot 0 of lootIcons stays empty.
    for (int32_t kind = 1; kind < kLootIconCount; ++kind)
        lootIcons[size_t(kind)] = icon(items.getLootHudFrameName(kind));
    for (int32_t id = 0; id < kTreasureIconCount; ++id)
        treasureIcons[size_t(id)] = icon(items.getItemHudFrameName(id));

    tickerMask = loadImage("UI_BotBG_Ticker_Mask.image");
    tickerStrip = loadImage("UI_BotBG_Ticker.image");
    const char* buttons[4] = {"PageButton_L.image", "PageButton_L_pressed.image", "PageButton_R.image",
                              "PageButton_R_pressed.image"};
    for (size_t i = 0; i < 4; ++i)
        pageButtons[i] = loadImage(buttons[i]);
    bannerImage = loadImage("Hud_Banner.image");
    itemButton = loadImage("Inventory_Button.image");
    itemButtonPressed = loadImage("Inventory_Button_Pressed.image");
    bracketImage = loadImage("Bracket.image");
    rowButton = loadImage("KeyItems_Button.image");
    rowButtonPressed = loadImage("KeyItems_Button_Pressed.image");
    maskTop = loadImage("KeyItems_Mask_Top.image");
    maskBottom = loadImage("KeyItems_Mask_Bot.image");
    markerImage = loadImage("playerLoc.image");
    keyIcon = loadImage("Map_keyIcon.image");

    cursorShown = Global::getHudPageFlag();
    // The stored cursor is clamped into the grid, so the value read back always indexes a slot.
    gridCursor = std::clamp(Global::getHudGridCursor(), 0, kGridSlots - 1);
    const SaveSlot& slot = SaveData::getCurrentSlot();
    firstUnlockDone =
        ((slot.getStoryFlag(51) && !slot.getStoryFlag(52)) || (slot.getStoryFlag(71) && !slot.getStoryFlag(76))) ? 0
                                                                                                                    : 1;
    // \xC2\xA0 is a UTF-8 non-breaking space, which keeps the count joined to its "x".
    countFormat = "%s x\xC2\xA0%d";
}

Hud::~Hud()
{
    // When paused, previousPage_ is saved instead, so the pause page is never the page restored
    // next time.
    Global::setHudPage(static_cast<uint8_t>(page == kPagePause ? previousPage_ : page));
    Global::setHudGridCursor(gridCursor);
    Global::setHudPageFlag(cursorShown);
    // The manager is detached before messageText is released, so it keeps no pointer to this HUD.
    if (ConversationManager* manager = conversations())
        manager->setHudMessages(nullptr);
    messageText.reset();
}

World* Hud::world() const
{
    return player ? player->getWorld() : nullptr;
}

InventoryManager& Hud::inventory() const
{
    return player->getInventory();
}

ConversationManager* Hud::conversations() const
{
    World* w = world();
    return w ? w->conversationManager : nullptr;
}

bool Hud::conversationBusy() const
{
    ConversationManager* manager = conversations();
    return manager && !manager->isIdle();
}

bool Hud::isCutsceneOrTalk() const
{
    return player && player->isCutsceneOrTalk();
}

void Hud::setSubScreenOpen(bool open)
{
    subScreenOpen = open ? 1 : 0;
    if (open)
        cursorShown = 1;
}

void Hud::update(const HudInput& input)
{
    // Every fifth frame counted by Global marks the visited map cell.
    if (Global::getFrameCount() % 5 == 0)
        markVisitedCell();
    // The mini-map and the saved selection and list position are loaded on the first update, not
    // in the constructor.
    if (!firstUpdateDone)
    {
        firstUpdateDone = 1;
        loadMiniMap();
        selectedItem = Global::getInventorySelection();
        // Within the longest list, so that the row index it gives is defined.
        scroll = Global::getInventoryScroll();
        // A NaN or infinite saved scroll becomes 0; any other value is held between 0 and
        // kRowSpacing times kTreasureIconCount.
        scroll = std::isfinite(scroll) ? std::clamp(scroll, 0.0f, kRowSpacing * float(kTreasureIconCount)) : 0.0f;
        listStateLoaded = 1;
        tickerDelay = 60;
        tickerPosition = 0.0f;
    }
    // The timer counts down, and the text is released on the update after it reaches 0, so a
    // message lasts kMessageFrames + 1 updates.
    if (messageTimer == 0)
        messageText.reset();
    else
        --messageTimer;
    if (player)
    {
        World* w = world();
        // The player's cutscene-or-talk flag is recomputed each update from the world's cutscene
        // count and from the conversation manager.
        player->setCutsceneOrTalk((w && w->cutsceneCount != 0) || conversationBusy());
    }
    if (ConversationManager* manager = conversations())
        manager->setHudMessages(this);
    for (int32_t& flash : denyFlash)
        if (flash > 0)
            --flash;
    // handleInput runs before refreshPage, so a page chosen by input is refreshed in the same
    // update.
    handleInput(input);
    refreshPage();
    for (int32_t& flash : pageButtonFlash)
        if (flash > 0)
            --flash;
    // Four slots per row: slot 5 is column 1, row 1, giving the target (168 - 272 + 20, 200 - 192
    // + 16) = (-84, 24).
    cursorTarget = {float((gridCursor % 4) * 168 - 272 + 20), float(200 - (gridCursor / 4) * 192 + 16)};
}

void Hud::drawImage(const ImageRef& image, float x, float y, uint32_t colour, uint32_t alpha, uint32_t flags,
                    float scaleX, float scaleY) const
{
    if (!image)
        return;
    // A 2 by 3 affine transform: scale on the diagonal, translation last.
    const float transform[6] = {scaleX, 0.0f, 0.0f, scaleY, x, y};
    image->draw(transform, colour, alpha, flags);
}

void Hud::drawDigit(const std::array<ImageRef, 12>& images, int32_t digit, float x, float y, float scale,
                    uint32_t colour, uint32_t alpha) const
{
    // An index outside the 12 images draws nothing.
    if (digit < 0 || digit > 11)
        return;
    drawImage(images[size_t(digit)], x, y, colour, alpha, 0, scale, scale);
}

void Hud::loadReticleImages()
{
    reticleImage = loadImage("Reticle.image");
    buttonPromptImages[0] = loadImage("ButtonA_001.image");
    buttonPromptImages[1] = loadImage("ButtonA_002.image");
}

// Returns four 10000-unit squares, one just outside each edge of a w by h box centred on p, which
// together cover everything but the box. With p at the origin and w 100, the left square's centre
// is at x -5050 and its right edge at -50.
std::array<Hud::ShadeQuad, 4> Hud::reticleShade(Vec2 p, float w, float h)
{
    constexpr float kFar = 10000.0f;
    return {{{{p.x - w / 2 - kFar / 2, p.y}, {kFar, kFar}},
             {{p.x + w / 2 + kFar / 2, p.y}, {kFar, kFar}},
             {{p.x, p.y - h / 2 - kFar / 2}, {kFar, kFar}},
             {{p.x, p.y + h / 2 + kFar / 2}, {kFar, kFar}}}};
}

void Hud::draw()
{
    // Nothing is drawn while a sub-screen is open.
    if (subScreenOpen)
        return;
    if (reticleOn)
    {
        const Vec2 p{reticlePosition.x * 4.0f, reticlePosition.y * 4.0f};
        const float w = reticleImage ? reticleImage->getWidthF() : 0.0f;
        const float h = reticleImage ? reticleImage->getHeightF() : 0.0f;
        // Clamped to 0..255; the same alpha serves the shade, the reticle and the prompt.
        const uint32_t alpha = uint32_t(std::clamp(reticleAlpha, 0, 255));
        for (const ShadeQuad& quad : reticleShade(p, w, h))
        {
            const float affine[6] = {1.0f, 0.0f, 0.0f, 1.0f, quad.centre.x, quad.centre.y};
            // With no texture and colour black, these quads darken the screen around the reticle.
            Zentrel::Gfx::drawTexturedQuad(affine, {quad.size.x, quad.size.y}, nullptr, 0x000000, alpha);
        }
        drawImage(reticleImage, p.x, p.y, 0xFFFFFF, alpha);
        drawImage(buttonPromptImages[buttonPromptPhase == 1 ? 0 : 1], kHalfW - 160.0f, 120.0f - kHalfH, 0xFFFFFF,
                  alpha);
        // The prompt swaps between its two images every fourth play frame, and only while the
        // reticle is on.
        if (Global::getPlayFrames() % 4 == 0)
            buttonPromptPhase = buttonPromptPhase ? 0 : 1;
    }
    drawFloatingNumbers();
    // updateSlide runs before drawHeartBar, so the bar uses this frame's offset.
    updateSlide();
    drawHeartBar();
    takeItemEvents();
    drawMessageWindow();
}

void Hud::drawFloatingNumbers()
{
    World* w = world();
    if (!w)
        return;
    // Floating numbers advance only while no sub-screen is open, but they are drawn either way.
    if (!Global::isSubScreenOpen())
        w->updateFloatingNumbers();
    const GameCamera* camera = player->getCamera();
    const Vec2 centre = camera ? Vec2{camera->getTransform().tx, camera->getTransform().ty} : Vec2{0.0f, 0.0f};
    for (const World::FloatingNumber& number : w->getFloatingNumbers())
    {
        // World position becomes 16 units per world unit around the camera centre, floored, and is
        // then scaled by 4 when drawn.
        float x = std::floor((number.x - centre.x) * 16.0f);
        const float y = std::floor((number.y - centre.y) * 16.0f);
        // Four digits would index past the digit images: magnitudes stop at 999.
        const int32_t magnitude = std::min(std::abs(number.value), 999);
        // One-, two- and three-digit numbers shift left by 4, 8 and 16 respectively.
        x -= magnitude <= 9 ? 4.0f : magnitude <= 99 ? 8.0f : 16.0f;
        const int32_t left = number.lifetime;
        // Fades out over the last 10 frames: lifetime 5 gives alpha 140 and lifetime 9 gives 252.
        const uint32_t alpha = left < 10 ? uint32_t(std::max(left, 0) * 28) : 255u;
        float scale = 1.0f;
        // A pop on arrival: scale grows from 1.0 at lifetime 60 to 2.8 at 51, is 3.0 at 50,
        // shrinks to 1.2 at 41, and stays at 1 after that.
        if (left > 50)
            scale = 1.0f + float(60 - left) * 0.2f;
        else if (left > 40)
            scale = 1.0f + float(left - 40) * 0.2f;
        float at = x * 4.0f;
        const float atY = y * 4.0f;
        // The sign glyph comes first, then hundreds and tens only when present, each 32 further
        // right, then the units.
        drawDigit(numberDigits, number.value <= 0 ? 10 : 11, at, atY, scale, number.colour, alpha);
        if (magnitude >= 100)
            drawDigit(numberDigits, magnitude / 100, at += 32.0f, atY, scale, number.colour, alpha);
        if (magnitude >= 10)
            drawDigit(numberDigits, (magnitude % 100) / 10, at += 32.0f, atY, scale, number.colour, alpha);
        drawDigit(numberDigits, magnitude % 10, at + 32.0f, atY, scale, number.colour, alpha);
    }
}

void Hud::updateSlide()
{
    World* w = world();
    const bool letterbox = w && w->letterboxShown != 0;
    const Tavessa* heroine = player ? player->getTavessa() : nullptr;
    const bool itemGet = heroine && heroine->state == kItemGetState;
    const bool hideWanted = (letterbox || itemGet) && !keepVisible;
    bool snapped = false;
    // A letterbox during a fade-in jumps straight to hidden with no tween.
    if (letterbox && Transition::isFadingIn())
    {
        slideOffset = kHiddenOffset;
        slideState = 1;
        snapped = true;
    }
    if (hideWanted)
    {
        // The hide tween starts only from the fully shown position, and only once.
        if (slideOffset.x == 0.0f && slideOffset.y == 0.0f && slideState != 1)
        {
            slideTween.setDuration(0.2f, true);
            slideState = 1;
        }
        if (!snapped && !(slideOffset.x == kHiddenOffset.x && slideOffset.y == kHiddenOffset.y))
        {
            const float t = slideTween.getValue();
            slideOffset = {kHiddenOffset.x * t, kHiddenOffset.y * t};
        }
    }
    else if (!snapped)
    {
        // Any state other than 0 or -1 switches to showing and restarts the 0.2 s tween. At -1 the
        // offset is left untouched.
        if (slideState != 0 && slideState != -1)
        {
            slideTween.setDuration(0.2f, true);
            slideState = 0;
        }
        if (slideState != -1)
        {
            const float t = slideTween.getValue();
            slideOffset = {kHiddenOffset.x * (1.0f - t), kHiddenOffset.y * (1.0f - t)};
        }
    }
    // The tween advances a sixtieth of a second per call, and only while slideState is not
    // negative.
    if (slideState >= 0)
        slideTween.update(1.0f / 60.0f);
}

void Hud::drawHeartBar()
{
    if (isLockA())
        return;
    const float ox = 4.0f * slideOffset.x;
    const float oy = 4.0f * slideOffset.y;
    float x = 40.0f - kHalfW;
    float y = kHalfH - 48.0f;
    // From the sixth heart on, the row restarts at the left, lower by half a heart image's height
    // plus 28.
    const float rowDrop = (heartImages[0] ? heartImages[0]->getHeightF() * 0.5f : 0.0f) + 28.0f;
    for (int i = 0; i < heartCount; ++i)
    {
        if (i == 5)
        {
            x = 40.0f - kHalfW;
            y -= rowDrop;
        }
        // Each heart holds 4 health. With health 10, hearts 0 and 1 are full (image 4), heart 2
        // shows image 2, and hearts 3 onward are empty (image 0).
        size_t image = size_t(health % 4);
        if (4 * i + 4 <= health)
            image = 4;
        else if (4 * i > health)
            image = 0;
        drawImage(heartImages[image], x + ox, y + oy);
        x += 80.0f;
    }
    drawImage(heartCap, x - 16.0f + ox, y + oy);
    drawImage(gemCounter, kHalfW - 80.0f - ox, kHalfH - 48.0f + oy);
    const uint32_t gems = SaveData::getCurrentSlot().getGems();
    // Only the last three decimal digits show, so 1234 gems reads 234.
    const int32_t digits[3] = {int32_t(gems / 100 % 10), int32_t(gems / 10 % 10), int32_t(gems % 10)};
    for (int i = 0; i < 3; ++i)
        drawDigit(gemDigits, digits[i], kHalfW - 96.0f - ox + 28.0f * float(i), kHalfH - 56.0f + oy, 1.0f, 0xFFFFFF,
                  255);
}

void Hud::takeItemEvents()
{
    InventoryManager& items = inventory();
    if (items.takeItemFoundEvent())
        showItemMessage(kMessageFound);
    // The item-used event is taken and dropped, so using an item shows no message here.
    items.takeItemUsedEvent();
    if (items.takeKeyUsedEvent())
        showMessage(Text::getString("used_key"), true);
    if (items.takeTreasureGivenEvent())
        showItemMessage(kMessageGave);
    if (items.takeBackpackFullEvent())
        showItemMessage(kMessageBackpackFull);
}

void Hud::drawMessageWindow()
{
    if (messageTimer == 0 || !messageText)
    {
        Global::setGiveMessageShown(0);
        return;
    }
    messageText->setOffset(0.0f, 0.0f);
    float scale = 1.0f;
    // The window opens over the first 8 frames of a message and closes over its last 8 (timer 4
    // gives scale 0.5). The text stays hidden whenever the scale is not 1.
    if (messageTimer < 8)
        scale = float(messageTimer) / 8.0f;
    else if (messageTimer > 172)
        scale = float(kMessageFrames - messageTimer) / 8.0f;
    messageText->setHidden(scale != 1.0f);
    drawImage(popupWindow, 0.0f, kMessageY, 0xFFFFFF, 255, 0, 1.0f, scale);
    // A conversation that starts takes the message down, unless it is a give message.
    if (conversationBusy() && !Global::isGiveMessageShown())
    {
        messageTimer = 0;
        messageText.reset();
        messageBuffer.clear();
    }
    if (const uint8_t countdown = Global::getFrameCountdown())
        Global::setFrameCountdown(static_cast<uint8_t>(countdown + 1));
}

void Hud::showMessage(const char* text, bool literal)
{
    ConversationManager* manager = conversations();
    // A plain message needs an idle conversation manager. The text widget is created on first use
    // and starts hidden until the window is fully open.
    if (!manager || !manager->isIdle())
        return;
    if (!messageText)
    {
        messageText = manager->createText();
        messageText->setHidden(true);
    }
    messageTimer = kMessageFrames;
    setMessage(literal ? text : Text::getString(text));
}

void Hud::showItemMessage(uint8_t kind)
{
    ConversationManager* manager = conversations();
    // Give messages are the only kind shown while a conversation runs.
    if (!manager || (kind != kMessageGave && !manager->isIdle()))
        return;
    if (!messageText)
    {
        messageText = manager->createText();
        messageText->setHidden(true);
    }
    messageTimer = kMessageFrames;
    InventoryManager& items = inventory();
    std::string text;
    switch (kind)
    {
    case kMessageUsed:
        text = std::string(Text::getString("playerUsed")) + " " + items.getBackpackItemName(selectedSlot) + "!";
        break;
    case kMessageFound:
        text = std::string(Text::getString("playerFound")) + " " + items.getLastLootName() + "!";
        break;
    case kMessageBackpackFull: text = Text::getString("backpackFull"); break;
    case kMessageGave:
        text = std::string(Text::getString("playerGave")) + " " + items.getGivenTreasureName() + "!";
        // This flag lets drawMessageWindow keep the give message up during the conversation, and
        // it is cleared once no message shows.
        Global::setGiveMessageShown(1);
        break;
    default: break;
    }
    setMessage(text);
}

void Hud::setMessage(const std::string& text)
{
    // Keeps one byte of kMessageBufferSize spare, and the cut never splits a UTF-8 sequence.
    messageBuffer = cutAtBoundary(text.c_str(), kMessageBufferSize - 1);
    const FontRef* fonts[3] = {&fontNormal2, &fontSmaller, &fontSmaller2};
    const char* names[3] = {"UiNormal2.font", "UiNormalSmaller.font", "UiNormalSmaller2.font"};
    messageFontName.clear();
    // Tries the fonts in the listed order, skipping missing ones, and keeps the first layout that
    // fits on a single line. When none fits, the last font's layout stays.
    for (size_t i = 0; i < 3; ++i)
    {
        Zentrel::Text::Font* font = fonts[i]->get();
        if (!font)
            continue;
        messageFormat->clear();
        messageFontName = names[i];
        Zentrel::Text::layoutText(messageBuffer.c_str(), -1, -1, font, 0, kMessageWidth, 0, 0, *messageFormat);
        messageFormat->shiftLines(-font->getLineHeight() / 4);
        messageFormat->alignInkBounds(0);
        if (messageFormat->getLineCount() <= 1)
            break;
    }
    if (messageText)
    {
        messageText->setText(*messageFormat, 0xFFFFFF, 0xFFFF00);
        messageText->setPosition(0.0f, kMessageY);
    }
}
