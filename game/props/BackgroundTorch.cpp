/*
 * Picks the torch anim once, at construction, by a substring test on the level name. Each kind
 * sets its own state and depth.
 */
#include "game/props/BackgroundTorch.h"

#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr SceneryClip kBackgroundTorchClips[] = {{"Idle"}, {"PalaceTorch"}};
} // namespace

BackgroundTorch::BackgroundTorch(Plane* plane, Position position, AutoStart* record)
    : SceneryProp(plane, position, record, kEntityType, 2.0f)
{
    const std::string& level = world().getLevelName();
    // The name only has to contain one of the two words somewhere, as in "OUTRO_02".
    if (level.find("OUTRO_") != std::string::npos || level.find("PALACE") != std::string::npos)
    {
        loadSceneryAnim("PalaceTorch.anim", "BackgroundTorch", kBackgroundTorchClips);
        getAnimSequencer().requestState(1, 0);
        // A fixed depth replaces the layer depth that the dock torch uses.
        setDepth(kPalaceDepth);
    }
    else
    {
        loadSceneryAnim("DockTorch.anim", "BackgroundTorch", kBackgroundTorchClips);
        getAnimSequencer().setState(0, 0);
        useLayerDepth();
    }
}

void BackgroundTorch::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundTorch(spawn.plane, spawn.position, &spawn.record);
    });
}
