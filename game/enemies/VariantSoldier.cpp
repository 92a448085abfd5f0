/*
 * Builds and drives a blue soldier. It is created in the wait state and stands still until it is
 * on screen. Then it walks in its facing, turns when a wall is within half a tile ahead and jumps
 * forward at a ledge. After 200 walking ticks it moves to plane 24, growing and going deeper each
 * tick, and removes itself once off screen. InitState sets velocity and animation once on each
 * state entry, tick runs the per-state checks each frame, and animStateFactory turns the requested
 * animation numbers into clips. The x knockback of each hit is kept so the death launch can use
 * it.
 */
#include "game/enemies/VariantSoldier.h"

#include "game/app/Global.h"
#include "game/enemies/SoldierDeath.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
// These are factors of deathVel. With the default deathVel of 0.5/16 = 0.03125, the rise is about
// 0.0195, and a knockback x of 2 gives 2 × 0.03125 × 0.125 ≈ 0.0078 sideways.
constexpr float kVariantSoldierDeathRise = 0.625f;
constexpr float kVariantSoldierDeathSide = 0.125f;
} // namespace

VariantSoldier::VariantSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_variantTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&VariantSoldier::tick>(this))
{
    // It starts in kStateWait, so it stays put until tick first finds it on screen.
    setUpClass(kEntityType, "soldier_blue.anim",
               AnimSequencer::StateFactory::bind<&VariantSoldier::animStateFactory>(this), {}, kStateWait);
    hurtStateEnabled = 0;
    slopesEnabled = 1;
    quicksandOn = 0;
    setLootTableFromConfig("soldierBlue_lootTable");
    retreatCountdown = kRetreatTicks;
    loadTunables("soldier_");
}

VariantSoldier::~VariantSoldier() = default;

void VariantSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new VariantSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

// Each key is the prefix plus a name, for example "soldier_walkVel", with the second argument as
// the default. The speeds are scaled by kSpeedUnit, so a value of 0.5 becomes 0.03125.
void VariantSoldier::loadTunables(const std::string& p)
{
    setMass(Global::getConfigFloat((p + "mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat((p + "friction").c_str(), 0.5f));
    loadHp((p + "hp").c_str());
    walkVel = Global::getConfigFloat((p + "walkVel").c_str(), 0.5f) * kSpeedUnit;
    deathVel = Global::getConfigFloat((p + "deathVel").c_str(), 0.5f) * kSpeedUnit;
}

void VariantSoldier::onHurt(HitInfo hit)
{
    // The knockback x is stored before the base handling, so the kStateKilled launch in InitState
    // reads the latest hit's value.
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void VariantSoldier::onKilled(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void VariantSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled:
        touchMask = 0;
        setVelocityY(deathVel * kVariantSoldierDeathRise);
        setVelocityX(lastKnockbackX * deathVel * kVariantSoldierDeathSide);
        anim.requestState(kAnimDie, 0);
        playSoundHere("soldier_yell_explode");
        break;
    case kStateWalk:
        // If the loaded animation has no "Walk" clip, state 0 is requested, and animStateFactory
        // adds no segment for it.
        anim.requestState(getAnim() && getAnim()->findClip("Walk") >= 0 ? kAnimWalk : 0, 0);
        setVelocityX(facingSign() * scaleSpeed(walkVel));
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    // Waiting shows the walk clip at zero velocity, and tick keeps the velocity at zero until it
    // is on screen.
    case kStateWait:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateRetreat:
        moveToPlane(getWorld()->getPlane(kRetreatPlane));
        setVelocityXY(0.0f, kRetreatRise);
        touchMask = 0;
        anim.requestState(kAnimRetreat, 0);
        break;
    case kStateJump:
        setVelocityXY(facingSign() * walkVel, kJumpRise);
        anim.requestState(kAnimJump, 0);
        stateTimer = kJumpTicks;
        break;
    default:
        break;
    }
}

void VariantSoldier::tickWalk()
{
    // The velocity is set again on every walking tick from walkVel and the facing, so it does not
    // depend on what InitState set at entry.
    followSlope();
    if (isWallAhead(kWallReach))
        setState(kStateTurn, false);
    else
    {
        followSlope();
        setVelocityX(getFacing() > 0.0f ? walkVel : -walkVel);
    }
    // The countdown only falls while walking and is never refilled, so 200 walking ticks in total,
    // counted across turns and jumps, start the retreat.
    if (--retreatCountdown == 0)
        setState(kStateRetreat, false);
    if (isLedgeAhead())
        setState(kStateJump, false);
}

void VariantSoldier::tick()
{
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateWait:
        setVelocityXY(0.0f, 0.0f);
        if (isOnScreen())
            setState(kStateWalk, false);
        break;
    case kStateWalk:
        tickWalk();
        break;
    case kStateTurn:
        if (getAnimSequencer().isFinished())
        {
            // The facing flips only once the turn clip has finished, and velocity was already
            // zeroed at entry.
            setFacing(-getFacing());
            setState(kStateWalk, false);
        }
        break;
    case kStateRetreat:
        // Each tick adds 4 to the depth and 0.005 to the scale, so after 100 ticks it is 0.5
        // larger. It is removed on the first tick it is off screen.
        setDepth(float(int32_t(getDepth()) + 4));
        setScale(getScale() + kRetreatGrowth);
        if (!isOnScreen())
            removeSelf();
        break;
    case kStateJump:
        // It waits for stateTimer, set to 8 at entry, to reach 0. After that it returns to walking
        // only once its ground tile is non-zero.
        if (stateTimer == 0)
        {
            followSlope();
            if (getGroundTile() != 0)
                setState(kStateWalk, false);
        }
        break;
    case kStateKilled:
        // The death burst is called on every tick while it is killed.
        soldier_death::burst(*this, kAnimDie);
        break;
    default:
        break;
    }
}

// Die and Walk get a loop count of -1, while Turn, Retreat and Jump get 1. Unknown states return
// without adding a segment.
void VariantSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    const char* clip = nullptr;
    int32_t loops = 1;
    switch (state)
    {
    case kAnimDie:
        clip = "Die";
        loops = -1;
        break;
    case kAnimWalk:
        clip = "Walk";
        loops = -1;
        break;
    case kAnimTurn:
        clip = "Turn";
        break;
    case kAnimRetreat:
        clip = "Retreat";
        break;
    case kAnimJump:
        clip = "Jump";
        break;
    default:
        return;
    }
    sequencer->addSegment(AnimSegment(getAnim(), clip, kAnimSpeed, loops), 0);
}
