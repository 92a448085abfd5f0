/*
 * Runs a shop menu over the game. The item table lists consumables in single and bulk pairs and
 * one-off upgrades. buildRows turns the table into the rows this heroine may see, and prices and
 * sold-out flags are kept from the save slot and the backpack. customAction with kOpenAction opens
 * the menu and rebuilds the rows. After that, each customUpdate shows the panels, runs
 * handleInput's states (list, buy question, thanks or no money, closing) and redraws through
 * updateScreen. rowPrice, priceColour and the layouts are kept by list row, while soldOut is kept
 * by table index and reached through rowTableIndex.
 */
#include "game/npc/ShopNpc.h"

#include "engine/Core/Format.h"
#include "engine/Core/Language.h"
#include "engine/Core/Random.h"
#include "engine/Ui/Nodes.h"
#include "engine/text/Layout.h"
#include "game/app/AppContext.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/conversation/ShopBusy.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/widgets/ConversationText.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/UiResources.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

using Zentrel::Text::Format;

// Item names, prices and the buy question are laid out at kListWidth and descriptions at
// kMessageWidth; the sold-out text tries to fit kSoldOutWidth on one line.
constexpr int32_t kListWidth = 1200;
constexpr int32_t kMessageWidth = 1120;
constexpr int32_t kSoldOutWidth = 200;
constexpr int32_t kMessageLineShift = -8;
constexpr int32_t kSoldOutLineShift = -5;
// Block alignments of a layout: left or right edge at the origin, vertically centred;
// centred both ways; left edge and bottom at the origin.
constexpr uint32_t kLeftMiddle = 1;
constexpr uint32_t kRightMiddle = 2;
constexpr uint32_t kCentred = 0;
constexpr uint32_t kLeftBottom = 1 | 4;
constexpr uint32_t kShopNpcWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
// commentOnMove plays its line only on a random draw above kCommentChance, then stays silent for
// the next kCommentCooldown moves.
constexpr int kCommentChance = 90;
constexpr uint8_t kCommentCooldown = 20;

// List lines are kLineStep apart, going down from kNameY; the cursor arrow uses the same step down
// from kCursorY.
constexpr float kLineStep = 60.0f;
constexpr float kNameX = -608.0f;
constexpr float kNameY = 308.0f;
constexpr float kPriceX = 524.0f;
constexpr float kCursorX = -648.0f;
constexpr float kCursorY = 312.0f;
constexpr float kMessageX = -560.0f;
constexpr float kMessageY = -96.0f;
constexpr float kAnswerY = -188.0f;
constexpr float kYesX = -240.0f;
constexpr float kNoX = 240.0f;
// The yes/no arrow stands 48 units left of the answer it points at.
constexpr float kAnswerArrowGap = 48.0f;
constexpr float kAdvanceX = 480.0f;
constexpr float kAdvanceY = -220.0f;
// The advance arrow bobs up to 8 units around kAdvanceY, and its angle grows 5 degrees a frame, so
// one cycle lasts 72 frames.
constexpr float kBobStep = 5.0f;
constexpr float kBobHeight = 8.0f;

// Hair upgrade (bits 2-3), hair speed (bits 0-1), the pistol (bits 5-6); the single bits
// of the polish, the back dash, the recovery and the kick.
constexpr int kHairUpgradeRow = 16;
// These are indices into the item table, not list rows. buildRows may drop the pistol and scimitar
// entries, so the list rows after them move up.
constexpr int kHairSpeedRow = 17;
constexpr int kPistolRow = 18;
constexpr int kScimitarRow = 19;
// giveItem sets bit kUpgradeBits[index - kScimitarRow] and refreshSoldOut reads the same bit; the
// back dash at table index 20, for example, uses bit 8.
constexpr int kUpgradeBits[] = {4, 8, 9, 10}; // rows 19 to 22

// The consumable pairs: the single row is the even one.
constexpr int32_t kPairKinds[] = {kLoot_MajorPotion, kLoot_EmergencyPotion, kLoot_PirateFlare,
                                  kLoot_PBall,       kLoot_SuperPBall,      kLoot_BubbleShield,
                                  kLoot_AngryFood,   kLoot_SuperAngryFood};

void playMenuSound(const char* name)
{
    Snd::playOnce(name, 15);
}

SaveSlot& shopNpcSlot()
{
    return SaveData::getCurrentSlot();
}

// Clears the format first, so a missing font or text leaves it empty rather than holding the last
// text.
void layOut(Format& format, const char* text, Zentrel::Text::Font* font, int32_t width, uint32_t blockAlign)
{
    format.clear();
    if (font && text) Zentrel::Text::layoutText(text, -1, -1, font, 0, width, 0, blockAlign, format);
}

} // namespace

// The images, fonts, layouts and texts of the menu, under the application's top layer.
struct ShopNpc::Screen
{
    // Places the panels and page arrows, and keeps the answer, page and advance arrows invisible
    // until updateScreen asks for them. Builds one hidden name text and one hidden price text per
    // visible line. Yes and no are laid out only here, since their text never changes.
    Screen(AppContext& app)
        : normalFont(loadFont("UiNormal.font")), smallFont(loadFont("UiSmall.font")),
          upperPanel(root(app), loadUiImage("textbox_shop1.image").get(), Zentrel::Ui::Transform()),
          lowerPanel(root(app), loadUiImage("textbox_shop2.image").get(), Zentrel::Ui::Transform()),
          cursorArrow(root(app), loadUiImage("textbox_arrow.image").get(), Zentrel::Ui::Transform()),
          answerArrow(root(app), loadUiImage("textbox_arrow.image").get(), Zentrel::Ui::Transform()),
          pageUp(root(app), loadUiImage("page_arrow_up.image").get(), Zentrel::Ui::Transform()),
          pageDown(root(app), loadUiImage("page_arrow_dn.image").get(), Zentrel::Ui::Transform()),
          advanceArrow(root(app), loadUiImage("advance_arrow.image").get(), Zentrel::Ui::Transform())
    {
        upperPanel.setPosition(0.0f, 152.0f);
        lowerPanel.setPosition(0.0f, -184.0f);
        pageUp.setPosition(0.0f, 360.0f);
        pageDown.setPosition(0.0f, -40.0f);
        for (Zentrel::Ui::VisibleImage* arrow : {&answerArrow, &pageUp, &pageDown, &advanceArrow})
            arrow->setAlpha(0.0f);
        for (int i = 0; i < kVisibleLines; ++i)
        {
            names[size_t(i)] = makeText(app, kNameX, kNameY - kLineStep * float(i));
            prices[size_t(i)] = makeText(app, kPriceX, kNameY - kLineStep * float(i));
        }
        message = makeText(app, kMessageX, kMessageY);
        layOut(yesLayout, Text::getString("yes"), smallFont.get(), kListWidth, kLeftMiddle);
        layOut(noLayout, Text::getString("no"), smallFont.get(), kListWidth, kLeftMiddle);
        yes = makeText(app, kYesX, kAnswerY);
        no = makeText(app, kNoX, kAnswerY);
        yes->setText(yesLayout, kShopNpcWhite, kYellow);
        no->setText(noLayout, kShopNpcWhite, kYellow);
    }

    static Zentrel::Ui::Visible* root(AppContext& app) { return app.getVisibleObjects()->getRoot(); }
    static std::shared_ptr<ConversationText> makeText(AppContext& app, float x, float y)
    {
        auto text = std::make_shared<ConversationText>(app.getProcesses(), root(app));
        text->setPosition(x, y);
        text->setHidden(true);
        return text;
    }
    std::array<Zentrel::Ui::VisibleImage*, 7> images()
    {
        return {&upperPanel, &lowerPanel, &cursorArrow, &answerArrow, &pageUp, &pageDown, &advanceArrow};
    }
    // Names fill the first kVisibleLines slots and prices the next ones, followed by message, yes
    // and no; hideMenu hides everything in this list.
    std::array<ConversationText*, 2 * kVisibleLines + 3> texts()
    {
        std::array<ConversationText*, 2 * kVisibleLines + 3> all{};
        for (int i = 0; i < kVisibleLines; ++i)
        {
            all[size_t(i)] = names[size_t(i)].get();
            all[size_t(kVisibleLines + i)] = prices[size_t(i)].get();
        }
        all[2 * kVisibleLines] = message.get();
        all[2 * kVisibleLines + 1] = yes.get();
        all[2 * kVisibleLines + 2] = no.get();
        return all;
    }

    Zentrel::Text::FontRef normalFont;
    Zentrel::Text::FontRef smallFont;
    Zentrel::Ui::VisibleImage upperPanel;
    Zentrel::Ui::VisibleImage lowerPanel;
    Zentrel::Ui::VisibleImage cursorArrow;
    Zentrel::Ui::VisibleImage answerArrow;
    Zentrel::Ui::VisibleImage pageUp;
    Zentrel::Ui::VisibleImage pageDown;
    Zentrel::Ui::VisibleImage advanceArrow;
    // Layouts per list row, filled by buildRows and refreshSoldOut; line i of the window draws row
    // scroll + i.
    std::array<Format, kItemCount> nameLayouts;
    std::array<Format, kItemCount> priceLayouts;
    Format messageLayout;
    Format soldOutLayout;
    Format yesLayout;
    Format noLayout;
    std::array<std::shared_ptr<ConversationText>, kVisibleLines> names;
    std::array<std::shared_ptr<ConversationText>, kVisibleLines> prices;
    std::shared_ptr<ConversationText> message;
    std::shared_ptr<ConversationText> yes;
    std::shared_ptr<ConversationText> no;
};

// Columns: name key, description key, base price, loot kind and count, and treasure id, where -1
// tells giveItem the entry is a consumable. Each single sits at an even index with its bulk of
// three at the next odd one, which refreshSoldOut relies on. refreshUpgradePrices replaces the
// base prices of indices 16 to 18.
const std::array<ShopNpc::Item, ShopNpc::kItemCount>& ShopNpc::items()
{
    static const std::array<Item, kItemCount> table = {{
        {"Shop_Potion", "Shop_Potion_Desc", 10, kLoot_MajorPotion, 1, -1},
        {"Shop_Potion_x3", "Shop_Bulk_Buy", 25, kLoot_MajorPotion, 3, -1},
        {"Shop_Auto_Potion", "Shop_Auto_Pot_Desc", 50, kLoot_EmergencyPotion, 1, -1},
        {"Shop_Auto_Potion_x3", "Shop_Bulk_Buy", 120, kLoot_EmergencyPotion, 3, -1},
        {"Shop_Pirate_Flare", "Shop_Pirate_Flare_Desc", 30, kLoot_PirateFlare, 1, -1},
        {"Shop_Pirate_Flare_x3", "Shop_Bulk_Buy", 80, kLoot_PirateFlare, 3, -1},
        {"Shop_Pike_Ball", "Shop_Pike_Ball_Desc", 20, kLoot_PBall, 1, -1},
        {"Shop_Pike_Ball_x3", "Shop_Bulk_Buy", 50, kLoot_PBall, 3, -1},
        {"Shop_Super_Pike_Ball", "Shop_Super_Pike_Ball_Desc", 40, kLoot_SuperPBall, 1, -1},
        {"Shop_Super_Pike_Ball_x3", "Shop_Bulk_Buy", 100, kLoot_SuperPBall, 3, -1},
        {"Shop_Bubble", "Shop_Bubble_Desc", 25, kLoot_BubbleShield, 1, -1},
        {"Shop_Bubble_x3", "Shop_Bulk_Buy", 60, kLoot_BubbleShield, 3, -1},
        {"Shop_Monster_Milk", "Shop_Monster_Milk_Desc", 50, kLoot_AngryFood, 1, -1},
        {"Shop_Monster_Milk_x3", "Shop_Bulk_Buy", 130, kLoot_AngryFood, 3, -1},
        {"Shop_Super_Monster_Milk", "Shop_Super_MM_Desc", 75, kLoot_SuperAngryFood, 1, -1},
        {"Shop_Super_Monster_Milk_x3", "Shop_Bulk_Buy", 200, kLoot_SuperAngryFood, 3, -1},
        {"Shop_Shampoo", "Shop_Hair_Dmg_Desc", 50, 0, 0, kTreasure_HairUpgrade},
        {"Shop_Silky_Cream", "Shop_Hair_Speed_Desc", 50, 0, 0, kTreasure_HairSpeed},
        {"Shop_Pistol_Tune_Up", "Shop_Pistol_Dmg_Desc", 100, 0, 0, kTreasure_PistolUpgrade},
        {"Shop_Scimitar_Polish", "Shop_Scimitar_Dmg_Desc", 200, 0, 0, kTreasure_ScimitarPolish},
        {"Shop_Backdash", "Shop_Backdash_Desc", 100, 0, 0, kTreasure_BackDash},
        {"Shop_Recover", "Shop_Recover_Desc", 150, 0, 0, kTreasure_Recover},
        {"Shop_Power_Kick", "Shop_Kick_Desc", 400, 0, 0, kTreasure_HeavyKick},
    }};
    return table;
}

// Levels 0, 1 and 2 cost 50, 150 and 300; level 3 and above give 0, the level at which
// refreshSoldOut marks the row sold out.
uint32_t ShopNpc::hairLevelPrice(uint8_t level)
{
    constexpr uint32_t kPrices[] = {50, 150, 300, 0};
    return kPrices[level < 3 ? level : 3];
}

// The screen exists only when the World has an application, and every drawing step checks for it.
// The menu starts hidden, which also clears g_shopBusy.
ShopNpc::ShopNpc(Plane* plane, Position position, AutoStart* record) : GenericNpc(plane, position, record, 0)
{
    setEntityType(kEntityType_ShopNpc);
    if (AppContext* app = getWorld()->getApp()) m_screen = std::make_unique<Screen>(*app);
    m_sheet =
        Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load(kSheetName));
    priceColour.fill(kShopNpcWhite);
    buildRows();
    refreshUpgradePrices();
    refreshSoldOut();
    menuOpen = false;
    hideMenu();
    if (m_screen)
    {
        // The sold-out text: one line in the small font, else in the smaller one.
        Format& soldOutText = m_screen->soldOutLayout;
        const char* text = m_sheet->getString("Shop_Sold_Out", Zentrel::Language::getName());
        Zentrel::Text::FontRef font = loadFont("UiSmall4.font");
        layOut(soldOutText, text, font.get(), kSoldOutWidth, kRightMiddle);
        // Laid out again in UiSmall5 only when UiSmall4 wraps to more than one line at width 200;
        // either result is then shifted by -5 and its ink bounds aligned.
        if (soldOutText.getLineCount() > 1)
        {
            font = loadFont("UiSmall5.font");
            layOut(soldOutText, text, font.get(), kSoldOutWidth, kRightMiddle);
        }
        soldOutText.shiftLines(kSoldOutLineShift);
        soldOutText.alignInkBounds(0);
    }
}

// Clears the busy flag even if the NPC is deleted while its menu shows.
ShopNpc::~ShopNpc()
{
    g_shopBusy = 0;
}

void ShopNpc::registerCreator()
{
    registerEntityCreator(kEntityType_ShopNpc,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new ShopNpc(spawn.plane, spawn.position, &spawn.record); });
}

// Maps a list row to its table index; rows outside 0 to rowCount - 1 count as not sold out.
bool ShopNpc::isRowSoldOut(int32_t row) const
{
    if (row < 0 || row >= rowCount) return false;
    const int32_t index = rowTableIndex[size_t(row)];
    return index >= 0 && index < kItemCount && soldOut[size_t(index)];
}

bool ShopNpc::isPageUpShown() const
{
    return m_screen && m_screen->pageUp.getAlpha() == 1.0f;
}

bool ShopNpc::isPageDownShown() const
{
    return m_screen && m_screen->pageDown.getAlpha() == 1.0f;
}

// Gives the line's alpha only when its name and price agree. It gives 0 when they differ, when the
// line index is out of range or when there is no screen.
uint32_t ShopNpc::getLineAlpha(int line) const
{
    if (!m_screen || line < 0 || line >= kVisibleLines) return 0;
    const uint32_t name = m_screen->names[size_t(line)]->getAlpha();
    return name == m_screen->prices[size_t(line)]->getAlpha() ? name : 0;
}

void ShopNpc::layOutRow(int32_t row, int32_t tableIndex)
{
    if (!m_screen) return;
    const Item& item = items()[size_t(tableIndex)];
    layOut(m_screen->nameLayouts[size_t(row)], m_sheet->getString(item.nameKey, Zentrel::Language::getName()),
           m_screen->smallFont.get(), kListWidth, kLeftMiddle);
    layOutPrice(row);
}

// The price is written in decimal and centred; refreshSoldOut may later replace this layout with
// the sold-out text.
void ShopNpc::layOutPrice(int32_t row)
{
    if (!m_screen) return;
    const std::string price = Zentrel::format("%i", int(rowPrice[size_t(row)]));
    layOut(m_screen->priceLayouts[size_t(row)], price.c_str(), m_screen->smallFont.get(), kListWidth,
           kCentred);
}

// Walks the table in order. It skips the pistol tune-up without the pistol and the scimitar polish
// without the scimitar, so rowCount is 21 to 23. Each row gets its base price and a white colour,
// so refreshUpgradePrices and refreshSoldOut must follow.
void ShopNpc::buildRows()
{
    rowCount = 0;
    rowTableIndex.fill(-1);
    soldOut.fill(false);
    const InventoryManager* items = currentInventory();
    for (int32_t index = 0; index < kItemCount; ++index)
    {
        if (index == kPistolRow && !(items && items->hasTreasure(kTreasure_Pistol))) continue;
        if (index == kScimitarRow && !(items && items->hasTreasure(kTreasure_Scimitar))) continue;
        const size_t row = size_t(rowCount);
        priceColour[row] = kShopNpcWhite;
        rowPrice[row] = ShopNpc::items()[size_t(index)].basePrice;
        rowTableIndex[row] = index;
        layOutRow(rowCount, index);
        ++rowCount;
    }
}

// Only the hair upgrade, hair speed and pistol rows change. The pistol costs (level + 2) × 50: 100
// at level 0 and 200 at level 2. Each changed price is laid out again and turned white, so this
// must run before refreshSoldOut, or it would undo the sold-out look.
void ShopNpc::refreshUpgradePrices()
{
    const SaveSlot& s = shopNpcSlot();
    for (int32_t row = 0; row < rowCount; ++row)
    {
        const int32_t index = rowTableIndex[size_t(row)];
        if (index == kHairUpgradeRow)
            rowPrice[size_t(row)] = hairLevelPrice(s.getHairUpgradeLevel());
        else if (index == kHairSpeedRow)
            rowPrice[size_t(row)] = hairLevelPrice(s.getHairSpeedLevel());
        else if (index == kPistolRow)
            rowPrice[size_t(row)] = (uint32_t(s.getPistolUpgradeLevel()) + 2u) * 50u;
        else
            continue;
        layOutPrice(row);
        priceColour[size_t(row)] = kShopNpcWhite;
    }
}

// A single is sold out at a full stack, and its bulk of three once the count reaches max - 2. With
// a max of 9, a count of 7 closes the bulk, since 7 + 3 passes 9, while the single stays open
// until 9. Without a backpack, count and max are both 0, so every consumable shows as sold out.
// Upgrades close at level 3 or when their ShopUpgrades bit is set.
void ShopNpc::refreshSoldOut()
{
    const InventoryManager* items = currentInventory();
    for (size_t pair = 0; pair < std::size(kPairKinds); ++pair)
    {
        const int32_t kind = kPairKinds[pair];
        const int32_t count = items ? items->getLootCount(kind) : 0;
        const int32_t maximum = items ? items->getLootMaxStack(kind) : 0;
        soldOut[2 * pair] = count >= maximum;
        soldOut[2 * pair + 1] = count >= maximum - 2;
    }
    const SaveSlot& s = shopNpcSlot();
    const uint16_t word = s.u16(SaveSlot::ShopUpgrades);
    soldOut[kHairUpgradeRow] = s.getHairUpgradeLevel() >= 3;
    soldOut[kHairSpeedRow] = s.getHairSpeedLevel() >= 3;
    soldOut[kPistolRow] = s.getPistolUpgradeLevel() >= 3;
    for (int i = 0; i < 4; ++i)
        soldOut[size_t(kScimitarRow + i)] = ((word >> kUpgradeBits[i]) & 1u) != 0;
    // Each sold-out row gets the shared sold-out text in place of its price, drawn in
    // kSoldOutColour.
    for (int32_t row = 0; row < rowCount; ++row)
    {
        if (!isRowSoldOut(row)) continue;
        if (m_screen) m_screen->priceLayouts[size_t(row)].assign(m_screen->soldOutLayout);
        priceColour[size_t(row)] = kSoldOutColour;
    }
}

// Consumables add lootCount items one by one. Upgrades mark the treasure owned and raise the
// matching save-slot level, or set the item's bit in ShopUpgrades for indices 19 to 22. The
// heroine then refreshes her upgrades, and prices and sold-out marks are worked out again, in that
// order.
void ShopNpc::giveItem(int32_t tableIndex)
{
    if (tableIndex < 0 || tableIndex >= kItemCount) return;
    const Item& item = items()[size_t(tableIndex)];
    InventoryManager* backpack = currentInventory();
    if (item.treasure < 0)
    {
        for (int i = 0; backpack && i < item.lootCount; ++i)
            backpack->addLoot(item.lootKind, false);
    }
    else
    {
        if (backpack) backpack->setTreasureOwned(item.treasure, true, false);
        SaveSlot& s = shopNpcSlot();
        if (tableIndex == kHairUpgradeRow)
            s.incHairUpgradeLevel();
        else if (tableIndex == kHairSpeedRow)
            s.incHairSpeedLevel();
        else if (tableIndex == kPistolRow)
            s.incPistolUpgradeLevel();
        else
            s.setU16(SaveSlot::ShopUpgrades, uint16_t(s.u16(SaveSlot::ShopUpgrades) |
                                                      (1u << kUpgradeBits[tableIndex - kScimitarRow])));
    }
    if (Tavessa* heroine = getWorld()->getPlayer()) heroine->refreshUpgrades();
    refreshUpgradePrices();
    refreshSoldOut();
}

// Only kOpenAction opens the menu. The cursor and scroll go to the top, and previousRow -1 forces
// the first description to be laid out. Rows, prices and sold-out marks are rebuilt from the
// current save in the order they need.
void ShopNpc::customAction(uint8_t id)
{
    if (id != kOpenAction) return;
    scroll = 0;
    cursor = 0;
    menuState = kList;
    previousRow = -1;
    previousState = kList;
    menuOpen = true;
    buildRows();
    refreshUpgradePrices();
    refreshSoldOut();
}

// Runs every open frame and sets every image back to full alpha before updateScreen hides what the
// state does not use. The slide sound plays once per opening, since only hideMenu clears
// slideSoundPlayed.
void ShopNpc::showMenu()
{
    g_shopBusy = 1;
    if (!m_screen) return;
    for (Zentrel::Ui::VisibleImage* image : m_screen->images())
        image->setAlpha(1.0f);
    for (int i = 0; i < kVisibleLines; ++i)
    {
        m_screen->names[size_t(i)]->setHidden(false);
        m_screen->prices[size_t(i)]->setHidden(false);
    }
    if (!slideSoundPlayed)
    {
        playMenuSound("menu_text_box_slides_up_02");
        slideSoundPlayed = true;
    }
    m_screen->message->setHidden(false);
    m_screen->yes->setHidden(false);
    m_screen->no->setHidden(false);
}

void ShopNpc::hideMenu()
{
    g_shopBusy = 0;
    slideSoundPlayed = false;
    if (!m_screen) return;
    for (Zentrel::Ui::VisibleImage* image : m_screen->images())
        image->setAlpha(0.0f);
    for (ConversationText* text : m_screen->texts())
        text->setHidden(true);
}

// Only one direction counts per frame, in the order down, up, left, right. Returns false only on
// the closing frame, after the menu is hidden and the custom action is ended, so customUpdate
// draws nothing more.
bool ShopNpc::handleInput(bool& moved)
{
    const bool down = GameControls::isDownRepeated();
    const bool up = !down && GameControls::isUpRepeated();
    const bool left = !down && !up && GameControls::isLeftRepeated();
    const bool right = !down && !up && !left && GameControls::isRightRepeated();
    switch (menuState)
    {
    case kList:
        if (down)
        {
            ++cursor;
            downFlash = 5;
            // Moving past the last visible line scrolls instead and keeps the cursor on that line.
            // scroll is capped at rowCount - kVisibleLines: a press at the end takes it to the cap
            // plus one, and the cap sets it back.
            if (cursor >= kVisibleLines)
            {
                ++scroll;
                cursor = kVisibleLines - 1;
                if (scroll >= rowCount - (kVisibleLines - 1)) scroll = rowCount - kVisibleLines;
            }
        }
        else if (up)
        {
            --cursor;
            upFlash = 5;
            if (cursor < 0)
            {
                cursor = 0;
                if (--scroll < 0) scroll = 0;
            }
        }
        if (up || down)
        {
            playMenuTapSound();
            moved = true;
        }
        // A sold-out row cannot be chosen, and the question opens with No selected.
        if (GameControls::isConfirmPressed() && !isRowSoldOut(selectedRow()))
        {
            yesSelected = false;
            menuState = kQuestion;
        }
        else if (GameControls::isMenuBackPressed())
            menuState = kClosing;
        break;
    case kQuestion:
        if (left)
        {
            if (!yesSelected) playMenuTapSound();
            yesSelected = true;
        }
        else if (right)
        {
            if (yesSelected) playMenuTapSound();
            yesSelected = false;
        }
        if (GameControls::isConfirmPressed())
        {
            if (!yesSelected)
            {
                playMenuSound("interface_pause_01");
                menuState = kList;
            }
            else if (shopNpcSlot().getGems() >= rowPrice[size_t(selectedRow())])
            {
                playMenuSound("pickup_gem_large_2");
                shopNpcSlot().spendGems(rowPrice[size_t(selectedRow())]);
                giveItem(rowTableIndex[size_t(selectedRow())]);
                menuState = kThanks;
            }
            else
            {
                playMenuSound("action_denied");
                menuState = kNoMoney;
            }
        }
        else if (GameControls::isMenuBackPressed())
        {
            playMenuSound("interface_pause_01");
            menuState = kList;
        }
        break;
    case kThanks:
    case kNoMoney:
        if (GameControls::isConfirmPressed())
            menuState = kList;
        else if (GameControls::isMenuBackPressed())
            menuState = kClosing;
        break;
    // The kClosing state, reached on the frame after the list or a message set it.
    default:
        playMenuSound("interface_pause_01");
        menuOpen = false;
        hideMenu();
        endCustomAction();
        if (Tavessa* heroine = getWorld()->getPlayer()) heroine->inputCooldown = kCloseInputCooldown;
        return false;
    }
    return true;
}

// Called only on frames the cursor moved. While the cooldown runs, each move counts it down.
// Otherwise a draw of at most 90 plays nothing, and a higher draw stops the heroine's voice, plays
// the line and starts the 20-move cooldown.
void ShopNpc::commentOnMove()
{
    if (voiceCooldown != 0)
    {
        --voiceCooldown;
        return;
    }
    if (Zentrel::randomIntRange(0, 100) <= kCommentChance) return;
    voiceCooldown = kCommentCooldown;
    if (Tavessa* heroine = getWorld()->getPlayer()) heroine->stopVoice();
    Snd::playOnce("vo_t_indecisive", 20);
}

// Laid out bottom-left at the given width, then shifted by lineShift when that is nonzero.
void ShopNpc::layOutMessage(const char* key, int32_t width, int32_t lineShift)
{
    if (!m_screen) return;
    Format& message = m_screen->messageLayout;
    layOut(message, m_sheet->getString(key, Zentrel::Language::getName()), m_screen->smallFont.get(), width,
           kLeftBottom);
    if (lineShift != 0) message.shiftLines(lineShift);
    m_screen->message->setText(message, kShopNpcWhite, kYellow);
}

// Needs m_screen, which customUpdate checks first. Line i shows row scroll + i; lines past
// rowCount are hidden, and sold-out rows are drawn at kSoldOutAlpha.
void ShopNpc::updateScreen()
{
    Screen& screen = *m_screen;
    for (int i = 0; i < kVisibleLines; ++i)
    {
        const int32_t row = scroll + i;
        ConversationText& name = *screen.names[size_t(i)];
        ConversationText& price = *screen.prices[size_t(i)];
        if (row < 0 || row >= rowCount)
        {
            name.setHidden(true);
            price.setHidden(true);
            continue;
        }
        name.setText(screen.nameLayouts[size_t(row)], kShopNpcWhite, kYellow);
        price.setText(screen.priceLayouts[size_t(row)], priceColour[size_t(row)], kYellow);
        name.revealAll();
        price.revealAll();
        const uint32_t alpha = isRowSoldOut(row) ? kSoldOutAlpha : 255;
        name.setAlpha(alpha);
        price.setAlpha(alpha);
    }
    // The page arrows show when rows lie above or below the window. A move turns the matching
    // arrow black for the 5 frames that handleInput put in upFlash or downFlash.
    screen.pageUp.setAlpha(scroll > 0 ? 1.0f : 0.0f);
    screen.pageDown.setAlpha(scroll < rowCount - kVisibleLines ? 1.0f : 0.0f);
    screen.pageUp.setColour(kShopNpcWhite);
    screen.pageDown.setColour(kShopNpcWhite);
    if (upFlash != 0)
    {
        screen.pageUp.setColour(0x000000);
        --upFlash;
    }
    if (downFlash != 0)
    {
        screen.pageDown.setColour(0x000000);
        --downFlash;
    }
    screen.cursorArrow.setPosition(kCursorX, kCursorY - kLineStep * float(cursor));
    screen.advanceArrow.setAlpha(0.0f);
    bobAngle += kBobStep;
    if (bobAngle >= 360.0f) bobAngle -= 360.0f;
    screen.advanceArrow.setPosition(kAdvanceX,
                                    kAdvanceY + kBobHeight * std::sin(bobAngle * 3.14159265f / 180.0f));
    // Yes, no and the answer arrow appear only in the question state, with the arrow standing
    // kAnswerArrowGap left of the chosen answer.
    if (menuState != kQuestion)
    {
        screen.yes->setHidden(true);
        screen.no->setHidden(true);
        screen.answerArrow.setAlpha(0.0f);
    }
    const int32_t row = selectedRow();
    switch (menuState)
    {
    // A description is laid out again only when the row or the state differs from what
    // customUpdate stored on the last frame.
    case kList:
        if ((previousState != kList || row != previousRow) && row >= 0 && row < rowCount)
            layOutMessage(items()[size_t(rowTableIndex[size_t(row)])].descriptionKey, kMessageWidth,
                          kMessageLineShift);
        break;
    case kQuestion:
        if (previousState != kQuestion) layOutMessage("Shop_Buy_Question", kListWidth, 0);
        screen.yes->setHidden(false);
        screen.no->setHidden(false);
        screen.yes->revealAll();
        screen.no->revealAll();
        screen.answerArrow.setAlpha(1.0f);
        screen.answerArrow.setPosition((yesSelected ? kYesX : kNoX) - kAnswerArrowGap, kAnswerY);
        break;
    // Thanks and no money hide the list's arrows and show the bobbing advance arrow; their message
    // is laid out once, on entering the state.
    default:
        screen.cursorArrow.setAlpha(0.0f);
        screen.pageUp.setAlpha(0.0f);
        screen.pageDown.setAlpha(0.0f);
        screen.advanceArrow.setAlpha(1.0f);
        if (previousState != menuState)
            layOutMessage(menuState == kThanks ? "Shop_Buy_Thanks" : "Shop_No_Money", kListWidth, 0);
        break;
    }
}

// previousState and previousRow are stored after drawing, so updateScreen compares against the
// last frame. On the closing frame handleInput returns false, and they keep their old values.
void ShopNpc::customUpdate()
{
    if (!menuOpen)
    {
        hideMenu();
        return;
    }
    showMenu();
    bool moved = false;
    if (!handleInput(moved)) return;
    if (moved) commentOnMove();
    if (m_screen) updateScreen();
    previousState = menuState;
    previousRow = selectedRow();
}
