/*
 * Drives the blue soldier as a state machine on its own tick node. The constructor sets up a
 * PatrolEnemy and starts it in March. InitState sets velocity, animation and sound on each state
 * entry, then hands over to PatrolEnemy::InitState. tick moves it between March, Jump, Airborne,
 * Turn and Idle using ground, ledge and wall probes, and both air states end through airStep once
 * a ground tile is under it.
 */
#include "game/enemies/BlueSoldier.h"

#include "game/app/Global.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

BlueSoldier::BlueSoldier(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("soldier_", plane, position, record),
      m_blueSoldierTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BlueSoldier::tick>(this))
{
    // A missing config key falls back to 0.5, which is then scaled by kSpeedUnit like the field's
    // default.
    ownWalkVel = Global::getConfigFloat("soldier_walkVel", 0.5f) * kSpeedUnit;
    setUpClass(kEntityType, "soldier_blue.anim", AnimSequencer::StateFactory::bind<&BlueSoldier::animStateFactory>(this),
               {}, kStateMarch);
    hurtStateEnabled = 0;
    slopesEnabled = 1;
    // Starting stateTimer at kNoJumpTicks (50) means a ledge ahead triggers no jump until it
    // reaches zero, so the march falls through to the wall check instead.
    stateTimer = kNoJumpTicks;
    setLootTableFromConfig("soldierBlue_lootTable");
    stayIdle() = true;
    setFacing(-getFacing());
}

BlueSoldier::~BlueSoldier() = default;

void BlueSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BlueSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void BlueSoldier::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
}

void BlueSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled: {
        deathLaunch();
        Snd::VoiceHandle voice = 0;
        // The voice handle is a local that is discarded, so the yell cannot be controlled after it
        // starts.
        Snd::playSoundAtObject(&voice, *this, "soldier_yell_explode", 10, 1, 1.0f, -1.0f);
        break;
    }
    case kStateJump:
        // The jump keeps the march speed in the facing direction and rises at kJumpRise (0.25).
        setVelocityXY(marchVelocity(), kJumpRise);
        anim.requestState(kAnimJump, 0);
        break;
    case kStateAirborne:
        anim.requestState(kAnimAirborne, 0);
        break;
    case kStateMarch:
        anim.requestState(kAnimWalk, 0);
        setVelocityX(marchVelocity());
        break;
    default:
        break;
    }
    // The base InitState runs after every state, including ones this switch ignores such as Turn
    // and Idle.
    PatrolEnemy::InitState();
}

void BlueSoldier::airStep()
{
    // In the air each call changes the y velocity by 0.125 times gravity: with a gravity of 1 it
    // drops by 0.125 per call.
    if (getGroundTile() != 0)
        setState(kStateMarch, false);
    else
        setVelocityY(getVelocityY() - kJumpLift * getGravity());
}

void BlueSoldier::tick()
{
    // An inactive soldier skips its whole state machine for the tick.
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateIdle:
        // The base's turn ends in Idle within this frame's patrol step: the idle
        // time is drawn only when Idle is entered, at the next update.
        if (stateChanged == 0 && stateTimer == 0)
        {
            facePlayer(false);
            setState(kStateMarch, false);
        }
        break;
    case kStateMarch:
        // The ledge test needs stateTimer at zero; while it counts down, the soldier keeps
        // marching toward the ledge unless a wall is ahead.
        if (isLedgeAhead() && stateTimer == 0)
            setState(kStateJump, false);
        else if (isWallAhead(kWallReach))
        {
            setState(kStateTurn, false);
            // followSlope runs in both the turning branch and the plain march branch, but the jump
            // branch skips it.
            followSlope();
        }
        else
        {
            followSlope();
            // The march velocity is set again every tick from the current facing.
            setVelocityX(marchVelocity());
        }
        break;
    case kStateJump:
        airStep();
        break;
    case kStateAirborne:
        airStep();
        airStep();
        break;
    case kStateKilled:
        deathBurst();
        break;
    default:
        break;
    }
}

void BlueSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    PatrolEnemy::animStateFactory(sequencer, state);
    switch (state)
    {
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kAnimSpeed, -1), 0);
        break;
    case kAnimJump:
        sequencer->addSegment(AnimSegment(getAnim(), "Jump", kAnimSpeed, 1), 0);
        break;
    case kAnimAirborne:
        sequencer->addSegment(AnimSegment(getAnim(), "Jump", kAnimSpeed, -1), 0);
        break;
    default:
        break;
    }
}
