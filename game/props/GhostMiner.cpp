/*
 * Builds a ghost whose animation and depth come from the low bit of its variant: odd gives the
 * wife's clip at depth 5949, even the miner's at 6049. It is drawn at quarter alpha, and each tick
 * moves it by kRise in y with no limit. Setting despawns to 1 leaves its removal to the world.
 */
#include "game/props/GhostMiner.h"

#include "game/world/Plane.h"
#include "game/world/World.h"

namespace
{
constexpr float kGhostMinerIdleSpeed = 0.33333334f;
constexpr float kGhostMinerRadius = 2.0f;
} // namespace

GhostMiner::GhostMiner(Plane* plane, Position position, uint8_t variantIndex)
    : Drawable(plane, position, nullptr, 0, kGhostMinerRadius),
      m_tick(plane->getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GhostMiner::tick>(this)),
      variant(variantIndex)
{
    setEntityType(kEntityType);
    const bool wife = (variant & 1) != 0;
    loadAnim(wife ? "GhostMinerWife.anim" : "GhostMiner.anim", {},
             AnimSequencer::StateFactory::bind<&GhostMiner::animStateFactory>(this), {});
    setDepth(wife ? 5949.0f : 6049.0f);
    getAnimSequencer().setState(0, 0);
    setAlpha(kAlpha);
    despawns = 1;
}

GhostMiner::~GhostMiner() = default;

void GhostMiner::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    (void)state;
    // The state is ignored: every state builds the same looping "Idle" segment.
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", kGhostMinerIdleSpeed, -1), 0);
}

void GhostMiner::tick()
{
    const Position at = getPosition();
    setPosition({at.x, at.y + kRise});
}
