// One column of the spider's fire wave: it waits, invisible and harmless, rises out of
// the floor, burns and dies down. The plume under the fireball's burst burns longer
// and plays the wave's sounds.
#pragma once

#include "engine/Core/Process.h"
#include "game/enemies/Enemy.h"
#include "game/world/HitInfo.h"

#include <cstdint>

class SpiderBossFirePlume : public Enemy
{
public:
    static constexpr int16_t kEntityType = 101;
    // The attack of the spider's minions, fireballs and plumes.
    static constexpr HitInfo kFireAttack{120, 2, 1, 1, 0, 99, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

    enum State : int32_t
    {
        kStateWaiting = 9,
        kStateBurning = 10,
        kStateEnding = 11,
        kStateRising = 12,
    };
    enum AnimState : int32_t
    {
        kAnimStartFrame = 4,
        kAnimLoop = 5,
        kAnimEnd = 6,
        kAnimStart = 7,
    };

    SpiderBossFirePlume(Plane* plane, float x, float y, AutoStart* spawnRecord);
    ~SpiderBossFirePlume() override;

    // Waits the ticks, then burns one cycle and the repeats more.
    void setDelay(int32_t ticks, int32_t extraCycles);
    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    uint16_t countdown = 0;
    int32_t delay = 0;
    int32_t repeats = 0;
    bool soundPending = false;

private:
    void tick();

    Zentrel::Process::Node tickNode;
};
