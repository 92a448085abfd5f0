// A foot soldier that marches along the ground, jumps off ledges instead of turning at
// them, and after turning at a wall stands and looks for the heroine before marching
// at her again. It never flinches; killed, it yells, is thrown from the blow and goes
// up in small explosions. Soldier spawners make it without a placement.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class BlueSoldier : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 26;

    enum State : int32_t
    {
        kStateJump = 12,
        kStateAirborne = 13,
        kStateMarch = 14,
    };
    enum AnimState : int32_t
    {
        kAnimJump = 7,
        kAnimAirborne = 8,
    };
    // Ticks after its creation in which a ledge does not make it jump.
    static constexpr uint16_t kNoJumpTicks = 50;
    static constexpr float kJumpRise = 0.25f;
    // The share of its gravity taken back each tick in the air.
    static constexpr float kJumpLift = 0.125f;

    BlueSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~BlueSoldier() override;

    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    // Marching speed in tiles per tick.
    float ownWalkVel = 0.5f * kSpeedUnit;

private:
    void tick();
    float marchVelocity() const { return getFacing() > 0.0f ? ownWalkVel : -ownWalkVel; }
    // Back to marching once it stands on a tile, else a lighter fall.
    void airStep();

    Zentrel::Process::Node m_blueSoldierTick;
};
