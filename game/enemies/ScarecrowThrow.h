// A scarecrow that stands its ground and lobs pumpkins at the heroine. Every few
// seconds it turns to her and tosses one in an arc; a pumpkin that breaks on impact
// leaves a fire plume, an invisible emitter that sends small rising flames up from the
// spot for half a second. The thrower makes no sound when hit and comes back when its
// record spawns again.
#pragma once

#include "game/effects/Projectile.h"
#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class ScarecrowThrow : public Enemy
{
public:
    static constexpr int16_t kEntityType = 24;

    enum State : int32_t
    {
        kStateWait = 0,
        kStateThrow = 9,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimGetHit = 4,
        kAnimToss = 5,
    };
    static constexpr float kAnimSpeed = 0.25f;
    static constexpr uint32_t kEventThrow = 0;
    // The pumpkin leaves the hand at this frame of "Pumpkin_Toss".
    static constexpr int32_t kThrowFrame = 26;
    // Waiting ticks between tosses: minimum, excluded maximum.
    static constexpr int32_t kWaitMin = 45;
    static constexpr int32_t kWaitMax = 120;
    // 80 degrees when facing right, 100 when facing left.
    static constexpr float kAngleRight = 1.39626336f;
    static constexpr float kAngleLeft = 1.74532926f;
    static constexpr float kPumpkinDepth = 5850.0f;
    static constexpr int32_t kHp = 10;
    // The pumpkin and its flames.
    static const HitInfo kThrownAttack;
    static const ProjectileParams kPumpkin;

    ScarecrowThrow(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ScarecrowThrow() override;

    void InitState() override;
    void playHitSound(bool killed) override { (void)killed; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);
    // The pumpkin from box 3 of the current frame, up and ahead.
    void throwPumpkin();

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_throwTick;
};

// The thrown pumpkin: a projectile that leaves one fire plume where it breaks.
class ScarecrowPumpkin : public Projectile
{
public:
    ScarecrowPumpkin(Plane* plane, float x, float y, float angle, ProjectileParams params);
    ~ScarecrowPumpkin() override;

    bool plumeSpawned = false;

private:
    void tick();

    Zentrel::Process::Node m_pumpkinTick;
};

// Invisible and without boxes: for its lifetime it sends up a small flame every third
// frame, each rising slowly, drifting a little sideways and hurting the heroine.
class ScarecrowFirePlume : public DungeonCollidable
{
public:
    static constexpr uint8_t kLifetime = 30;
    static constexpr uint32_t kFlameEvery = 3;
    static constexpr float kRiseMin = 0.03125f;
    static constexpr float kRiseMax = 0.1875f;
    static constexpr float kDrift = 0.0625f;

    ScarecrowFirePlume(Plane* plane, float x, float y);
    ~ScarecrowFirePlume() override;

    uint8_t lifetime = kLifetime;

private:
    void tick();
    void emitFlame();

    Zentrel::Process::Node m_plumeTick;
};
