// A blue soldier that never stops to idle: it waits until it comes on screen, walks
// in the direction it faces, turns at walls, jumps forward off ledges, and after 200
// ticks of walking leaps out toward the viewer, removed once off screen. Hits never
// make it flinch. Its walking fields and tunables are the patrol walker's, read under
// the soldiers' prefix.
#pragma once

#include "game/enemies/Enemy.h"

#include <string>

class VariantSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 27;

    enum State : int32_t
    {
        kStateWalk = 9,
        kStateTurn = 10,
        kStateWait = 11,
        kStateRetreat = 12,
        kStateJump = 13,
    };
    enum AnimState : int32_t
    {
        kAnimDie = 1,
        kAnimWalk = 2,
        kAnimTurn = 4,
        kAnimRetreat = 5,
        kAnimJump = 6,
    };
    static constexpr float kAnimSpeed = 0.25f;
    static constexpr float kSpeedUnit = 1.0f / 16.0f;
    static constexpr float kWallReach = 0.5f;
    static constexpr int32_t kRetreatTicks = 200;
    // The retreat leaps into the plane in front of the play plane.
    static constexpr int kRetreatPlane = 24;
    static constexpr float kRetreatRise = 0.40625f;
    static constexpr float kRetreatGrowth = 0.005f;
    static constexpr float kJumpRise = 0.25f;
    static constexpr uint16_t kJumpTicks = 8;

    VariantSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~VariantSoldier() override;

    // Keep the hit's knockback x for the death launch.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void loadTunables(const std::string& prefix);

    float walkVel = 0.5f * kSpeedUnit;
    float deathVel = 0.5f * kSpeedUnit;
    float lastKnockbackX = 0.0f;
    // Walking ticks left before the retreat; never refilled.
    int32_t retreatCountdown = kRetreatTicks;

    static void registerCreator();

private:
    void tick();
    void tickWalk();
    float facingSign() const { return getFacing() < 0.0f ? -1.0f : 1.0f; }

    Zentrel::Process::Node m_variantTick;
};
