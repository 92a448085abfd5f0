// A walking cactus: it walks straight on, turning only at a wall right in front of it
// and walking off ledges, and every few seconds it stops, gathers itself and bursts,
// spraying five shots in a fan over its head. A hit hardly stops it; killed, it is
// flung up and sideways, spinning, and falls out of the level.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/Scarecrow.h"
#include "game/world/ProjectileParams.h"

class Cactus : public Enemy
{
public:
    static constexpr int16_t kEntityType = 81;

    enum State : int32_t
    {
        kStateStill = 0,
        kStateGather = 9,
        kStateWalk = 10,
        kStateFall = 11,
        kStateTurn = 12,
        kStateLand = 13,
    };
    enum AnimState : int32_t
    {
        kAnimWalk = 0,
        kAnimDie = 1,
        kAnimConcentrate = 4,
        kAnimBurst = 5,
        kAnimWalkSlow = 6,
        kAnimFall = 7,
        kAnimTurn = 8,
        kAnimLand = 9,
    };
    static constexpr uint32_t kEventBurst = 10;
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr uint8_t kGatherTicks = 80;
    static constexpr int32_t kShotCount = 5;
    // The fan of the burst, from -x through straight up to +x.
    static constexpr float kShotAngles[kShotCount] = {3.1415927f, 2.3561945f, 1.5707964f, 0.7853982f, 0.0f};
    static const ProjectileParams kShot;

    Cactus(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Cactus() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Walking ticks before a burst: from "scarecrow_vomitMin" up to, not including,
    // "scarecrow_vomitMax" (400 and 500 by default).
    static int32_t randomBurstTicks() { return scarecrow::drawVomitDelay(); }

    static void registerCreator();

    int32_t burstTimer = 0;
    // -1, 0 or +1: the x direction of the death fling.
    int32_t knockDirection = 0;
    uint8_t gatherTimer = 0;

private:
    void tick();
    // The sign of the hit's knockback x; a hit with none keeps the direction.
    void noteKnockDirection(const HitInfo& hit);
    void fireBurst();

    Zentrel::Process::Node m_cactusTick;
};
