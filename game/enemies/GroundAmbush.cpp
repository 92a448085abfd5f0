/*
 * Implements the state cycle shared by ground-hiding enemies, working on the enemy and a hide
 * timer that the caller owns. enter applies a newly set state, choosing its anim, the hit list
 * membership and the hide wait; step makes the per-tick transitions from the heroine's distance
 * and offset. Callers invoke enter from InitState and step from their tick.
 */
#include "game/enemies/GroundAmbush.h"

#include <cmath>

namespace ground_ambush
{

void enter(Enemy& enemy, uint16_t& hideTimer)
{
    int32_t anim = -1;
    // Every state shows the enemy as hittable except sinking and hidden.
    bool hittable = true;
    switch (enemy.getState())
    {
    case kStateUp: anim = kAnimUp; break;
    case kStateSlapUp: anim = kAnimSlapUp; break;
    case kStateSlapRight: anim = kAnimSlapRight; break;
    case kStateSlapLeft: anim = kAnimSlapLeft; break;
    case kStateRise: anim = kAnimRise; break;
    case kStateSink:
        anim = kAnimSink;
        hittable = false;
        break;
    case kStateHidden:
        anim = kAnimHidden;
        hittable = false;
        hideTimer = kHideTicks;
        break;
    // An unknown state leaves the anim and the hit list unchanged.
    default: return;
    }
    enemy.getAnimSequencer().requestState(anim, 0);
    if (hittable)
        enemy.addToHitList();
    else
        enemy.removeFromHitList();
}

void step(Enemy& enemy, uint16_t& hideTimer)
{
    const Creature* heroine = enemy.getHeroine();
    // Without a heroine nothing changes, and the hide timer does not count down.
    if (!heroine)
        return;
    const Enemy::Position h = heroine->getPosition();
    const Enemy::Position p = enemy.getPosition();
    const float d = enemy.distanceToHeroine(p.x, p.y, 1.0f);
    const bool finished = enemy.getAnimSequencer().isFinished();
    switch (enemy.getState())
    {
    case kStateHidden:
        if (hideTimer > 0)
            --hideTimer;
        // Rising needs both the hide wait spent and her within 6.875; between 6.875 and 8.125 an
        // enemy that is up stays up and a hidden one stays hidden.
        if (d < kRiseDistance && hideTimer == 0)
            enemy.setState(kStateRise, false);
        break;
    case kStateRise:
    case kStateSlapUp:
    case kStateSlapRight:
    case kStateSlapLeft:
        if (finished)
            enemy.setState(kStateUp, false);
        break;
    case kStateSink:
        if (finished)
            enemy.setState(kStateHidden, false);
        break;
    case kStateUp:
        // Sinking is checked before any slap; with her 3 to the left and 1 above, both offsets are
        // under 5 and she is not below, and since 3 is not under 1.5 and p.x > h.x it slaps left.
        if (d > kSinkDistance)
            enemy.setState(kStateSink, false);
        else if (std::fabs(h.x - p.x) < kSlapReach && std::fabs(h.y - p.y) < kSlapReach && h.y >= p.y)
        {
            if (std::fabs(h.x - p.x) < kUpSlapReach)
                enemy.setState(kStateSlapUp, false);
            else if (p.x > h.x)
                enemy.setState(kStateSlapLeft, false);
            else
                enemy.setState(kStateSlapRight, false);
        }
        break;
    default: break;
    }
}

} // namespace ground_ambush
