/*
 * Builds a propeller from the big or small anim, at the state given by its kind, and adds a whoosh
 * whose speed is the record's first area size.
 */
#include "game/props/BackgroundProp.h"

#include "game/props/SceneryWhoosh.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"

namespace
{
constexpr SceneryClip kBackgroundPropClips[] = {{"Idle"}, {"Green"}, {"Orange"}};
} // namespace

BackgroundProp::BackgroundProp(Plane* plane, Position position, AutoStart* record, uint8_t kind)
    : SceneryProp(plane, position, record, kEntityType, 4.0f)
{
    // Kind 0 loads the big anim and any other kind loads the small one. The state below is still
    // the kind itself.
    loadSceneryAnim(kind == 0 ? "PropellerBig.anim" : "PropellerSml.anim", "BackgroundProp", kBackgroundPropClips);
    getAnimSequencer().setState(kind, 0);
    useLayerDepth();
    // Without a record the whoosh speed is 0.
    addSceneryWhoosh(plane, position.x, position.y, record ? record->areaSize[0] : 0.0f);
}

void BackgroundProp::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BackgroundProp(spawn.plane, spawn.position, &spawn.record, static_cast<uint8_t>(spawn.arg0));
    });
}
