/*
 * Lets an NPC hand over items after one of its trade conversations. Once per world frame,
 * tradeStep checks the running conversation. While the current key matches a row of kTrades, it
 * remembers that row and arms itself. When a later frame finds no conversation running, an armed
 * trader takes the row's items from the backpack, adds the given items as loot, then disarms.
 */
#include "game/npc/ItemTraderNpc.h"

#include "game/conversation/ConversationManager.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cstring>

namespace
{

constexpr int32_t kGingerGear = 11;

} // namespace

// Each row is a conversation key, then the kind and count taken, then the kind and count given.
// Both rows take three of one kind and give one back.
const ItemTraderNpc::Trade ItemTraderNpc::kTrades[2] = {
    {"treeTrunksPieYes", kGingerGear, 3, kGingerGear, 1},
    {"chooseGooseTradeYes", kGingerGear, 3, kGingerGear, 1},
};

ItemTraderNpc::ItemTraderNpc(Plane* plane, Position position, AutoStart* record)
    : GenericNpc(plane, position, record, 0),
      tradeNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ItemTraderNpc::tradeStep>(this))
{
}

ItemTraderNpc::~ItemTraderNpc()
{
    tradeNode.assign(nullptr, {});
}

void ItemTraderNpc::registerCreator()
{
    registerEntityCreator(kEntityType_ItemTraderNpc,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new ItemTraderNpc(spawn.plane, spawn.position, &spawn.record); });
}

void ItemTraderNpc::tradeStep()
{
    ConversationManager* talk = getWorld()->conversationManager;
    if (!talk) return;
    if (talk->isRunning())
    {
        const char* key = talk->getConversationKey();
        endingTrade = nullptr;
        for (const Trade& trade : kTrades)
            if (std::strcmp(key, trade.key) == 0) endingTrade = &trade;
        if (endingTrade) tradeArmed = 1;
        return;
    }
    // The talk is over, finished or already cleared: it ended on the key it showed last.
    if (!tradeArmed) return;
    const Trade* found = endingTrade;
    endingTrade = nullptr;
    InventoryManager* items = currentInventory();
    // An armed trader with no remembered row, or with no inventory, trades nothing and only
    // disarms.
    if (found && items)
    {
        // Each unit taken empties the first slot holding that kind. If too few slots match, the
        // rest are skipped, and the given items are still added.
        for (int32_t n = 0; n < found->countTaken; ++n)
            for (int slot = 0; slot < InventoryManager::kSlotCount; ++slot)
                if (items->getBackpackItem(slot) == found->kindTaken)
                {
                    items->putInBackpack(slot, 0);
                    break;
                }
        for (int32_t n = 0; n < found->countGiven; ++n)
            items->addLoot(found->kindGiven, true);
    }
    tradeArmed = 0;
}
