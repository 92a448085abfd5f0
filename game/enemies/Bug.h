// A walking insect: it walks back and forth, turning at walls and ledges, and every
// 300 to 499 ticks it ducks, waits crouched and fires a bomb straight up. A hit never
// holds it up: it picks up what it was doing. Killed, it is flung up and sideways,
// spinning, and falls out of the level.
//
// The bomb climbs six tiles through anything in its way, then bursts into four shots
// along the diagonals. It is an enemy only by its class chain: it carries the type of
// a projectile, is never placed and reads no tunables.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

class Bug : public Enemy
{
public:
    static constexpr int16_t kEntityType = 83;

    enum State : int32_t
    {
        kStateAttack = 9,
        kStateWalk = 10,
        kStateDuck = 11,
        kStateTurn = 12,
    };
    enum AnimState : int32_t
    {
        kAnimDie = 1,
        kAnimDuckAttack = 4,
        kAnimWalk = 5,
        kAnimDuck = 6,
        kAnimDuckIdle = 7,
        kAnimTurn = 8,
    };
    static constexpr uint32_t kEventLaunch = 9;
    static constexpr float kWalkSpeed = 0.0625f;
    static constexpr int32_t kDuckTimerMin = 300;
    static constexpr int32_t kDuckTimerMax = 500;

    Bug(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Bug() override;

    void onHurt(HitInfo hit) override;
    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    static void registerCreator();

    // -1 or +1: the x direction of the death fling, from the last hit.
    float knockDirection = -1.0f;

private:
    void tick();
    void noteKnockDirection(const HitInfo& hit);
    void playAnim(int32_t animState);

    Zentrel::Process::Node m_bugTick;
};

class BugBomb : public Enemy
{
public:
    static constexpr int16_t kEntityType = 238;

    enum State : int32_t
    {
        kStateClimb = 9,
        kStateBurst = 10,
    };
    static constexpr float kClimbSpeed = 0.125f;
    static constexpr float kClimbHeight = 6.0f;
    static constexpr int32_t kShots = 4;

    BugBomb(Plane* plane, Position position, AutoStart* spawnRecord);
    ~BugBomb() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // The shot of the burst, the same as the soldiers' bullets.
    static const ProjectileParams& shot();

    float startY;

private:
    void tick();

    Zentrel::Process::Node m_bombTick;
};
