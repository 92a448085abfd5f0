/*
 * Builds a wave strip and registers its creator for the level's spawns. The spawn's first argument
 * is the wave type and the record's first area size is the alpha. Each tick checks the World frame
 * counter to decide whether to restart the clip.
 */
#include "game/props/AnimatedWater.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr SceneryClip kClips[] = {{"Wave3"}, {"Wave2"}, {"Wave1"}};
} // namespace

AnimatedWater::AnimatedWater(Plane* plane, Position position, AutoStart* record, uint8_t type, float alpha)
    : SceneryProp(plane, position, record, kEntityType, 8.0f), waveType(type)
{
    loadSceneryAnim("WaterWaves128.anim", "AnimatedWater", kClips);
    // The type indexes kClips directly, so it must be 0 to 2.
    getAnimSequencer().setState(waveType, 0);
    useLayerDepth();
    setAlpha(alpha);
}

void AnimatedWater::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new AnimatedWater(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0),
                                 spawn.record.areaSize[0]);
    });
}

void AnimatedWater::tick()
{
    // Example: frames 0, 32 and 64 restart the clip; frame 65 does not.
    if (world().getFrameCounter() % kRestartPeriod == 0)
        getAnimSequencer().setState(waveType, 0);
}
