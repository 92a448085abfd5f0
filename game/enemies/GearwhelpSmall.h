// The rival's small henchman, a plain ground patroller: it walks and stands by turns
// for 100 to 199 ticks, and at a wall or ledge turns round and walks on or stands with
// even chances. Killed, it is knocked off the stage: it pops up, flies the way of the
// killing blow spinning, falls through the floor and goes once off screen.
#pragma once

#include "game/enemies/Enemy.h"

class GearwhelpSmall : public Enemy
{
public:
    static constexpr int16_t kEntityType = 57;

    enum State : int32_t
    {
        kStateDie = 2,
        kStateWalk = 9,
        kStateIdle = 10,
        kStateTurn = 11,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 2,
    };
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr int32_t kPhaseMin = 100;
    static constexpr int32_t kPhaseMax = 200; // excluded
    static constexpr float kPopLift = 0.6875f;
    static constexpr float kPopSpeed = 0.27562496f;

    GearwhelpSmall(Plane* plane, Position position, AutoStart* spawnRecord);
    ~GearwhelpSmall() override;

    // Moves to the body's centre and keeps the blow's knockback x for the pop.
    void onKilled(HitInfo hit) override;
    // Only its own states have entries: the base hurt state does nothing.
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    float killKnockbackX = 0.0f;

private:
    void tick();
    void knockedOff();
    float walkVelocity();

    Zentrel::Process::Node m_gearwhelpTick;
};
