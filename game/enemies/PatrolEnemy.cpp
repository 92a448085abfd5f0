/*
 * Provides the patrol walker base: tunables read from config under a prefix, and a tick that moves
 * between the idle, walk, turn, hurt and killed states. InitState sets the clip, timer and
 * velocity on entry, and tick() relies on stateTimer and the anim sequencer to decide when to
 * leave. animStateFactory builds each clip and clears hasHurtAnim when there is no "GetHit" clip.
 * Subclasses tune it with noTurn, idleOnly, holdMode and the tick bounds, and use deathFling,
 * popAt and deathBurst for deaths.
 */
#include "game/enemies/PatrolEnemy.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/enemies/SoldierDeath.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr float kDeathRise = 0.625f;
constexpr float kDeathSide = 0.125f;
} // namespace

PatrolEnemy::PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_patrolTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&PatrolEnemy::tick>(this))
{
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    // Assumed true until animStateFactory finds no "GetHit" clip.
    hasHurtAnim = true;
    if (record)
        record->respawns = 0;
    snapToGround();
    // Keys are the prefix joined to each name, so "naga_" gives "naga_mass".
    loadTunables(prefix);
}

PatrolEnemy::~PatrolEnemy() = default;

void PatrolEnemy::loadTunables(const std::string& p)
{
    setMass(Global::getConfigFloat((p + "mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat((p + "friction").c_str(), 0.5f));
    loadHp((p + "hp").c_str());
    loadXp((p + "xp").c_str());
    walkMinTicks = Global::getConfigInt((p + "walkMinTicks").c_str(), 30);
    walkMaxTicks = Global::getConfigInt((p + "walkMaxTicks").c_str(), 90);
    idleMinTicks = Global::getConfigInt((p + "idleMinTicks").c_str(), 30);
    idleMaxTicks = Global::getConfigInt((p + "idleMaxTicks").c_str(), 90);
    // Speeds from config are multiplied by kSpeedUnit, so the default 0.5 gives 0.5 × kSpeedUnit.
    walkSpeed = Global::getConfigFloat((p + "walkVel").c_str(), 0.5f) * kSpeedUnit;
    deathSpeed = Global::getConfigFloat((p + "deathVel").c_str(), 0.5f) * kSpeedUnit;
    setLootTableFromConfig((p + "lootTable").c_str());
}

bool PatrolEnemy::hasClip(const char* clip) const
{
    return getAnim() && getAnim()->findClip(clip) >= 0;
}

void PatrolEnemy::onHurt(HitInfo hit)
{
    // Stored for deathFling, which throws the body sideways in proportion to it.
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void PatrolEnemy::onKilled(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void PatrolEnemy::deathFling()
{
    // A killed body stops touching anything, while a hurt one keeps its touch mask.
    if (getState() == kStateKilled)
        touchMask = 0;
    // For example, deathSpeed 1 and knockback x 2 make it rise at 0.625 and move sideways at 0.25,
    // and friction 0 keeps the sideways speed.
    setVelocityY(deathSpeed * kDeathRise);
    setVelocityX(lastKnockbackX * deathSpeed * kDeathSide);
    setFriction(0.0f);
}

void PatrolEnemy::popAt(float x, float y)
{
    soldier_death::popAt(*this, x, y);
}

void PatrolEnemy::deathBurst(int32_t deathClip)
{
    soldier_death::burst(*this, deathClip);
}

bool PatrolEnemy::coinFlip()
{
    // An even chance: randomInt(100) below 50.
    return Zentrel::randomInt(100) < 50;
}

void PatrolEnemy::walkOnOrIdle(bool idleFirst)
{
    // idleOnly overrides the choice and always sends it to idle.
    setState(idleFirst || idleOnly ? kStateIdle : kStateWalk, false);
}

void PatrolEnemy::enterWalk()
{
    // Without a "Walk" clip it walks using the idle clip.
    getAnimSequencer().requestState(hasClip("Walk") ? kAnimWalk : kAnimIdle, 0);
    stateTimer = drawTicks(walkMinTicks, walkMaxTicks);
    setVelocityX(scaleSpeed(getFacing() > 0.0f ? walkSpeed : -walkSpeed));
}

void PatrolEnemy::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // It idles only with an "Idle" clip and a nonzero bound; otherwise it goes straight to
        // walking (forced), or, if idleOnly is set, stays in idle with no clip request or timer.
        if (hasClip("Idle") && (idleMinTicks > 0 || idleMaxTicks > 0))
        {
            anim.requestState(kAnimIdle, 0);
            stateTimer = drawTicks(idleMinTicks, idleMaxTicks);
            setVelocityX(0.0f);
        }
        else if (!idleOnly)
            setState(kStateWalk, true);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        break;
    case kStateWalk:
        enterWalk();
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    default:
        break;
    }
}

void PatrolEnemy::tick()
{
    if (!startActiveTick())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // holdMode and idleOnly keep it idle after the timer runs out.
        if (stateTimer == 0 && !holdMode && !idleOnly)
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        // It leaves the hurt state when the clip ends, or, with no hurt clip, when hurtFlag is 0.
        if (hasHurtAnim ? anim.isFinished() : hurtFlag == 0)
            walkOnOrIdle(coinFlip());
        break;
    case kStateKilled:
        // Removed when its death clip ends or once it is off screen.
        if (anim.isFinished() || !isOnScreen())
            removeSelf();
        break;
    case kStateWalk:
        // noTurn leaves walls and ledges to the subclass.
        if (!noTurn && (isWallAhead(kWallReach) || isLedgeAhead()))
        {
            // Without a "Turn" clip it turns in place at once.
            if (hasClip("Turn"))
                setState(kStateTurn, false);
            else
                turnAround();
            followSlope();
            break;
        }
        // The velocity is reapplied every tick, scaled by scaleSpeed.
        setVelocityX(scaleSpeed(getFacing() > 0.0f ? walkSpeed : -walkSpeed));
        if (stateTimer == 0 && idlesOnItsOwn() && !holdMode)
            setState(kStateIdle, false);
        else
            followSlope();
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            turnAround();
            // It idles after the turn only on a coin flip and only if idlesOnItsOwn allows it.
            const bool idleFirst = coinFlip() && idlesOnItsOwn();
            walkOnOrIdle(idleFirst);
            if (!idleFirst)
                followSlope();
        }
        break;
    default:
        break;
    }
}

void PatrolEnemy::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        // Without a "Die" clip no segment is added.
        if (hasClip("Die"))
            sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kAnimSpeed, -1), 0);
        break;
    case kAnimGetHit:
        // Without a "GetHit" clip it clears hasHurtAnim, so tick() waits on hurtFlag instead.
        if (hasClip("GetHit"))
            sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        else
            hasHurtAnim = false;
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
