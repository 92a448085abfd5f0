// A propeller turning in a scene layer (its turning is in the clip), big for kind 0
// and small otherwise, with the whoosh of the fans.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class BackgroundProp : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundProp;

    // kind: the state, 0 "Idle", 1 "Green", 2 "Orange".
    BackgroundProp(Plane* plane, Position position, AutoStart* record, uint8_t kind);

    static void registerCreator();
};
