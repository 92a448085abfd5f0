// The small distant tower: quieter, it stays where it sank and shakes now and then.
#pragma once

#include "game/props/CollapsingTower.h"
#include "game/world/EntityTypes.h"

class BackgroundMiniTower : public CollapsingTower
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundMiniTower;
    static const Constants kConstants;

    // p0 - 2: the anim state, 0 "Tower1" or 1 "Tower2".
    BackgroundMiniTower(Plane* plane, Position position, AutoStart* record, uint8_t p0);

    static void registerCreator();
};
