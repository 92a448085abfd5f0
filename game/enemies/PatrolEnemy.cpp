#include "game/enemies/PatrolEnemy.h"

#include "engine/Core/Random.h"
#include "engine/render/Anim.h"
#include "game/app/Global.h"
#include "game/world/AutoStart.h"
#include "game/world/World.h"

namespace
{
constexpr float kSixteenth = 1.0f / 16.0f;

// A tick range from the tunables, minimum included, maximum excluded; an empty or
// reversed range gives its minimum, and the count stays in the 16-bit timer.
uint16_t drawTicks(int32_t min, int32_t max)
{
    const int32_t ticks = max > min ? Zentrel::randomIntRange(min, max) : min;
    return static_cast<uint16_t>(ticks < 0 ? 0 : ticks > 0xFFFF ? 0xFFFF : ticks);
}
} // namespace

PatrolEnemy::PatrolEnemy(const char* prefix, Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_patrolTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&PatrolEnemy::tick>(this))
{
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    hasHurtAnim = 1;
    if (record)
        record->respawns = 0;
    snapToGround();
    loadTunables(prefix);
}

PatrolEnemy::~PatrolEnemy() = default;

void PatrolEnemy::loadTunables(const std::string& prefix)
{
    setMass(Global::getConfigFloat((prefix + "mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat((prefix + "friction").c_str(), 0.5f));
    loadHp((prefix + "hp").c_str());
    loadXp((prefix + "xp").c_str());
    walkMinTicks = Global::getConfigInt((prefix + "walkMinTicks").c_str(), 30);
    walkMaxTicks = Global::getConfigInt((prefix + "walkMaxTicks").c_str(), 90);
    idleMinTicks = Global::getConfigInt((prefix + "idleMinTicks").c_str(), 30);
    idleMaxTicks = Global::getConfigInt((prefix + "idleMaxTicks").c_str(), 90);
    walkSpeed = Global::getConfigFloat((prefix + "walkVel").c_str(), 0.5f) * kSixteenth;
    deathSpeed = Global::getConfigFloat((prefix + "deathVel").c_str(), 0.5f) * kSixteenth;
    setLootTableFromConfig((prefix + "lootTable").c_str());
}

bool PatrolEnemy::hasClip(const char* name) const
{
    const Zentrel::Render::Anim* anim = getAnim();
    return anim && anim->findClip(name) >= 0;
}

void PatrolEnemy::onHurt(HitInfo hit)
{
    knockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void PatrolEnemy::onKilled(HitInfo hit)
{
    knockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void PatrolEnemy::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (hasClip("Idle") && idleMaxTicks > idleMinTicks)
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
        setVelocityX(getFacing() > 0.0f ? walkSpeed : -walkSpeed);
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    default:
        break;
    }
}

void PatrolEnemy::walkOrIdle()
{
    setState(Zentrel::randomInt(2) == 0 ? kStateWalk : kStateIdle, false);
}

void PatrolEnemy::turnNow()
{
    if (hasClip("Turn"))
        setState(kStateTurn, false);
    else
        setFacing(-getFacing());
}

void PatrolEnemy::tick()
{
    if (!canBeActive())
    {
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    if (stateTimer > 0)
        --stateTimer;
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0 && !holdMode && !idleOnly)
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        if (hasHurtAnim ? finished : hurtFlag == 0)
            walkOrIdle();
        break;
    case kStateKilled:
        // Without a camera there is no screen to be off.
        if (finished || (getWorld()->getCamera() && !isOnScreen()))
            removeSelf();
        break;
    case kStateWalk:
        setVelocityX(getFacing() > 0.0f ? walkSpeed : -walkSpeed);
        if (!noTurn && (isWallAhead(0.5f) || isLedgeAhead()))
            turnNow();
        else if (stateTimer == 0 && !holdMode)
            setState(kStateIdle, false);
        break;
    case kStateTurn:
        if (finished)
        {
            setFacing(-getFacing());
            walkOrIdle();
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
        if (hasClip("Die"))
            sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kAnimSpeed, -1), 0);
        break;
    case kAnimGetHit:
        if (hasClip("GetHit"))
            sequencer->addSegment(AnimSegment(getAnim(), "GetHit", kAnimSpeed, 1), 0);
        else
            hasHurtAnim = 0;
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
