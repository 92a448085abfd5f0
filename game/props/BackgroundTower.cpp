/*
 * Builds the big tower as a CollapsingTower with its own constant set. The spawn argument is
 * passed as the anim state unchanged.
 */
#include "game/props/BackgroundTower.h"

#include "game/world/EntityFactory.h"

// This has the same positional layout as the small tower's set, with larger values and both flags
// true.
const CollapsingTower::Constants BackgroundTower::kConstants = {
    {0.0f, 0.0f},
    {0.045f, 0.04f},
    1.5f,
    1.0f,
    true,
    105,
    120,
    0.00125f,
    1.0f,
    {4.0f, 0.25f, 0.0f, 0.125f, 4, 1.0f},
    {4.0f, 0.25f, 0.0f, 2.0f, 8, 1.0f},
    {4.0f, 0.25f, 0.0f, 0.5f, 4, 1.0f},
    0.000625f,
    true,
};

// Unlike the small tower, p0 is not offset, so 0 and 1 are valid.
BackgroundTower::BackgroundTower(Plane* plane, Position position, AutoStart* record, uint8_t p0)
    : CollapsingTower(plane, position, record, kEntityType, "BackgroundTower.anim", "BackgroundTower", p0, kConstants)
{
}

void BackgroundTower::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundTower(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    });
}
