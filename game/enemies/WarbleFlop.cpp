/*
 * Runs a slime enemy through a tick bound to the world's process, which measures its distance to
 * the heroine and switches states each time it runs. On each state entry InitState picks the
 * animation and plays any sound. flopStateFactory builds the segments for each animation state,
 * and onAnimEvent turns the squeeze's frame events into sounds. tryTrap moves walk or chase into
 * the squeeze and swaps in trapAttack. The squeeze branch in tick later restores
 * defaultContactHit, so the two attacks alternate through setAttack.
 */
#include "game/enemies/WarbleFlop.h"

#include "game/effects/SlimeParticles.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t kSoundPriority = 10;
constexpr int32_t kVoicePriority = 20;
constexpr int32_t kHurtVoices = 12;
constexpr float kWalkFactor = 3.0f;
// Walk speed is the base walk velocity times kWalkFactor, set once in the constructor. Chase
// multiplies that again, so a base of 1 walks at 3 and chases at 6.
constexpr float kChaseFactor = 2.0f;
constexpr float kBurstLaunchY = 0.0625f;
} // namespace

// The tick node ties tick to the world's process for as long as this object exists.
WarbleFlop::WarbleFlop(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("warbleflop_", plane, position, record),
      m_flopTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WarbleFlop::tick>(this))
{
    setUpClass(kEntityType, "WarbleFlop.anim", AnimSequencer::StateFactory::bind<&WarbleFlop::flopStateFactory>(this),
               AnimSequencer::EventHandler::bind<&WarbleFlop::onAnimEvent>(this), kStateIdle);
    walkVel() *= kWalkFactor;
    loadHp("warbleflop_hp");
    loadDamage("warbleflop_damage", true);
    setLootTableFromConfig("warbleflop_lootTable");
    noTimedSwitch() = true;
}

WarbleFlop::~WarbleFlop() = default;

void WarbleFlop::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WarbleFlop(spawn.plane, spawn.position, &spawn.record);
    });
}

HitInfo WarbleFlop::trapAttack() const
{
    HitInfo hit{60, 1, 1, 1, HitInfo::kFlagNoHurtState, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    // The stored contact damage replaces the literal's damage only when one was loaded, that is,
    // when it differs from kNoContactDamage.
    if (contactDamage != kNoContactDamage)
        hit.damage = contactDamage;
    return hit;
}

void WarbleFlop::playWhoosh()
{
    playSoundHere("whoosh_very_short", kSoundPriority);
}

void WarbleFlop::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    // A hit never stays in the hurt state. The enemy leaves the hit list, so it can't be struck
    // while flinching, and goes straight to flinch. The return skips the second base InitState
    // call at the end.
    case kStateHurt:
        removeFromHitList();
        anim.requestState(kAnimGetHit, 0);
        setState(kStateFlinch, false);
        PatrolEnemy::InitState();
        return;
    case kStateChase:
        playWhoosh();
        anim.requestState(kAnimChase, 0);
        break;
    case kStateSqueeze:
        playSoundHere("splat", kSoundPriority);
        anim.requestState(kAnimSqueeze, 0);
        break;
    case kStateSink: anim.requestState(kAnimSink, 0); break;
    // Rise and recover share the rise clip. Tick tells them apart only by the state they go to
    // when it ends.
    case kStateRise:
    case kStateRecover: anim.requestState(kAnimRise, 0); break;
    default: break;
    }
    PatrolEnemy::InitState();
}

// It traps only when she is closer than kTrapDistance and the current animation state has run at
// least kTrapReadyTicks. At d = 0.3 with 20 ticks in the state nothing happens yet.
void WarbleFlop::tryTrap(float d)
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine || d >= kTrapDistance || getAnimSequencer().getStateTicks() < kTrapReadyTicks)
        return;
    const int32_t s = heroine->getState();
    // A heroine who is dead, falling into a pit or respawning from a hazard can't be trapped.
    if (s == kTavessaState_Dead || s == kTavessaState_PitFall || s == kTavessaState_HazardRespawn)
        return;
    setAttack(trapAttack(), true);
    setState(kStateSqueeze, false);
    // Tick's squeeze branch holds for as long as she stays staggered.
    heroine->setStaggered(true);
}

void WarbleFlop::tick()
{
    if (!canBeActive())
        return;
    Tavessa* heroine = getWorld()->getPlayer();
    const Position p = getPosition();
    // Without a heroine she counts as out of every reach.
    const Position h = heroine ? heroine->getPosition() : Position{FLT_MAX, FLT_MAX};
    const float dx = std::fabs(h.x - p.x);
    const float dy = std::fabs(h.y - p.y);
    // Unlike dx and dy, d comes from distanceToHeroine.
    const float d = distanceToHeroine(p.x, p.y, 0.0f);
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // Idle ends only once stateTimer reads zero.
        if (stateTimer == 0)
            setState(kStateRise, true);
        break;
    case kStateKilled:
        // The burst also fires when it dies off screen, so it never waits for an animation that
        // can't be seen to finish.
        if (anim.isFinished() || !isOnScreen())
        {
            Position centre;
            Position half;
            getBoxCentre(centre, 0);
            getBoxHalfSize(half, 0);
            new SlimeParticles(getPlane(), centre.x, centre.y, half.x, half.y, 0.0f, kBurstLaunchY, kDeathBurstCount,
                               kBlueSlime, static_cast<int32_t>(getDepth()));
            removeSelf();
        }
        break;
    case kStateWalk:
        // The bounds are strict. dx 8 and dy 2 starts a chase, while dx 8 and dy 3 keeps it
        // walking.
        if (dx < kChaseAcross && dy < kChaseUpDown)
            setState(kStateChase, false);
        tryTrap(d);
        // Walking ends in a sink once stateTimer reads zero, even if the chase check above has
        // just switched state.
        if (stateTimer == 0)
            setState(kStateSink, true);
        break;
    case kStateChase:
        if (dx >= kChaseAcross || dy >= kChaseUpDown)
            setState(kStateWalk, false);
        tryTrap(d);
        // At a wall or ledge it takes the Turn state if the clip exists, otherwise it turns on the
        // spot with a whoosh. Either way no chase velocity is set this tick.
        if ((isWallAhead(kWallReach) || isLedgeAhead()) && !ignoreEdges())
        {
            if (hasClip("Turn"))
                setState(kStateTurn, false);
            else
            {
                playWhoosh();
                turnAround();
            }
            followSlope();
            break;
        }
        // The chase speed is signed by facing and passed through scaleSpeed.
        setVelocityX(scaleSpeed(getFacing() > 0.0f ? walkVel() * kChaseFactor : -walkVel() * kChaseFactor));
        followSlope();
        break;
    case kStateSqueeze:
        // The squeeze holds while it is under kSqueezeTicks and she is still staggered. At tick
        // 100 with her staggered it keeps her, and at tick 320 it lets go whatever her state.
        if (anim.getStateTicks() < kSqueezeTicks && heroine && heroine->isStaggered())
            break;
        setAttack(defaultContactHit, true);
        setState(kStateWalk, false);
        break;
    case kStateSink:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateRise:
        if (anim.isFinished())
            setState(kStateWalk, false);
        break;
    case kStateRecover:
        if (anim.isFinished())
        {
            // Back on the hit list, it turns to face her before walking on.
            addToHitList();
            facePlayer(false);
            setState(kStateWalk, false);
        }
        break;
    case kStateFlinch:
        if (anim.isFinished())
            setState(kStateRecover, false);
        break;
    default: break;
    }
}

// The "Idle" clip is split by frame ranges: 0 to 4 for sinking, 5 to 22 for idling and 23 to 32
// for rising. The base animStateFactory is then called for every state, including those handled
// here.
void WarbleFlop::flopStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle: sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 5, 22, kAnimSpeed, -1), 0); break;
    case kAnimChase:
        sequencer->addSegment(AnimSegment(a, "Walk", 0.5f, -1), 0);
        sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 23, 32, 0.5f, 1), 0);
        break;
    case kAnimSqueeze:
        sequencer->addSegment(AnimSegment(a, "Trap", kAnimSpeed, 1), 0);
        sequencer->addSegment(AnimSegment(a, "Squeeze", kAnimSpeed, -1), 0);
        sequencer->addFrameEvent(0, kEventSpit, 0);
        // The spit sound fires as the trap starts, and the cry fires three frames later at
        // kAnimSpeed.
        sequencer->addFrameEvent(framesToTicks(3, kAnimSpeed), kEventCry, 0);
        break;
    case kAnimSink: sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 0, 4, 0.5f, 1), 0); break;
    case kAnimRise: sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 23, 32, 0.5f, 1), 0); break;
    case kAnimRiseTail: sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 21, 32, kAnimSpeed, 1), 0); break;
    default: break;
    }
    animStateFactory(sequencer, state);
}

void WarbleFlop::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventSpit)
        playSoundHere("attack_plant_spit_hits_wall", kSoundPriority);
    else if (id == kEventCry)
    {
        // Her current voice is stopped first so that the hurt line doesn't overlap it.
        Tavessa* heroine = getWorld()->getPlayer();
        if (heroine)
            heroine->stopVoice();
        Snd::VoiceHandle voice = 0;
        // A random "vo_t_hurt" sound is played, with kHurtVoices given as the number of choices.
        Snd::playRandomSound(&voice, "vo_t_hurt", kHurtVoices, kVoicePriority, 1, 1.0f, 0.0f, -1.0f);
    }
}
