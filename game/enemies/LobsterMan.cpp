/*
 * Builds a lobster man on PatrolEnemy, passing "soldier_" as its prefix, and hooks tick into the
 * world process. tick walks the lobster man or, once it is killed, advances deathChain and calls
 * deathBurst each tick. InitState handles the walk and killed entries, starting deathChain and
 * calling deathLaunch on death, and then always runs PatrolEnemy::InitState.
 */
#include "game/enemies/LobsterMan.h"

#include "game/app/Global.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

LobsterMan::LobsterMan(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("soldier_", plane, position, record),
      m_lobsterTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&LobsterMan::tick>(this))
{
    setUpClass(kEntityType, "Lobsterman.anim",
               AnimSequencer::StateFactory::bind<&LobsterMan::lobsterStateFactory>(this), {}, kStateWalk);
    hurtStateEnabled = 0;
    slopesEnabled = 1;
    setLootTableFromConfig("lobsterman_lootTable");
    hp = kHitPoints;
    // The configured walk speed times kSpeedUnit; this value, not the base class speed, drives
    // walking.
    ownWalkVel = Global::getConfigFloat("lobsterman_walkVel", 1.75f) * kSpeedUnit;
    // Wave-group members use the faster fade step of 0.1.
    if (waveGroupMember)
        fadeStep = kGroupFadeStep;
}

LobsterMan::~LobsterMan() = default;

void LobsterMan::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new LobsterMan(spawn.plane, spawn.position, &spawn.record);
    });
}

void LobsterMan::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
}

void LobsterMan::InitState()
{
    switch (getState())
    {
    case kStateWalk:
        // It faces the heroine each time it enters the walk state, and its velocity is set at
        // once.
        facePlayer(false);
        getAnimSequencer().requestState(kAnimWalk, 0);
        setVelocityX(getFacing() > 0.0f ? ownWalkVel : -ownWalkVel);
        break;
    case kStateKilled:
        deathChain.start();
        deathLaunch();
        break;
    default:
        break;
    }
    PatrolEnemy::InitState();
}

void LobsterMan::lobsterStateFactory(AnimSequencer* sequencer, int32_t state)
{
    animStateFactory(sequencer, state);
    // The dying body keeps twitching until it is removed.
    if (state == kAnimDie)
        sequencer->addSegment(AnimSegment(getAnim(), "Hurt", kAnimSpeed, -1), 0);
}

void LobsterMan::tick()
{
    // While canBeActive refuses the tick, neither walking nor the death chain advances.
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateWalk:
        followSlope();
        if (isWallAhead(kWallReach))
            turnAround();
        else
            setVelocityX(getFacing() > 0.0f ? ownWalkVel : -ownWalkVel);
        break;
    case kStateKilled:
        // The chain is updated before deathBurst in each tick.
        deathChain.update(*this);
        deathBurst();
        break;
    default:
        break;
    }
}
