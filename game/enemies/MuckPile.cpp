/*
 * Runs a heap whose state cycle lives in ground_ambush. InitState hands state entry to
 * ground_ambush::enter and tick hands updates to ground_ambush::step, and both get this heap's
 * hideCooldown. This class adds the splash on rising, the slap sounds from animation events and a
 * clip for each state.
 */
#include "game/enemies/MuckPile.h"

#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kMuckPileAnimSpeed = 0.25f;
constexpr int32_t kSlapPriority = 15;
// The drip hangs this far over where the heap was placed.
constexpr float kMuckPileDripHeight = 1.75f;
constexpr uint16_t kMuckPileDripRate = 60;
constexpr uint8_t kMuckPileDripRange = 48;

using namespace ground_ambush;
} // namespace

MuckPile::MuckPile(Plane* plane, Position position, AutoStart* record)
    : MuckEnemy(plane, position, record),
      m_pileTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MuckPile::tick>(this))
{
    setUpClass(kEntityType, "MuckPile.anim", AnimSequencer::StateFactory::bind<&MuckPile::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&MuckPile::onAnimEvent>(this), kStateHidden);
    loadHp("muckpile_hp");
    setMuckTraits(0x103);
    loadDamage("muckpile_damage", false);
    setLootTableFromConfig("muckpile_lootTable");
    // For non-negative y this rounds to the nearest whole value, so 7.6 becomes 8.
    setPosition({position.x, std::trunc(position.y + 0.5f)});
    if (record)
        record->respawns = 1;
    knockbackCooldown = -1;
    startDrip(position.x, position.y + kMuckPileDripHeight, kMuckPileDripRate, kMuckPileDripRange);
}

MuckPile::~MuckPile() = default;

void MuckPile::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new MuckPile(spawn.plane, spawn.position, &spawn.record);
    });
}

void MuckPile::onKilled(HitInfo hit)
{
    // It bursts with lift and 60 blobs, then removes itself right after the kill handling.
    burstOnDeath(hit, kSplashLift, kDeathBurstCount);
    Enemy::onKilled(hit);
    removeSelf();
}

void MuckPile::InitState()
{
    ground_ambush::enter(*this, hideCooldown);
    // The check runs after enter, so the splash plays on each switch into rising.
    if (getState() == kStateDeploy)
        playSoundHere("player_splash_water");
}

void MuckPile::tick()
{
    // Nothing in the cycle advances while canBeActive is false.
    if (canBeActive())
        ground_ambush::step(*this, hideCooldown);
}

void MuckPile::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimUp: sequencer->addSegment(AnimSegment(getAnim(), "Idle", kMuckPileAnimSpeed, -1), 0); break;
    case kAnimSlapUp:
        sequencer->addSegment(AnimSegment(getAnim(), "AttackUp", kMuckPileAnimSpeed, 1), 0);
        // Frame 6 of AttackUp, converted to ticks at the clip's speed, raises kEventUpSlap for
        // onAnimEvent. The side slaps fire on frame 7.
        sequencer->addFrameEvent(framesToTicks(6, kMuckPileAnimSpeed), kEventUpSlap, 0);
        break;
    case kAnimSlapRight:
    case kAnimSlapLeft:
        sequencer->addSegment(
            AnimSegment(getAnim(), state == kAnimSlapRight ? "AttackRight" : "AttackLeft", kMuckPileAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(7, kMuckPileAnimSpeed), kEventSideSlap, 0);
        break;
    case kAnimRise: sequencer->addSegment(AnimSegment(getAnim(), "Deploy", kMuckPileAnimSpeed, 1), 0); break;
    case kAnimSink: sequencer->addSegment(AnimSegment(getAnim(), "Retract", kMuckPileAnimSpeed, 1), 0); break;
    case kAnimHidden:
        // Hidden loops the first frames of Deploy.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Deploy", 0, 1, kMuckPileAnimSpeed, -1), 0);
        break;
    default: break;
    }
}

void MuckPile::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // Both slaps play at priority 15, and the argument goes unused.
    if (id == kEventSideSlap)
        playSoundHere("gesture_faceslap1", kSlapPriority);
    else if (id == kEventUpSlap)
        playSoundHere("impact_small_slap", kSlapPriority);
}
