// A character that swaps backpack items once one of its trade conversations has
// ended: it arms itself while the conversation shows a trade branch and, when the
// talk is over, takes the kind asked for and gives the kind offered. It keeps the
// generic NPC's entity type; the factory makes it from records of its own type.
#pragma once

#include "engine/Core/Process.h"
#include "game/npc/GenericNpc.h"

#include <cstdint>

class ItemTraderNpc : public GenericNpc
{
  public:
    struct Trade
    {
        const char* key;
        int32_t kindTaken;
        int32_t countTaken;
        int32_t kindGiven;
        int32_t countGiven;
    };
    static const Trade kTrades[2];

    ItemTraderNpc(Plane* plane, Position position, AutoStart* record);
    ~ItemTraderNpc() override;

    // Once per World frame: arms on a trade branch, trades when the talk is over.
    void tradeStep();

    static void registerCreator();

    uint8_t tradeArmed = 0;
    // The row whose key the running talk showed last (the last row of that key), or
    // none: what the talk ends on, also when the NPC whose talk it was has cleared the
    // finished talk earlier in the frame.
    const Trade* endingTrade = nullptr;

  private:
    Zentrel::Process::Node tradeNode;
};
