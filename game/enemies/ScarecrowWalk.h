// A scarecrow that only patrols: it walks and idles for long spells and sets off the
// other way each time it starts walking, unless it walks on after being hurt.
#pragma once

#include "game/enemies/PatrolEnemy.h"

class ScarecrowWalk : public PatrolEnemy
{
public:
    static constexpr int16_t kEntityType = 22;
    static constexpr float kWalkAnimSpeed = 0.2f;
    static constexpr int32_t kWalkMinTicks = 200;
    static constexpr int32_t kWalkMaxTicks = 300;
    static constexpr int32_t kIdleMinTicks = 50;
    static constexpr int32_t kIdleMaxTicks = 200;

    ScarecrowWalk(Plane* plane, Position position, AutoStart* spawnRecord);
    ~ScarecrowWalk() override;

    void InitState() override;
    void walkStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();
};
