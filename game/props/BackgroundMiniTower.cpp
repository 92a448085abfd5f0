/*
 * Builds the small tower as a CollapsingTower with its own constant set and an anim state two
 * below the spawn argument.
 */
#include "game/props/BackgroundMiniTower.h"

#include "game/world/EntityFactory.h"

// The values are positional, so they must follow the field order of CollapsingTower::Constants.
const CollapsingTower::Constants BackgroundMiniTower::kConstants = {
    {-0.25f, -0.25f},
    {0.0225f, 0.02f},
    0.75f,
    0.25f,
    false,
    225,
    240,
    0.0003125f,
    0.5f,
    {2.0f, 0.125f, 0.0f, 0.0625f, 4, 0.25f},
    {2.0f, 0.125f, 0.0f, 1.0f, 8, 0.25f},
    {2.0f, 0.125f, 0.0f, 0.25f, 4, 0.25f},
    0.00015625f,
    false,
};

// Example: p0 2 gives state 0 and p0 3 gives state 1.
BackgroundMiniTower::BackgroundMiniTower(Plane* plane, Position position, AutoStart* record, uint8_t p0)
    : CollapsingTower(plane, position, record, kEntityType, "BackgroundMiniTower.anim", "BackgroundMiniTower",
                      static_cast<int32_t>(p0) - 2, kConstants)
{
}

void BackgroundMiniTower::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundMiniTower(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    });
}
