// A marker of the tutorial: when the heroine stands at it (within half a tile across,
// at any height) it locks on in front of the play layer and a rocket flies straight up
// from 15 tiles below it at the breakable things (not at her). When the lock-on has
// played it hides and goes inert until she is in a pit fall or a hazard respawn and
// the screen has faded out. While it exists it keeps the impact timer running. It
// has no hit points and does not pause for conversations.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Collidable.h"
#include "game/world/ProjectileParams.h"

class Rocket : public Collidable
{
public:
    static constexpr int16_t kEntityType = 51;

    enum State : int32_t
    {
        kStateArmed = 0,
        kStateLocked = 9,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimLocked = 4,
    };
    static constexpr int32_t kLockedLoops = 7;
    static constexpr float kArmReach = 0.5f;
    static constexpr float kLaunchDrop = 15.0f;
    // The fade level at or below which the screen counts as covered.
    static constexpr float kCoveredFade = 0.1f;
    static constexpr uint16_t kArmedMask = 0x103;
    static constexpr int32_t kFrontPlane = 24;
    static constexpr float kDepth = 6200.0f;
    static const ProjectileParams kRocket;

    Rocket(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Rocket() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // The centre of the body box (the origin without one) 15 tiles lower.
    Position getLaunchPoint();

    static void registerCreator();

private:
    void tick();
    void launch();

    Zentrel::Process::Node m_rocketTick;
};
