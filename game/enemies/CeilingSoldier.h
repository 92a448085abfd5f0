// A soldier hanging from the ceiling on suction cups: without gravity it walks along
// the ceiling, turns back at a wall ahead, and strikes down with its "Attack" clip
// when the heroine passes underneath. One hit kills it; it then drops at half the
// usual fall rate amid small explosions and vanishes in a small poof.
#pragma once

#include "game/enemies/Enemy.h"

class CeilingSoldier : public Enemy
{
public:
    static constexpr int16_t kEntityType = 32;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateWalk = 9,
        kStateAttack = 10,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimWalk = 2,
        kAnimAttack = 4,
    };
    static constexpr float kWalkSpeed = 0.125f;
    static constexpr uint32_t kIdleTicks = 60;
    static constexpr uint16_t kAttackCooldown = 35;
    // Horizontal reach of the attack from Idle and from Walk.
    static constexpr float kIdleAttackRange = 1.5f;
    static constexpr float kWalkAttackRange = 0.4f;
    // The World's gravity scale is 1/16; the dying soldier falls at half of it.
    static constexpr float kDeathGravityScale = 0.03125f;

    CeilingSoldier(Plane* plane, Position position, AutoStart* spawnRecord);
    ~CeilingSoldier() override;

    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    // A solid tile half a tile beyond its body's side ahead, half a tile above its feet.
    bool isBlockedAhead();
    // The bursts and the closing poof of the fall.
    void updateDeath();

    uint32_t wait = 0;
    uint16_t attackCooldown = kAttackCooldown;
    bool stepSound = false;

    static void registerCreator();

private:
    void tick();
    float heroineDistanceX() const;

    Zentrel::Process::Node m_ceilingTick;
};
