// One platform of a scrolling-platform source: a one-way platform that flies straight
// across the source's area at a constant speed, fades in as it leaves its start, fades
// out before its end and removes itself there. Only its source makes it.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonPlatform.h"

#include <cstdint>

class ScrollingPlatformParent;

class ScrollingPlatform : public DungeonPlatform
{
public:
    static constexpr int16_t kEntityType = kEntityType_ScrollingPlatform;
    static constexpr const char* kAnimFile = "PlatformMovingGeneric.anim";
    static constexpr float kSortKey = 5999.0f;
    // Fully shown this far from its start; fading over this far before its end, gone
    // this far from it.
    static constexpr float kFadeInDistance = 2.0f;
    static constexpr float kFadeOutDistance = 3.0f;
    static constexpr float kEndDistance = 1.0f;

    // Made by its source with no record.
    ScrollingPlatform(Plane* plane, Position position, AutoStart* spawnRecord, uint32_t unused);
    // Its source forgets it.
    ~ScrollingPlatform() override;

    // Where it is removed; the direction is kept and not read.
    void setScrollEnd(float x, float y, int32_t direction);
    // Every state is the whole clip "PlatformMovingGeneric", looping.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    const Position& getStartPoint() const { return startPoint; }
    const Position& getEndPoint() const { return endPoint; }

private:
    friend class ScrollingPlatformParent;
    void tick();
    // It has gone beyond its end along its way (a speed that steps over the end).
    bool pastEnd() const;

    Position startPoint;
    Position endPoint;
    int32_t scrollDirection = 0;
    // The source that made it last, which keeps a reference to it; null otherwise.
    ScrollingPlatformParent* source = nullptr;
    Zentrel::Process::Node m_scrollTick;
};
