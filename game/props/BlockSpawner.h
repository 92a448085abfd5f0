// A machine that drops garbage blocks at its place: one at a time, the next a while
// after the last was pushed out of range or destroyed, or on a fixed timer whatever
// becomes of them. It takes no hits and meets nothing.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/Drawable.h"
#include "game/world/EntityTypes.h"

#include <cstdint>

class GarbageBlock;

class BlockSpawner : public Drawable
{
public:
    static constexpr int16_t kEntityType = kEntityType_BlockSpawner;
    static constexpr const char* kAnimFile = "BlockSpawner.anim";
    static constexpr float kSortKey = 5850.0f;
    static constexpr int32_t kDefaultRange = 4;
    // The record's interval counts quarter seconds.
    static constexpr int32_t kTicksPerUnit = 15;
    // Kinds: a soldier block, a plain one, an ice block; other kinds make nothing.
    static constexpr uint8_t kKindSoldier = 0;
    static constexpr uint8_t kKindPlain = 1;
    static constexpr uint8_t kKindIce = 2;

    // Record: p0 the kind, p1 the range (4 for 0), p2 the interval, p3 non-zero for the
    // timer. Without a record: plain blocks one at a time, range 4, no wait.
    BlockSpawner(Plane* plane, float x, float y, AutoStart* record);
    // Its last block stays, with no spawner.
    ~BlockSpawner() override;

    // Its last block is gone.
    void onChildDestroyed(GarbageBlock* block);

    GarbageBlock* getChild() const { return child; }
    int32_t getCountdown() const { return countdown; }
    int32_t getInterval() const { return interval; }
    int32_t getRange() const { return range; }
    bool isTimed() const { return timed; }
    uint8_t getKind() const { return kind; }

    // State 0: the whole "Idle" clip, looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

private:
    void tick();
    GarbageBlock* makeBlock();

    Zentrel::Process::Node m_tick;
    uint8_t kind = kKindPlain;
    bool timed = false;
    int32_t interval = 0;
    int32_t countdown = 0;
    const char* clipName = "Idle";
    int32_t range = kDefaultRange;
    GarbageBlock* child = nullptr;
};
