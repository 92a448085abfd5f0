// A stone block of the dragon's arena. It starts broken and invisible; when the heroine
// dashes a lit switch it waits a moment, falls from 16 tiles above its marker and lands
// as a platform she can stand on. Stood on, it cracks and crumbles after a while; a pass
// of the dragon's tail tip smashes it into debris at once, and the dragon's death breaks
// it. The dragon makes all five and is their owner; without one a block does nothing.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonPlatform.h"

#include <cstdint>

class Dagron;

class DagronBlock : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_DagronBlock;
    static constexpr const char* kAnimFile = "DagronBlock.anim";
    static constexpr float kDropHeight = 16.0f;
    static constexpr float kFallSpeed = 0.5f;
    // It stands this far below its marker.
    static constexpr float kStandDrop = 0.5f;
    static constexpr float kHalfSize = 1.4f;
    static constexpr int32_t kCrackTicks = 200;
    static constexpr int32_t kCrackFrames = 16;
    static constexpr uint8_t kDebrisCount = 16;

    enum State : int32_t
    {
        kStateFalling = 9,
        kStateStanding = 10,
        kStateBroken = 11,
        kStateWaiting = 13,
    };
    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimCrack = 4,
        kAnimBreak = 5,
    };

    // Broken and invisible, out of the hit list.
    DagronBlock(Plane* plane, Position position, AutoStart* spawnRecord);
    ~DagronBlock() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    // Falling or standing: what the dragon counts and aims at.
    bool isStanding() const { return state == kStateFalling || state == kStateStanding; }
    // Whether the heroine stands on its top.
    bool isStoodOn();

    Dagron* owner = nullptr;
    bool crumbled = false;
    bool cracking = false;
    int32_t crackCounter = 0;
    int32_t crackFrame = 0;
    int32_t index = 0;
    int32_t waitTimer = 0;
    bool ownerDead = false;

private:
    void tick();
    void stand();
    Position markerPosition() const;
    void shake(float amount);

    Zentrel::Process::Node tickNode;
};
