/*
 * Creates chain pieces both from level records and, through chain_pieces::setMaker, for owners,
 * each showing the clip chosen by its kind. Each tick, a piece with an owner follows it. A
 * non-decoy owner sets the piece's x and a depth 60 below its own. A CageDecoy owner fixes an
 * anchor on the first tick and then swings the piece around it. Once the owner is no longer alive
 * or despawns, the piece drops it and returns to its anchor if it has one.
 */
#include "game/props/ClimbRope.h"

#include "game/world/AutoStart.h"
#include "game/world/ChainPieces.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <iterator>

namespace
{
// By kind, bottom to top in a chain: the bottom anchor, links of 1 to 4 cells, the top
// anchor, the occasional short link.
constexpr const char* kClimbRopeClips[] = {"anchor_bottom", "link_01", "link_02", "link_03", "link_04", "anchor_top", "link_00"};
constexpr float kClimbRopeClipSpeed = 0.5f;
constexpr float kClimbRopeRadius = 3.0f;
} // namespace

ClimbRope::ClimbRope(Plane* plane, Position position, AutoStart* record, uint8_t kind_, Drawable* owner_)
    : Drawable(plane, position, record, 0, kClimbRopeRadius),
      kind(kind_),
      owner(owner_),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ClimbRope::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ClimbRope::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setNoWorldTint(1);
    setDepth(kDepth);
}

void ClimbRope::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        auto* made = new ClimbRope(spawn.plane, spawn.position, &spawn.record, uint8_t(spawn.arg0), nullptr);
        // The level's pieces have their record's respawns cleared right after they are made.
        spawn.record.respawns = 0;
        return made;
    });
    chain_pieces::setMaker([](Plane* plane, Position position, uint8_t kind, Drawable* owner) -> Drawable* {
        return new ClimbRope(plane, position, nullptr, kind, owner);
    });
}

void ClimbRope::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        animStateFactoryFatal("ClimbRope", uint32_t(state));
    // A kind past the clip table adds no segment for state 0.
    if (kind < std::size(kClimbRopeClips))
        sequencer->addSegment(AnimSegment(getAnim(), kClimbRopeClips[kind], kClimbRopeClipSpeed, -1), 0);
}

void ClimbRope::tick()
{
    // An owner the room no longer holds is let go of, as a snapped decoy is.
    if (owner && !getWorld()->isObjectAlive(owner))
    {
        owner = nullptr;
        // Only a piece anchored by a decoy moves back; a piece following another owner stays where
        // it last was.
        if (anchored)
            setPosition(anchor);
    }
    if (!owner)
        return;
    const Position& at = owner->getPosition();
    // The depth is truncated to a whole number 60 below the owner's.
    const float depth = std::trunc(owner->getDepth() - kDepthBelowOwner);
    if (owner->getEntityType() != kEntityType_CageDecoy)
    {
        setPosition({at.x, getPosition().y});
        setDepth(depth);
        return;
    }
    if (!anchored)
    {
        // The anchor keeps the piece's own height, so each piece of a chain anchors at its own y.
        anchor = {at.x, getPosition().y};
        setPosition(anchor);
        setDepth(depth);
        anchored = 1;
    }
    if (anchor.x != at.x)
        setPosition({anchor.x + (at.x - anchor.x) / (anchor.y - (at.y + kSwingLift)), anchor.y});
    else if (getPosition().x != anchor.x)
        setPosition(anchor);
    if (owner->despawns)
    {
        owner = nullptr;
        setPosition(anchor);
    }
}
