/*
 * Builds a weathervane that plays its one idle clip at its layer's depth. It takes nothing from
 * the spawn's arguments and has no tick.
 */
#include "game/props/BackgroundWeathervane.h"

#include "game/world/EntityFactory.h"

namespace
{
constexpr SceneryClip kBackgroundWeathervaneClips[] = {{"Idle"}};
} // namespace

BackgroundWeathervane::BackgroundWeathervane(Plane* plane, Position position, AutoStart* record)
    : SceneryProp(plane, position, record, kEntityType, 2.0f)
{
    loadSceneryAnim("Weathervane.anim", "BackgroundWeathervane", kBackgroundWeathervaneClips);
    useLayerDepth(true);
}

void BackgroundWeathervane::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundWeathervane(spawn.plane, spawn.position, &spawn.record);
    });
}
