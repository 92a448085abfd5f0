/*
 * Builds a hiding pot as radius-2 scenery whose one-row clip table holds only an idle clip, and
 * registers a creator that builds one at each spawn record's position.
 */
#include "game/props/HidingPot.h"

#include "game/world/EntityFactory.h"

namespace
{
constexpr SceneryClip kHidingPotClips[] = {{"Idle"}};
} // namespace

HidingPot::HidingPot(Plane* plane, float x, float y, AutoStart* record)
    : SceneryProp(plane, {x, y}, record, kEntityType, 2.0f)
{
    loadSceneryAnim(kAnimFile, "HidingPot", kHidingPotClips);
    getAnimSequencer().requestState(0, 0);
    setDepth(kDepth);
    setNoWorldTint(1);
}

void HidingPot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new HidingPot(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}
