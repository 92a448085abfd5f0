/*
 * Runs a flying boss that draws itself as a rig of animated visibles: body, wings, legs, a tail
 * chain, a neck chain down to the jaw, and a neck piece. The rig is posed every tick from a few
 * angles while the drawable's own sprite stays invisible. A process node calls tick, which steps
 * the fight loop: rise, choose an attack, swoop at a marker, then cross or rise again. A hit
 * during a swoop sends it into a hurt drift. It owns blocks, two switch triggers and a lazily
 * spawned flamethrower, looks each one up through the world before touching it, and detaches and
 * kills them when destroyed. Collision uses boxes placed on the head or the tail tip.
 */
#include "game/bosses/Dagron.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Geometry.h"
#include "game/bosses/DagronBlock.h"
#include "game/bosses/DagronFlamethrower.h"
#include "game/bosses/DagronTrigger.h"
#include "game/effects/EffectPlayer.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/AnimCollision.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kRadians = kPi / 180.0f;
// One tween step per tick, assuming 60 ticks a second.
constexpr float kTick = 1.0f / 60.0f;
constexpr uint16_t kFightCategory = 4;
// The category and touch mask are already applied in the constructor, since this boss never holds
// them back for beginFight.
constexpr uint16_t kFightTouchMask = 0x0103;
constexpr int32_t kMusic = 25;
constexpr float kMusicFade = 1.0f / 30.0f;
// The intro descent per tick down to the spawn height.
constexpr float kDescentStep = 0.125f;
// A swoop starts this far to one side of its marker and kSwoopHeight above it.
constexpr float kSwoopReach = 40.0f;
constexpr float kSwoopHeight = 20.0f;
// A swoop ends this far short of its marker and this far above it.
constexpr float kSwoopShortX = 7.8f;
constexpr float kSwoopShortY = 9.5f;
// Rises end this high above marker 2; crosses also move kCrossDistance in the facing direction.
constexpr float kRiseHeight = 40.0f;
constexpr float kCrossDistance = 20.0f;
// The hurt drift goes this far in the hit's direction; the boss then holds for kHurtHold ticks
// after the drift tween ends.
constexpr float kHurtDrift = 5.0f;
constexpr int32_t kHurtHold = 150;
constexpr float kExplosionDepth = 5970.0f;

// The body: its parts in the rig's order.
constexpr Dagron::BodyPart kParts[Dagron::kPartCount] = {
    {0.0f, 0.0f, 0.0f, 5953, 0},              // body
    {-0.3125f, 0.0f, 0.0f, 5939, 0},          // left wing ("WingL.anim")
    {-0.3125f, -0.1875f, 0.0f, 5940, 0},      // right wing ("WingR.anim")
    {1.0625f, -2.0f, 0.0f, 5954, 7},          // leg
    {-1.125f, -1.875f, 0.0f, 5952, 8},        // leg
    {0.125f, -2.8125f, 0.0f, 5952, 9},        // tail
    {-1.125f, 2.5f, 0.0f, 5956, 6},           // neck
    {0.0f, 0.0f, 0.0f, 5960, 14},             // neck piece, at neck element 2
};
// Depth of the last tail element, in place of the tail's own depth.
constexpr int32_t kTailTipDepth = 5954;
// Clip of each neck element, root first, with the jaw last.
constexpr int32_t kNeckClips[Dagron::kNeckLength] = {6, 5, 4, 3, 1, 2};
// Added to the neck part's depth for each element, from root to jaw.
constexpr int32_t kNeckDepthSteps[Dagron::kNeckLength] = {4, 3, 2, 1, 0, -2};
// Neck links 1 to 5: the link vector and the multipliers of the neck angle in the
// element's turn and in the link's direction.
constexpr Drawable::Position kNeckLinks[Dagron::kNeckLength] = {
    {0.0f, 0.0f}, {-1.0f, -0.4375f}, {-0.4375f, -0.5625f}, {-0.25f, -1.125f}, {-0.75f, -1.25f}, {-0.25f, -3.3125f}};
// With neckAngle at -7 degrees, element 3 turns by 4 × 7 = 28 degrees and its link bends 28
// degrees from its rest direction.
constexpr float kNeckTurn[Dagron::kNeckLength] = {1.0f, 2.0f, 3.0f, 4.0f, 2.0f, 3.0f};
constexpr float kNeckBend[Dagron::kNeckLength] = {0.0f, 2.0f, 3.0f, 4.0f, 4.0f, 2.0f};

// The scale of tail element k: whole at the root and at the tip, thinning between.
float tailScale(size_t k)
{
    // Elements 0 to 2 and the tip keep scale 1; between them each step thins by 0.05, so k = 3
    // gives 0.95 and k = 5 gives 0.85.
    if (k <= 2 || k == Dagron::kTailLength - 1)
        return 1.0f;
    return 1.0f - float(k - 2) * 0.05f;
}

// The root takes clip 9, the next 10 and the tip 13; the elements between alternate, so k = 2
// gives 11 and k = 3 gives 12.
int32_t tailClip(size_t k)
{
    if (k == 0)
        return 9;
    if (k == 1)
        return 10;
    if (k == Dagron::kTailLength - 1)
        return 13;
    return k % 2 == 0 ? 11 : 12;
}

bool tweenEnded(const Tween& t)
{
    return t.elapsed >= t.duration;
}

void restartTween(Tween& t, uint32_t easing, float seconds)
{
    t.setEasing(easing, false);
    t.setDuration(seconds, true);
}

// With no heroine this is false, so hits still land.
bool heroineDead(const World& world)
{
    const Tavessa* heroine = world.getPlayer();
    return heroine && heroine->getState() == kTavessaState_Dead;
}

} // namespace

Dagron::Dagron(Plane* plane, float x, float y, AutoStart* record)
    : Boss(plane, x, y, record, kDefeatFlag, 0),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Dagron::tick>(this))
{
    xTween.init();
    yTween.init();
    // Both tweens get their easings and zero length until a state sets a real duration.
    restartTween(xTween, Tween::SineOut, 0.0f);
    restartTween(yTween, Tween::SineInOut, 0.0f);
    // The rig draws the body: the drawable's own sprite stays invisible.
    setUpClass(kEntityType, kMainAnim, {}, {}, kStageWaiting);
    setAlpha(0.0f);
    setGravity(0.0f);
    // It can't be hit until the fight-start state adds it back in tick.
    removeFromHitList();
    hp = kHitPoints;
    setCollisionCategory(kFightCategory);
    setCollisionMask(kFightTouchMask);
    triggerDistance = kTriggerDistance;
    // attackCounter cycles 1, 2, 0 in chooseNextAttack, and the swoop whose count equals this slot
    // goes to the centre marker.
    centreSlot = Zentrel::randomIntRange(0, 3);

    buildBody(plane);

    leftSwitch = new DagronTrigger(plane, marker(kMarkerLeftSwitch), this);
    rightSwitch = new DagronTrigger(plane, marker(kMarkerRightSwitch), this);

    // The spawn point is where the intro descent ends; the boss waits kWaitHeight above it.
    home = {x, y};
    setPosition({home.x, home.y + kWaitHeight});

    // Block i stands over level marker i, starting kDropHeight above it.
    for (size_t i = 0; i < kBlockCount; ++i)
    {
        const Position m = marker(i);
        auto* block = new DagronBlock(plane, {m.x, m.y + DagronBlock::kDropHeight}, nullptr);
        block->index = int32_t(i);
        block->owner = this;
        blocks[i] = block;
    }
    fireAttack = false;
    flamethrower = nullptr;
    setAttack(kAttack, true);
    defeatAchievement = "GraetJobb";
    armedAchievement = "Prefectionist";
    // The perfection achievement is armed at spawn; the boss class decides elsewhere whether it is
    // kept.
    Achievements::arm(armedAchievement);
    // Posing once here places the rig before the first tick runs.
    poseSkeleton();
    applyDrawParams();
}

Dagron::~Dagron()
{
    for (size_t i = 0; i < kBlockCount; ++i)
        if (DagronBlock* block = liveBlock(i))
        {
            // The owner link is cleared before the kill, so no part refers back to the freed boss.
            block->owner = nullptr;
            block->kill();
        }
    for (DagronTrigger* s : {leftSwitch, rightSwitch})
        if (DagronTrigger* live = liveSwitch(s))
        {
            live->owner = nullptr;
            live->kill();
        }
    if (DagronFlamethrower* fire = liveFlamethrower())
    {
        fire->owner = nullptr;
        fire->kill();
    }
}

void Dagron::registerCreator()
{
    // The creator builds the boss at the spawn record's position on its plane.
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Dagron(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

// ---- Parts ----

Drawable::Position Dagron::marker(size_t n) const
{
    // Past 15 the world gives (0, 0).
    return getWorld()->getLevelMarker(int32_t(std::min<size_t>(n, World::kLevelMarkerCount)));
}

DagronBlock* Dagron::liveBlock(size_t i) const
{
    // Null for an index past the blocks or for a block the world no longer reports alive.
    DagronBlock* block = i < kBlockCount ? blocks[i] : nullptr;
    return getWorld()->isObjectAlive(block);
}

DagronTrigger* Dagron::liveSwitch(DagronTrigger* part) const
{
    return getWorld()->isObjectAlive(part);
}

DagronFlamethrower* Dagron::liveFlamethrower() const
{
    return getWorld()->isObjectAlive(flamethrower);
}

int32_t Dagron::countStandingBlocks() const
{
    int32_t count = 0;
    for (size_t i = 0; i < kBlockCount; ++i)
        if (const DagronBlock* block = liveBlock(i))
            count += block->isStanding() ? 1 : 0;
    return count;
}

void Dagron::dropBlocks()
{
    if (CameraShake* shake = getWorld()->getCameraShake())
        shake->dx = shake->dy = 0.6f;
    // Three blocks, every other one, are sent waiting: r = 3 picks 3, 0 and 2.
    const int32_t r = Zentrel::randomIntRange(0, 5);
    for (const int32_t step : {0, 2, 4})
        if (DagronBlock* block = liveBlock(size_t((r + step) % 5)))
            block->setState(DagronBlock::kStateWaiting, false);
    for (DagronTrigger* s : {leftSwitch, rightSwitch})
        if (DagronTrigger* live = liveSwitch(s))
            live->setState(DagronTrigger::kStateOff, false);
}

// ---- The fight ----

void Dagron::tick()
{
    // The timer counts down and stops at 0.
    if (stateTimer != 0)
        --stateTimer;
    switch (state)
    {
    // The fight start lasts one tick: the boss becomes hittable and starts its first rise.
    case kStateFightStart:
        setState(kStateRise, false);
        addToHitList();
        break;
    case kStateHurt: hurtDrift(); break;
    case kStateRise:
    case kStateCross: rise(); break;
    case kStateSwoopLeftEnd:
    case kStateSwoopRightEnd:
    case kStateSwoopCentreFromRight:
    case kStateSwoopCentreFromLeft:
    case kStateSwoopBlockFromRight:
    case kStateSwoopBlockFromLeft: swoop(); break;
    default: break;
    }
    // Motion updates the angles first, then the pose uses them, then the draw params are applied
    // to the posed visibles.
    updateBodyMotion();
    poseSkeleton();
    applyDrawParams();

    bool allBroken = true;
    for (size_t i = 0; i < kBlockCount; ++i)
    {
        const DagronBlock* block = liveBlock(i);
        // A missing block counts as broken, so once none stand intact both switches are switched
        // on, and this repeats every tick.
        allBroken = allBroken && (!block || block->getState() == DagronBlock::kStateBroken);
    }
    if (allBroken)
        for (DagronTrigger* s : {leftSwitch, rightSwitch})
            if (DagronTrigger* live = liveSwitch(s))
                live->setState(DagronTrigger::kStateOn, false);
}

void Dagron::hurtDrift()
{
    xTween.update(kTick);
    // lerpPoint moves y too, towards three units above marker 2.
    setPosition(xTween.lerpPoint(moveStart, moveTarget));
    if (tweenEnded(xTween))
        ++phaseTimer;
    // The tail sway decays by 0.01 per tick down to 0.15: from 1.0 that takes 85 ticks.
    swayAmplitude = std::clamp(swayAmplitude - 0.01f, 0.15f, 1.0f);
    if (phaseTimer > kHurtHold)
        setState(kStateRise, false);
}

void Dagron::rise()
{
    yTween.update(kTick);
    // Rises and crosses share this step; the tween's end chooses the next attack.
    setPosition(yTween.lerpPoint(moveStart, moveTarget));
    if (tweenEnded(yTween))
        chooseNextAttack();
}

void Dagron::swoop()
{
    // rageFactor scales the turn, flap and wing speeds as the rage rises.
    const float k = rageFactor();
    if (fireAttack)
        if (DagronFlamethrower* fire = liveFlamethrower())
            fire->setState(mouthOpening > 0.3f ? DagronFlamethrower::kStateFire : DagronFlamethrower::kStateIdle,
                           false);
    const auto turn = [&] {
        // Turn speed grows by 0.01k per tick, capped at 2.5k.
        turnSpeed = std::min(turnSpeed + 0.01f * k, 2.5f * k);
        bodyAngle += turnSpeed;
    };
    switch (phase)
    {
    case 0:
        xTween.update(kTick);
        yTween.update(kTick);
        // x and y follow different easings, so the path curves instead of running straight.
        setPosition({xTween.lerpPoint(moveStart, moveTarget).x, yTween.lerpPoint(moveStart, moveTarget).y});
        if (!flapping)
        {
            // The wings hold part-way and advance 1.3k per tick until past 270, when flapping
            // resumes.
            wingPhase += 1.3f * k;
            if (wingPhase > 270.0f)
                flapping = true;
        }
        turn();
        if (tweenEnded(xTween) && tweenEnded(yTween))
        {
            flapping = true;
            phase = 1;
        }
        break;
    case 1:
        turn();
        // From the 90 set by beginSwoop the body must turn 180 degrees; turnMode stays held during
        // the swoop, so only turn moves it.
        if (bodyAngle > 270.0f)
        {
            bodyAngle = 270.0f;
            turnMode = kTurnFinishing;
            phase = 2;
        }
        break;
    // Phase 2 lasts one tick, then the boss crosses.
    default: setState(kStateCross, false); break;
    }
}

void Dagron::chooseNextAttack()
{
    // The counter runs 1, 2, then resets to 0 and draws a new centre slot.
    ++attackCounter;
    swayAmplitude = 1.0f;
    if (attackCounter == 3)
    {
        attackCounter = 0;
        centreSlot = Zentrel::randomIntRange(0, 3);
    }
    int32_t standing = 0;
    for (size_t i = 0; i < kBlockCount; ++i)
        if (const DagronBlock* block = liveBlock(i); block && block->isStanding())
        {
            ++standing;
            // targetBlock ends as the highest-indexed standing block, which is the only one when
            // exactly one stands.
            targetBlock = int32_t(i);
        }
    int32_t next;
    // A lone standing block is always swooped at; otherwise the centre slot wins, and the rest fly
    // to the far end from the facing.
    if (standing == 1)
        next = facingRight ? kStateSwoopBlockFromRight : kStateSwoopBlockFromLeft;
    else if (attackCounter == centreSlot)
        next = facingRight ? kStateSwoopCentreFromRight : kStateSwoopCentreFromLeft;
    else
        next = facingRight ? kStateSwoopLeftEnd : kStateSwoopRightEnd;
    setState(next, false);
    // Rage rises at most one level per attack choice, checked after the new swoop is chosen.
    if (rage == 0 && hp < kRageThreshold1)
        rage = 1;
    else if (rage == 1 && hp < kRageThreshold2)
        rage = 2;
}

void Dagron::InitState()
{
    // Per-state setup: every state entry resets the phase and its timer and makes sure a live
    // flamethrower exists at the jaw, set idle.
    phase = phaseTimer = 0;
    if (!liveFlamethrower())
    {
        const Position jaw = getJawPosition();
        flamethrower = new DagronFlamethrower(getPlane(), jaw, this, nullptr);
    }
    flamethrower->setState(DagronFlamethrower::kStateIdle, false);

    switch (state)
    {
    case kStateFightStart: flapping = true; break;
    case kStateHurt: enterHurt(); break;
    case kStateDead:
        removeFromHitList();
        flapping = false;
        turnMode = kTurnHeld;
        // The angle is reflected into 90..270 so the death turn starts there: 30 becomes 150 and
        // 300 becomes 240.
        if (bodyAngle < 90.0f)
            bodyAngle = 180.0f - bodyAngle;
        else if (bodyAngle > 270.0f)
            bodyAngle = 540.0f - bodyAngle;
        for (size_t i = 0; i < kBlockCount; ++i)
            if (DagronBlock* block = liveBlock(i))
                block->ownerDead = true;
        break;
    case kStateRise:
    case kStateCross: enterRise(); break;
    case kStateSwoopLeftEnd:
    case kStateSwoopRightEnd:
    case kStateSwoopCentreFromRight:
    case kStateSwoopCentreFromLeft:
    case kStateSwoopBlockFromRight:
    case kStateSwoopBlockFromLeft:
    {
        // Swoops 16, 18 and 20 come from the right, 17, 19 and 21 from the left.
        const size_t spot = state <= kStateSwoopRightEnd ? (state == kStateSwoopLeftEnd ? 0 : 4)
                            : state <= kStateSwoopCentreFromLeft ? 2
                                                                  : size_t(std::clamp(targetBlock, 0, 4));
        const Position m = marker(spot);
        const float side = (state - kStateSwoopLeftEnd) % 2 == 0 ? kSwoopReach : -kSwoopReach;
        // beginSwoop then shortens the target, so moveTarget must hold the marker itself here.
        moveStart = {m.x + side, m.y + kSwoopHeight};
        moveTarget = m;
        beginSwoop();
        break;
    }
    default: Boss::InitState(); break;
    }
}

void Dagron::enterHurt()
{
    moveStart = getPosition();
    const float a = marker(kMarkerLeftSwitch).x;
    const float b = marker(kMarkerRightSwitch).x;
    // Between the two switch markers, whichever way round they are placed.
    const float x = std::clamp(moveStart.x + (hitFromLeft ? kHurtDrift : -kHurtDrift), std::min(a, b), std::max(a, b));
    moveTarget = {x, marker(2).y + 3.0f};
    restartTween(xTween, Tween::SineOut, 0.5f);
    flapping = true;
    // A held body is let go so it finishes its turn while hurt.
    if (turnMode == kTurnHeld)
        turnMode = kTurnFinishing;
    Snd::playOnce("impact_slappy", 10);
}

void Dagron::enterRise()
{
    moveStart = moveTarget = getPosition();
    // Rises end kRiseHeight above marker 2 from wherever the boss is now.
    moveTarget.y = marker(2).y + kRiseHeight;
    if (state == kStateCross)
        moveTarget.x += facingRight ? kCrossDistance : -kCrossDistance;
    restartTween(yTween, Tween::SineInOut, tweenSeconds());
}

void Dagron::beginSwoop()
{
    wingPhase = 90.0f;
    flapping = false;
    turnSpeed = 0.0f;
    // The body starts at 90 degrees and is turned only by swoop's turn lambda.
    bodyAngle = 90.0f;
    turnMode = kTurnHeld;
    restartTween(xTween, Tween::SineOut, tweenSeconds());
    restartTween(yTween, Tween::SineInOut, tweenSeconds());
    facingRight = moveTarget.x > moveStart.x;
    // Example: a marker at x 100 with the start at 140 faces left, so the target becomes x 107.8,
    // 9.5 above the marker.
    moveTarget.x += facingRight ? -kSwoopShortX : kSwoopShortX;
    moveTarget.y += kSwoopShortY;
    if (DagronFlamethrower* fire = liveFlamethrower())
        fire->clearFlames();
    fireAttack = false;
    if (countStandingBlocks() == 0)
    {
        fireAttack = true;
        // With no block standing, every swoop breathes fire and the mouth stays open longer at low
        // rage: 100 ticks at rage 0, 60 at rage 2.
        mouthTimer = (5 - rage) * 20;
    }
    else if (Zentrel::randomIntRange(0, 100) > 75)
    {
        mouthTimer = (5 - rage) * 20;
        Snd::playOnce("spider_scream", 31, 0.5f + Zentrel::randomFloatRange(0.0f, 0.15f));
    }
}

// ---- Hits ----

void Dagron::takeDamage(HitInfo& hit)
{
    // Once the heroine is dead, hits on the boss are ignored.
    if (heroineDead(*getWorld()))
        return;
    Collidable::takeDamage(hit);
}

void Dagron::onHurt(HitInfo hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroineDead(*getWorld()))
        return;
    // Only attacks of kind 0 from attacker type 0 count as the heroine's own.
    const bool hers = hit.attackKind == 0 && hit.attackerType == 0;
    const bool swooping = state >= kStateSwoopLeftEnd && state <= kStateSwoopBlockFromLeft;
    // A down-thrust or a hit outside a swoop only plays the slap sound.
    if (hers && swooping && !(heroine && heroine->getState() == kTavessaState_DownThrust))
        setState(kStateHurt, false);
    else
        Snd::playOnce("gesture_faceslap1", 10);
    if (hers)
    {
        // She faces right, so she struck from the left.
        hitFromLeft = heroine && heroine->getFacing() > 0.0f;
        mouthTimer = 30;
        // The neck recoils down when hit from the side the boss faces, otherwise up.
        neckMode = hitFromLeft == facingRight ? kNeckRecoilDown : kNeckRecoilUp;
    }
}

// ---- The intro and the defeat ----

void Dagron::onBattleStart()
{
    // Intro: wait 30 ticks, descend to the spawn height, scream with the mouth open, wait 60
    // ticks, then start the music and move to the next stage.
    switch (phase)
    {
    case 0:
        Snd::stopMusic();
        phaseTimer = 30;
        phase = 1;
        break;
    case 1:
    case 3:
        if (phaseTimer > 0)
            --phaseTimer;
        // Phases 1 and 3 count down and then step on to 2 and 4.
        if (phaseTimer == 0)
            ++phase;
        break;
    case 2:
    {
        Snd::stopMusic();
        const Position p = getPosition();
        // The descent stops exactly at the spawn height, 0.125 per tick.
        const float y = std::max(p.y - kDescentStep, home.y);
        setPosition({p.x, y});
        if (y <= home.y)
        {
            Snd::playOnce("spider_scream", 31, 0.6f);
            mouthTimer = 60;
            phaseTimer = 60;
            phase = 3;
        }
        break;
    }
    default:
        Snd::PlayMusic(kMusic, kMusicFade);
        advanceStage();
        break;
    }
}

void Dagron::onDefeated()
{
    runDeathSequence();
    const Position p = getPosition();
    // The body sinks 0.01 per tick for the whole defeat.
    setPosition({p.x, p.y - 0.01f});
    // The mouth is kept re-opening while it is nearly closed.
    if (mouthOpening < 0.15f)
        mouthTimer = 8;
    // Steps the angle 5 degrees at a time and wraps at 360; it snaps to 270 when a step crosses it
    // from below, so 300 goes round through 0.
    const auto towards270 = [](float& a) {
        if (a == 270.0f)
            return;
        const float before = a;
        a += 5.0f;
        if (a >= 360.0f)
            a -= 360.0f;
        if (before < 270.0f && a >= 270.0f)
            a = 270.0f;
    };
    switch (phase)
    {
    case 0:
        towards270(wingPhase);
        towards270(bodyAngle);
        if (wingPhase == 270.0f && bodyAngle == 270.0f)
            phase = 1;
        break;
    case 1:
        wingPhase += 5.0f;
        if (wingPhase >= 320.0f)
        {
            wingPhase = 320.0f;
            phase = 2;
        }
        break;
    default:
        wingPhase -= 5.0f;
        if (wingPhase < 220.0f)
        {
            wingPhase = 220.0f;
            phase = 1;
        }
        break;
    }
    if (phase != 0)
        bodyAngle = 270.0f + (270.0f - wingPhase) / 3.0f;
}

void Dagron::spawnDeathExplosion()
{
    const Position p = getPosition();
    // The 15-wide box for the blasts shifts with the facing: from x − 6 when facing right, from x
    // − 9 otherwise.
    const float left = facingRight ? p.x - 6.0f : p.x - 9.0f;
    for (int i = 0; i < 3; ++i)
    {
        Vec2 at;
        randomPointInRect(at, left, left + 15.0f, p.y + 6.0f, p.y - 9.0f, true);
        auto* blast = new EffectPlayer(getPlane(), at.x, at.y, "bossExplosion.anim", 1, facingRight ? 1.0f : -1.0f,
                                       true, 0.25f, false);
        blast->setNoWorldTint(1);
        blast->setDepth(kExplosionDepth);
    }
}

// ---- The body ----

void Dagron::buildBody(Plane* plane)
{
    // The collision boxes come from the main anim only; wing boxes are never used.
    mainAnim = Zentrel::Render::Anim::load(kMainAnim);
    wingLAnim = Zentrel::Render::Anim::load(kWingLAnim);
    wingRAnim = Zentrel::Render::Anim::load(kWingRAnim);
    boxes = getAnimCollision(kMainAnim);
    // The parts are copied so their rotations and offsets can change every tick.
    std::copy(std::begin(kParts), std::end(kParts), parts.begin());
    Zentrel::Render::VisibleList* list = plane->getVisibleList();
    const Position p = getPosition();
    for (size_t i = 0; i < kElementCount; ++i)
    {
        visibles[i].setup(list, nullptr, 0, p.x, p.y);
        // Elements 1 and 2 use the wing anims; all others use the main anim.
        Zentrel::Render::Anim* a = i == 1 ? wingLAnim.get() : i == 2 ? wingRAnim.get() : mainAnim.get();
        int32_t clip = 0;
        // Elements run in this order: parts, tail, neck, then the neck piece, which takes part 7's
        // clip.
        if (i < kFirstTail)
            clip = parts[i].clip;
        else if (i < kFirstNeck)
            clip = tailClip(i - kFirstTail);
        else if (i < kNeckPiece)
            clip = kNeckClips[i - kFirstNeck];
        else
            clip = parts[7].clip;
        showClip(visibles[i], a, clip);
    }
    flapping = true;
    swayAmplitude = 0.5f;
    tintColour = 0xFFFFFF;
    flash = false;
    tintSet = true;
    facingRight = false;
    tailBox = true;
}

void Dagron::showClip(Zentrel::Render::AnimVisible& v, Zentrel::Render::Anim* a, int32_t clip)
{
    if (!a || a->getClipCount() == 0)
        return;
    // Out-of-range clips are clamped to the anim: clip 14 on a 10-clip anim shows clip 9.
    v.setClip(a, uint32_t(std::clamp<int32_t>(clip, 0, int32_t(a->getClipCount()) - 1)));
}

void Dagron::setTint(uint32_t colour)
{
    tintColour = colour;
    // tintSet makes poseSkeleton apply the colour and the flash bit to every visible.
    tintSet = true;
}

void Dagron::flashOn()
{
    flash = true;
    tintSet = true;
}

void Dagron::flashOff()
{
    flash = false;
    tintSet = true;
}

void Dagron::hideBody()
{
    for (auto& v : visibles)
        v.setAlpha(0.0f);
}

void Dagron::updateBodyMotion()
{
    const float k = rageFactor();
    if (turnMode != kTurnHeld)
    {
        // A free turn adds 2 per tick; otherwise rage scales it, slower past 180 degrees.
        bodyAngle += turnMode == kTurnFree ? 2.0f : k * (bodyAngle > 180.0f ? 1.35f : 2.0f);
        if (bodyAngle > 360.0f)
        {
            bodyAngle -= 360.0f;
            // A finishing turn becomes free once it wraps past 360.
            if (turnMode == kTurnFinishing)
                turnMode = kTurnFree;
        }
    }
    const float amplitude = turnMode == kTurnFree ? 3.5f : (bodyAngle > 180.0f ? 6.0f : 3.5f);
    // Example: body angle 270, sway amplitude 1, not free: the tail sways −6 degrees.
    tailSway = std::sin(bodyAngle * kRadians) * swayAmplitude * amplitude;

    if (flapping)
    {
        const bool inside = wingPhase > 90.0f && wingPhase < 270.0f;
        // The phase moves at half speed between 90 and 270.
        wingPhase += inside ? 3.0f * k : 6.0f * k;
        if (wingPhase >= 360.0f)
            wingPhase -= 360.0f;
        // The woosh plays once each time the phase leaves 90..270, and the latch is re-armed
        // inside it.
        if (wingPhase > 90.0f && wingPhase < 270.0f)
            wingSoundLatch = false;
        else if (!wingSoundLatch)
        {
            Snd::playOnce("woosh_turbo", 15, 0.8f, nullptr, 0.4f);
            wingSoundLatch = true;
        }
    }
    const float beat = std::sin(wingPhase * kRadians);
    // A beat of −1..1 maps the wings to −50..30 degrees, mirrored between the two wings.
    wingAngle = (beat + 1.0f) * 0.5f * 80.0f - 50.0f;
    parts[1].rotation = wingAngle * kRadians;
    parts[2].rotation = -wingAngle * kRadians;

    // Past 90 the neck's phase advances a third as fast: a wing phase of 180 gives 120.
    const float lagged = wingPhase <= 90.0f ? wingPhase : (wingPhase - 90.0f) / 3.0f + 90.0f;
    const float s = std::sin(lagged * kRadians);
    // Following the wings, the neck swings between −9.5 and −4.5 degrees.
    const float target = s * 2.5f - 7.0f;
    switch (neckMode)
    {
    case kNeckFollow: neckAngle = target; break;
    case kNeckRecoilUp:
        // A recoil swings 0.8 per tick to +4 or −14, then settles back 0.1 per tick until it meets
        // the wing-driven target.
        neckAngle += 0.8f;
        if (neckAngle > 4.0f)
        {
            neckAngle = 4.0f;
            neckMode = kNeckSettleFromAbove;
        }
        break;
    case kNeckRecoilDown:
        neckAngle -= 0.8f;
        if (neckAngle < -14.0f)
        {
            neckAngle = -14.0f;
            neckMode = kNeckSettleFromBelow;
        }
        break;
    case kNeckSettleFromBelow:
        neckAngle += 0.1f;
        if (neckAngle > target)
        {
            neckAngle = target;
            neckMode = kNeckFollow;
        }
        break;
    default:
        neckAngle -= 0.1f;
        if (neckAngle < target)
        {
            neckAngle = target;
            neckMode = kNeckFollow;
        }
        break;
    }

    const float b = (beat + 1.0f) * 0.5f * 80.0f;
    parts[3].offsetY = -0.5f * s - 2.0f;
    // The legs counter-rotate by up to 80 / 3 ≈ 26.7 degrees and bob with the neck's sine.
    parts[3].rotation = b / 3.0f * kRadians;
    parts[4].offsetY = -0.5f * s - 1.875f;
    parts[4].rotation = -b / 3.0f * kRadians;
}

void Dagron::poseSkeleton()
{
    const Position origin = getPosition();
    // Facing right mirrors every x offset from the body's origin.
    const float mirror = facingRight ? -1.0f : 1.0f;
    for (size_t i = 0; i < kFirstTail; ++i)
        elements[i] = {{origin.x + parts[i].offsetX * mirror, origin.y + parts[i].offsetY}, parts[i].rotation, 1.0f,
                       parts[i].depth};

    // The tail: each element hangs from the one before, bent further by the sway.
    const float sway = tailSway * kRadians;
    Position p{origin.x + parts[5].offsetX * mirror, origin.y + parts[5].offsetY};
    elements[kFirstTail] = {p, -sway, 1.0f, parts[5].depth};
    for (size_t k = 1; k < kTailLength; ++k)
    {
        // Each link hangs straight down, bent by 2k times the sway; its length is 1.25, then
        // 1.1875, then the previous element's scale.
        const float dy = k == 1 ? -1.25f : k == 2 ? -1.1875f : -tailScale(k - 1);
        const float length = std::fabs(dy);
        const float phi = std::atan2(dy, 0.0f) + 2.0f * float(k) * sway;
        p = {p.x + std::cos(phi) * length * mirror, p.y + std::sin(phi) * length};
        elements[kFirstTail + k] = {p, -float(k + 1) * sway, tailScale(k),
                                    k == kTailLength - 1 ? kTailTipDepth : parts[5].depth};
    }

    // The neck, from its root on the body down to the head and the jaw.
    const float neck = neckAngle * kRadians;
    p = {origin.x + parts[6].offsetX * mirror, origin.y + parts[6].offsetY};
    elements[kFirstNeck] = {p, -neck, 1.0f, parts[6].depth + kNeckDepthSteps[0]};
    for (size_t k = 1; k < kNeckLength; ++k)
    {
        const Position link = kNeckLinks[k];
        const float length = std::sqrt(link.x * link.x + link.y * link.y);
        // Each link vector keeps its length and turns by its bend multiple of the neck angle.
        const float phi = std::atan2(link.y, link.x) + kNeckBend[k] * neck;
        p = {p.x + std::cos(phi) * length * mirror, p.y + std::sin(phi) * length};
        const float theta = -kNeckTurn[k] * neck;
        Position at = p;
        if (k == kNeckLength - 1)
        {
            // The mouth opens kMouthStep per tick to kMouthMax; mouthTimer counts down only while
            // it is fully open, and then it closes.
            if (mouthTimer != 0)
            {
                mouthOpening += kMouthStep;
                if (mouthOpening > kMouthMax)
                {
                    mouthOpening = kMouthMax;
                    --mouthTimer;
                }
            }
            else
                mouthOpening = std::max(mouthOpening - kMouthStep, 0.0f);
            if (mouthOpening > 0.0f)
            {
                // The jaw drops perpendicular to its own angle by the opening.
                at.x += std::cos(theta - kPi / 2.0f) * mouthOpening;
                at.y += std::sin(theta - kPi / 2.0f) * mouthOpening;
            }
        }
        elements[kFirstNeck + k] = {at, theta, 1.0f, parts[6].depth + kNeckDepthSteps[k]};
    }
    // The head angle is kept for getFireDirection.
    headAngle = elements[kHead].theta;
    elements[kNeckPiece] = {elements[kFirstNeck + 2].position, -2.0f * neck, 1.0f, parts[6].depth + 4};

    // The wing bob, up to 0.5, lifts every element after posing, so the boxes and the jaw position
    // include it.
    const float bob = std::sin(wingPhase * kRadians) * 0.5f;
    for (size_t i = 0; i < kElementCount; ++i)
    {
        Element& e = elements[i];
        e.position.y += bob;
        // Facing right negates each angle, and setFlip mirrors the sprite to match.
        const float theta = facingRight ? -e.theta : e.theta;
        const float c = std::cos(theta) * e.scale;
        const float s = std::sin(theta) * e.scale;
        Zentrel::Render::AnimVisible& v = visibles[i];
        // A rotation by theta scaled by the element's scale, translated to the element.
        v.setTransform(c, -s, s, c, e.position.x, e.position.y);
        v.setDepth(e.depth);
        if (tintSet)
        {
            v.setColour(tintColour);
            if (flash)
                v.setFlagBit3();
            else
                v.clearFlagBit3();
        }
        v.setFlip(facingRight ? 1u : 0u);
    }
}

void Dagron::applyDrawParams()
{
    for (size_t i = 0; i < kElementCount; ++i)
    {
        const bool wing = i == 1 || i == 2;
        // Wings and tail elements other than the tip take 16, the rest 12.
        const bool tail = i >= kFirstTail && i < kTailTip;
        visibles[i].setDrawParam(wing || tail ? 16.0f : 12.0f);
    }
}

Drawable::Position Dagron::getFireDirection(float a) const
{
    // Example: head angle 0, a = 0, facing left gives theta −80 degrees and a direction of about
    // (−0.17, −0.98), nearly straight down.
    const float theta = headAngle - (a + 80.0f) * kRadians;
    return {facingRight ? std::cos(theta) : -std::cos(theta), std::sin(theta)};
}

Drawable::Position Dagron::getJawPosition() const
{
    // The jaw's last posed translation, bob included.
    const auto& t = visibles[kJaw].getTransform();
    return {t.tx, t.ty};
}

int32_t Dagron::getJawDepth() const
{
    return visibles[kJaw].getDepth() + 1;
}

bool Dagron::isBodyTurnedLeft() const
{
    // Which angle range counts as turned left depends on the facing: facing right, [0, 90] or
    // [270, 360].
    if (facingRight)
        return bodyAngle <= 90.0f || bodyAngle >= 270.0f;
    return bodyAngle > 90.0f && bodyAngle < 270.0f;
}

Rect Dagron::boxAtElement(uint32_t clip, uint32_t box, size_t element, bool mirror) const
{
    if (!boxes || !mainAnim || clip >= mainAnim->getClipCount())
        return {};
    uint32_t first = 0;
    uint32_t end = 0;
    // The box is read from the clip's first frame.
    mainAnim->getClipFrames(clip, first, end);
    Rect r = boxes->getBox(first, box);
    if (r.isZero())
        return {};
    if (mirror)
        r = {-r.right, -r.left, r.top, r.bottom};
    const Position& at = elements[element].position;
    const Position& origin = getPosition();
    const float dx = at.x - origin.x;
    const float dy = at.y - origin.y;
    // The box is shifted by the element's offset from the boss's origin, so it stays local to the
    // boss.
    return {r.left + dx, r.right + dx, r.top + dy, r.bottom + dy};
}

void Dagron::getLocalCollisionBox(Rect& out, uint32_t box)
{
    if (box == kBoxHurt)
        out = boxAtElement(kHeadClip, kBoxHurt, kHead, facingRight);
    else if (box == kBoxAttack)
        out = tailBox ? boxAtElement(kTailTipClip, kBoxAttack, kTailTip, false)
                      : boxAtElement(kHeadClip, kBoxAttack, kHead, facingRight);
    else
        out = {};
}

void Dagron::getCollisionBox(Rect& out, uint32_t box)
{
    getLocalCollisionBox(out, box);
    const Position& p = getPosition();
    // The local box is moved to the boss's world position.
    out = {out.left + p.x, out.right + p.x, out.top + p.y, out.bottom + p.y};
}

void Dagron::updateCollision()
{
    // The base collision runs twice, first with the tail tip's attack box and then with the
    // head's, so both can strike. It ends with the tail selected for later box queries.
    tailBox = true;
    Boss::updateCollision();
    tailBox = false;
    Boss::updateCollision();
    tailBox = true;
}
