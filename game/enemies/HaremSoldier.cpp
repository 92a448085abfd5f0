/*
 * Implements the harem soldier. The constructor sets up its physics, tunables and animation, and
 * hooks tick into the world process so it runs once per frame. tick decides when to leave each
 * state by calling setState, and InitState sets that state's velocity and animation once on entry,
 * so the two branches for each state work as a pair. onHurt and onKilled store the blow's
 * knockback x before the base class handles the hit, and InitState's hurt push and deathLaunch
 * read it back. The killed state calls updateDeathExplosions each tick until stateTimer, set to 40
 * on entry, reads zero, and then the soldier removes itself.
 */
#include "game/enemies/HaremSoldier.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clip speed used by every animation segment and by the explosion effects.
constexpr float kHaremSoldierAnimSpeed = 0.25f;
// The jump clip plays once, then this frame range (4 to 5) is added as a second segment with count
// -1 and holds until the state changes.
constexpr int32_t kJumpHoldFrame = 4;
// How far ahead isWallAheadTall looks for a wall while running.
constexpr float kHaremSoldierWallReach = 0.5f;
// The ladder grab looks half a tile behind the centre of box 3.
constexpr float kGrabReach = 0.5f;
// While climbing down, the ladder is looked for this far below its position; when none is found
// there, it jumps off.
constexpr float kFootProbe = 0.5f;
// The first explosion sound of a death uses priority 10, and every later one uses 5.
constexpr int32_t kFirstSoundPriority = 10;
constexpr int32_t kLaterSoundPriority = 5;
// Range passed with each explosion sound.
constexpr float kExplosionRange = 0.6f;
constexpr float kEffectDepth = 6000.0f;
// Each effect gets 5% of the soldier's velocity, so a soldier moving at 0.4 upward gives its
// effect 0.02.
constexpr float kEffectDrift = 0.05f;

// The ranges of the two offsets of each explosion after the first: the wide one (r1)
// is vertical.
struct ExplosionRanges
{
    // r1 is added to y and r2 to x, each drawn between its own low and high bound.
    float r1Low, r1High, r2Low, r2High;
};
// Row i-1 serves the i-th explosion after the first, and counts of 5 or more all use the last row.
// For count 2, row 1 puts the blast up to 2 below and up to 0.5 left of the lifted base.
constexpr ExplosionRanges kRanges[] = {
    {0.0f, 2.0f, 0.0f, 0.5f},   // 1
    {-2.0f, 0.0f, -0.5f, 0.0f}, // 2
    {0.0f, 2.0f, -0.5f, 0.0f},  // 3
    {-2.0f, 0.0f, 0.0f, 0.5f},  // 4
    {-2.0f, 2.0f, -0.5f, 0.5f}, // 5 and above
};
} // namespace

// tick is bound to the world process here, so it starts running as soon as the soldier is
// constructed.
HaremSoldier::HaremSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_haremSoldierTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&HaremSoldier::tick>(this))
{
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("HaremSoldier_mass", 4.0f));
    setFriction(Global::getConfigFloat("HaremSoldier_friction", 0.5f));
    loadHp("HaremSoldier_hp");
    setLootTableFromConfig("HaremSoldier_lootTable");
    // The run state is the starting state, and the state factory builds its clips on demand.
    setUpClass(kEntityType, "HaremSoldier.anim", AnimSequencer::StateFactory::bind<&HaremSoldier::animStateFactory>(this),
               {}, kStateRun);
    snapToGround();
    // The hit point tunable is read but never holds.
    hp = kHitPoints;
    setDepth(kDepth);
    slopesEnabled = 1;
    despawns = 0;
    explosionDelay = 0;
    explosionCount = 0;
    explosionSoundStarted = false;
    // A soldier spawned from a record sets that record's respawns to 0.
    if (record)
        record->respawns = 0;
    deathSpeed = kDeathSpeed;
}

HaremSoldier::~HaremSoldier() = default;

// Maps entity type 33 to a factory that builds a soldier from the spawn's plane, position and
// record.
void HaremSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new HaremSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void HaremSoldier::onHurt(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
}

void HaremSoldier::onKilled(HitInfo hit)
{
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

// Facing above 0 gives the scaled run speed, and facing 0 or below gives its negative.
float HaremSoldier::runVelocity()
{
    const float speed = scaleSpeed(kRunSpeed);
    return getFacing() > 0.0f ? speed : -speed;
}

// Only the killed state clears touchMask, so it stops touching anything. With deathSpeed 0.625,
// the soldier rises at 0.390625, and a knockback x of 2 throws it sideways at 0.15625. With
// friction at 0 that sideways speed is never worn down.
void HaremSoldier::deathLaunch()
{
    if (getState() == kStateKilled)
        touchMask = 0;
    setVelocityY(deathSpeed * kDeathSpeed);
    setVelocityX(lastKnockbackX * deathSpeed * kHurtPush);
    setFriction(0.0f);
}

void HaremSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    setDepth(kDepth);
    switch (getState())
    {
    case kStateHurt:
        anim.requestState(kAnimHurt, 0);
        setGravity(getWorld()->getGravity());
        facePlayer(false);
        setVelocityY(kHurtBounce);
        // The push always points against its facing and takes only the size of the knockback.
        // Facing right with knockback -2 gives vx -0.25, away from the heroine it has just turned
        // to.
        setVelocityX(-(getFacing() * std::fabs(lastKnockbackX * kHurtPush)));
        break;
    case kStateKilled:
    {
        setGravity(getWorld()->getGravity());
        anim.requestState(kAnimDie, 0);
        facePlayer(false);
        deathLaunch();
        stateTimer = kDeathTicks;
        Snd::VoiceHandle voice = 0;
        // randomInt(100) scaled by 1/100 spreads the fall sound's pitch across about 0.9 to 1.1.
        const float pitch = 0.9f + 0.2f * static_cast<float>(Zentrel::randomInt(100)) / 100.0f;
        Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "tavessa_fall_into_pit_02", 10, 1, 1.0f, pitch);
        break;
    }
    case kStateRun:
        anim.requestState(kAnimRun, 0);
        setVelocityX(runVelocity());
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        setVelocityX(0.0f);
        break;
    case kStateJump:
    {
        anim.requestState(kAnimJump, 0);
        // A jump that follows ClimbDown uses the ladder jump velocity, 0.4375 instead of 0.28125.
        const float vy = getPreviousState() == kStateClimbDown ? kLadderJumpVelocity : kJumpVelocity;
        setVelocityXY(runVelocity(), vy);
        break;
    }
    case kStateClimbUp:
        // Velocity is only zeroed on entry; tick sets the climb speed each frame.
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimClimbUp, 0);
        break;
    case kStateClimbDown:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimClimbDown, 0);
        break;
    default:
        break;
    }
}

// Top minus bottom of the body box, which ClimbUp uses as the head's height above its position.
float HaremSoldier::bodyHeight()
{
    Rect body;
    getCollisionBox(body, kBoxBody);
    return body.top - body.bottom;
}

void HaremSoldier::airStep()
{
    // This does not return, so the ladder test below still runs in the same tick and can replace
    // the run state with ClimbUp.
    if (isOnGround())
        setState(kStateRun, false);
    Rect grab;
    getCollisionBox(grab, kBoxOther);
    // With no grab box there is no ladder test at all.
    if (!grab.hasArea())
        return;
    const float cx = (grab.left + grab.right) / 2.0f;
    const float cy = (grab.top + grab.bottom) / 2.0f;
    // The probe sits behind the box centre: with the centre at x 10 and facing right it tests x
    // 9.5.
    const float probeX = getFacing() > 0.0f ? cx - kGrabReach : cx + kGrabReach;
    if (isLadderAt(probeX, cy))
        setState(kStateClimbUp, false);
}

void HaremSoldier::tick()
{
    // When startActiveTick refuses the tick, no state logic runs.
    if (!startActiveTick())
        return;
    const Position& at = getPosition();
    switch (getState())
    {
    case kStateHurt:
        if (getAnimSequencer().isFinished())
        {
            setGravity(getWorld()->getGravity());
            // A hurt soldier that is still in the air goes to HurtFall, where airStep lands it or
            // grabs a ladder.
            setState(isOnGround() ? kStateRun : kStateHurtFall, false);
        }
        break;
    case kStateKilled:
        updateDeathExplosions();
        if (stateTimer == 0)
            removeSelf();
        break;
    case kStateRun:
        followSlope();
        // A tall wall is tested before a ledge, so at a wall standing on a ledge it turns instead
        // of jumping.
        if (isWallAheadTall(kHaremSoldierWallReach))
            setState(kStateTurn, false);
        else if (isLedgeAhead())
            setState(kStateJump, false);
        else
            setVelocityX(runVelocity());
        break;
    case kStateTurn:
        if (getAnimSequencer().isFinished())
        {
            // Facing flips only when the turn clip ends; the run entry then takes its velocity
            // from the new facing.
            setFacing(-getFacing());
            setState(kStateRun, false);
        }
        break;
    case kStateJump:
    case kStateHurtFall:
        airStep();
        break;
    case kStateClimbUp:
        setVelocityXY(0.0f, kClimbSpeed);
        // The ladder is tested at head height, position y plus the body height.
        if (!isLadderAt(at.x, at.y + bodyHeight()))
            setState(kStateClimbDown, false);
        break;
    case kStateClimbDown:
        setVelocityXY(0.0f, -kClimbSpeed);
        // The jump that follows sees ClimbDown as its previous state and so takes the ladder jump
        // velocity.
        if (!isLadderAt(at.x, at.y - kFootProbe))
            setState(kStateJump, false);
        break;
    default:
        break;
    }
}

// A delay of n holds off the next blast for n-1 calls and fires it on the nth. The delay starts at
// 0, so the first call fires at once.
void HaremSoldier::updateDeathExplosions()
{
    if (explosionDelay > 0)
    {
        --explosionDelay;
        if (explosionDelay > 0)
            return;
    }
    // A new sound starts only when no voice has been started or the last one has ended, so blasts
    // that fall within one sound share it.
    if (explosionSound == 0 || !Snd::audio().isVoicePlaying(&explosionSound))
    {
        const float pitch = 1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f);
        Snd::playSoundAtObjectWithPitch(&explosionSound, *this, "explode_brief", pitch,
                                        explosionSoundStarted ? kLaterSoundPriority : kFirstSoundPriority, 1,
                                        kExplosionRange);
        explosionSoundStarted = true;
    }
    const Position base{getPosition().x, getPosition().y + kExplosionLift};
    explosionPosition = base;
    // The first blast (count 0) sits exactly on the lifted base; later ones are scattered using
    // kRanges.
    if (explosionCount > 0)
    {
        // Count 0 never gets here, so the index is at least 0; the min caps it at row 4.
        const ExplosionRanges& r = kRanges[std::min<uint16_t>(explosionCount, 5) - 1];
        const float r1 = Zentrel::randomFloatRange(r.r1Low, r.r1High);
        const float r2 = Zentrel::randomFloatRange(r.r2Low, r.r2High);
        explosionPosition = {base.x + r2, base.y + r1};
    }
    auto* effect = new EffectPlayer(getPlane(), explosionPosition.x, explosionPosition.y, "PopcornExplosion.anim", 1,
                                    getFacing(), true, kHaremSoldierAnimSpeed, false);
    effect->setNoWorldTint(1);
    effect->setDepth(kEffectDepth);
    effect->setVelocityXY(getVelocityX() * kEffectDrift, getVelocityY() * kEffectDrift);
    // The next blast comes after a random delay drawn by randomIntRange(3, 6).
    explosionDelay = static_cast<uint16_t>(Zentrel::randomIntRange(3, 6));
    // The count stops at 65535 instead of wrapping back to 0.
    if (explosionCount < UINT16_MAX)
        ++explosionCount;
}

// Dying reuses the Hurt clip, looped. Hurt plays with count 3 and Turn with count 1, and tick
// waits for those to finish before leaving the state.
void HaremSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Hurt", kHaremSoldierAnimSpeed, -1), 0);
        break;
    case kAnimRun:
        sequencer->addSegment(AnimSegment(getAnim(), "Run", kHaremSoldierAnimSpeed, -1), 0);
        break;
    case kAnimHurt:
        sequencer->addSegment(AnimSegment(getAnim(), "Hurt", kHaremSoldierAnimSpeed, 3), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kHaremSoldierAnimSpeed, 1), 0);
        break;
    case kAnimJump:
        sequencer->addSegment(AnimSegment(getAnim(), "Jump", kHaremSoldierAnimSpeed, 1), 0);
        sequencer->addSegment(
            AnimSegment::frameRange(getAnim(), "Jump", kJumpHoldFrame, kJumpHoldFrame + 1, kHaremSoldierAnimSpeed, -1), 0);
        break;
    case kAnimClimbUp:
        sequencer->addSegment(AnimSegment(getAnim(), "Climb_Up", kHaremSoldierAnimSpeed, -1), 0);
        break;
    case kAnimClimbDown:
        sequencer->addSegment(AnimSegment(getAnim(), "Climb_Down", kHaremSoldierAnimSpeed, -1), 0);
        break;
    default:
        break;
    }
}
