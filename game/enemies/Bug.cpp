/*
 * Implements the Bug walker and its BugBomb. Bug's tick cycles Walk, Turn, Duck and Attack, driven
 * by a random stateTimer and by clips finishing. The Duck_Attack clip's launch event spawns a
 * BugBomb at the Bug's position. BugBomb is put into Climb in its constructor and rises without
 * gravity until it has climbed kClimbHeight or stops rising. On entering Burst it spawns four
 * projectiles, and it removes itself on the next tick. Hurt states are skipped by re-entering the
 * last state, whose clip playAnim restarts from the beginning.
 */
#include "game/enemies/Bug.h"

#include "engine/Core/Random.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kBugAnimSpeed = 0.25f;
constexpr float kDuckIdleSpeed = 0.5f;
constexpr int32_t kDuckIdleLoops = 3;
constexpr int32_t kBugLaunchFrame = 3;
constexpr float kWallProbe = 0.5f;

constexpr float kBugFlingUp = 0.3125f;
constexpr float kBugFlingSide = 0.0625f;
constexpr float kBugFlingSpin = 0.25f;

constexpr int32_t kBombAnimIdle = 0;
constexpr float kBombDepth = 6200.0f;
constexpr uint32_t kBombHurtBits = 0x80;
constexpr float kShotLift = 0.5f;
// The four diagonals, counter-clockwise from +x.
constexpr float kShotAngles[BugBomb::kShots] = {0.7853982f, 2.3561945f, 3.9269907f, 5.497787f};
constexpr int32_t kBurstSoundPriority = 15;
constexpr float kBugBurstPitchSpread = 0.25f;
} // namespace

// ---- Bug ----

Bug::Bug(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record), m_bugTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Bug::tick>(this))
{
    setUpClass(kEntityType, "Bug.anim", AnimSequencer::StateFactory::bind<&Bug::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Bug::onAnimEvent>(this), kStateWalk);
    loadHp("bug_hp");
    loadDamage("bug_damage", true);
    setLootTableFromConfig("bug_lootTable");
    // The first duck comes after this many walking ticks, and each later Attack entry draws a new
    // value.
    stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(kDuckTimerMin, kDuckTimerMax));
    confinedToCamera = 0;
    slopesEnabled = 1;
    facePlayer(false);
}

Bug::~Bug() = default;

void Bug::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Bug(spawn.plane, spawn.position, &spawn.record);
    });
}

void Bug::noteKnockDirection(const HitInfo& hit)
{
    // A zero x knockback counts as -1.
    knockDirection = hit.knockback.x > 0.0f ? 1.0f : -1.0f;
}

void Bug::onHurt(HitInfo hit)
{
    noteKnockDirection(hit);
    Enemy::onHurt(hit);
}

void Bug::onKilled(HitInfo hit)
{
    noteKnockDirection(hit);
    Enemy::onKilled(hit);
}

void Bug::playAnim(int32_t animState)
{
    // Entered again after a hit, the state's clip starts over.
    AnimSequencer& anim = getAnimSequencer();
    if (anim.getState() == animState)
        anim.setState(animState, 0);
    else
        anim.requestState(animState, 0);
}

void Bug::InitState()
{
    switch (getState())
    {
    case kStateHurt:
        // No hurt pose: the state it was in starts over at the next update.
        setState(lastNonHurtState, false);
        break;
    case kStateKilled:
        playSoundHere("enemy_lobs_out_1");
        // With a zero collision mask it passes through tiles as it falls.
        setCollisionMask(0);
        // The fling rises at 0.3125, moves sideways at 0.0625 and spins at 0.25; the sideways
        // speed and the spin take the sign of knockDirection.
        setVelocityY(kBugFlingUp);
        setVelocityX(knockDirection * kBugFlingSide);
        // Zero friction keeps the sideways speed constant.
        setFriction(0.0f);
        setSpin(knockDirection * kBugFlingSpin);
        playAnim(kAnimDie);
        break;
    case kStateAttack:
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(kDuckTimerMin, kDuckTimerMax));
        playAnim(kAnimDuckAttack);
        break;
    case kStateWalk:
        playAnim(kAnimWalk);
        break;
    case kStateDuck:
        playAnim(kAnimDuck);
        break;
    case kStateTurn:
        playAnim(kAnimTurn);
        break;
    default:
        break;
    }
}

void Bug::tick()
{
    if (!startActiveTick())
        return;
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateKilled:
        // The Bug is removed when the Die clip finishes or once it is off screen.
        if (anim.isFinished() || !isOnScreen())
            removeSelf();
        break;
    case kStateAttack:
        if (anim.isFinished())
            setState(kStateWalk, false);
        break;
    case kStateWalk:
        // Both the wall probe and the ledge probe lead into Turn, and the walk velocity is still
        // set on this tick in the current facing.
        if (isWallAhead(kWallProbe) || isLedgeAhead())
            setState(kStateTurn, false);
        setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        // A stateTimer of zero starts the duck.
        if (stateTimer == 0)
            setState(kStateDuck, false);
        break;
    case kStateDuck:
        // Two steps happen inside one state: Duck plays once, then Duck_Idle loops three times at
        // speed 0.5, and only then does the Bug enter Attack.
        if (anim.getState() == kAnimDuck && anim.isFinished())
            anim.requestState(kAnimDuckIdle, 0);
        if (anim.getState() == kAnimDuckIdle && anim.isFinished())
            setState(kStateAttack, false);
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            // The facing flips only after the Turn clip ends.
            setFacing(-getFacing());
            setState(kStateWalk, false);
        }
        break;
    default:
        break;
    }
}

void Bug::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kBugAnimSpeed, -1), 0);
        break;
    case kAnimDuckAttack:
        sequencer->addSegment(AnimSegment(getAnim(), "Duck_Attack", kBugAnimSpeed, 1), 0);
        // kEventLaunch fires at frame 3 of Duck_Attack, converted to ticks at the clip's speed of
        // 0.25.
        sequencer->addFrameEvent(framesToTicks(kBugLaunchFrame, kBugAnimSpeed), kEventLaunch, 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kBugAnimSpeed, -1), 0);
        break;
    case kAnimDuck:
        sequencer->addSegment(AnimSegment(getAnim(), "Duck", kBugAnimSpeed, 1), 0);
        break;
    case kAnimDuckIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Duck_Idle", kDuckIdleSpeed, kDuckIdleLoops), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kBugAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void Bug::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != kEventLaunch)
        return;
    playSoundHere("impact_rubbery");
    // The bomb has no spawn record and starts at the Bug's own position.
    new BugBomb(getPlane(), getPosition(), nullptr);
}

// ---- BugBomb ----

const ProjectileParams& BugBomb::shot()
{
    // Built on the first call and shared by every later call; the values match the soldiers'
    // bullet in Bot.cpp.
    static const ProjectileParams params = [] {
        ProjectileParams p;
        p.animFile = "Soldier_Bullet.anim";
        p.clipSpeed = 0.125f;
        p.speed = 0.09375f;
        p.flags = kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity;
        p.lifetime = 180;
        p.category = 0x8;
        p.mask = 0x3;
        p.attack = {120, 1, 2, 1, 0, 29, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
        return p;
    }();
    return params;
}

BugBomb::BugBomb(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      startY(position.y),
      m_bombTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BugBomb::tick>(this))
{
    loadAnim("Soldier_Bullet.anim", {}, AnimSequencer::StateFactory::bind<&BugBomb::animStateFactory>(this), {});
    setState(kStateClimb, true);
    setEntityType(kEntityType);
    setCollisionCategory(0x8);
    setCollisionMask(0x2);
    hurtCategory |= kBombHurtBits;
    floatsWhenKilled = 1;
    // Touching the bomb hurts like the burst's shots.
    setAttack(shot().attack, true);
    // With zero gravity, the climb velocity set on entering Climb stays constant.
    setGravity(0.0f);
    setDepth(kBombDepth);
    despawns = 0;
}

BugBomb::~BugBomb() = default;

void BugBomb::InitState()
{
    switch (getState())
    {
    case kStateClimb:
        // startY is taken again on entry, so the climb is measured from where Climb began.
        startY = getPosition().y;
        getAnimSequencer().requestState(kBombAnimIdle, 0);
        // Rising at 0.125 per tick, six tiles take 48 ticks if nothing slows it.
        setVelocityXY(0.0f, kClimbSpeed);
        break;
    case kStateBurst:
    {
        const Position p = getPosition();
        new EffectPlayer(getPlane(), p.x, p.y, "PopcornExplosion.anim", 1, getFacing(), true, 0.5f, false);
        for (const float angle : kShotAngles)
        {
            // Each shot starts 0.5 above the bomb and carries its contact damage.
            auto* shotObject = new Projectile(getPlane(), p.x, p.y + kShotLift, angle, shot(), false, "", nullptr);
            shotObject->setDamage(static_cast<int16_t>(contactDamage));
        }
        Snd::VoiceHandle voice = 0;
        // The pitch varies randomly between 0.75 and 1.25.
        Snd::playSoundAtObjectWithPitch(&voice, *this, "explode_small_flange",
                                        1.0f + Zentrel::randomFloatRange(-kBugBurstPitchSpread, kBugBurstPitchSpread),
                                        kBurstSoundPriority, 1, 1.0f);
        break;
    }
    default:
        break;
    }
}

void BugBomb::tick()
{
    switch (getState())
    {
    case kStateClimb:
        // The bomb bursts once it is kClimbHeight from startY, or earlier once its y velocity is
        // no longer positive.
        if (std::fabs(getPosition().y - startY) >= kClimbHeight || getVelocityY() <= 0.0f)
            setState(kStateBurst, false);
        break;
    case kStateBurst:
        // InitState already fired the burst, so this tick only removes the bomb.
        removeSelf();
        break;
    case kStateKilled:
        // Shot down: it vanishes without bursting.
        removeSelf();
        break;
    default:
        break;
    }
}

void BugBomb::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != kBombAnimIdle)
        animStateFactoryFatal("BugBomb", static_cast<uint32_t>(state));
    sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.0f, -1), 0);
}
