// A burning torch of the scene: the palace torch at depth 4000 in the palace and the
// outro levels, the dock torch at its layer's depth elsewhere.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundTorch : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundTorch;
    static constexpr float kPalaceDepth = 4000.0f;

    BackgroundTorch(Plane* plane, Position position, AutoStart* record);

    static void registerCreator();
};
