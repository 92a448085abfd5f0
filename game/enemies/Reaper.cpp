/*
 * Drives the reaper's loop from its home point: hidden, appear, wind-up, dash, disappear, and back
 * to hidden. InitState sets each state's clip, fade, hit-list membership and sound on entry. tick
 * counts stateTimer, ends each state and adds the bob. The collision overrides and updateCollision
 * switch which frame box counts as the attack box, so two boxes strike. When killed, it fades
 * among puffs and comeBack has its record make a new one.
 */
#include "game/enemies/Reaper.h"

#include "engine/Core/Random.h"
#include "game/effects/EffectPlayer.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kAppearStep = 0.05f;
constexpr float kDisappearEntryStep = 0.05f;
constexpr float kDisappearStep = 0.06f;
constexpr float kDeathFadeStep = 0.02f;
constexpr float kBobStep = 6.0f;       // degrees a tick
constexpr float kBobHeight = 0.2f;     // pixels a tick at the top of the swing
constexpr float kReaperPixel = 1.0f / 16.0f; // tiles
constexpr float kDegrees = 3.14159265f / 180.0f;

enum ReaperAnimState : int32_t
{
    kAnimHidden = 0,
    kReaperAnimDie = 1,
    kAnimAppear = 4,
    kAnimWindUp = 5,
    kAnimDash = 6,
    kAnimDisappear = 7,
};
} // namespace

Reaper::Reaper(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_reaperTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Reaper::tick>(this))
{
    setUpClass(kEntityType, "Reaper.anim", AnimSequencer::StateFactory::bind<&Reaper::animStateFactory>(this), {},
               kStateHidden);
    loadHp("Reaper_hp");
    loadDamage("Reaper_damage", false);
    setLootTableFromConfig("Reaper_lootTable");
    collisionCategory |= 0x0004;
    touchMask = 0x0102;
    // A killing hit never knocks it back.
    knockbackCooldown = -1;
    floatsWhenKilled = 1;
    setMass(0.0f);
    setFriction(0.0f);
    setGravity(0.0f);
    home = position;
    // A marker p0 outside the world's table, or none at all, means no target.
    const World& world = *getWorld();
    const bool hasMarker = record && record->p0 < World::kEnemyTargetCount;
    const float markerX = hasMarker ? world.enemyTargets[record->p0].x : 0.0f;
    targetX = markerX != 0.0f ? markerX : position.x + getFacing() * kDefaultReach;
}

Reaper::~Reaper() = default;

void Reaper::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Reaper(spawn.plane, spawn.position, &spawn.record);
    });
}

void Reaper::getCollisionBox(Rect& out, uint32_t box)
{
    // Both box lookups go through swapped, so box 3 answers for the attack box while
    // primaryAttackBox is clear.
    Enemy::getCollisionBox(out, swapped(box));
}

void Reaper::getLocalCollisionBox(Rect& out, uint32_t box)
{
    Enemy::getLocalCollisionBox(out, swapped(box));
}

void Reaper::onHurt(HitInfo hit)
{
    (void)hit;
    // Enemy::onHurt is not called. A hit only arms the flinch counter and stops the body, and tick
    // spends that counter only during a dash.
    flinchTicks = kFlinchTicks;
    setVelocityXY(0.0f, 0.0f);
}

void Reaper::updateCollision()
{
    // The base pass runs once with box 1 as the attack box and once with box 3 in its place. The
    // flag is left set afterwards, so lookups made outside see box 1.
    primaryAttackBox = 1;
    Enemy::updateCollision();
    primaryAttackBox = 0;
    Enemy::updateCollision();
    primaryAttackBox = 1;
}

void Reaper::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    // Hiding returns it to home, invisible and still, so every appearance starts at the same spot.
    case kStateHidden:
        removeFromHitList();
        anim.requestState(kAnimHidden, 0);
        setAlpha(0.0f);
        setPosition(home);
        setVelocityXY(0.0f, 0.0f);
        stateTimer = drawTicks(100, 150);
        break;
    case kStateKilled:
        removeFromHitList();
        anim.requestState(kReaperAnimDie, 0);
        setVelocityXY(0.0f, 0.0f);
        playSoundHere("reaper_die");
        break;
    case kStateAppear:
        addToHitList();
        anim.requestState(kAnimAppear, 0);
        fadeIn(kAppearStep);
        setVelocityXY(0.0f, 0.0f);
        playSoundHere("reaper_appear");
        break;
    case kStateWindUp:
        anim.requestState(kAnimWindUp, 0);
        setVelocityXY(0.0f, 0.0f);
        break;
    case kStateDash:
        anim.requestState(kAnimDash, 0);
        dashSpeed = kDashTopSpeed;
        playSoundHere("player_backdash", 15);
        break;
    case kStateDisappear:
        removeFromHitList();
        anim.requestState(kAnimDisappear, 0);
        fadeOut(kDisappearEntryStep);
        setVelocityXY(0.0f, 0.0f);
        playSoundHere("reaper_disappear");
        break;
    default:
        break;
    }
}

void Reaper::updateDeathPuffs()
{
    if (puffTicks > 0)
    {
        --puffTicks;
        return;
    }
    // Puffs come every kPuffInterval + 1 ticks. The first comes at once, since puffTicks starts at
    // 0.
    puffTicks = kPuffInterval;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "explode_brief", 10 + Zentrel::randomIntRange(-2, 2), 1, 0.75f,
                           Zentrel::randomFloatRange(0.75f, 1.25f));
    // Each puff lands 0 to 2 off in y and -1 to 1 off in x from the body.
    const float ry = static_cast<float>(Zentrel::randomIntRange(0, 100)) / 100.0f * 2.0f;
    const float rx = static_cast<float>(Zentrel::randomIntRange(-100, 100)) / 100.0f;
    auto* puff = new EffectPlayer(getPlane(), getPosition().x + rx, getPosition().y + ry, "PopcornExplosion.anim", 1,
                                  getFacing(), true, 0.25f, false);
    puff->setNoWorldTint(1);
}

void Reaper::comeBack()
{
    // The record is let go first: removing this Reaper must not clear the record's
    // link to the fresh one, or the record would make yet another.
    AutoStart* record = getSpawnRecord();
    spawnRecord = nullptr;
    if (record)
    {
        record->clearEntity();
        record->spawn();
    }
    removeSelf();
}

void Reaper::tick()
{
    if (!canBeActive())
        return;
    // A flinch counter armed outside a dash waits for the next dash, then freezes it for
    // kFlinchTicks ticks. The early return also pauses stateTimer and the bob.
    if (flinchTicks > 0 && getState() == kStateDash)
    {
        setVelocityXY(0.0f, 0.0f);
        --flinchTicks;
        return;
    }
    if (stateTimer > 0)
        --stateTimer;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHidden:
        if (stateTimer == 0)
            setState(kStateAppear, false);
        break;
    case kStateKilled:
        updateDeathPuffs();
        // From full alpha, fading at 0.02 a tick ends after about 50 ticks. The return skips the
        // bob.
        fadeOut(kDeathFadeStep);
        if (getAlpha() <= 0.0f)
            comeBack();
        return;
    case kStateAppear:
        // The wind-up starts only once fadeIn returns true and the appear clip has finished.
        if (fadeIn(kAppearStep) && anim.isFinished())
            setState(kStateWindUp, false);
        break;
    case kStateWindUp:
        if (anim.isFinished())
            setState(kStateDash, false);
        break;
    case kStateDash:
    {
        // The dash starts at 4 pixels a tick and loses 0.05 each tick, never below 2, so it
        // reaches its low speed after 40 ticks. At 1/16 tile per pixel, the top speed is 0.25
        // tiles a tick.
        dashSpeed = std::clamp(dashSpeed - kDashSlowdown, kDashLowSpeed, kDashTopSpeed);
        setVelocityXY(getFacing() * dashSpeed * kReaperPixel, 0.0f);
        const float x = getPosition().x;
        // The dash ends once the body has passed targetX in the direction it faces.
        if ((getFacing() < 0.0f && targetX > x) || (getFacing() > 0.0f && x > targetX))
            setState(kStateDisappear, false);
        break;
    }
    case kStateDisappear:
        // The hidden state's entry puts it back home while it is invisible.
        if (fadeOut(kDisappearStep))
            setState(kStateHidden, false);
        break;
    default:
        break;
    }
    // The bob is a vertical speed, not an offset. Six degrees a tick gives one full swing in 60
    // ticks, with a peak of 0.0125 tiles a tick. Hidden is held still.
    if (getState() >= kStateAppear && getState() <= kStateDisappear)
    {
        bobPhase += kBobStep;
        if (bobPhase > 360.0f)
            bobPhase -= 360.0f;
        setVelocityY(std::sin(bobPhase * kDegrees) * kReaperPixel * kBobHeight);
    }
    else
        setVelocityY(0.0f);
}

void Reaper::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Every state plays a frame range of the same Attack clip.
    const auto range = [&](int32_t first, int32_t end, float speed, int32_t loops) {
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Attack", first, end, speed, loops), 0);
    };
    constexpr float kSixth = 0.1666667f;
    switch (state)
    {
    case kAnimHidden: range(1, 1, 0.25f, -1); break;
    case kReaperAnimDie: range(14, 15, 0.125f, 1); break;
    case kAnimAppear: range(1, 8, 0.25f, 1); break;
    case kAnimWindUp: range(9, 10, kSixth, 1); break;
    case kAnimDash: range(11, 13, kSixth, -1); break;
    case kAnimDisappear: range(14, 22, 0.25f, 1); break;
    default: break;
    }
}
