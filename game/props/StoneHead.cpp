/*
 * Runs a stone head, a pushable block that swallows shots and spits its own. onHurt passes the hit
 * to the block first, then either smashes the head or swallows the hit into a shared HitInfo and
 * lights a charge effect. The state machine then waits fireDelay in rest, plays the fire clip
 * whose frame event calls spit, and optionally turns. tick also caps the fall, blinks a displaced
 * head home, counts the cooldown and ends the charge once the spat shot has cleared the head or is
 * gone.
 */
#include "game/props/StoneHead.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStoneHeadIdleSpeed = 0.5f;
constexpr float kFireSpeed = 0.25f;
constexpr float kTurnSpeed = 0.166666672f;
constexpr int32_t kSpitFrame = 2;
constexpr float kChargeLift = 1.0f;
constexpr int32_t kChargeLoops = 100;
constexpr float kChargeClipSpeed = 0.25f;
constexpr float kHomeNudge = 0.1f;
// The smash's rubble.
constexpr float kRubbleSpread = 0.3f;
constexpr uint8_t kRubbleCount = 8;
constexpr uint8_t kRubbleTexture = 2;
constexpr float kRubbleSize = 1.0f;
} // namespace

// A function-local static shared by every head. Each swallow overwrites it, and spit passes it to
// the new shot.
HitInfo& StoneHead::sharedHit()
{
    static HitInfo hit{};
    return hit;
}

StoneHead::StoneHead(Plane* plane, float x, float y, AutoStart* record)
    : CollidableBlock(plane, x, y, record),
      m_headTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&StoneHead::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim("StoneHead.anim", {}, AnimSequencer::StateFactory::bind<&StoneHead::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&StoneHead::onAnimEvent>(this));
    if (record)
    {
        // Any non-zero p0 makes the head turn.
        turns = record->p0 != 0;
        if (record->p3 != 0)
            fireDelay = float(record->p3) / 10.0f;
        if (record->p1 != 0)
            returnCountdown = returnDelay = uint8_t((record->p1 * kReturnTicksPerUnit) % 256);
    }
    // The spawn point becomes home for returnHome.
    homeX = x;
    homeY = y;
}

StoneHead::~StoneHead() = default;

void StoneHead::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new StoneHead(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

EnemySummon* StoneHead::getShot()
{
    // Refreshes the stored pointer so it becomes null once the world no longer holds the shot.
    shot = getWorld()->isObjectAlive(shot);
    return shot;
}

Drawable* StoneHead::getChargeEffect()
{
    if (chargeEffect && !getWorld()->isObjectAlive(chargeEffect))
        chargeEffect = nullptr;
    return chargeEffect;
}

void StoneHead::InitState()
{
    // The base block handles its states first; this switch only adds the animation for each state.
    CollidableBlock::InitState();
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateRest:
        // The fire timer runs only while a swallowed shot is pending; tick compares it with
        // fireDelay.
        if (absorbing)
            fireTimer.resume();
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateNotCarried:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateFire:
        anim.requestState(kAnimFire, 0);
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        break;
    default:
        break;
    }
}

bool StoneHead::canSwallow(const HitInfo& hit) const
{
    const bool shotKind = hit.attackerType == kEntityType_Projectile || hit.attackerType == kEntityType_Bullet ||
                          hit.attackerType == kEntityType_StoneHeadFlame;
    const float x = getPosition().x;
    // Facing right (> 0), a hit counts as on the face when it came from a larger x; facing left,
    // from a smaller x.
    const bool onFace = getFacing() > 0.0f ? hit.attackerPos.x > x : hit.attackerPos.x < x;
    // Only flags exactly equal to kRefusedFlags are refused. A head already charging or cooling
    // down swallows nothing.
    return shotKind && hit.flags != kRefusedFlags && !absorbing && cooldown == 0 && onFace;
}

void StoneHead::onHurt(HitInfo hit)
{
    CollidableBlock::onHurt(hit);
    const Tavessa* heroine = getWorld()->getPlayer();
    // A kind-0 hit during her charged run scatters 8 pieces of rubble and kills the head instead
    // of swallowing.
    if (hit.attackKind == 0 && heroine && heroine->isInChargedRun())
    {
        const Position at = getPosition();
        new BreakParticles(getPlane(), at.x, at.y, kRubbleSpread, float(Zentrel::randomIntRange(-2, 2)),
                           float(Zentrel::randomIntRange(1, 3)), kRubbleCount, kRubbleTexture, kRubbleSize);
        kill();
        return;
    }
    if (!canSwallow(hit))
        return;
    HitInfo& kept = sharedHit();
    // The copy widens the targets, becomes kind 2 and is marked as a head flame, so another head
    // can swallow the spat shot as a flame.
    kept = hit;
    kept.targetMask |= kSpitTargets;
    kept.knockback = hit.knockback;
    kept.attackKind = 2;
    kept.attackerType = kEntityType_StoneHeadFlame;
    // These flags decide in spit whether a bullet or a flame comes out.
    if (hit.attackerType == kEntityType_StoneHeadFlame)
        flameAbsorbed = 1;
    else
        bulletAbsorbed = 1;
    absorbing = 1;
    const Position at = getPosition();
    chargeEffect = new EffectPlayer(getPlane(), at.x, at.y + kChargeLift, "Tavessa_Charge.anim", kChargeLoops,
                                    getFacing(), true, kChargeClipSpeed, false);
    // A turning head turns first, so the shot leaves from the other side. Rest then fires after
    // the delay.
    setState(turns ? kStateTurn : kStateRest, true);
}

void StoneHead::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(anim, "Idle", kStoneHeadIdleSpeed, -1), 0);
        break;
    case kAnimFire:
        sequencer->addSegment(AnimSegment(anim, "Fire", kFireSpeed, 1), 0);
        // The spit event fires at frame 2 of the fire clip, converted to ticks at the clip's
        // speed.
        sequencer->addFrameEvent(framesToTicks(kSpitFrame, kFireSpeed), kEventSpit, 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(anim, "Turn", kTurnSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void StoneHead::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // No spit while an earlier shot is still alive or the cooldown runs.
    if (id == kEventSpit && !getShot() && cooldown == 0)
        spit();
}

void StoneHead::spit()
{
    Position from;
    getBoxCentre(from, kBoxOther);
    const bool bullet = bulletAbsorbed != 0;
    auto* summon = new EnemySummon(nullptr, getPlane(), bullet ? "Pistol_Bullet.anim" : "DragonHead.anim", from.x,
                                   from.y, sharedHit(), bullet ? "Idle" : "Create", true, nullptr, false, true,
                                   nullptr, nullptr, nullptr, true, 0.0f);
    const float facing = getFacing();
    summon->setFacing(facing);
    const float speed = bullet ? kBulletSpeed : kFlameSpeed;
    // The speed takes the sign of the facing: ±0.3125 for a bullet, ±0.128 for a flame.
    summon->addVelocityX(facing < 0.0f ? -speed : speed);
    summon->setCollisionMask(kShotTouchMask);
    summon->passWater = 0;
    if (bullet)
        summon->passCode26 = 0;
    summon->despawns = 0;
    summon->despawnOffscreen = false;
    summon->waterOn = 0;
    // This starts a 200-tick cooldown and clears both swallow flags for the next hit.
    cooldown = kCooldownTicks;
    shot = summon;
    bulletAbsorbed = 0;
    flameAbsorbed = 0;
}

void StoneHead::endCharge()
{
    if (Drawable* effect = getChargeEffect())
        effect->kill();
    chargeEffect = nullptr;
}

void StoneHead::returnHome()
{
    if (returnCountdown != 0)
    {
        --returnCountdown;
        // The blink quickens as the countdown runs out; in its last ticks it blinks
        // every frame.
        const uint32_t period = std::max<uint32_t>(returnCountdown / kReturnTicksPerUnit, 1);
        if (Global::getFrameCount() % period == 0)
            setAlpha(getAlpha() < 1.0f ? 1.0f : 0.0f);
        return;
    }
    setAlpha(1.0f);
    setPosition({homeX, homeY + kHomeNudge});
    setPosition({homeX, homeY});
    // Resets the countdown for the next time the head is pushed away.
    returnCountdown = returnDelay;
}

void StoneHead::tick()
{
    if (getVelocityY() < 0.0f)
        setVelocityY(std::max(getVelocityY(), kFallCap));
    const Position at = getPosition();
    // Runs only when returning is set up and the head is more than 1.5 tiles from home on either
    // axis.
    if (returnDelay != 0 && (std::fabs(at.x - homeX) > kHomeReach || std::fabs(at.y - homeY) > kHomeReach))
        returnHome();
    if (cooldown != 0)
        --cooldown;
    if (absorbing)
        if (Drawable* effect = getChargeEffect())
        {
            effect->setRotation(effect->getRotation() + kChargeSpin);
            effect->setPosition({getPosition().x, getPosition().y + kChargeLift});
        }
    // The shot pointer is still set but the world no longer holds it.
    if (shot && !getShot())
    {
        // Gone before it cleared the head: the charge ends with it.
        absorbing = 0;
        endCharge();
    }
    // Once the shot is more than 2 tiles away horizontally, it gets the clear mask, the head
    // forgets it and the charge ends.
    if (EnemySummon* spat = getShot(); spat && std::fabs(getPosition().x - spat->getPosition().x) > kShotClear)
    {
        spat->setCollisionMask(kClearShotTouchMask);
        shot = nullptr;
        absorbing = 0;
        endCharge();
    }
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateRest:
        if (absorbing && fireTimer.getSeconds() >= fireDelay)
            setState(kStateFire, false);
        break;
    case kStateNotCarried:
        if (absorbing && fireTimer.getSeconds() > fireDelay)
            setState(kStateFire, false);
        break;
    case kStateFire:
        if (finished)
        {
            setState(turns ? kStateTurn : kStateRest, false);
            // Pause, restart, pause leaves the timer at zero and stopped until the next swallow
            // resumes it in rest.
            fireTimer.pause();
            fireTimer.restart();
            fireTimer.pause();
            absorbing = 0;
        }
        break;
    case kStateTurn:
        if (finished)
        {
            // The facing flips at the end of each turn, so a turning head turns away before firing
            // and turns back after.
            setFacing(-getFacing());
            setState(kStateRest, false);
        }
        break;
    default:
        break;
    }
}
