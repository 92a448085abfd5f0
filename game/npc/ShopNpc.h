// The shopkeeper (entity type 8): a character whose routine opens a full-screen item
// list over the room (custom action 131). The player moves a cursor through the items
// on sale, reads each one's description, confirms, answers a yes/no question and pays in
// gems: consumables go into the backpack, upgrades become treasures and bits of the save
// slot's upgrade word. While the menu shows, g_shopBusy keeps the pause menu away.
// The texts come from "ShopText.text"; the answers' words from the game's sheets.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/text/TextSheet.h"
#include "game/npc/GenericNpc.h"

#include <array>
#include <cstdint>
#include <memory>

class ShopNpc : public GenericNpc
{
  public:
    static constexpr int kItemCount = 23;
    static constexpr int kVisibleLines = 6;
    static constexpr uint8_t kOpenAction = 131;
    static constexpr uint8_t kCloseInputCooldown = 10;
    static constexpr uint8_t kFirstVoiceCooldown = 10;
    static constexpr uint32_t kSoldOutColour = 0xFFFF00;
    static constexpr uint32_t kSoldOutAlpha = 160;
    static constexpr const char* kSheetName = "ShopText.text";

    enum MenuState : int32_t
    {
        kList = 0,
        kQuestion = 1,
        kThanks = 2,
        kNoMoney = 3,
        kClosing = 4,
    };

    // A row of the item table: what it is called, what it costs at base and what
    // buying it gives (a loot kind once or three times, or a treasure).
    struct Item
    {
        const char* nameKey;
        const char* descriptionKey;
        uint32_t basePrice;
        int32_t lootKind; // 0 for an upgrade
        int32_t lootCount;
        int32_t treasure; // -1 for a consumable
    };
    static const std::array<Item, kItemCount>& items();
    // The price of a level-priced upgrade (shampoo, cream) at the level.
    static uint32_t hairLevelPrice(uint8_t level);

    ShopNpc(Plane* plane, Position position, AutoStart* record);
    ~ShopNpc() override;

    void customAction(uint8_t id) override;
    void customUpdate() override;

    void showMenu();
    void hideMenu();
    void buildRows();
    void refreshUpgradePrices();
    void refreshSoldOut();
    void giveItem(int32_t tableIndex);

    static void registerCreator();

    // The listed row under the cursor.
    int32_t selectedRow() const { return scroll + cursor; }
    bool isRowSoldOut(int32_t row) const;

    // ---- Fields ----
    int32_t rowCount = 0;
    std::array<int32_t, kItemCount> rowTableIndex{};
    std::array<uint32_t, kItemCount> rowPrice{};
    std::array<uint32_t, kItemCount> priceColour{};
    std::array<bool, kItemCount> soldOut{};
    bool menuOpen = false;
    int32_t scroll = 0;
    int32_t cursor = 0;
    bool yesSelected = false;
    bool slideSoundPlayed = false;
    int32_t menuState = kList;
    int32_t previousRow = -1;
    int32_t previousState = kList;
    int32_t upFlash = 0;
    int32_t downFlash = 0;
    uint8_t voiceCooldown = kFirstVoiceCooldown;
    float bobAngle = 0.0f;

    // What the menu shows, when the world has an application to show it: the page
    // arrows, and the alpha of the name and price of a visible line (0 without a screen).
    bool isPageUpShown() const;
    bool isPageDownShown() const;
    uint32_t getLineAlpha(int line) const;

  private:
    // The menu's reaction to the controls; false when it closed.
    bool handleInput(bool& moved);
    void commentOnMove();
    void updateScreen();
    void layOutRow(int32_t row, int32_t tableIndex);
    void layOutPrice(int32_t row);
    void layOutMessage(const char* key, int32_t width, int32_t lineShift);

    struct Screen;
    Zentrel::IntrusivePtr<Zentrel::Text::TextSheet> m_sheet;
    std::unique_ptr<Screen> m_screen;
};
