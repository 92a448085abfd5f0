// A pot to hide in: scenery that only plays its idle clip, drawn just before the main
// plane's objects and never tinted by the room.
#pragma once

#include "game/props/SceneryProp.h"
#include "game/world/EntityTypes.h"

class HidingPot : public SceneryProp
{
public:
    static constexpr int16_t kEntityType = kEntityType_HidingPot;
    static constexpr const char* kAnimFile = "HidingPot.anim";
    static constexpr float kDepth = 6001.0f;

    HidingPot(Plane* plane, float x, float y, AutoStart* record);

    static void registerCreator();
};
