// The base of the ground enemies that patrol: they idle, walk in their facing, turn at
// walls and ledges, recover from a hurt and go once their death animation ends. The
// tunables are read with one prefix: "<prefix>mass", "friction", "hp", "xp",
// "walkMinTicks", "walkMaxTicks", "idleMinTicks", "idleMaxTicks", "walkVel",
// "deathVel" (in sixteenths of a tile per tick) and "lootTable".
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

    PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* spawnRecord);
    ~PatrolEnemy() override;

    // Keep the hit's knockback x, then the enemy's handling.
    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    // Idle, Die, Walk, GetHit and Turn; a missing "GetHit" clears hasHurtAnim.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void loadTunables(const std::string& prefix);
    bool hasClip(const char* name) const;

    float walkSpeed = 0.0f;
    int32_t walkMinTicks = 0;
    int32_t walkMaxTicks = 0;
    int32_t idleMinTicks = 0;
    int32_t idleMaxTicks = 0;
    float deathSpeed = 0.0f;
    float knockbackX = 0.0f;
    uint8_t hasHurtAnim = 1;
    // The timers never switch between idling and walking.
    uint8_t holdMode = 0;
    // Never turned at walls or ledges.
    uint8_t noTurn = 0;
    // Idling never ends in walking.
    uint8_t idleOnly = 0;

private:
    void tick();
    // Walking or idling, with an even chance.
    void walkOrIdle();
    void turnNow();

    Zentrel::Process::Node m_patrolTick;
};
