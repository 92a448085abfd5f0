/*
 * Builds a peg from its record, reads from the save slot whether its gear was already placed, sets
 * its switch to match and starts in the matching state. Each tick an activated peg only turns its
 * sprite. An empty peg, on even frames, walks the world's dungeon collidables for a live gear
 * within kReach on both axes and takes it: it kills the gear, turns the switch on, writes the save
 * bit and switches to the activated state, which ends further scanning. The animation factory
 * supplies the looping clip for each of the two states.
 */
#include "game/props/GearPeg.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/props/GearPuzzle.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

GearPeg::GearPeg(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_pegTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GearPeg::tick>(this))
{
    setGravity(0.0f);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&GearPeg::animStateFactory>(this), {});
    setState(kStateEmpty, true);
    hurtCategory |= 0x20;
    setCollisionCategory(0x40);
    setCollisionMask(0);
    hp = 20;
    slopesEnabled = 1;
    despawns = 0;
    // With no record both ids stay 0, and the save lookup and the switch write below use those
    // zeros.
    pegId = record ? record->p0 : 0;
    switchId = record ? record->p1 : 0;
    placed = SaveData::getCurrentSlot().isGearPegPlaced(pegId);
    // Written on every construction, so a peg without its save bit sets its switch to false here.
    Global::setSwitch(switchId, placed);
    // The earlier setState(kStateEmpty) only gives loadAnim a state; this one picks the state from
    // the save bit.
    setState(placed ? kStateActivated : kStateEmpty, true);
}

GearPeg::~GearPeg() = default;

void GearPeg::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GearPeg(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void GearPeg::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kStateEmpty)
        sequencer->addSegment(AnimSegment(getAnim(), "Empty", 0.25f, -1), 0);
    else if (state == kStateActivated)
        sequencer->addSegment(AnimSegment(getAnim(), "Activated", 0.25f, -1), 0);
}

void GearPeg::InitState()
{
    if (getState() == kStateEmpty || getState() == kStateActivated)
        getAnimSequencer().requestState(getState(), 0);
}

void GearPeg::tick()
{
    if (getState() == kStateActivated)
    {
        AnimSequencer& sequencer = getAnimSequencer();
        // Kept within one turn: the same angle, no growing float.
        sequencer.setRotation(std::fmod(sequencer.getRotation() + kTurn, 6.2831855f));
        return;
    }
    // Only even frames scan: a gear that is within reach on frame 7 alone is missed, and one still
    // there on frame 8 is taken.
    if (Global::getFrameCount() % 2 != 0)
        return;
    const Position& p = getPosition();
    for (DungeonCollidable* body = getWorld()->getFirstDungeonCollidable(); body; body = body->getDungeonNext())
    {
        // A gear killed this frame (shattered, or taken by another peg) is gone.
        if (body->getEntityType() != GearPuzzle::kEntityType || body->isKilled())
            continue;
        const Position& gear = body->getPosition();
        // A box test with strict bounds: a gear 0.5 away in x and 0.7 in y is taken, but one
        // exactly 0.75 away on either axis is not.
        if (std::fabs(gear.x - p.x) < kReach && std::fabs(gear.y - p.y) < kReach)
        {
            body->kill();
            placed = true;
            Global::setSwitch(switchId, true);
            SaveData::getCurrentSlot().setGearPegPlaced(pegId, true);
            // From the next tick the activated branch returns early, so this peg never takes
            // another gear.
            setState(kStateActivated, false);
        }
    }
}
