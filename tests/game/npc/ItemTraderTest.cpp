// The item trader: armed by a trade branch while the talk runs, it swaps the items of
// its table row once the talk has finished, and disarms on any other branch.
#include "game/npc/ItemTraderNpc.h"
#include "tests/game/npc/NpcKindsFixture.h"

#include <gtest/gtest.h>

namespace
{

using npc_test::NpcKindsTest;

constexpr int32_t kTraderGear = 11;

class ItemTraderTest : public NpcKindsTest
{
  protected:
    ItemTraderNpc& placeTrader()
    {
        writeKindScript(251);
        return *new ItemTraderNpc(world->getMainPlane(), {30.0f, 2.0f},
                                  &kindRecord(kEntityType_ItemTraderNpc, 30.0f, 251));
    }
    InventoryManager& items() { return player->getInventory(); }
    int slotsOf(int32_t kind)
    {
        int n = 0;
        for (int slot = 0; slot < SaveSlot::kBackpackSlots; ++slot)
            n += items().getBackpackItem(slot) == kind ? 1 : 0;
        return n;
    }
    // Three slots of gear, and the trader armed by the talk's trade branch.
    ItemTraderNpc& armedTrader()
    {
        for (int slot = 0; slot < SaveSlot::kBackpackSlots; ++slot)
            items().putInBackpack(slot, slot < 3 ? kTraderGear : 0);
        ItemTraderNpc& trader = placeTrader();
        show("treeTrunksPieYes");
        frame();
        EXPECT_EQ(trader.tradeArmed, 1);
        return trader;
    }
    // The talk shows the key for a frame of the world, then runs to its end.
    void talk(const char* key)
    {
        show(key);
        frame();
        talkToTheEnd();
    }
};

} // namespace

// A trade branch empties three slots of gear (the gear given back has no fixed slot
// of its own, and the backpack's loot takes none); with no gear in the backpack the
// trade still runs and disarms; another branch trades nothing.
TEST_F(ItemTraderTest, TradesByBranch)
{
    struct Case
    {
        const char* key;
        int gearSlots;
        int gearAfter;
    };
    for (const Case& c : {Case{"treeTrunksPieYes", 4, 1}, Case{"chooseGooseTradeYes", 0, 0},
                          Case{"saveYes", 4, 4}})
    {
        for (int slot = 0; slot < SaveSlot::kBackpackSlots; ++slot)
            items().putInBackpack(slot, slot < c.gearSlots ? kTraderGear : 0);
        ItemTraderNpc& trader = placeTrader();
        EXPECT_EQ(trader.getEntityType(), kEntityType_GenericNpc);
        talk(c.key);
        EXPECT_EQ(trader.tradeArmed, std::string(c.key) != "saveYes" ? 1 : 0) << c.key;
        frame();
        EXPECT_EQ(trader.tradeArmed, 0) << c.key;
        EXPECT_EQ(slotsOf(kTraderGear), c.gearAfter) << c.key;
        manager->clear(false);
        trader.kill();
        frame();
    }
}

// Armed by a trade branch that the talk leaves for another one, the trader trades
// nothing when it finishes and disarms.
TEST_F(ItemTraderTest, ABranchNotInTheTableDisarms)
{
    ItemTraderNpc& trader = armedTrader();
    talk("saveNo");
    frame();
    EXPECT_EQ(trader.tradeArmed, 0);
    EXPECT_EQ(slotsOf(kTraderGear), 3);
}

// The trader's own talk is cleared by its NPC as soon as it has finished, before the
// trader's step in that frame: the trade branch it showed last still trades.
TEST_F(ItemTraderTest, ATradeBranchClearedByItsNpcStillTrades)
{
    ItemTraderNpc& trader = armedTrader();
    manager->clear(false);
    frame();
    EXPECT_EQ(trader.tradeArmed, 0);
    EXPECT_EQ(slotsOf(kTraderGear), 0);
}
