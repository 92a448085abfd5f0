/*
 * Sets the walking scarecrow up as a plain patrol enemy with its own animation file and longer
 * idle and walk spans. It adds one rule on top: each entry into the walk state turns it round
 * unless the state before was the hurt state.
 */
#include "game/enemies/ScarecrowWalk.h"

#include "game/enemies/Scarecrow.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

ScarecrowWalk::ScarecrowWalk(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy(scarecrow::kPrefix, plane, position, record)
{
    setUpClass(kEntityType, "Scarecrow_W.anim",
               AnimSequencer::StateFactory::bind<&ScarecrowWalk::walkStateFactory>(this), {}, kStateIdle);
    // These four fields replace the patrol's idle and walk tick ranges with this class's
    // constants: idle 50 to 200, walk 200 to 300.
    idleMinTicks = kIdleMinTicks;
    idleMaxTicks = kIdleMaxTicks;
    walkMinTicks = kWalkMinTicks;
    walkMaxTicks = kWalkMaxTicks;
    scarecrow::finishSetUp(*this, record);
    setLootTableFromConfig("scarecrow_w_lootTable");
}

ScarecrowWalk::~ScarecrowWalk() = default;

void ScarecrowWalk::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScarecrowWalk(spawn.plane, spawn.position, &spawn.record);
    });
}

void ScarecrowWalk::InitState()
{
    scarecrow::cryOnDeath(*this);
    // The turn is made before the base InitState runs for the new state.
    if (getState() == kStateWalk && previousState != kStateHurt)
        turnAround();
    PatrolEnemy::InitState();
}

void ScarecrowWalk::walkStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kWalkAnimSpeed, -1), 0);
        break;
    default:
        animStateFactory(sequencer, state);
        break;
    }
}
