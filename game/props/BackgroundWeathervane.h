// A weathervane turning in the wind of a scene layer; 5900 on the main plane.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundWeathervane : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundWeathervane;

    BackgroundWeathervane(Plane* plane, Position position, AutoStart* record);

    static void registerCreator();
};
