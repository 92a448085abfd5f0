// The bosses' hall played in the real room loop with the island's own files: its
// shopkeeper gives a new file 500 gems at each of her first two talks and sells the
// whip's hair upgrades, so that with the pad alone she leaves the hall with both at their
// top level: the whip then strikes for 8 and a new lash may start every 10 ticks.
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/ControllerButton.h"
#include "game/npc/ShopNpc.h"
#include "game/player/TavessaIds.h"
#include "tests/game/session/ArenaRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The item table's rows of the two hair upgrades.
constexpr int32_t kShampooRow = 16;
constexpr int32_t kSilkyCreamRow = 17;

using HallShopRoomTest = session_test::BossesHallTest;

// The listed row that shows a table row, or -1.
int32_t hallShopListedRow(const ShopNpc& shop, int32_t tableIndex)
{
    for (int32_t row = 0; row < shop.rowCount; ++row)
        if (shop.rowTableIndex[size_t(row)] == tableIndex)
            return row;
    return -1;
}

// The pad's press in the shop's list that buys the next level of the hair upgrades,
// Shampoo first: down or up to its row, confirm, yes; back once both are at the top, when
// she cannot pay or when she is to leave. The price of a level bought is noted.
uint32_t padToBuyAHairLevel(const ShopNpc& shop, const SaveSlot& slot, bool leave, std::vector<uint32_t>& paid)
{
    const int32_t row = hallShopListedRow(shop, slot.getHairUpgradeLevel() < 3 ? kShampooRow : kSilkyCreamRow);
    const bool bought = slot.getHairUpgradeLevel() == 3 && slot.getHairSpeedLevel() == 3;
    if (row < 0)
        return GameControls::PadB;
    switch (shop.menuState)
    {
    case ShopNpc::kList:
        if (leave || bought || shop.rowPrice[size_t(row)] > slot.getGems())
            return GameControls::PadB;
        if (shop.selectedRow() != row)
            return shop.selectedRow() < row ? GameControls::PadDown : GameControls::PadUp;
        return GameControls::PadA;
    case ShopNpc::kQuestion:
        if (!shop.yesSelected)
            return GameControls::PadLeft;
        paid.push_back(shop.rowPrice[size_t(row)]);
        return GameControls::PadA;
    default:
        return GameControls::PadA;
    }
}

} // namespace

TEST_F(HallShopRoomTest, TwoTalksWithTheShopkeeperBuyTheWhipsTopLevelsWhichStrikeForEightEveryTenTicks)
{
    enum Phase
    {
        kWait,  // until the room shows and the shopkeeper stands
        kTalk,  // interact beside it, its lines advanced, until the list shows
        kMenu,  // the list: down to an upgrade she can pay, buy it; back when she cannot
        kWhip,  // both upgrades bought: the whip button pressed on and on
        kDone,
    };
    Phase phase = kWait;
    int phaseFrame = 0;
    int talks = 0;
    std::vector<std::string> keys;
    std::vector<uint32_t> gemsAtMenu;
    std::vector<uint32_t> paid;
    uint32_t gemsBefore = 0;
    std::vector<int> lashStarts;
    std::vector<int32_t> lashDamage;
    int32_t lastAttackId = -1;
    maxWorldUpdates = 3100;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        if (!talk)
            return;
        input.pad = 0;
        auto* shop = dynamic_cast<ShopNpc*>(NPC::findNpc(world, sample_data::kHallShopNpc));
        SaveSlot& slot = SaveData::getCurrentSlot();
        const bool standing = heroine.getState() == kTavessaState_Idle && heroine.isOnGround();
        const bool bought = slot.getHairUpgradeLevel() == 3 && slot.getHairSpeedLevel() == 3;
        if (frame > 3000)
            world.creditsRequested = 1;
        switch (phase)
        {
        case kWait:
            if (shop && Transition::isFullyVisible() && standing)
            {
                gemsBefore = slot.getGems();
                phase = kTalk;
            }
            break;
        case kTalk:
            if (shop->menuOpen)
            {
                ++talks;
                gemsAtMenu.push_back(slot.getGems());
                phase = kMenu;
            }
            else if (talk->isRunning())
                advanceTalk(world, keys, frame);
            else if (const uint32_t toward =
                         session_test::padToward(heroine.getPosition().x, shop->getPosition().x - 0.6f, 0.3f))
                input.pad = toward;
            else if (frame % 4 == 0 && world.cutsceneCount == 0 && shop->getNpcState() == NPC::kStateIdle)
                input.pad = GameControls::PadB;
            break;
        case kMenu:
        {
            if (!shop->menuOpen)
            {
                phase = bought ? kWhip : kTalk;
                phaseFrame = frame;
                break;
            }
            // One press every other frame, so that each is a fresh one.
            if (frame % 2 != 0)
                break;
            input.pad = padToBuyAHairLevel(*shop, slot, false, paid);
            break;
        }
        case kWhip:
        {
            if (frame > phaseFrame + 120)
            {
                phase = kDone;
                world.creditsRequested = 1;
                break;
            }
            input.pad = frame % 2 == 0 ? uint32_t(GameControls::PadX) : 0u;
            const bool whipping = heroine.getState() == kTavessaState_Whip;
            HitInfo hit;
            heroine.getAttack(hit, nullptr);
            // A lash's attack is set a frame after she enters the whip.
            if (whipping && hit.damage != 0 && hit.attackId != lastAttackId)
            {
                lastAttackId = hit.attackId;
                lashStarts.push_back(frame);
                lashDamage.push_back(hit.damage);
            }
            break;
        }
        case kDone:
            break;
        }
    };
    playFromTheHub();

    ASSERT_EQ(phase, kDone);
    EXPECT_EQ(gemsBefore, 0u) << "a new file walks in without gems";
    // Both gifts say the same line (a key is noted when it changes).
    EXPECT_EQ(keys, (std::vector<std::string>{"hallShopGift"}));
    EXPECT_EQ(talks, 2);
    EXPECT_EQ(gemsAtMenu, (std::vector<uint32_t>{500, 500}));
    EXPECT_EQ(paid, (std::vector<uint32_t>{50, 150, 300, 50, 150, 300}));
    EXPECT_EQ(SaveData::getCurrentSlot().getGems(), 0u);
    EXPECT_EQ(SaveData::getCurrentSlot().getHairUpgradeLevel(), 3);
    EXPECT_EQ(SaveData::getCurrentSlot().getHairSpeedLevel(), 3);
    ASSERT_GE(lashStarts.size(), 4u);
    EXPECT_TRUE(std::all_of(lashDamage.begin(), lashDamage.end(), [](int32_t d) { return d == 8; }));
    int shortest = 1000;
    for (size_t i = 1; i < lashStarts.size(); ++i)
        shortest = std::min(shortest, lashStarts[i] - lashStarts[i - 1]);
    EXPECT_EQ(shortest, 10) << "a new lash starts 10 ticks after the last";
}

TEST_F(HallShopRoomTest, TalkingAgainBeforeBuyingBeginsWhereTheFirstTalkDidAndTheGiftsStillBuyEveryLevel)
{
    // She walks up to the shopkeeper until its prompt shows and talks there; she closes
    // the first list without buying and talks again from where she stands, buys what
    // the gems pay for, and talks a third time. Her wallet holds 999: two gifts of 500
    // taken before buying would leave the last level short.
    enum Phase
    {
        kApproach, // Right until the prompt shows
        kTalk,     // interact where she stands, its lines advanced, until the list shows
        kMenu,     // the list: buy an upgrade she can pay, back when she cannot
        kDone,
    };
    Phase phase = kApproach;
    int talks = 0;
    std::vector<std::string> keys;
    std::vector<float> talkedAt;
    std::vector<uint32_t> gemsAtMenu;
    std::vector<uint32_t> paid;
    maxWorldUpdates = 2500;
    script = [&](World& world, int frame)
    {
        Tavessa& heroine = heroineOf(world);
        ConversationManager* talk = world.conversationManager;
        auto* shop = dynamic_cast<ShopNpc*>(NPC::findNpc(world, sample_data::kHallShopNpc));
        if (!talk || !shop)
            return;
        input.pad = 0;
        SaveSlot& slot = SaveData::getCurrentSlot();
        const bool bought = slot.getHairUpgradeLevel() == 3 && slot.getHairSpeedLevel() == 3;
        if (frame > 2400)
            world.creditsRequested = 1;
        switch (phase)
        {
        case kApproach:
            if (!Transition::isFullyVisible())
                break;
            if (shop->getPrompt() && shop->getPrompt()->getAlpha() > 0.0f)
                phase = kTalk;
            else
                input.pad = GameControls::PadRight;
            break;
        case kTalk:
            if (shop->menuOpen)
            {
                ++talks;
                talkedAt.push_back(heroine.getPosition().x);
                gemsAtMenu.push_back(slot.getGems());
                phase = kMenu;
            }
            else if (talk->isRunning())
                advanceTalk(world, keys, frame);
            else if (frame % 4 == 0 && world.cutsceneCount == 0 && shop->getNpcState() == NPC::kStateIdle)
                input.pad = GameControls::PadB;
            break;
        case kMenu:
        {
            if (!shop->menuOpen)
            {
                phase = bought ? kDone : kTalk;
                if (bought)
                    world.creditsRequested = 1;
                break;
            }
            if (frame % 2 != 0)
                break;
            input.pad = padToBuyAHairLevel(*shop, slot, talks == 1, paid);
            break;
        }
        case kDone:
            break;
        }
    };
    playFromTheHub();

    ASSERT_EQ(phase, kDone) << talks << " talks";
    EXPECT_EQ(talks, 3);
    ASSERT_EQ(talkedAt.size(), 3u);
    EXPECT_EQ(talkedAt[1], talkedAt[0]) << "the second talk begins where she stood for the first";
    EXPECT_EQ(talkedAt[2], talkedAt[0]);
    // The second talk, before any purchase, gives nothing; the third gives the rest.
    EXPECT_EQ(gemsAtMenu, (std::vector<uint32_t>{500, 500, 500}));
    EXPECT_EQ(keys, (std::vector<std::string>{"hallShopGift", "shopHello", "hallShopGift"}));
    EXPECT_EQ(paid, (std::vector<uint32_t>{50, 150, 300, 50, 150, 300}));
    EXPECT_EQ(SaveData::getCurrentSlot().getGems(), 0u);
}
