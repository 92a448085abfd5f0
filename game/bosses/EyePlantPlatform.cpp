/*
 * Moves an arena platform by velocity each tick: once its Global switch reads on, it climbs to
 * topY, holds, sinks back to baseY and turns the switch off, which lets the matching wall switch
 * reopen.
 */
#include "game/bosses/EyePlantPlatform.h"

#include "game/app/Global.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr float kEyePlantPlatformDepth = 5850.0f;
constexpr float kEyePlantPlatformDrawParam = 12.0f;

} // namespace

EyePlantPlatform::EyePlantPlatform(Plane* plane, float x, float y, AutoStart* record)
    : DungeonPlatform(plane, {x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EyePlantPlatform::tick>(this))
{
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&EyePlantPlatform::animStateFactory>(this), {});
    steered = 1;
    removeFromHitList();
    getAnimSequencer().requestState(0, 0);
    getVisible().setDepth(int32_t(kEyePlantPlatformDepth));
    getVisible().setDrawParam(kEyePlantPlatformDrawParam);
    setEntityType(kEntityType);
    despawns = 0;
    setGravity(0.0f);
    registerPlatform(kModeOneWayTop);
    // Both ends of the path are fixed here: the spawn height and y + 7.5.
    baseY = y;
    setTestGroundedRiders(true);
    raising = atTop = false;
    holdTicks = 0;
    topY = y + kRise;
}

EyePlantPlatform::~EyePlantPlatform() = default;

void EyePlantPlatform::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new EyePlantPlatform(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void EyePlantPlatform::animStateFactory(AnimSequencer* sequencer, int32_t animState)
{
    if (animState == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "EyePlant_Platform", 1.0f, -1), 0);
}

void EyePlantPlatform::tick()
{
    // raising latches and stays set until the platform is back down, whatever the switch does
    // meanwhile.
    if (platformIndex != kNoSwitch && Global::isSwitchOn(platformIndex))
        raising = true;
    const float y = getPosition().y;
    float vy = 0.0f;
    if (raising && !atTop)
    {
        // The last step uses the exact remaining distance so the platform stops on topY: 7.5 /
        // 0.15625 gives 48 steps.
        if (std::fabs(topY - y) <= kRiseSpeed)
        {
            vy = topY - y;
            atTop = true;
            holdTicks = kHoldTicks;
        }
        else
            vy = kRiseSpeed;
    }
    else if (raising && atTop)
    {
        if (holdTicks > 0)
            --holdTicks;
        else if (std::fabs(baseY - y) <= kSinkSpeed)
        {
            vy = baseY - y;
            raising = atTop = false;
            Global::setSwitch(platformIndex, false);
        }
        else
            vy = -kSinkSpeed;
    }
    // Velocity is written every tick, so while idle or holding it is zero.
    setVelocityY(vy);
}
