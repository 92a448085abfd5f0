/*
 * Runs the wolf from a per-tick process node. While idle it faces the heroine and switches to its
 * walk state once she is close; from then on each tick re-applies run speed and turns it at walls
 * and, after its first time off the ground, at ledges. InitState picks the clip and sound for each
 * state entry. The killed state sets the flag the destructor reads and hands every later tick to
 * the death chain.
 */
#include "game/enemies/Wolf.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kWolfRandomPitch = -1.0f;
constexpr const char* kGrowls[] = {"wolf_growl_01", "wolf_growl_02", "wolf_growl_03"};
// A turn growls when a draw from [0, 100) is above this.
constexpr int32_t kTurnGrowlAbove = 75;
} // namespace

// The base is built with the soldier_ prefix, and the walk speed is read from soldier_walkVel and
// scaled by kSpeedUnit.
Wolf::Wolf(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("soldier_", plane, position, record),
      m_wolfTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Wolf::tick>(this))
{
    setUpClass(kEntityType, "Wolf.anim", AnimSequencer::StateFactory::bind<&Wolf::wolfStateFactory>(this), {},
               kStateIdle);
    hurtStateEnabled = 0;
    slopesEnabled = 1;
    stateTimer = kStartTicks;
    loadHp("wolf_hp");
    loadDamage("wolf_damage", false);
    setLootTableFromConfig("wolf_lootTable");
    holdMode = true;
    noTurn = true;
    ownWalkVel = Global::getConfigFloat("soldier_walkVel", 0.5f) * kSpeedUnit;
}

Wolf::~Wolf()
{
    // Only a removal in play leaves the puff, not the room's teardown.
    if (dying && isKilled())
    {
        const Position at = getPosition();
        new EffectPlayer(getPlane(), at.x, at.y, "SmallPoof.anim", 1, getFacing(), true, 0.5f, false);
    }
}

void Wolf::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Wolf(spawn.plane, spawn.position, &spawn.record);
    });
}

void Wolf::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
}

void Wolf::growl()
{
    Snd::VoiceHandle voice = 0;
    // Each growl picks one of the kGrowls clips at random.
    Snd::playSoundAtObject(&voice, *this, kGrowls[Zentrel::randomIntRange(0, 3)], 10, 1, 0.5f, kWolfRandomPitch);
}

void Wolf::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    Snd::VoiceHandle voice = 0;
    switch (getState())
    {
    case kStateIdle:
        facePlayer(false);
        anim.requestState(kAnimWolfIdle, 0);
        break;
    case kStateWalk:
        anim.requestState(kAnimRun, 0);
        setVelocityX(runVelocity());
        growl();
        break;
    case kStateKilled:
        // The destructor reads this flag, together with isKilled, to decide whether to leave the
        // puff.
        dying = true;
        anim.requestState(kAnimKnockBack, 0);
        deathChain.start();
        deathLaunch();
        Snd::playSoundAtObject(&voice, *this, "wolf_die_man", 10, 1, 1.0f, kWolfRandomPitch);
        break;
    default:
        PatrolEnemy::InitState();
        break;
    }
}

void Wolf::wolfStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimWolfIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kAnimSpeed, -1), 0);
        break;
    case kAnimKnockBack:
        sequencer->addSegment(AnimSegment(getAnim(), "KnockBack", kAnimSpeed, -1), 0);
        break;
    case kAnimRun:
        sequencer->addSegment(AnimSegment(getAnim(), "Run", kAnimSpeed, -1), 0);
        break;
    default:
        // Any other clip falls through to the inherited factory.
        animStateFactory(sequencer, state);
        break;
    }
}

void Wolf::run()
{
    // A ledge it can drop through counts as ground, so standing on one neither marks it as bounded
    // nor stops a ledge turn.
    const bool grounded = isOnGround() || canDropThrough();
    if (!grounded)
    {
        // The bound sound plays only the first time it leaves the ground; bounded is never cleared
        // here, so from then on ledges can turn it.
        if (!bounded)
        {
            Snd::VoiceHandle voice = 0;
            Snd::playSoundAtObject(&voice, *this, "wolf_bound", 10, 1, 0.4f, kWolfRandomPitch);
        }
        bounded = true;
    }
    // Example: bounded, grounded, 61 ticks since the last turn and a ledge ahead turns it, while
    // at 60 ticks it runs on; a wall within kWallReach turns it at any time.
    const bool turn =
        isWallAhead(kWallReach) || (bounded && isLedgeAhead() && runTicks > kLedgeTurnTicks && grounded);
    if (turn)
    {
        runTicks = 0;
        turnAround();
        const Position at = getPosition();
        // After turning it is moved one unit the way it now faces.
        setPosition({at.x + (getFacing() < 0.0f ? -1.0f : 1.0f), at.y});
    }
    followSlope();
    // Speed is set every tick, after the slope step, so it keeps running at ownWalkVel in its
    // facing direction whatever slowed it.
    setVelocityX(runVelocity());
    if (turn && Zentrel::randomIntRange(0, 100) > kTurnGrowlAbove)
        growl();
    ++runTicks;
}

void Wolf::tick()
{
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateIdle:
    {
        facePlayer(false);
        const Creature* heroine = getHeroine();
        // Both gaps must be under the wake distances; with no heroine it stays idle.
        if (heroine && std::fabs(heroine->getPosition().x - getPosition().x) < kWakeDistanceX &&
            std::fabs(heroine->getPosition().y - getPosition().y) < kWakeDistanceY)
            setState(kStateWalk, false);
        break;
    }
    case kStateWalk:
        run();
        break;
    case kStateKilled:
        // While killed, each tick advances both the explosion chain and the burst on the knockback
        // clip.
        deathChain.update(*this);
        deathBurst(kAnimKnockBack);
        break;
    default:
        break;
    }
}
