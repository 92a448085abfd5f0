// A small ground critter: it sits squeaking, scurries one way for a while, turns back at
// walls and ledges, and dies from any hit without ever flinching, flying off spinning
// along the blow, through the terrain, until it leaves the screen.
#pragma once

#include "game/enemies/Enemy.h"

class Rat : public Enemy
{
public:
    static constexpr int16_t kEntityType = 56;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateWalk = 9,
        kStateTurn = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 4,
        kAnimTurn = 5,
    };
    static constexpr float kAnimSpeed = 0.25f;
    static constexpr float kWalkSpeed = 0.15625f;
    static constexpr float kWallReach = 0.5f;
    static constexpr float kDeathRise = 0.3125f;
    // The dead rat's x speed and spin per unit of the blow's knockback x.
    static constexpr float kDeathSidePerKnockback = 1.0f / 16.0f;
    static constexpr float kSpinPerKnockback = 0.25f;
    static constexpr float kSqueakRangeScale = 8.0f;

    Rat(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Rat() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    float lastKnockbackX = 0.0f;
    int32_t squeakTimer = 0;

    static void registerCreator();

private:
    void tick();
    static int32_t drawSqueakTicks();

    Zentrel::Process::Node m_ratTick;
};
