#include "game/conversation/ShopBusy.h"
#include "game/npc/ShopNpc.h"
#include "game/widgets/Dialog.h"
#include "tests/game/npc/NpcKindsFixture.h"

#include <gtest/gtest.h>

namespace
{

using npc_test::kAdvance;
using npc_test::NpcKindsTest;

// Pad input whose repeat fires on the frame a button goes down, as a first press does.
class ShopPad : public npc_test::PadInput
{
  public:
    uint32_t padRepeated(uint32_t, uint32_t) override { return padPressed(); }
};

class ShopTest : public NpcKindsTest
{
  protected:
    void SetUp() override
    {
        NpcKindsTest::SetUp();
        GameControls::setInputSource(&shopPad);
        const frontend_test::ResourceFiles files(resourceDir.path());
        for (const char* font : {"UiNormal.font", "UiSmall.font", "UiSmall4.font", "UiSmall5.font"})
            files.font(font, 20);
        for (const char* image :
             {"textbox_shop1.image", "textbox_shop2.image", "page_arrow_up.image", "page_arrow_dn.image"})
            files.image(image, 40, 40, 20, 20);
        std::vector<std::pair<std::string, std::string>> rows = {{"Shop_Sold_Out", "Sold out"},
                                                                 {"Shop_Buy_Question", "Buy it?"},
                                                                 {"Shop_Buy_Thanks", "Thanks!"},
                                                                 {"Shop_No_Money", "Not enough gems."},
                                                                 {"Shop_Bulk_Buy", "Three at once."}};
        for (const ShopNpc::Item& item : ShopNpc::items())
            rows.push_back({item.nameKey, item.nameKey}), rows.push_back({item.descriptionKey, "About it."});
        resourceDir.write(ShopNpc::kSheetName, app_test::textSheet(rows));
        writeKindScript(245);
        g_shopBusy = 0;
    }
    void TearDown() override
    {
        GameControls::setInputSource(&input);
        NpcKindsTest::TearDown();
    }

    ShopNpc& openShop()
    {
        auto* shop =
            new ShopNpc(world->getMainPlane(), {30.0f, 2.0f}, &kindRecord(kEntityType_ShopNpc, 30.0f, 245));
        shop->customAction(ShopNpc::kOpenAction);
        return *shop;
    }
    // One menu frame with the buttons going down, then a frame with them released.
    void menuFrame(ShopNpc& shop, uint32_t pressed = 0)
    {
        // A tap sounds once per engine frame; here each menu frame counts as one.
        resetMenuTapSound();
        shopPad.pad = pressed;
        shop.customUpdate();
        shopPad.frame();
        shopPad.pad = 0;
        shopPad.frame();
        // The sounds end at once, so that the slots never fill.
        for (auto& [handle, voice] : audio.voices)
            voice.playing = false;
        Snd::update();
    }
    void buyRow(ShopNpc& shop, int32_t row)
    {
        shop.scroll = std::max(0, std::min(row, shop.rowCount - ShopNpc::kVisibleLines));
        shop.cursor = row - shop.scroll;
        menuFrame(shop, kAdvance);
        ASSERT_EQ(shop.menuState, ShopNpc::kQuestion);
        menuFrame(shop, GameControls::PadLeft);
        menuFrame(shop, kAdvance);
    }
    int32_t rowOf(const ShopNpc& shop, int32_t tableIndex) const
    {
        for (int32_t row = 0; row < shop.rowCount; ++row)
            if (shop.rowTableIndex[size_t(row)] == tableIndex) return row;
        return -1;
    }

    ShopPad shopPad;
};

// 21 rows without the pistol and the scimitar, 23 with both; the down arrow shows while
// the list scrolls on; down on the last row keeps the cursor but still taps.
TEST_F(ShopTest, RowsScrollAndTheLastRowHolds)
{
    struct Case
    {
        bool gear;
        int32_t rows;
    };
    for (const Case c : {Case{false, 21}, Case{true, 23}})
    {
        player->getInventory().setTreasureOwned(kTreasure_Pistol, c.gear, false);
        player->getInventory().setTreasureOwned(kTreasure_Scimitar, c.gear, false);
        ShopNpc& shop = openShop();
        EXPECT_EQ(shop.rowCount, c.rows);
        EXPECT_EQ(shop.rowTableIndex[size_t(c.rows - 1)], ShopNpc::kItemCount - 1);
        for (int32_t move = 1; move < c.rows + 3; ++move)
        {
            const int taps = played("menu_tap_select_item");
            menuFrame(shop, GameControls::PadDown);
            EXPECT_EQ(played("menu_tap_select_item"), taps + 1) << move;
            EXPECT_EQ(shop.selectedRow(), std::min(move, c.rows - 1)) << move;
            // The arrows of the frame's scroll (the flash only darkens them).
            EXPECT_EQ(shop.isPageDownShown(), shop.scroll < shop.rowCount - 6) << move;
            EXPECT_EQ(shop.isPageUpShown(), shop.scroll > 0) << move;
        }
        EXPECT_EQ(shop.cursor, ShopNpc::kVisibleLines - 1);
        EXPECT_EQ(shop.scroll, c.rows - ShopNpc::kVisibleLines);
        shop.kill();
        frame();
    }
}

// The shampoo costs 50, 150 and 300; then it is sold out: price 0, the sold-out text in
// yellow, the line dimmed, and confirming it asks nothing.
TEST_F(ShopTest, ShampooPricesRiseThenSellOut)
{
    SaveData::getCurrentSlot().addGems(999);
    ShopNpc& shop = openShop();
    const int32_t row = rowOf(shop, 16);
    ASSERT_GE(row, 0);
    uint32_t gems = SaveData::getCurrentSlot().getGems();
    for (const uint32_t price : {50u, 150u, 300u})
    {
        EXPECT_EQ(shop.rowPrice[size_t(row)], price);
        buyRow(shop, row);
        EXPECT_EQ(shop.menuState, ShopNpc::kThanks);
        EXPECT_EQ(SaveData::getCurrentSlot().getGems(), gems - price);
        gems -= price;
        menuFrame(shop, kAdvance);
    }
    EXPECT_EQ(SaveData::getCurrentSlot().getHairUpgradeLevel(), 3);
    EXPECT_TRUE(player->getInventory().hasTreasure(kTreasure_HairUpgrade));
    EXPECT_EQ(shop.rowPrice[size_t(row)], 0u);
    EXPECT_TRUE(shop.isRowSoldOut(row));
    EXPECT_EQ(shop.priceColour[size_t(row)], ShopNpc::kSoldOutColour);
    menuFrame(shop);
    EXPECT_EQ(shop.getLineAlpha(row - shop.scroll), ShopNpc::kSoldOutAlpha);
    EXPECT_EQ(shop.getLineAlpha(row == 0 ? 1 : 0), 255u);
    menuFrame(shop, kAdvance);
    EXPECT_EQ(shop.menuState, ShopNpc::kList) << "a sold-out row asks nothing";
}

// The potions by the count held: the single sells until the slot is full, the pack of
// three while three more fit. Buying with exactly the price leaves no gems; one gem less
// is refused and gives nothing.
TEST_F(ShopTest, PotionsSellOutByTheBackpackAndGemsMustSuffice)
{
    InventoryManager& items = player->getInventory();
    const int32_t maximum = items.getLootMaxStack(kLoot_MajorPotion);
    ASSERT_GT(maximum, 2);
    for (int32_t i = 0; i < maximum - 2; ++i)
        items.addLoot(kLoot_MajorPotion, false);
    ShopNpc& shop = openShop();
    EXPECT_FALSE(shop.soldOut[0]);
    EXPECT_TRUE(shop.soldOut[1]);

    SaveData::getCurrentSlot().addGems(9);
    buyRow(shop, 0);
    EXPECT_EQ(shop.menuState, ShopNpc::kNoMoney);
    EXPECT_EQ(played("action_denied"), 1);
    EXPECT_EQ(items.getLootCount(kLoot_MajorPotion), maximum - 2);
    menuFrame(shop, kAdvance);
    SaveData::getCurrentSlot().addGems(1);
    buyRow(shop, 0);
    EXPECT_EQ(shop.menuState, ShopNpc::kThanks);
    EXPECT_EQ(SaveData::getCurrentSlot().getGems(), 0u);
    EXPECT_EQ(items.getLootCount(kLoot_MajorPotion), maximum - 1);
}

// The heroine never comments in the first ten cursor moves; closing clears the busy
// byte, hands the NPC back to its routine and holds her input for 10 frames.
TEST_F(ShopTest, NoCommentEarlyAndClosingReleasesThePause)
{
    ShopNpc& shop = openShop();
    for (int move = 0; move < 10; ++move)
    {
        menuFrame(shop, move % 2 ? GameControls::PadUp : GameControls::PadDown);
        EXPECT_EQ(g_shopBusy, 1);
    }
    EXPECT_EQ(shop.voiceCooldown, 0);
    EXPECT_EQ(played("vo_t_indecisive"), 0);
    int comments = 0;
    for (int move = 0; move < 200 && comments == 0; ++move)
    {
        menuFrame(shop, GameControls::PadDown);
        comments = played("vo_t_indecisive");
    }
    EXPECT_EQ(comments, 1) << "some later move comments";
    EXPECT_EQ(shop.voiceCooldown, 20);

    menuFrame(shop, GameControls::PadB);
    EXPECT_EQ(shop.menuState, ShopNpc::kClosing);
    menuFrame(shop);
    EXPECT_FALSE(shop.menuOpen);
    EXPECT_EQ(g_shopBusy, 0);
    EXPECT_EQ(h->inputCooldown, ShopNpc::kCloseInputCooldown);
}

} // namespace
