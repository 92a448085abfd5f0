// A plant that never moves, turns or flinches and drops a skull bone every few seconds,
// wherever the heroine is. The bone falls, hurts her on the way and ends in a small
// poof at the first terrain it meets. The plant makes no sound when hit or killed.
#pragma once

#include "game/enemies/Enemy.h"

class SkullPlant : public Enemy
{
public:
    static constexpr int16_t kEntityType = 35;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateDrop = 9,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimDie = 1,
        kAnimAttack = 4,
    };
    static constexpr float kAnimSpeed = 0.25f;
    // Idle ticks between bones: minimum, excluded maximum.
    static constexpr int32_t kIdleMin = 100;
    static constexpr int32_t kIdleMax = 150;
    static constexpr int16_t kHp = 10;
    static const HitInfo kBoneAttack;

    SkullPlant(Plane* plane, Position position, AutoStart* spawnRecord);
    ~SkullPlant() override;

    void InitState() override;
    void playHitSound(bool killed) override { (void)killed; }

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    // A bone falling from the plant, ending in a small poof.
    void dropBone();

    static void registerCreator();

private:
    void tick();

    Zentrel::Process::Node m_plantTick;
};
