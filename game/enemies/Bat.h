// A small flier that hangs asleep until the heroine comes near, then chases a point
// one tile above her feet, bites when close, retreats after a bite that connected and
// lunges again after one that missed. It flies through terrain while alive and falls
// when killed.
#pragma once

#include "game/enemies/Enemy.h"

class Bat : public Enemy
{
public:
    static constexpr int16_t kEntityType = 12;

    enum State : int32_t
    {
        kStateAsleep = 0,
        kStateChase = 9,
        kStateLunge = 10,
        kStateBite = 11,
        kStateRetreat = 12,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimIdleAlso = 2,
        kAnimAttackA = 4,
        kAnimAttackB = 5,
        kAnimAttackC = 6,
        kAnimGetHit = 7,
    };
    static constexpr float kChaseSpeed = 0.0625f;
    static constexpr float kWakeDistance = 6.25f;
    static constexpr float kBiteDistance = 2.5f;
    static constexpr uint32_t kSwoopTicks = 30;

    Bat(Plane* plane, Position position, AutoStart* spawnRecord);
    ~Bat() override;

    void onKilled(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The chase velocity toward the heroine's position + (0, 1); (0, 0) on the point.
    Position chaseVelocity() const;
    // The distance to that point.
    float targetDistance() const;

    uint8_t biteLanded = 0;

    static void registerCreator();

private:
    void tick();
    // A side contact with a solid or water cell stops the horizontal motion.
    void applyWallRule();

    Zentrel::Process::Node m_batTick;
};
