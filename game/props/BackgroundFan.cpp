/*
 * Builds a fan whose turn rate comes from its record and adds a whoosh at its place. Each tick
 * adds the rate to the rotation. A held fan stores its rate in heldSpeed with the live rate at
 * zero, until a tick sees the switch on.
 */
#include "game/props/BackgroundFan.h"

#include "game/app/Global.h"
#include "game/props/SceneryWhoosh.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr SceneryClip kBackgroundFanClips[] = {{"Idle"}};
} // namespace

BackgroundFan::BackgroundFan(Plane* plane, Position position, AutoStart* record)
    : SceneryProp(plane, position, record, kEntityType, 4.0f)
{
    loadSceneryAnim("BackgroundFan.anim", "BackgroundFan", kBackgroundFanClips);
    // Example: an area size of 2 gives 2 times pi/400, about 0.0157 radians a tick. Without a
    // record the speed is 0.
    const float speed = record ? record->areaSize[0] : 0.0f;
    rotationSpeed = speed * kSpeedUnit;
    useLayerDepth();
    const std::string& level = world().getLevelName();
    if (level != "LAB_IF_BOSS")
        addSceneryWhoosh(plane, position.x, position.y, speed);
    if (level == "LAB_IS_08" && !Global::isSwitchOn(kHoldSwitch))
    {
        heldSpeed = rotationSpeed;
        waitForSwitch = 1;
        rotationSpeed = 0.0f;
    }
}

void BackgroundFan::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundFan(spawn.plane, spawn.position, &spawn.record);
    });
}

void BackgroundFan::tick()
{
    // Once restored, the rate is nonzero and this test stops passing. A fan whose held rate is 0
    // keeps checking harmlessly.
    if (rotationSpeed == 0.0f && waitForSwitch && Global::isSwitchOn(kHoldSwitch))
        rotationSpeed = heldSpeed;
    setRotation(getRotation() + rotationSpeed);
}
