#include "game/enemies/GraveHand.h"

#include "game/effects/EffectPlayer.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kAnimSpeed = 0.25f;
constexpr uint32_t kEventPopUp = 10;
constexpr uint32_t kEventSwipe = 11;

enum AnimState : int32_t
{
    kAnimIdle = 0,
    kAnimReachUp = 4,
    kAnimReachRight = 5,
    kAnimReachLeft = 6,
    kAnimPopUp = 7,
    kAnimRetract = 8,
    kAnimHeld = 9,
};
} // namespace

GraveHand::GraveHand(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_handTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GraveHand::tick>(this))
{
    setUpClass(kEntityType, "GraveHand.anim", AnimSequencer::StateFactory::bind<&GraveHand::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&GraveHand::onAnimEvent>(this), kStateHidden);
    hurtStateEnabled = 0;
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
    Collidable::onHurt(hit);
}

void GraveHand::onKilled(HitInfo hit)
{
    Collidable::onKilled(hit);
    setAlpha(0.0f);
    removeFromHitList();
    new EffectPlayer(getPlane(), getPosition().x, getPosition().y, "SmallPoof.anim", 1, getFacing(), true, kAnimSpeed,
                     false);
    Creature::onKilled(hit);
    removeSelf();
}

void GraveHand::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateUp:
        anim.requestState(kAnimIdle, 0);
        addToHitList();
        break;
    case kStateReachUp:
        anim.requestState(kAnimReachUp, 0);
        addToHitList();
        break;
    case kStateReachRight:
        anim.requestState(kAnimReachRight, 0);
        addToHitList();
        break;
    case kStateReachLeft:
        anim.requestState(kAnimReachLeft, 0);
        addToHitList();
        break;
    case kStatePopUp:
        anim.requestState(kAnimPopUp, 0);
        addToHitList();
        break;
    case kStateRetract:
        anim.requestState(kAnimRetract, 0);
        removeFromHitList();
        break;
    case kStateHidden:
        anim.requestState(kAnimHeld, 0);
        hideTimer = kHideTicks;
        removeFromHitList();
        break;
    default:
        break;
    }
}

void GraveHand::tick()
{
    if (!startActiveTick(true))
        return;
    const Creature* heroine = getHeroine();
    if (!heroine)
        return;
    const Position h = heroine->getPosition();
    const Position p = getPosition();
    const float d = distanceToHeroine(p.x, p.y, 1.0f);
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHidden:
        if (hideTimer > 0)
            --hideTimer;
        if (d < kPopUpDistance && hideTimer == 0)
            setState(kStatePopUp, false);
        break;
    case kStatePopUp:
    case kStateReachUp:
    case kStateReachRight:
    case kStateReachLeft:
        if (finished)
            setState(kStateUp, false);
        break;
    case kStateUp:
        if (d > kRetractDistance)
            setState(kStateRetract, false);
        else if (std::fabs(h.x - p.x) < kSwipeRange && std::fabs(h.y - p.y) < kSwipeRange && h.y >= p.y)
        {
            if (std::fabs(h.x - p.x) < kStraightUpRange)
                setState(kStateReachUp, false);
            else if (h.x < p.x)
                setState(kStateReachLeft, false);
            else
                setState(kStateReachRight, false);
        }
        break;
    case kStateRetract:
        if (finished)
            setState(kStateHidden, false);
        break;
    default:
        break;
    }
}

void GraveHand::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimReachUp:
    case kAnimReachRight:
    case kAnimReachLeft:
        sequencer->addSegment(AnimSegment(getAnim(), "Reach", kAnimSpeed, 1), 0);
        for (const int32_t frame : {4, 11, 17})
            sequencer->addFrameEvent(framesToTicks(frame, kAnimSpeed), kEventSwipe, 0);
        break;
    case kAnimPopUp:
        sequencer->addSegment(AnimSegment(getAnim(), "PopUp", kAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(1, kAnimSpeed), kEventPopUp, 0);
        break;
    case kAnimRetract:
        sequencer->addSegment(AnimSegment(getAnim(), "Retract", kAnimSpeed, 1), 0);
        break;
    case kAnimHeld:
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Retract", 5, 5, kAnimSpeed, -1), 0);
        break;
    default:
        break;
    }
}

void GraveHand::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventPopUp)
        playSoundHere("enemy_large_jump", 10, &voice);
    else if (id == kEventSwipe)
        playSoundHere("enemy_attack_swipe", 15, &voice);
}
