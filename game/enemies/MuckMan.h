// A muck creature that waits in its puddle turned away from the heroine, then crouches
// and leaps at her: up 2.5 tiles and a tile her way, along an arc while its body
// tilts, landing with a splash and settling into the muck again. It does not leap
// while a wall stands in the leap's path. It drips while it waits and settles.
#pragma once

#include "game/enemies/MuckEnemy.h"

class MuckMan : public MuckEnemy
{
public:
    static constexpr int16_t kEntityType = 71;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateJump = 9,
        kStateJumpArc = 10,
        kStateFall = 11,
        kStateLand = 12,
        kStateDeploy = 13,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimJump = 4,
        kAnimJumpArc = 5,
        kAnimFall = 6,
        kAnimDeploy = 7,
        kAnimLand = 8,
    };
    // Tile code of the walls that stop its flight along x.
    static constexpr int32_t kStopWallTile = 18;
    // The solid codes without the one-way ones (7 to 12).
    static constexpr uint32_t kLeapBlockMask = 0x6FFE05E;
    static constexpr float kLeapRise = 2.5f;
    static constexpr float kLeapSpeedX = 0.3f;
    static constexpr float kLeapSpeedY = 0.25f;
    static constexpr float kSwingLimit = 45.0f;
    // Degrees a tick of flight turns the body (0.02 radians).
    static constexpr float kSwingStep = 1.1459155f;
    static constexpr uint8_t kLandSplashCount = 6;
    static constexpr uint8_t kDeathBurstCount = 20;

    MuckMan(Plane* plane, Position position, AutoStart* spawnRecord);
    ~MuckMan() override;

    void onKilled(HitInfo hit) override;
    void InitState() override;

    // A wall in the leap's path: the cells 3 tiles above it, 2 to 5.5 tiles toward
    // where it faces away from.
    bool isJumpBlocked() const;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    float baseAngle = 0.0f;
    float swingAngle = 0.0f;
    int32_t idleMinTicks = 30;
    int32_t idleMaxTicks = 90;

private:
    void tick();
    void startDripHere();
    void leap();
    void startFlight();

    Zentrel::Process::Node m_manTick;
};
