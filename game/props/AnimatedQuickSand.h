// The moving surface of a quicksand run: one piece of 1, 2, 4 or 8 cells that the level
// parser lays over the run, playing the span clip of its size on the main plane.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class AnimatedQuickSand : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_AnimatedQuickSand;
    static constexpr float kDepth = 6200.0f;

    // spanSize 0 to 3: 1, 2, 4 or 8 cells; a larger one plays nothing.
    AnimatedQuickSand(Plane* plane, Position position, AutoStart* record, uint8_t spanSize);

    uint8_t getSpanSize() const { return spanSize; }

    static void registerCreator();

private:
    SceneryClip m_clip[1];
    uint8_t spanSize;
};
