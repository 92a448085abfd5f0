// The base of the enemies that walk back and forth on the ground: they walk for a
// while in their facing, idle for a while, turn at walls and ledges (with a "Turn"
// clip when the anim has one), play "GetHit" when hurt and "Die" when killed. The
// walk and idle lengths, speeds and the usual class tunables are read under the
// class's prefix ("<prefix>walkVel", ...). A subclass adds its own tick, which runs
// after this one each frame, and its own states from 12 up.
#pragma once

#include "game/enemies/Enemy.h"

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
    // walkVel and deathVel are read in sixteenths of a tile per tick.
    static constexpr float kSpeedUnit = 1.0f / 16.0f;

    // The prefix is joined to each key as it stands ("crab_" gives "crab_hp").
    PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* spawnRecord);
    ~PatrolEnemy() override;

    // Keep the hit's knockback x for the death fling.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    // The patrol anim states; the subclass's factory calls it for every id.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // Flung up and sideways by the last knockback, through the floor.
    void deathFling();
    void loadTunables(const std::string& prefix);

    bool hasClip(const char* clip) const;

    float walkSpeed = 0.0f;
    int32_t walkMinTicks = 0;
    int32_t walkMaxTicks = 0;
    int32_t idleMinTicks = 0;
    int32_t idleMaxTicks = 0;
    float deathSpeed = 0.0f;
    float lastKnockbackX = 0.0f;
    uint8_t hasHurtAnim = 1;
    // The timers never switch between idling and walking.
    uint8_t holdMode = 0;
    // Walls and ledges never turn it.
    uint8_t noTurn = 0;
    // Idling never ends in walking.
    uint8_t idleOnly = 0;

  private:
    void patrolTick();
    void walk();
    // A draw from [min, max); min when the range is empty.
    static uint16_t drawTicks(int32_t min, int32_t max);

    Zentrel::Process::Node m_patrolTick;
};
