// A flag waving in a scene layer: blue, purple or red (by its scene colour, or by its
// object id when it has none); in "IG_02" the pirate flag, tilted. On the main plane
// it draws at 5900.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundFlag : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundFlag;
    static constexpr int32_t kPirateState = 3;

    // colour 0 blue, 1 purple, 2 red, 3 pirate; negative: the object id mod 3.
    BackgroundFlag(Plane* plane, Position position, AutoStart* record, int32_t colour);

    static void registerCreator();
};
