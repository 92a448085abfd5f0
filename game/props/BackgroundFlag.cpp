/*
 * Builds a flag, choosing its anim and state by the level name, and registers its creator. The
 * spawn's first argument is the colour. There is no tick of its own.
 */
#include "game/props/BackgroundFlag.h"

#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr SceneryClip kBackgroundFlagClips[] = {{"Blue"}, {"Purple"}, {"Red"}, {"pirateFlag", 0.5f}};
constexpr float kPirateTilt = -0.15707964f;
constexpr float kPirateVisibleDepth = 1500.0f;
} // namespace

BackgroundFlag::BackgroundFlag(Plane* plane, Position position, AutoStart* record, int32_t colour)
    : SceneryProp(plane, position, record, kEntityType, 3.0f)
{
    const bool pirate = world().getLevelName() == "IG_02";
    if (pirate)
    {
        loadSceneryAnim("pirateFlag.anim", "BackgroundFlag", kBackgroundFlagClips);
        getAnimSequencer().setState(kPirateState, 0);
        // The tilt is -pi/20 radians, or 9 degrees.
        setRotation(kPirateTilt);
    }
    else
    {
        loadSceneryAnim("Flags.anim", "BackgroundFlag", kBackgroundFlagClips);
        // Example: with a negative colour, object id 7 picks "Purple".
        getAnimSequencer().setState(colour < 0 ? static_cast<int32_t>(getId() % 3) : colour, 0);
    }
    useLayerDepth(true);
    // The drawable's own depth, so that its per-frame step keeps it.
    if (pirate)
        setDepth(kPirateVisibleDepth);
}

void BackgroundFlag::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundFlag(spawn.plane, spawn.position, &spawn.record, spawn.arg0);
    });
}
