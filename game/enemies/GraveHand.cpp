/*
 * Sets up an enemy that hides in the ground and runs the shared ground_ambush cycle. InitState
 * passes each new state to ground_ambush::enter and tick drives ground_ambush::step, both working
 * on the hideTimer field. animStateFactory supplies a clip for every ambush state and adds frame
 * events that onAnimEvent turns into pop-up and swipe sounds on one voice. Hurt and kill use
 * Collidable's handlers in place of Enemy's, and a kill hides the hand, adds a puff and removes
 * it.
 */
#include "game/enemies/GraveHand.h"

#include "game/effects/EffectPlayer.h"
#include "game/enemies/GroundAmbush.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kGraveHandAnimSpeed = 0.25f;
constexpr uint32_t kGraveHandEventPopUp = 10;
constexpr uint32_t kEventSwipe = 11;

using namespace ground_ambush;
} // namespace

GraveHand::GraveHand(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_handTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GraveHand::tick>(this))
{
    setUpClass(kEntityType, "GraveHand.anim", AnimSequencer::StateFactory::bind<&GraveHand::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&GraveHand::onAnimEvent>(this), kStateHidden);
    hurtStateEnabled = 0;
    // With no gravity the hand stays at its spot; trunc(y + 0.5) rounds a non-negative y to the
    // nearest whole row: 3.6 gives 4, 3.4 gives 3.
    setGravity(0.0f);
    skipCollisionOnce = 1;
    setLootTableFromConfig("GraveHand_lootTable");
    hp = kHitPoints;
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    setPosition({position.x, std::trunc(position.y + 0.5f)});
    if (record)
        record->respawns = 1;
    knockbackCooldown = -1;
}

GraveHand::~GraveHand() = default;

void GraveHand::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GraveHand(spawn.plane, spawn.position, &spawn.record);
    });
}

void GraveHand::onHurt(HitInfo hit)
{
    // Enemy::onHurt is skipped; the hit goes straight to Collidable.
    Collidable::onHurt(hit);
}

void GraveHand::onKilled(HitInfo hit)
{
    Collidable::onKilled(hit);
    // The hand is made invisible and leaves the hit list before the puff is placed at its
    // position; removeSelf comes last, after every use of the object.
    setAlpha(0.0f);
    removeFromHitList();
    new EffectPlayer(getPlane(), getPosition().x, getPosition().y, "SmallPoof.anim", 1, getFacing(), true, kGraveHandAnimSpeed,
                     false);
    Creature::onKilled(hit);
    removeSelf();
}

void GraveHand::InitState()
{
    ground_ambush::enter(*this, hideTimer);
}

void GraveHand::tick()
{
    // The cycle advances only on ticks that startActiveTick allows.
    if (startActiveTick(true))
        ground_ambush::step(*this, hideTimer);
}

void GraveHand::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimUp:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kGraveHandAnimSpeed, -1), 0);
        break;
    // All three slap directions share the Reach clip, with a swipe sound on frames 4, 11 and 17.
    case kAnimSlapUp:
    case kAnimSlapRight:
    case kAnimSlapLeft:
        sequencer->addSegment(AnimSegment(getAnim(), "Reach", kGraveHandAnimSpeed, 1), 0);
        for (const int32_t frame : {4, 11, 17})
            sequencer->addFrameEvent(framesToTicks(frame, kGraveHandAnimSpeed), kEventSwipe, 0);
        break;
    case kAnimRise:
        sequencer->addSegment(AnimSegment(getAnim(), "PopUp", kGraveHandAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(1, kGraveHandAnimSpeed), kGraveHandEventPopUp, 0);
        break;
    case kAnimSink:
        sequencer->addSegment(AnimSegment(getAnim(), "Retract", kGraveHandAnimSpeed, 1), 0);
        break;
    case kAnimHidden:
        // Hidden shows frame 5 of Retract alone, repeating.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Retract", 5, 5, kGraveHandAnimSpeed, -1), 0);
        break;
    default:
        break;
    }
}

void GraveHand::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kGraveHandEventPopUp)
        playSoundHere("enemy_large_jump", 10, &voice);
    else if (id == kEventSwipe)
        playSoundHere("enemy_attack_swipe", 15, &voice);
}
