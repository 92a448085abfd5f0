// The heroine of a room and the player part that leads her, as the switches and doors
// reach them: either may be missing (a room built without a heroine, a heroine made
// without a player part), and then whatever needs it is skipped.
#pragma once

#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

// The room's heroine, or null.
inline Tavessa* roomHeroine(const World& world)
{
    return world.getPlayer();
}

// The player part of the room's heroine, or null.
inline Player* roomPlayer(const World& world)
{
    Tavessa* heroine = world.getPlayer();
    return heroine ? heroine->getOwner() : nullptr;
}

// A strike a switch refuses, showing no impact effect: one made during the heroine's
// charged run or down-thrust, or by the pike-ball power-up.
inline bool switchRefusesStrike(const World& world, const HitInfo& hit)
{
    const Tavessa* heroine = roomHeroine(world);
    return (heroine && (heroine->isInChargedRun() || heroine->isDownThrusting())) ||
           hit.attackerType == kEntityType_PBallPowerUp;
}
