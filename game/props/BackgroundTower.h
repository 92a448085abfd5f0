// The big collapsing tower: it falls for good and is removed once down.
#pragma once

#include "game/props/CollapsingTower.h"
#include "game/world/EntityTypes.h"

class BackgroundTower : public CollapsingTower
{
public:
    static constexpr int16_t kEntityType = kEntityType_BackgroundTower;
    static const Constants kConstants;

    // p0: the anim state, 0 "Tower1" or 1 "Tower2".
    BackgroundTower(Plane* plane, Position position, AutoStart* record, uint8_t p0);

    static void registerCreator();
};
