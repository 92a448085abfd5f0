/*
 * Links a terrain body to its world's platform manager: registering lists it under a mode, and
 * unregistering or destruction removes it and resets the mode.
 */
#include "game/world/DungeonPlatform.h"

#include "game/world/PlatformManager.h"
#include "game/world/World.h"

DungeonPlatform::DungeonPlatform(Plane* plane, Position position, AutoStart* spawnRecord)
    : DungeonCollidable(plane, position, spawnRecord)
{
    // integrate clears steered after one tick, so only the first step skips ground friction.
    steered = 1;
    setDepth(kBaseSortKey + static_cast<float>(getId() % 10));
}

DungeonPlatform::~DungeonPlatform()
{
    // Also a platform listed under mode 0: the list never keeps a deleted member.
    getWorld()->getPlatformManager().removePlatform(this);
    platformMode = kModeNone;
}

void DungeonPlatform::integrate()
{
    DungeonCollidable::integrate();
}

void DungeonPlatform::registerPlatform(int32_t mode)
{
    getWorld()->getPlatformManager().addPlatform(this);
    platformMode = mode;
}

void DungeonPlatform::unregisterPlatform()
{
    getWorld()->getPlatformManager().removePlatform(this);
    platformMode = kModeNone;
}
