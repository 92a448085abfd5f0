// The cycle of the enemies that wait hidden in the ground at a fixed spot (the grave
// hand, the muck pile): hidden and out of reach of blows until the heroine comes near,
// then out, slapping straight up when she is nearly over it or else toward her side
// while she stays near and not below it, and sinking back out of reach when she goes
// away. Both number their states and anim states alike.
#pragma once

#include "game/enemies/Enemy.h"

#include <cstdint>

namespace ground_ambush
{

enum State : int32_t
{
    kStateUp = 0,
    kStateSlapUp = 9,
    kStateSlapRight = 10,
    kStateSlapLeft = 11,
    kStateRise = 12,
    kStateSink = 13,
    kStateHidden = 14,
};
enum AnimState : int32_t
{
    kAnimUp = 0,
    kAnimSlapUp = 4,
    kAnimSlapRight = 5,
    kAnimSlapLeft = 6,
    kAnimRise = 7,
    kAnimSink = 8,
    kAnimHidden = 9,
};
// Measured to a point a tile above her feet: nearer than this brings it out, farther
// than the other sends it back.
constexpr float kRiseDistance = 6.875f;
constexpr float kSinkDistance = 8.125f;
// She is slapped within this along both axes, straight up within the other along x.
constexpr float kSlapReach = 5.0f;
constexpr float kUpSlapReach = 1.5f;
// Each stay in hiding lasts at least this many ticks.
constexpr uint16_t kHideTicks = 15;

// The entry of the enemy's current state: its anim, in or out of the hit list, and
// the hide wait on hiding.
void enter(Enemy& enemy, uint16_t& hideTimer);
// One tick of the cycle, for an enemy that may act.
void step(Enemy& enemy, uint16_t& hideTimer);

} // namespace ground_ambush
