/*
 * Holds the shared code of both head walkers; a Traits record supplies the entity type, anim file,
 * tunable prefix, clips, sounds and wall probe. traits is kept as a reference, so the Traits
 * object must outlive every walker built from it. tick dispatches on state and then calls
 * followSlope, while InitState requests each state's clip and adds its side effects. A death runs
 * from enterDie, which launches the head, to dieStep, called each tick, which puffs, spins and
 * fades it until burst or leaving the screen removes it.
 */
#include "game/enemies/HeadWalker.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/DustParticles.h"
#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

#include <cmath>
#include <string>

namespace
{
constexpr float kHeadWalkerClipSpeed = 0.25f;
constexpr float kFastWalkClipSpeed = 0.5f;
constexpr float kDizzyClipSpeed = 0.5f;
// Tunable speeds are in pixels and are scaled by 1/16 here: a walkVel of 0.5 becomes 0.03125.
constexpr float kHeadWalkerPixel = 0.0625f;
constexpr float kSpinWallReach = 0.5f;
// The first puff comes after 9 ticks, and each later gap is one tick shorter.
constexpr uint16_t kFirstPuff = 9;
// Fading starts after this many puffs, and a burst is forced once the puff count passes kLastPuff.
constexpr uint8_t kFadePuffs = 3;
constexpr uint8_t kLastPuff = 9;
// Falling faster than this makes explosion puffs; anything slower, or rising, makes dust.
constexpr float kPuffFallSpeed = -0.2f;
constexpr float kDeathRiseX = 0.125f;
constexpr float kDeathRiseY = 0.625f;

// The word follows the prefix with nothing in between, so any separator must be part of the
// prefix.
std::string key(const char* prefix, const char* word)
{
    return std::string(prefix) + word;
}
} // namespace

HeadWalker::HeadWalker(Plane* plane, Position position, AutoStart* record, const Traits& walkerTraits)
    : Enemy(plane, position, record),
      traits(walkerTraits),
      m_walkerTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&HeadWalker::tick>(this))
{
    setUpClass(traits.entityType, traits.animFile,
               AnimSequencer::StateFactory::bind<&HeadWalker::animStateFactory>(this), {}, kStateWalk);
    snapToGround();
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat(key(traits.prefix, "mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat(key(traits.prefix, "friction").c_str(), 0.5f));
    loadHp(key(traits.prefix, "hp").c_str());
    if (traits.readsDamage)
        loadDamage(key(traits.prefix, "damage").c_str(), false);
    setLootTableFromConfig(key(traits.prefix, "lootTable").c_str());
    // With walkVel 0.5 this gives base 0.03125, double 0.0625 and fast 0.15625; the roll below
    // must come after all three are set.
    baseSpeed = Global::getConfigFloat(key(traits.prefix, "walkVel").c_str(), 0.5f) * kHeadWalkerPixel;
    deathSpeed = Global::getConfigFloat(key(traits.prefix, "deathVel").c_str(), 0.5f) * kHeadWalkerPixel;
    doubleSpeed = 2.0f * baseSpeed;
    fastSpeed = 5.0f * baseSpeed;
    slopesEnabled = 1;
    rollWalkSpeed();
    spinRate = 0.0f;
    confinedToCamera = 0;
    showDamageNumbers = 0;
    hitDirection = 0.0f;
}

HeadWalker::~HeadWalker() = default;

// randomIntRange(1, 100) modulo 3: remainder 0 picks base, 1 picks fast and 2 picks double.
void HeadWalker::rollWalkSpeed()
{
    switch (Zentrel::randomIntRange(1, 100) % 3)
    {
    case 0: walkSpeed = baseSpeed; break;
    case 1: walkSpeed = fastSpeed; break;
    default: walkSpeed = doubleSpeed; break;
    }
}

void HeadWalker::pickWalkSpeed()
{
    const int32_t r = Zentrel::randomIntRange(1, 100);
    if (r <= 40)
        walkSpeed = baseSpeed;
    else if (r <= 80)
        walkSpeed = doubleSpeed;
    else if (r >= 82)
        walkSpeed = fastSpeed;
}

void HeadWalker::onHurt(HitInfo hit)
{
    // Every hit refills the hit points to 20, so hits do not wear it down; the only death here is
    // through the dizzy branch.
    hp = kHitPointsAfterHit;
    // A knockback x of exactly 0 counts as -1.
    hitDirection = hit.knockback.x > 0.0f ? 1.0f : -1.0f;
    // The spin check comes first, so a bullet that hits a walking walker spins it and takes the
    // Enemy::onHurt path.
    if (hit.attackerType == kBulletType && (getState() == kStateWalk || getState() == kStateFall))
        setState(kStateSpin, true);
    if (getState() == kStateDizzy)
        Enemy::onKilled(hit);
    else
        Enemy::onHurt(hit);
    // The halving comes after the base call, so it halves whatever velocity that call left.
    setVelocityXY(getVelocityX() * 0.5f, getVelocityY() * 0.5f);
}

void HeadWalker::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateSpin:
        anim.requestState(kAnimSpin, 0);
        setFriction(kSpinFriction);
        break;
    case kStateDie:
        enterDie();
        break;
    case kStateWalk:
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateFall:
        anim.requestState(kAnimFall, 0);
        break;
    case kStateDizzy:
        anim.requestState(kAnimDizzy, 0);
        showDamageNumbers = 1;
        // Dizzy restores the configured friction that the spin lowered to 0.05.
        setFriction(Global::getConfigFloat(key(traits.prefix, "friction").c_str(), 0.5f));
        for (const char* sound : traits.dizzySounds)
            if (sound)
                playSoundHere(sound);
        break;
    default:
        break;
    }
    // Enemy::InitState runs after every state, including ones handled above.
    Enemy::InitState();
}

void HeadWalker::playExplosion(const char* name, float rangeScale)
{
    Snd::VoiceHandle voice = 0;
    // Priority is drawn from 8 to 12 and pitch from 0.75 to 1.25, so repeated blasts vary.
    const int32_t priority = 10 + Zentrel::randomIntRange(-2, 2);
    Snd::playSoundAtObject(&voice, *this, name, priority, 1, rangeScale, Zentrel::randomFloatRange(0.75f, 1.25f));
}

void HeadWalker::enterDie()
{
    playExplosion("explode_jet", 0.75f);
    puffCountdown = kFirstPuff;
    puffCount = 0;
    touchMask = 0;
    // With deathSpeed 0.03125, the head rises at about 0.0195 and drifts sideways at about 0.0039
    // in hitDirection. A walker that was never hurt has hitDirection 0 and rises straight up.
    setVelocityXY(hitDirection * deathSpeed * kDeathRiseX, deathSpeed * kDeathRiseY);
    setFriction(0.0f);
    getAnimSequencer().requestState(kAnimDie, 0);
}

void HeadWalker::turn()
{
    pickWalkSpeed();
    setFacing(-getFacing());
}

void HeadWalker::walkStep()
{
    if (isWallAheadTall(traits.wallProbe))
    {
        turn();
        return;
    }
    // Ledges turn it only while the heroine is beyond both distances, so near her it walks off.
    if (distanceXToPlayer() > kNearX && distanceYToPlayer() > kNearY && isLedgeAhead())
    {
        turn();
        return;
    }
    setVelocityX(getFacing() > 0.0f ? walkSpeed : -walkSpeed);
    // The fall test follows the velocity set above, so a walker that steps off an edge enters Fall
    // in the same tick.
    if (!isOnGround())
        setState(kStateFall, false);
}

void HeadWalker::tick()
{
    // traits.keepsVelocityWhenInactive is passed to startActiveTick, which decides whether the
    // tick runs.
    if (!startActiveTick(traits.keepsVelocityWhenInactive))
        return;
    switch (getState())
    {
    case kStateSpin:
        // The spin ends once the head has slowed below 0.1 or has met a wall ahead or behind.
        if (std::fabs(getVelocityX()) < kSpinStopSpeed || isWallAhead(kSpinWallReach) || isWallBehind())
            setState(kStateDizzy, false);
        break;
    case kStateDie:
        if (!dieStep())
            return;
        break;
    case kStateWalk:
        walkStep();
        break;
    case kStateFall:
        if (isOnGround())
            setState(kStateWalk, false);
        break;
    case kStateDizzy:
        // Leaving dizzy draws a new walk speed and hides damage numbers again.
        if (getAnimSequencer().getStateTicks() >= kDizzyTicks)
        {
            rollWalkSpeed();
            showDamageNumbers = 0;
            setState(kStateWalk, false);
        }
        break;
    default:
        break;
    }
    followSlope();
}

void HeadWalker::popcornAt(float x, float y)
{
    auto* effect = new EffectPlayer(getPlane(), x, y, "PopcornExplosion.anim", 1, getFacing(), true, kHeadWalkerClipSpeed, false);
    effect->setNoWorldTint(1);
}

void HeadWalker::puff()
{
    const Position v = getVelocity();
    // The puff is placed behind the head's motion: one unit back for an explosion, and dust thrown
    // backwards at twice the unit vector. A fall speed of exactly -0.2 produces neither.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A head at rest has no direction: the puff sits on it and its dust stays.
    const Position unit = length > 0.0f ? Position{v.x / length, v.y / length} : Position{0.0f, 0.0f};
    const Position& at = getPosition();
    if (v.y < kPuffFallSpeed)
    {
        playExplosion("explode_brief", 0.75f);
        popcornAt(at.x - unit.x, at.y - unit.y);
    }
    else if (v.y > kPuffFallSpeed)
        new DustParticles(getPlane(), at.x, at.y, 0.5f, 0.5f, -2.0f * unit.x, -2.0f * unit.y, 3, 1.0f);
}

void HeadWalker::burst()
{
    playExplosion("explosion_deep", 0.75f);
    const Position at = getPosition();
    // Four popcorn blasts around the head plus one on it.
    const Position offsets[] = {{0.8f, 0.2f}, {-0.8f, -0.2f}, {0.3f, 0.8f}, {-0.3f, -0.8f}, {0.0f, 0.0f}};
    for (const Position& o : offsets)
        popcornAt(at.x + o.x, at.y + o.y);
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const float w = 2.0f * half.x;
    // The dust spans the body box's width; for a width of 1 it starts 0.5 left of the head and 1
    // below it.
    new DustParticles(getPlane(), at.x - (2.0f - w) * 0.5f, at.y - 1.0f, w, 1.5f, 0.0f, 2.1875f, 8, 1.0f);
    removeSelf();
}

// Puffs come after 9, 9, 8, 7 ... ticks, since each reload is 9 minus the count before it goes up.
// Fading begins after the fourth puff, and the head bursts when fadeOut reports it faded or after
// the tenth puff. The count never passes 10, so 9 minus the count cannot go below -1.
bool HeadWalker::dieStep()
{
    if (puffCountdown != 0)
        --puffCountdown;
    else
    {
        puff();
        puffCountdown = static_cast<uint16_t>(kFirstPuff - puffCount);
        ++puffCount;
    }
    if (puffCount > kFadePuffs)
    {
        const bool faded = fadeOut(kFadeStep);
        if (faded || puffCount > kLastPuff)
        {
            burst();
            return false;
        }
    }
    // The spin direction follows hitDirection, so a head that was never hurt does not turn.
    spinRate = hitDirection * kHeadSpin;
    setRotation(getRotation() + spinRate);
    // Leaving the screen removes the head without a burst.
    if (!isOnScreen())
    {
        removeSelf();
        return false;
    }
    return true;
}

void HeadWalker::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimDie:
        sequencer->addSegment(AnimSegment(a, traits.dieClip, kHeadWalkerClipSpeed, -1), 0);
        if (traits.dieSound)
            playSoundHere(traits.dieSound);
        break;
    case kAnimWalk:
        sequencer->addSegment(
            AnimSegment(a, "Walk", walkSpeed >= fastSpeed ? kFastWalkClipSpeed : kHeadWalkerClipSpeed, -1), 0);
        break;
    case kAnimFall:
        sequencer->addSegment(AnimSegment(a, "Fall", kHeadWalkerClipSpeed, -1), 0);
        break;
    case kAnimDizzy:
        sequencer->addSegment(AnimSegment(a, "Dizzy", kDizzyClipSpeed, -1), 0);
        break;
    case kAnimSpin:
        sequencer->addSegment(AnimSegment(a, traits.spinClip, kHeadWalkerClipSpeed, -1), 0);
        break;
    default:
        break;
    }
}
