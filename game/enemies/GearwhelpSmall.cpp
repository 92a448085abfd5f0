/*
 * Drives the small patroller through a state machine. InitState sets up the clip, timer and
 * velocity when a state is entered. tick runs once per active tick and moves between walk, idle
 * and turn when the timer runs out or the way ahead is blocked. onKilled stores the blow's
 * knockback x, and the die state reads it when knockedOff throws the body off; tick then removes
 * the body once it is off screen. animStateFactory builds one clip per animation state.
 */
#include "game/enemies/GearwhelpSmall.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kGearwhelpSmallClipSpeed = 0.25f;
constexpr float kGearwhelpSmallWallReach = 0.5f;
constexpr int32_t kIdleChance = 50;
// Horizontal fly speed per unit of knockback x: a knockback of 4 gives 4 × 0.078125 = 0.3125.
constexpr float kFlySpeed = 0.625f * 0.125f;
// Spin per unit of knockback x: a knockback of 4 gives a spin of 1.
constexpr float kSpinFactor = 0.25f;
} // namespace

GearwhelpSmall::GearwhelpSmall(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_gearwhelpTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GearwhelpSmall::tick>(this))
{
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("gearwhelpsmall_mass", 4.0f));
    setFriction(Global::getConfigFloat("gearwhelpsmall_friction", 0.5f));
    loadHp("gearwhelpsmall_hp");
    setLootTableFromConfig("gearwhelpsmall_lootTable");
    setUpClass(kEntityType, "GearwhelpSmall.anim",
               AnimSequencer::StateFactory::bind<&GearwhelpSmall::animStateFactory>(this), {}, kStateIdle);
    snapToGround();
}

GearwhelpSmall::~GearwhelpSmall() = default;

void GearwhelpSmall::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GearwhelpSmall(spawn.plane, spawn.position, &spawn.record);
    });
}

float GearwhelpSmall::walkVelocity()
{
    // The sign comes from the facing, and a facing of exactly zero counts as rightward.
    const float speed = scaleSpeed(kWalkSpeed);
    return getFacing() < 0.0f ? -speed : speed;
}

void GearwhelpSmall::onKilled(HitInfo hit)
{
    // The knockback is stored before the base handler runs, so it is already set if that handler
    // enters the die state.
    moveToBodyCentre();
    killKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void GearwhelpSmall::knockedOff()
{
    getAnimSequencer().requestState(kAnimDie, 0);
    // With category and touch mask cleared, and with the world's gravity and no friction, it falls
    // through the floor instead of landing.
    collisionCategory = 0;
    touchMask = 0;
    setPosition({getPosition().x, getPosition().y + kPopLift});
    // In water there is no upward kick, only the lift.
    if (!inWater)
        setVelocityY(kPopSpeed);
    setVelocityX(killKnockbackX * kFlySpeed);
    hurtCategory = 0;
    attack.targetMask = 0;
    setGravity(getWorld()->getGravity());
    setFriction(0.0f);
    setSpin(killKnockbackX * kSpinFactor);
}

void GearwhelpSmall::InitState()
{
    switch (getState())
    {
    case kStateDie:
        knockedOff();
        break;
    case kStateWalk:
        getAnimSequencer().requestState(kAnimWalk, 0);
        // tick leaves the state when stateTimer reaches zero.
        stateTimer = drawTicks(kPhaseMin, kPhaseMax);
        setVelocityX(walkVelocity());
        break;
    case kStateIdle:
        getAnimSequencer().requestState(kAnimIdle, 0);
        stateTimer = drawTicks(kPhaseMin, kPhaseMax);
        setVelocityX(0.0f);
        break;
    case kStateTurn:
        // The facing is flipped on the next tick, not here.
        setVelocityX(0.0f);
        break;
    default:
        break;
    }
}

void GearwhelpSmall::tick()
{
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateWalk:
        // The check runs before the velocity is set, so it never walks on into a wall or off a
        // ledge.
        if (isWallAhead(kGearwhelpSmallWallReach) || isLedgeAhead())
        {
            setState(kStateTurn, false);
            return;
        }
        setVelocityX(walkVelocity());
        if (stateTimer == 0)
            setState(kStateIdle, false);
        break;
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateWalk, false);
        break;
    case kStateTurn:
        setFacing(-getFacing());
        // Values below 50 pick idle, so idle and walk each have an even chance.
        setState(Zentrel::randomInt(100) < kIdleChance ? kStateIdle : kStateWalk, false);
        break;
    case kStateDie:
        // The knocked-off body is removed only once it has left the screen.
        if (!isOnScreen())
            removeSelf();
        break;
    default:
        break;
    }
}

void GearwhelpSmall::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        // Each of the three clips is given -1 as its loop count, whereas the one-shot clips in
        // other enemies pass 1.
        sequencer->addSegment(AnimSegment(a, "Idle", kGearwhelpSmallClipSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(a, "Die", kGearwhelpSmallClipSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kGearwhelpSmallClipSpeed, -1), 0);
        break;
    default:
        break;
    }
}
