// A rifleman that holds its ground: once it has been on screen for a short wait it
// turns to the heroine and fires a burst of three bullets straight ahead, reloads and
// waits again. A hit that leaves it standing cancels the burst and restarts the wait.
// Killed, it is thrown up and away from the blow, yells and goes up in a string of
// small explosions; the grenade soldier dies the same way.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class BlackSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 29;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateShoot = 9,
        kStateReload = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimShoot = 4,
        kAnimReload = 5,
    };
    // Visible ticks before a burst.
    static constexpr uint16_t kWaitTicks = 40;
    // The frame of "Shoot" that fires; the clip plays once per bullet.
    static constexpr int32_t kFiringFrame = 1;
    static constexpr int32_t kBurstLength = 3;
    // It is placed this far above the point it stands on and drops onto it.
    static constexpr float kDropHeight = 3.0f;
    static const ProjectileParams kBullet;

    // The soldiers' death: the body's launch speeds and the timing of its explosions.
    static constexpr float kDeathRise = 0.390625f;
    static constexpr float kDeathSide = 0.625f * 0.125f;
    static constexpr uint32_t kBurstStartTicks = 25;
    static constexpr uint32_t kBurstEndTicks = 30;
    static constexpr uint32_t kBurstEveryFrames = 5;

    BlackSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~BlackSoldier() override;

    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

    // Entering the death state: harmless, falling through the map, thrown up and along
    // the killing hit's knockback x, with a yell.
    static void enterSoldierDeath(Enemy& soldier, float knockbackX);
    // Every tick of the death state: small explosions from the 26th animation tick,
    // then the last one and the body's removal after the 30th.
    static void soldierDeathBurst(Enemy& soldier);

    float lastKnockbackX = 0.0f;
    // A bullet already left during this pass over the firing frame.
    bool shotFired = false;

private:
    void tick();
    void fireBullet();

    Zentrel::Process::Node m_blackSoldierTick;
};
