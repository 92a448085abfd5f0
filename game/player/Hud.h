// The heads-up display of one player part: the overlay drawn over the room (heart
// bar, gem counter, floating damage and healing numbers, the aiming reticle, the
// message popup) and the bottom screen with its pages (items, key items, map) that
// the sub-screen shows full screen. What must outlive a HUD (page, grid cursor and
// its flag, key-item selection and scroll) is kept in the game state.
//
// Drawing uses the 1920 x 1080 virtual screen, origin at its centre, y up. Positions
// kept in "quarter units" are the game's 480 x 270 pixels and are multiplied by 4
// when drawn. Images the HUD names but the data does not hold are left empty and
// draw nothing.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/render/Anim.h"
#include "engine/render/Surface.h"
#include "engine/text/Layout.h"
#include "engine/text/TextSheet.h"
#include "game/app/Geometry.h"
#include "game/app/Tween.h"
#include "game/conversation/ConversationServices.h"
#include "game/widgets/PauseMenu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConversationManager;
class ConversationText;
class InventoryManager;
class Player;
class World;

// What one frame of the HUD reads of the controls.
struct HudInput
{
    bool bothPages = false;
    bool pageLeft = false;
    bool pageRight = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    bool pointerHeld = false;
    // Virtual-screen position of the pointer.
    Vec2 pointer{0.0f, 0.0f};
    bool accept = false;
    bool stickLeft = false;
    bool stickRight = false;
    bool stickUp = false;
    bool stickDown = false;
    bool menuLeft = false;
    bool menuRight = false;
    bool menuUp = false;
    bool menuDown = false;
    int32_t wheel = 0;

    // This frame's controls.
    static HudInput read();
};

class Hud final : public SubScreenHud, public HudMessages
{
public:
    using ImageRef = Zentrel::IntrusivePtr<Zentrel::Render::Image>;
    using FontRef = Zentrel::Text::FontRef;
    using Layout = Zentrel::Text::Format;

    static constexpr int32_t kLootIconCount = 28;
    static constexpr int32_t kTreasureIconCount = 57;
    static constexpr int32_t kGridSlots = 12;
    static constexpr uint8_t kMessageFrames = 180;
    static constexpr size_t kMessageBufferSize = 64;
    static constexpr float kRowSpacing = 168.0f;
    // Heroine behaviour state of the item-get pose.
    static constexpr int32_t kItemGetState = 44;

    enum Page : int32_t
    {
        kPageBlank = 2,
        kPagePause = 3,
        kPageItems = 4,
        kPageKeyItems = 5,
        kPageMap = 6,
    };

    enum ItemMessage : uint8_t
    {
        kMessageUsed = 0,
        kMessageFound = 1,
        kMessageBackpackFull = 2,
        kMessageGave = 7,
    };

    // Loads the fonts and images and reads the remembered view state.
    explicit Hud(Player* player);
    // Stores the view state back into the game state.
    ~Hud() override;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // One frame: map cell, first-frame loads, message timer, cutscene flag, flashes,
    // input and page logic, the grid cursor's target.
    void update() override { update(HudInput::read()); }
    void update(const HudInput& input);
    // The overlay over the room; nothing while the sub-screen is open.
    void draw();
    void drawBottomScreen() override;

    // SubScreenHud: the sub-screen opens and closes around its loop.
    void setSubScreenActive(bool active) override { setSubScreenOpen(active); }
    bool isSubScreenActive() const override { return subScreenOpen != 0; }
    int32_t getPage() const override { return page; }

    void setSubScreenOpen(bool open);
    void setHeartCount(int32_t maxHealth) { heartCount = static_cast<uint8_t>(static_cast<uint8_t>(maxHealth) / 4); }
    void setHealth(uint8_t value) { health = value; }
    uint8_t getHealth() const { return health; }
    uint8_t getHeartCount() const { return heartCount; }

    // Shows the text (literal) or the game text of the key; dropped during a
    // conversation. Texts of 64 bytes or more are cut at a character boundary.
    void showMessage(const char* text, bool literal);
    // Used (the item of usedSlot), found, backpack full or given away (kind 7, also
    // shown during a conversation).
    void showItemMessage(uint8_t kind);
    uint32_t getMessageTimer() const override { return messageTimer; }
    // The text of the current message ("" when none).
    const std::string& getMessage() const { return messageBuffer; }
    // The font the current message was laid out in.
    const std::string& getMessageFont() const { return messageFontName; }
    const ConversationText* getMessageText() const { return messageText.get(); }
    void loadReticleImages();

    // Pages.
    void refreshPage();
    void nextPage();
    void previousPage();
    void openPausePage();
    void closePausePage();
    void handleInput(const HudInput& input);
    void handleItemsPointer(Vec2 p, const HudInput& input);
    // Uses the slot's item through the player part; always true.
    bool useBackpackItem(int32_t slot);
    void drawLootIcon(int32_t slot, float x, float y);
    // Lock A (story flag 51 without 52) or lock B (71 without 76).
    static bool isLockA();
    static bool isLockB();
    static bool isLocked() { return isLockA() || isLockB(); }

    // Map.
    void loadMiniMap();
    void markVisitedCell();
    void revealMapCell(int32_t x, int32_t y);
    void loadLabMap();
    void drawPlayerMarker();
    // The picture the area tables give for a data file name ("" for none), with the
    // area's group-key pattern and first level and prefix when it has them.
    struct MapArea
    {
        std::string picture;
        const char* groupPattern = nullptr;
        const char* firstLevel = nullptr;
        const char* prefix = nullptr;
        // Fixed room list of a town area; null otherwise.
        const char* const* rooms = nullptr;
        bool dungeon = false;
        bool bossRoom = false;
    };
    static MapArea findMapArea(const std::string& dataFileName);
    const Zentrel::Render::Surface* getMapSurface() const { return surface.get(); }
    bool isMiniMapReady() const { return miniMapReady != 0; }
    bool isLabMapLoaded() const { return labMapLoaded != 0; }

    // Key items.
    static bool isHiddenKeyItem(int32_t id) { return id == 0 || (id >= 42 && id <= 46); }
    // Rebuilds the list of owned treasures; returns how many it holds.
    int32_t buildKeyItemList();
    void updateKeyItemList(Vec2 p, const HudInput& input);
    void describeKeyItem(int32_t id);
    // The row text of a treasure (with its level for the upgrades).
    std::string keyItemRowText(int32_t id) const;
    void startKeyItemAutoScroll(int32_t treasure);

    // Fields the tests and the player part read and drive.
    int32_t page = kPageItems;
    int32_t previousPage_ = kPageBlank;
    int32_t lastPage = kPageBlank;
    int32_t returnPage = -1;
    int32_t selectedSlot = -1;
    uint8_t useArmed = 0;
    uint8_t cursorShown = 0;
    int32_t gridCursor = 0;
    Vec2 cursorTarget{0.0f, 0.0f};
    std::array<int32_t, kLootIconCount> denyFlash{};
    int32_t pointerState = 0;
    Vec2 pointerPrevious{0.0f, 0.0f};
    Vec2 pressPosition{0.0f, 0.0f};
    int32_t heldFrames = 0;
    float dragDelta = 0.0f;
    uint8_t pageButtonPressed[2] = {0, 0};
    int32_t pageButtonFlash[2] = {0, 0};
    uint8_t bannerState = 0;
    Vec2 bannerPosition{-960.0f, 540.0f};
    Tween bannerTween;
    int32_t itemTickerSlot = -1;
    float itemTickerPosition = 0.0f;
    int32_t itemTickerSpacing = 0;
    int32_t itemTickerDelay = 60;
    uint8_t firstUnlockDone = 1;
    uint8_t keepVisible = 0;
    Vec2 slideOffset{0.0f, 0.0f};
    int32_t slideState = -1;
    Tween slideTween;
    int32_t reticleAlpha = 0;
    uint8_t reticleOn = 0;
    Vec2 reticlePosition{0.0f, 0.0f};
    uint8_t buttonPromptPhase = 0;

    // Map state.
    uint8_t extendFlags = 0;
    uint8_t group = 0;
    Vec2 markerOffset{0.0f, 0.0f};
    int32_t markerAlpha = 255;
    uint8_t markerRising = 0;
    Vec2 mapOffset{0.0f, 0.0f};

    // Key-item state.
    std::array<int32_t, kTreasureIconCount> keyItemList{};
    int32_t keyItemCount = 0;
    float tickerPosition = 0.0f;
    int32_t tickerSpacing = 0;
    int32_t tickerDelay = 60;
    int32_t describedItem = -1;
    float scrollVelocity = 0.0f;
    float scroll = 0.0f;
    uint8_t listFocus = 0;
    uint8_t listStateLoaded = 0;
    uint8_t autoScrollDelay = 0;
    uint8_t autoScroll = 0;
    uint8_t jumpPending = 0;
    uint8_t autoScrollTarget = 0;
    uint8_t selectedItem = 0;
    std::string describedText;

    // The longest prefix of the text of at most limit bytes that ends on a character
    // boundary.
    static std::string cutAtBoundary(const char* text, size_t limit);
    // The extend flags of a room's "Extend" text: 1 Right, 2 Left, 8 Top, 4 Bottom.
    static uint8_t parseExtend(const char* text);

    // The dark quads all around the aiming picture of size w x h centred at p: four
    // squares of 10000 units that touch the picture's left, right, bottom and top edges,
    // centred on the picture across that edge, so that together they cover the whole
    // screen but the picture.
    struct ShadeQuad
    {
        Vec2 centre;
        Vec2 size;
    };
    static std::array<ShadeQuad, 4> reticleShade(Vec2 p, float w, float h);

private:
    struct CachedTreasureText
    {
        std::string text;
        std::unique_ptr<Layout> layout = Layout::create();
    };
    struct MapRoom
    {
        int32_t originX = 0;
        int32_t firstRow = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint8_t extend = 0;
    };

    static ImageRef loadImage(const char* name);
    static FontRef loadFont(const char* name);
    World* world() const;
    InventoryManager& inventory() const;
    ConversationManager* conversations() const;
    bool conversationBusy() const;
    bool isCutsceneOrTalk() const;
    bool slotHolds(int32_t slot) const;
    int32_t slotKind(int32_t slot) const;
    void drawImage(const ImageRef& image, float x, float y, uint32_t colour = 0xFFFFFF, uint32_t alpha = 255,
                   uint32_t flags = 0, float scaleX = 1.0f, float scaleY = 1.0f) const;
    void drawDigit(const std::array<ImageRef, 12>& images, int32_t digit, float x, float y, float scale,
                   uint32_t colour, uint32_t alpha) const;
    void drawFloatingNumbers();
    void updateSlide();
    void drawHeartBar();
    void takeItemEvents();
    void drawMessageWindow();
    void setMessage(const std::string& text);
    void drawPageBanner(int32_t forPage);
    const Layout* titleOf(int32_t forPage) const;
    void turnPage(int32_t to);
    void drawItemsPage();
    void drawCursorBracket();
    void drawTicker(const Layout& layout, float position, int32_t spacing) const;
    void moveGridCursor(const HudInput& input);
    void changedToKeyItems();
    void revealWithExtension(const MapRoom& room, int32_t x, int32_t y);
    void drawMapPage();
    void drawKeyItemsPage();
    void ownUpgradeTreasures();
    int32_t upgradeLevel(int32_t id) const;
    void scrollKeyItems(int32_t n, bool inList);
    const Layout& rowLayout(int32_t id, const std::string& text);

    Player* player;
    ImageRef background;
    FontRef fontNumbers, fontNormal, fontNormal2, fontSmall, fontSmaller, fontSmaller2;
    uint8_t health = 0;
    uint8_t heartCount = 0;
    std::array<ImageRef, 5> heartImages;
    ImageRef heartCap;
    std::array<ImageRef, 12> numberDigits;
    std::array<ImageRef, 12> gemDigits;
    ImageRef gemCounter;
    ImageRef popupWindow;
    std::unique_ptr<Layout> messageFormat = Layout::create();
    uint8_t messageTimer = 0;
    std::shared_ptr<ConversationText> messageText;
    std::string messageBuffer;
    std::string messageFontName;
    ImageRef reticleImage;
    std::array<ImageRef, 2> buttonPromptImages;
    uint8_t subScreenOpen = 0;
    std::string countFormat;
    uint8_t firstUpdateDone = 0;

    ImageRef tickerMask, tickerStrip;
    std::array<ImageRef, 4> pageButtons;
    ImageRef pageBackground;
    ImageRef bannerImage;
    std::array<ImageRef, kLootIconCount> lootIcons;
    ImageRef itemButton, itemButtonPressed;
    std::array<std::unique_ptr<Layout>, 3> titleLayouts;
    std::unique_ptr<Layout> emptyTitle = Layout::create();
    const Layout* bannerTitle = nullptr;
    std::unique_ptr<Layout> itemTickerLayout = Layout::create();
    ImageRef bracketImage;

    ImageRef labMapImage;
    Zentrel::IntrusivePtr<Zentrel::Render::Surface> surface;
    ImageRef markerImage;
    ImageRef keyIcon;
    uint8_t miniMapLoaded = 0;
    uint8_t miniMapReady = 0;
    uint8_t labMapLoaded = 0;
    MapRoom room;
    int32_t roomColumns = 0;
    int32_t roomRows = 0;
    float roomExtentW = 0.0f;
    float roomExtentH = 0.0f;
    int32_t pictureBottomRow = 0;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> sheet;

    std::array<ImageRef, kTreasureIconCount> treasureIcons;
    std::unique_ptr<Layout> tickerLayout = Layout::create();
    ImageRef rowButton, rowButtonPressed;
    ImageRef maskTop, maskBottom;
    std::vector<std::shared_ptr<CachedTreasureText>> nameCache;
};

// Reads a ".raw" map picture (u16 width, u16 height, then width x height
// little-endian 32-bit pixels, rows from the top) into a surface whose row r holds
// file row height - 1 - r; colours only, alpha 255 except 0 for magenta (0xFF00FF).
// A file shorter than its pixels, or a picture with a side of 0, raises
// Zentrel::Exception naming it.
Zentrel::IntrusivePtr<Zentrel::Render::Surface> readMapPicture(const char* name, const uint8_t* data, size_t size);
