// A walker that patrols: it walks for a while, idles for a while, turns at walls and
// ledges, is knocked into a hurt pose by hits and flung when killed. The classes built
// on it load their anim after its constructor and add their own touches; the tunables
// are read under the class's prefix ("crab_hp", "crab_walkVel", ...).
#pragma once

#include "game/enemies/Enemy.h"

#include <string>

class PatrolEnemy : public Enemy
{
public:
    enum State : int32_t
    {
        kStateIdle = 0,
        kStateWalk = 9,
        kStateTurn = 11,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 2,
        kAnimGetHit = 4,
        kAnimTurn = 6,
    };
    static constexpr float kAnimSpeed = 0.25f;
    // Walk and death speeds are tunables in sixteenths of a tile per tick.
    static constexpr float kSpeedUnit = 1.0f / 16.0f;
    static constexpr float kWallReach = 0.5f;

    PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* spawnRecord);
    ~PatrolEnemy() override;

    // Keep the hit's knockback x for the death fling.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // Flung up and along the last knockback, without friction; a dying body also falls
    // through the floor.
    void deathFling();
    void deathLaunch() { deathFling(); }
    // The dying soldier's end, called every tick of its death: small explosions after
    // a while, then a poof in which it vanishes and goes when the poof has finished.
    // Only the ticks of the death animation state given count.
    void deathBurst(int32_t deathClip = kAnimDie);
    void loadTunables(const std::string& prefix);
    bool hasClip(const char* clip) const;

    float walkSpeed = 0.5f * kSpeedUnit;
    float deathSpeed = 0.5f * kSpeedUnit;
    float& walkVel() { return walkSpeed; }
    float& deathVel() { return deathSpeed; }
    // Tick ranges: minimum, excluded maximum.
    int32_t walkMinTicks = 30;
    int32_t walkMaxTicks = 90;
    int32_t idleMinTicks = 30;
    int32_t idleMaxTicks = 90;
    float lastKnockbackX = 0.0f;
    bool hasHurtAnim = true;
    // The timers never switch between idling and walking.
    bool holdMode = false;
    // Never turned at walls or ledges.
    bool noTurn = false;
    // Idling never ends in walking.
    bool idleOnly = false;
    // Aliases some classes use.
    bool& hasGetHitClip() { return hasHurtAnim; }
    bool& noTimedSwitch() { return holdMode; }
    bool& ignoreEdges() { return noTurn; }
    bool& stayIdle() { return idleOnly; }

private:
    void tick();
    void enterWalk();
    // Half the time: randomInt(100) below 50.
    static bool coinFlip();
    bool idlesOnItsOwn() const { return idleMinTicks > 0 && idleMaxTicks > 0; }
    // After a hurt or a turn: walking, or idling when idleFirst or stayIdle holds.
    void walkOnOrIdle(bool idleFirst);
    // A small exploding pop with its sound at (x, y).
    void popAt(float x, float y);

    Zentrel::Process::Node m_patrolTick;
};
