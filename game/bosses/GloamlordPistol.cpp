/*
 * Moves one boss pistol by its state each tick. In orbit it sits on a circle of radius 1.5 around
 * its spawn point at its quarter plus the spin angle the boss writes, turned to that angle.
 * Thrown, it steers toward a point above the heroine, spins with its speed and drops a pink
 * afterimage every third tick. dismiss takes it out of the hit list, and tick then fades it and
 * kills it. fire spawns a half-size fireball at the muzzle, with one sound voice shared by every
 * pistol's shots.
 */
#include "game/bosses/GloamlordPistol.h"

#include "engine/Core/Random.h"
#include "game/bosses/GloamlordBullet.h"
#include "game/effects/AfterImage.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGloamlordPistolDegrees = 3.14159265f / 180.0f;
constexpr float kGloamlordPistolQuarterTurn = 90.0f;
constexpr float kIdleSpeed = 0.25f;
// A thrown pistol turns this many degrees a tick at its top speed.
constexpr float kThrownSpin = 8.0f;
// Each tick's velocity keeps this share of the last one's weight against the pull.
constexpr float kSteerWeight = 6.0f;
constexpr float kThrowPitch = 1.3f;
constexpr float kGloamlordPistolShotPitch = 1.2f;

} // namespace

const HitInfo GloamlordPistol::kContactAttack{120, 8, 1, 1, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};

// Built through the bullet's function, so it does not depend on the order in which constants are
// made at start-up.
const ProjectileParams GloamlordPistol::kShot = GloamlordBullet::fireballParams(0.1375f);

Snd::VoiceHandle GloamlordPistol::shotVoice = 0;

GloamlordPistol::GloamlordPistol(Plane* plane, float x, float y, int32_t pistolIndex)
    : DungeonCollidable(plane, {x, y}, nullptr),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GloamlordPistol::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {},
             AnimSequencer::StateFactory::bindFunction<&GloamlordPistol::animStateFactory>(
                 static_cast<Drawable*>(this)),
             {});
    hp = 1000;
    setGravity(0.0f);
    setCollisionMask(2);
    setCollisionCategory(4);
    hurtCategory |= 0x2;
    addToHitList();
    setAttack(kContactAttack, true);
    getAnimSequencer().setState(0, 0);
    setState(kStateOrbit, false);
    index = pistolIndex;
    baseX = x;
    baseY = y;
    spinAngle = 0.0f;
    spinSpeed = 0.0f;
    // A random first turn, which orbit overwrites on its first tick.
    setRotation(float(Zentrel::randomIntRange(0, 360)) * kGloamlordPistolDegrees);
    setDepthZ(kDepthZ);
    // The boss keeps a pointer to its pistols: they never go by distance.
    despawns = 0;
    dismissed = 0;
    trailCountdown = 0;
}

GloamlordPistol::~GloamlordPistol() = default;

void GloamlordPistol::animStateFactory(Drawable* owner, AnimSequencer* sequencer, int32_t animState)
{
    if (animState == 0)
        sequencer->addSegment(AnimSegment(owner->getAnim(), "Idle", kIdleSpeed, -1), 0);
}

int32_t GloamlordPistol::registerHit(HitInfo)
{
    return kHitInvalid;
}

void GloamlordPistol::InitState()
{
    switch (state)
    {
    case kStateOrbit: addToHitList(); break;
    case kStateThrown:
    {
        addToHitList();
        Snd::VoiceHandle voice = 0;
        // The handle is local and discarded, so the whoosh is never stopped.
        Snd::playSound(&voice, "whoosh_muted_short", 10, 1, 1.0f, 0.0f, kThrowPitch);
        break;
    }
    default: break;
    }
}

void GloamlordPistol::dismiss()
{
    dismissed = 1;
    removeFromHitList();
}

void GloamlordPistol::tick()
{
    if (state == kStateOrbit)
        orbit();
    else if (state == kStateThrown)
        home();
    if (dismissed)
    {
        // At 0.05 a tick a fully opaque pistol is gone in 20 ticks.
        setAlpha(std::max(getAlpha() - kFadeStep, 0.0f));
        if (getAlpha() <= 0.0f)
            kill();
    }
}

void GloamlordPistol::orbit()
{
    // Once dismissed the boss no longer turns it: it keeps its last speed.
    if (dismissed)
        spinAngle += spinSpeed;
    // Index 2 with a spin angle of 30 gives 210°; y takes minus the sine, the same convention fire
    // uses for the barrel.
    const float r = (float(index) * kGloamlordPistolQuarterTurn + spinAngle) * kGloamlordPistolDegrees;
    setRotation(r);
    setPosition({baseX + kOrbitRadius * std::cos(r), baseY - kOrbitRadius * std::sin(r)});
}

void GloamlordPistol::home()
{
    Zentrel::Render::Vec2 v = getVelocity();
    // At the top speed of 0.375 it turns 8° a tick, and slower in proportion.
    spinSpeed = std::hypot(v.x, v.y) / kMaxSpeed * kThrownSpin;
    setRotation(getRotation() + spinSpeed * kGloamlordPistolDegrees);
    const Position& at = getPosition();
    // Without a heroine it keeps its course.
    if (const Tavessa* heroine = getWorld()->getPlayer())
    {
        const Position& her = heroine->getPosition();
        const float dx = (her.x - at.x) * kHoming;
        const float dy = (her.y + kAimAbove - at.y) * kHoming;
        // Each tick adds a sixth of the pull: with her 10 units to the right, dx is 0.125, so v.x
        // grows by about 0.021.
        v = {(kSteerWeight * v.x + dx) / kSteerWeight, (kSteerWeight * v.y + dy) / kSteerWeight};
    }
    if (std::hypot(v.x, v.y) > kMaxSpeed)
        v = {v.x * kMaxSpeed, v.y * kMaxSpeed};
    setVelocity(v);
    // With a gap of 2, a copy is made on a countdown of 0 and the next two ticks are skipped, so
    // one copy comes every third tick.
    if (trailCountdown > 0)
    {
        --trailCountdown;
        return;
    }
    trailCountdown = kTrailGap;
    auto* copy = new AfterImage(getPlane(), at.x, at.y, kAnimFile, 1, getFacing(), true, 0.0f, "Idle",
                                getAnimSequencer().getFrameInSegment());
    copy->setNoWorldTint(1);
    copy->initialTint = kTrailTint;
    copy->tint = kTrailTint;
    copy->setRotation(getRotation());
    copy->setDepth(kTrailDepth);
    copy->setVelocity({v.x * kTrailDrift, v.y * kTrailDrift});
    copy->setAlpha(kTrailAlpha);
}

void GloamlordPistol::fire()
{
    if (state == kStateThrown)
        return;
    // Stopping the last shot's voice first keeps at most one pistol shot sound playing at a time.
    if (shotVoice != 0 && Snd::exists() && Snd::audio().isVoicePlaying(&shotVoice))
        Snd::audio().stopVoice(&shotVoice);
    Snd::playSound(&shotVoice, "explode_small_flange", 10, 1, 1.0f, 0.0f, kGloamlordPistolShotPitch);
    const float r = getRotation();
    const Position& at = getPosition();
    const Position origin{at.x + kMuzzle * std::cos(r), at.y - kMuzzle * std::sin(r)};
    // Adding one tick's spin aims where the barrel will point next tick rather than where it
    // points now.
    const float a = r + spinSpeed * kGloamlordPistolDegrees;
    auto* bullet = new GloamlordBullet(getPlane(), origin, {std::cos(a), -std::sin(a)}, kShot);
    // Boxes and sprite are both halved, so the hit area matches what is drawn.
    bullet->collisionScale = kShotScale;
    bullet->setScale(kShotScale);
    bullet->setDepth(getDepth() + kShotDepth);
}
