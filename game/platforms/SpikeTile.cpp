/*
 * A still spike picture. The constructor loads SpikeTile.anim and requests state 13. The state
 * factory turns a state index into the clip of the same position in the table, so each state shows
 * one spike layout.
 */
#include "game/platforms/SpikeTile.h"

#include "game/world/EntityFactory.h"

#include <iterator>

namespace
{
// The order fixes the state numbers: index 13, kAllState, is "All".
constexpr const char* kSpikeTileClips[] = {"Up",       "Right",    "Left",     "Down",          "Up_Right",
                                  "Up_Left",  "Up_Down",  "Down_Right", "Down_Left",   "Up_Right_Left",
                                  "Up_Right_Down", "Up_Left_Down", "Down_Right_Left", "All"};
} // namespace

SpikeTile::SpikeTile(Plane* plane, Position position, AutoStart* record) : Drawable(plane, position, record, 0, 1.0f)
{
    setEntityType(kEntityType);
    despawns = 0;
    loadAnim("SpikeTile.anim", {}, AnimSequencer::StateFactory::bind<&SpikeTile::animStateFactory>(this), {});
    getAnimSequencer().requestState(kAllState, 0);
}

void SpikeTile::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SpikeTile(spawn.plane, spawn.position, &spawn.record);
    });
}

void SpikeTile::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Any state outside 0 to 13, such as 14, is fatal.
    if (state < 0 || state >= int32_t(std::size(kSpikeTileClips)))
        animStateFactoryFatal("SpikeTile", uint32_t(state));
    // Speed 0 holds the clip on a still frame.
    sequencer->addSegment(AnimSegment(getAnim(), kSpikeTileClips[state], 0.0f, -1), 0);
}
