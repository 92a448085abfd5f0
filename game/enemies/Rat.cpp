/*
 * Runs the rat's idle, walk, turn and killed states. InitState draws a random duration into
 * stateTimer on entry to idle and walk. tick, driven by the process node, ends states and keeps up
 * the walk speed and the squeaks. The knockback x stored by onHurt and onKilled sets the death
 * fling.
 */
#include "game/enemies/Rat.h"

#include "engine/Core/Random.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

Rat::Rat(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record), m_ratTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Rat::tick>(this))
{
    setUpClass(kEntityType, "enemy_Rat.anim", AnimSequencer::StateFactory::bind<&Rat::animStateFactory>(this), {},
               kStateIdle);
    // The hurt state is off and hp is 1, so any hit goes straight to the killed state.
    hurtStateEnabled = 0;
    setLootTableFromConfig("Rat_lootTable");
    slopesEnabled = 1;
    hp = 1;
    stateTimer = 0;
    confinedToCamera = 0;
    facePlayer(false);
    squeakTimer = drawSqueakTicks();
}

Rat::~Rat() = default;

void Rat::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Rat(spawn.plane, spawn.position, &spawn.record);
    });
}

int32_t Rat::drawSqueakTicks()
{
    // Squeak pauses are 30 ticks plus a draw from randomIntRange(0, 60). The same draw seeds the
    // first squeak and each one after.
    return Zentrel::randomIntRange(0, 60) + 30;
}

void Rat::onHurt(HitInfo hit)
{
    // The x is kept before the base handler runs, so it is ready when the killed state's InitState
    // reads it.
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void Rat::onKilled(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void Rat::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // Idle lasts a random 75 to 150 ticks of stateTimer and walking 50 to 150. Each entry
        // draws afresh.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(75, 150));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateKilled:
    {
        // The dead rat is taken out of hits and collisions and loses friction, so nothing stops
        // its fling. The fling scales with the blow: a knockback x of 2 gives an x speed of 0.125
        // and a spin of 0.5.
        removeFromHitList();
        setCollisionCategory(0);
        touchMask = 0;
        anim.requestState(kAnimDie, 0);
        Snd::VoiceHandle voice = 0;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "enemy_vo_small_die", 10, 1, 1.0f, -1.0f);
        setFriction(0.0f);
        setVelocityXY(lastKnockbackX * kDeathSidePerKnockback, kDeathRise);
        setSpin(lastKnockbackX * kSpinPerKnockback);
        break;
    }
    case kStateWalk:
        anim.requestState(kAnimWalk, 0);
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(50, 150));
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        break;
    default:
        break;
    }
}

void Rat::tick()
{
    if (!startActiveTick())
        return;
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateWalk, false);
        // Squeaks run only while idle, on their own timer, apart from stateTimer.
        if (squeakTimer > 0)
            --squeakTimer;
        else
        {
            squeakTimer = drawSqueakTicks();
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "rat_squeak", 10, 1, kSqueakRangeScale, -1.0f);
        }
        break;
    case kStateWalk:
        if (isWallAhead(kWallReach) || isLedgeAhead())
            setState(kStateTurn, false);
        if (stateTimer == 0)
            setState(kStateIdle, false);
        // The walk speed is set after both checks, so it is also applied on a tick that requests
        // another state.
        setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        break;
    case kStateTurn:
        if (getAnimSequencer().isFinished())
        {
            turnAround();
            setState(kStateWalk, false);
        }
        break;
    case kStateKilled:
        if (getAnimSequencer().isFinished() || !isOnScreen())
            removeSelf();
        break;
    default:
        break;
    }
}

void Rat::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, -1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kAnimSpeed, -1), 0);
        break;
    case kAnimTurn:
        // Only the turn clip plays once. The turn state waits for that clip's end.
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
