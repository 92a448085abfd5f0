#include "game/enemies/PatrolEnemy.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

#include <algorithm>
#include <string>

PatrolEnemy::PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_patrolTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&PatrolEnemy::patrolTick>(this))
{
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    hasHurtAnim = 1;
    if (record) record->respawns = 0;
    snapToGround();
    loadTunables(prefix);
}

PatrolEnemy::~PatrolEnemy() = default;

void PatrolEnemy::loadTunables(const std::string& prefix)
{
    const auto key = [&prefix](const char* suffix) { return prefix + suffix; };
    setMass(Global::getConfigFloat(key("mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat(key("friction").c_str(), 0.5f));
    loadHp(key("hp").c_str());
    loadXp(key("xp").c_str());
    walkMinTicks = Global::getConfigInt(key("walkMinTicks").c_str(), 30);
    walkMaxTicks = Global::getConfigInt(key("walkMaxTicks").c_str(), 90);
    idleMinTicks = Global::getConfigInt(key("idleMinTicks").c_str(), 30);
    idleMaxTicks = Global::getConfigInt(key("idleMaxTicks").c_str(), 90);
    walkSpeed = Global::getConfigFloat(key("walkVel").c_str(), 0.5f) * kSpeedUnit;
    deathSpeed = Global::getConfigFloat(key("deathVel").c_str(), 0.5f) * kSpeedUnit;
    setLootTableFromConfig(key("lootTable").c_str());
}

uint16_t PatrolEnemy::drawTicks(int32_t min, int32_t max)
{
    // The timer is 16 bits: a tunable outside that range is held to it.
    const int32_t ticks = Zentrel::randomIntRange(min, max);
    return static_cast<uint16_t>(std::clamp(ticks, 0, 0xFFFF));
}

bool PatrolEnemy::hasClip(const char* clip) const
{
    return getAnim() && getAnim()->findClip(clip) >= 0;
}

void PatrolEnemy::onHurt(HitInfo hit)
{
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
    if (getState() != kStateKilled) return;
    touchMask = 0;
    setVelocityY(deathSpeed * 0.625f);
    setVelocityX(lastKnockbackX * deathSpeed * 0.125f);
    setFriction(0.0f);
}

void PatrolEnemy::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (hasClip("Idle") && idleMinTicks < idleMaxTicks)
        {
            anim.requestState(kAnimIdle, 0);
            stateTimer = drawTicks(idleMinTicks, idleMaxTicks);
            setVelocityX(0.0f);
        }
        else
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        break;
    case kStateWalk:
        anim.requestState(hasClip("Walk") ? kAnimWalk : kAnimIdle, 0);
        stateTimer = drawTicks(walkMinTicks, walkMaxTicks);
        setVelocityX(walkSpeed * getFacing());
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    default:
        break;
    }
}

void PatrolEnemy::walk()
{
    setVelocityX(walkSpeed * getFacing());
    if (!noTurn && (isWallAhead(0.5f) || isLedgeAhead()))
    {
        if (hasClip("Turn"))
        {
            setState(kStateTurn, false);
            return;
        }
        setFacing(-getFacing());
        setVelocityX(walkSpeed * getFacing());
    }
    if (stateTimer == 0 && !holdMode) setState(kStateIdle, false);
}

void PatrolEnemy::patrolTick()
{
    if (!canBeActive())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    if (stateTimer > 0) --stateTimer;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0 && !holdMode && !idleOnly) setState(kStateWalk, false);
        break;
    case kStateHurt:
    {
        const bool over = hasHurtAnim ? anim.isFinishedAndSettled() : hurtFlag == 0;
        if (over) setState(Zentrel::randomInt(2) == 0 ? kStateWalk : kStateIdle, false);
        break;
    }
    case kStateKilled:
        if (anim.isFinishedAndSettled() || !isOnScreen()) removeSelf();
        break;
    case kStateWalk:
        walk();
        break;
    case kStateTurn:
        if (anim.isFinishedAndSettled())
        {
            setFacing(-getFacing());
            setState(stateTimer > 0 ? kStateWalk : kStateIdle, false);
        }
        break;
    default:
        break;
    }
}

void PatrolEnemy::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        if (hasClip("Die")) sequencer->addSegment(AnimSegment(a, "Die", kAnimSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kAnimSpeed, -1), 0);
        break;
    case kAnimGetHit:
        if (hasClip("GetHit"))
            sequencer->addSegment(AnimSegment(a, "GetHit", kAnimSpeed, 1), 0);
        else
            hasHurtAnim = 0;
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(a, "Turn", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
