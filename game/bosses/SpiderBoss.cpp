/*
 * Runs the spider's fight as a state machine driven by its own process node, which calls tick once
 * per frame alongside the encounter's stage handlers. InitState prepares each state: it starts the
 * body's sequence and, for the moving states, arms moveTween from a start to a target. tick then
 * advances the tween and the state's step counters. chooseNextAttack cycles drops, fireballs and
 * eggs, and the per-attack counters also pick which shuffled marker the next move heads for.
 * onBattleStart and cameoHold step the intro through introStep, and onDefeated drifts the body
 * while the death sequence runs. freshSequence is set by play and cleared only at the end of tick,
 * so sequence checks ignore the frame a sequence starts.
 */
#include "game/bosses/SpiderBoss.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/bosses/SpiderBossMinion.h"
#include "game/bosses/SpiderFireball.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/SmokeEmitter.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/sound/Snd.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/LevelRecords.h"
#include "game/world/MultiAnim.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

// One layer index per puppet node, kNodeCount entries, given to loadMultiAnim with the base depth
// and layer step below.
const std::array<int32_t, SpiderBoss::kNodeCount> SpiderBoss::kNodeLayers = {
    0, 7, 14, 21, 1, 2, 3, 1, 2, 3, 2, 3, 4, 5, 2, 3, 4, 5, 9, 10, 11, 12, 9, 10, 11, 12, 16, 17, 18, 19, 16, 17, 18, 19};

namespace
{

constexpr float kSpiderBossBaseDepth = 5950.0f;
constexpr float kSpiderBossLayerStep = 120.0f;
constexpr uint16_t kSpiderBossCategory = 4;
constexpr float kSpiderTriggerDistance = 10.0f;
// Both heights are measured up from marker 1's y: with marker 1 at y 20, the ceiling is 31 and the
// floor is 22.
constexpr float kCeilingAbove = 11.0f;
constexpr float kFloorAbove = 2.0f;
// moveTween advances by this much each tick, so kDropSeconds of 0.4 lasts 24 ticks.
constexpr float kSpiderBossTick = 1.0f / 60.0f;
constexpr float kDropSeconds = 0.4f;
constexpr float kRiseSeconds = 0.5f;
// A horizontal move at least this long may trigger a scream.
constexpr float kLongMove = 8.0f;
constexpr int32_t kActionKey = 10;
constexpr int32_t kBattleMusic = 25;
constexpr float kSpiderBossMusicFade = 1.0f / 30.0f;
// Distance the defeated body moves toward rect 0's centre on each onDefeated call.
constexpr float kDrift = 0.0625f;
// Each replay of DEATH raises the body speed by the step, capped at the most; starting from 1.5,
// five replays reach 2.5.
constexpr float kDeathSpeedStep = 0.2f;
constexpr float kDeathSpeedMost = 2.5f;
constexpr float kExplosionMargin = 4.0f;
constexpr float kCameoClimb = 0.15f;
constexpr float kCameoOutOfSight = 16.0f;
constexpr float kFlashLevel = 0.1f;

// Copies an 8-bit level into all three channels, so 0x80 gives 0x808080; callers clamp the level
// to 255 so it cannot spill into the next channel.
uint32_t grey(uint32_t level)
{
    return level << 16 | level << 8 | level;
}

// The plane's grey rises by the step, clamped to full light; a missing plane is skipped.
void brightenPlane(Plane* plane, uint32_t step)
{
    if (!plane)
        return;
    // The blue byte is read as the current level, so a tint of 0x404040 with a step of 4 becomes
    // 0x444444.
    plane->tint = grey(std::min<uint32_t>((plane->tint & 0xFF) + step, 255));
}

// Makes `swaps` random pair swaps, and a pair may be the same slot, so some orders can repeat from
// one shuffle to the next.
template <size_t N>
void shuffleMarkers(std::array<int32_t, N>& list, int32_t swaps)
{
    for (int32_t i = 0; i < swaps; ++i)
        std::swap(list[size_t(Zentrel::randomIntRange(0, int32_t(N)))],
                  list[size_t(Zentrel::randomIntRange(0, int32_t(N)))]);
}

} // namespace

SpiderBoss::SpiderBoss(Plane* plane, float x, float y, AutoStart* record)
    : MultiAnimBoss(plane, x, y, record, kDefeatFlag, 0, 0, 0),
      fightNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpiderBoss::tick>(this))
{
    spawnPosition = {x, y};
    setEntityType(kEntityType);
    hp = kHitPoints;
    // A spawn record whose p0 is 1 plays the cameo; a null record plays the full fight.
    cameo = record && record->p0 == 1;
    loadMultiAnim("SpiderBoss.bmanm", "SpiderBoss.anim", {x, y}, kSpiderBossBaseDepth, kSpiderBossLayerStep, kNodeLayers);
    MultiAnim& body = *getMultiAnim();
    body.setDefaultBlend(0.25f);
    body.setDefaultSpeed(1.0f);
    body.playLooping("SLOW_IDLE", true);
    collisionCategory |= kSpiderBossCategory;
    introStep = 0;
    knockbackCooldown = -1;
    touchMask = 0;
    removeFromHitList();
    setAttack(defaultContactHit, true);
    touchEnabled = 1;
    setGravity(0.0f);
    setVelocityXY(0.0f, 0.0f);
    triggerDistance = kSpiderTriggerDistance;
    // The spider and both background planes start black so that brightenStep can fade them in
    // together; either plane may be missing, and brightenPlane skips it.
    setTint(0x000000);
    World& world = *getWorld();
    fadePlaneA = world.getPlane(8);
    fadePlaneB = world.getPlane(7);
    for (Plane* background : {fadePlaneA, fadePlaneB})
        if (background)
            background->tint = 0x000000;
    shuffleDropMarkers();
    shuffleMinionMarkers();
    shuffleFireMarkers();
    // The floor and ceiling are set once from marker 1; the Drop and Rise states move between
    // them.
    ceilingY = marker(1).y + kCeilingAbove;
    floorY = marker(1).y + kFloorAbove;
    moveTween.init();
    // Armed here and completed in onDefeated.
    Achievements::arm("SquashedSpider");
}

SpiderBoss::~SpiderBoss() = default;

void SpiderBoss::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SpiderBoss(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

Drawable::Position SpiderBoss::marker(int32_t index) const
{
    // Clamping keeps any index inside the marker table, so an index that is too large reads the
    // last marker.
    return getWorld()->levelMarkers[size_t(std::clamp(index, 0, int32_t(World::kLevelMarkerCount) - 1))];
}

void SpiderBoss::getCollisionBox(Rect& out, uint32_t box)
{
    // Every box other than attack and hurt stays all zero, and getLocalCollisionBox treats that as
    // "no box".
    out = Rect{};
    if ((box == kBoxAttack || box == kBoxHurt) && getMultiAnim())
        getMultiAnim()->getNodeBox(0, box, out);
}

void SpiderBoss::getLocalCollisionBox(Rect& out, uint32_t box)
{
    getCollisionBox(out, box);
    // The zero box is returned unchanged rather than shifted by the position.
    if (out.left == 0.0f && out.right == 0.0f && out.top == 0.0f && out.bottom == 0.0f)
        return;
    const Position at = getPosition();
    out = {out.left - at.x, out.right - at.x, out.top - at.y, out.bottom - at.y};
}

Drawable::Position SpiderBoss::getDropPoint()
{
    Rect box;
    getCollisionBox(box, kBoxHurt);
    // For a hurt box spanning left 10 to right 14 and top 30 to bottom 20, the point is (12, 23).
    return {(box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f - 2.0f};
}

void SpiderBoss::play(const char* name, float speed, int32_t loops, float blend)
{
    getMultiAnim()->playSequence(name, blend, speed, loops, true);
    // A fresh sequence hides the previous one's end and key from sequenceFinished and keyBecomes
    // until tick ends.
    freshSequence = true;
}

bool SpiderBoss::sequenceFinished() const
{
    return !freshSequence && getMultiAnim()->isHeldAtEnd();
}

bool SpiderBoss::keyBecomes(int32_t key) const
{
    const MultiAnim& body = *getMultiAnim();
    // True only on the tick the body's key changes to `key`, so an action keyed to it fires once
    // per sequence.
    return !freshSequence && body.getKey() == key && body.getPreviousKey() != key;
}

void SpiderBoss::playSound(const char* name, int32_t priority, float pitch)
{
    Snd::playOnce(name, priority, pitch);
}

void SpiderBoss::shuffleDropMarkers()
{
    // Each shuffle starts from the same order, so shuffles do not build on each other.
    dropMarkers = {3, 4, 1, 5, 6};
    shuffleMarkers(dropMarkers, 5);
    // If the first target lies at the spider's own x, the move would be zero long and end at once;
    // swapping it with the last slot avoids that.
    if (marker(dropMarkers[0]).x == getPosition().x)
        std::swap(dropMarkers[0], dropMarkers[4]);
}

void SpiderBoss::shuffleMinionMarkers()
{
    minionMarkers = {3, 4, 1, 5, 6};
    shuffleMarkers(minionMarkers, 5);
}

void SpiderBoss::shuffleFireMarkers()
{
    fireMarkers = {3, 1, 6};
    shuffleMarkers(fireMarkers, 3);
}

// Phase 0 only drops, reshuffling after every five. Later phases run three drops, then one
// fireball (two in phase 2), then two eggs (four in phase 2), and then drop again. Each counter is
// incremented after its state is set, so the following move in InitState reads the marker for the
// next attack.
void SpiderBoss::chooseNextAttack()
{
    if (phase == 0)
    {
        setState(kStateDrop, false);
        if (++dropCount >= 5)
        {
            dropCount = 0;
            shuffleDropMarkers();
        }
        return;
    }
    switch (attackKind)
    {
    case kAttackDrop:
        setState(kStateDrop, false);
        if (++dropCount >= 3)
        {
            dropCount = 0;
            attackKind = kAttackFire;
            shuffleFireMarkers();
        }
        break;
    case kAttackFire:
        setState(kStateFireball, false);
        if (++fireCount >= (phase == 1 ? 1 : 2))
        {
            fireCount = 0;
            attackKind = kAttackMinions;
            shuffleMinionMarkers();
        }
        break;
    default:
        setState(kStateEgg, false);
        if (++minionCount >= (phase == 1 ? 2 : 4))
        {
            minionCount = 0;
            attackKind = kAttackDrop;
            shuffleDropMarkers();
        }
        break;
    }
}

void SpiderBoss::takeDamage(HitInfo& hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    MultiAnimBoss::takeDamage(hit);
    // Speed rises as hp falls: full hp gives 1.0, and 187 of 375 gives about 1.5.
    getMultiAnim()->setDefaultSpeed(1.0f + (1.0f - float(hp) / float(kHitPoints)));
    const int32_t before = phase;
    // The else-if allows only one phase step per hit, so a hit from 300 down to 50 reaches phase 1
    // now and phase 2 on the next hit.
    if (phase == 0 && hp < kPhase1Below)
        phase = 1;
    else if (phase == 1 && hp < kPhase2Below)
        phase = 2;
    if (phase == before)
        return;
    // A new phase restarts the cycle at eggs, with fresh counts and markers.
    attackKind = kAttackMinions;
    dropCount = minionCount = fireCount = 0;
    shuffleDropMarkers();
    shuffleMinionMarkers();
    shuffleFireMarkers();
}

void SpiderBoss::onHurt(HitInfo hit)
{
    const Tavessa* heroine = getWorld()->getPlayer();
    if (heroine && heroine->getState() == kTavessaState_Dead)
        return;
    Enemy::onHurt(hit);
}

void SpiderBoss::startMove(uint32_t easing, float seconds)
{
    moveTween.setEasing(easing, true);
    // A NaN, infinite, zero or negative span becomes 0, which moveValue and moveDone treat as an
    // instant move.
    moveTween.setDuration(std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f, true);
}

void SpiderBoss::startMoveX(float targetX)
{
    moveTargetX = targetX;
    moveStartX = getPosition().x;
    // The duration is the distance as a share of the span from marker 3 to marker 6, so crossing
    // the whole span takes one second; a 12-unit move over a 24-unit span takes 0.5 s.
    const float span = marker(6).x - marker(3).x;
    startMove(Tween::QuadInOut, std::fabs(moveTargetX - moveStartX) / span);
}

float SpiderBoss::moveValue() const
{
    // A move with no duration reads as complete (1), so position updates jump straight to the
    // target.
    return moveTween.duration > 0.0f ? moveTween.getValue() : 1.0f;
}

bool SpiderBoss::moveDone() const
{
    return moveTween.duration <= 0.0f || moveTween.elapsed >= moveTween.duration;
}

void SpiderBoss::applyMoveX()
{
    setPosition({moveStartX + (moveTargetX - moveStartX) * moveValue(), getPosition().y});
}

void SpiderBoss::InitState()
{
    // A state change still pending when it was removed: its puppet is gone.
    if (!getWorld()->isObjectAlive(this))
        return;
    // Reset so that entranceWalk, move and spitFireball start every entry at their first step.
    stateStep = 0;
    MultiAnim& body = *getMultiAnim();
    const float speed = body.getDefaultSpeed();
    World& world = *getWorld();
    switch (getState())
    {
    case kStateIdle:
        // tick leaves Idle for Entrance on its next call.
        play("IDLE", speed * 2.0f, 10);
        break;
    case kStateHurt:
        play("GET_HIT", speed * 3.0f, 0);
        break;
    case kStateKilled:
        body.setDefaultSpeed(1.5f);
        play("DEATH", -1.0f, -1);
        removeFromHitList();
        world.removeAllOfType(kMinionType, true);
        world.removeAllOfType(kFireballType, false);
        world.removeAllOfType(kPlumeType, false);
        break;
    case kStateEntrance:
        // This is the first leg of the entrance; entranceWalk then walks to marker 6 and then to
        // marker 1.
        startMoveX(marker(3).x);
        playSound("enemy_flee_stubby_legs", 10);
        play("SKITTER", -1.0f, -1);
        break;
    case kStateMove:
    {
        playSound("enemy_flee_stubby_legs", 10);
        // The counter of the coming attack, clamped to its array size, picks its marker.
        int32_t target = dropMarkers[size_t(std::clamp(dropCount, 0, 4))];
        if (attackKind == kAttackMinions)
            target = minionMarkers[size_t(std::clamp(minionCount, 0, 4))];
        else if (attackKind == kAttackFire)
            target = fireMarkers[size_t(std::clamp(fireCount, 0, 2))];
        startMoveX(marker(target).x);
        play("SKITTER", -1.0f, -1);
        // A scream is skipped right after one; otherwise a long move screams when the random roll
        // is above 50.
        if (screamed)
            screamed = false;
        else if (std::fabs(moveTargetX - moveStartX) >= kLongMove && Zentrel::randomIntRange(0, 100) > 50)
        {
            playSound("spider_scream", 31);
            screamed = true;
        }
        break;
    }
    case kStateDrop:
        playSound("spider_drop", 10);
        play("ANTICIPATE1", -1.0f, 0);
        landed = false;
        // The drop tweens y from here down to floorY over kDropSeconds.
        moveStartY = getPosition().y;
        startMove(Tween::QuadInOut, kDropSeconds);
        break;
    case kStateRise:
    {
        play("IDLE", -1.0f, -1);
        moveStartY = getPosition().y;
        // The duration scales with the distance left: from halfway between the floor and the
        // ceiling the rise takes 0.25 s.
        const float seconds = std::fabs(ceilingY - moveStartY) / (ceilingY - floorY) * kRiseSeconds;
        startMove(Tween::QuadOut, seconds);
        break;
    }
    case kStateEgg:
        play("ANTICIPATE2", -1.0f, -1);
        break;
    case kStateFireball:
        play("ANTICIPATE1", -1.0f, -1);
        break;
    default:
        break;
    }
}

void SpiderBoss::tick()
{
    // Removed this frame: its puppet is gone, and so is the fight.
    if (!getWorld()->isObjectAlive(this))
        return;
    // stateTimer counts down here but no case in this function reads it.
    if (stateTimer != 0)
        --stateTimer;
    // The tween is advanced only while a move is set, so an instant move never updates.
    if (moveTween.duration > 0.0f)
        moveTween.update(kSpiderBossTick);
    switch (getState())
    {
    case kStateIdle:
        setState(kStateEntrance, false);
        break;
    case kStateHurt:
        if (sequenceFinished())
            setState(kStateRise, false);
        break;
    case kStageBattleStart:
        if (cameo)
            cameoHold();
        break;
    case kStateEntrance:
        entranceWalk();
        break;
    case kStateMove:
        move();
        break;
    case kStateDrop:
        // y is set on every tick of the drop, including the tick the move completes.
        setPosition({getPosition().x, moveStartY + (floorY - moveStartY) * moveValue()});
        if (!moveDone())
            break;
        // landed makes the stomp and shake happen once; the spider then waits for ANTICIPATE1 to
        // end before rising.
        if (!landed)
        {
            playSound("foley_stomp_med", 10);
            if (CameraShake* shake = getWorld()->getCameraShake())
                shake->dy += 0.2f;
            landed = true;
        }
        if (sequenceFinished())
            setState(kStateRise, false);
        break;
    case kStateRise:
        setPosition({getPosition().x, moveStartY + (ceilingY - moveStartY) * moveValue()});
        if (moveDone())
            setState(kStateMove, false);
        break;
    case kStateEgg:
        if (keyBecomes(kActionKey))
        {
            const Position at = getDropPoint();
            new SpiderBossMinion(getPlane(), at.x, at.y, this, nullptr);
        }
        if (sequenceFinished())
            setState(kStateMove, false);
        break;
    case kStateFireball:
        spitFireball();
        break;
    default:
        break;
    }
    // Cleared last, so the next tick's checks see the sequences started this tick.
    freshSequence = false;
}

void SpiderBoss::entranceWalk()
{
    applyMoveX();
    if (!moveDone())
        return;
    // Each step runs only once the current leg is done, which makes three legs: markers 3, 6 and
    // 1.
    switch (stateStep)
    {
    case 0:
        startMoveX(marker(6).x);
        playSound("enemy_flee_stubby_legs", 10);
        stateStep = 1;
        break;
    case 1:
        startMoveX(marker(1).x);
        playSound("enemy_flee_stubby_legs", 10);
        stateStep = 2;
        break;
    default:
        setState(kStateMove, false);
        break;
    }
}

void SpiderBoss::move()
{
    if (stateStep == 0)
    {
        applyMoveX();
        if (moveDone())
        {
            play("IDLE", -1.0f, -1);
            stateStep = 1;
        }
        return;
    }
    World& world = *getWorld();
    // The next attack waits until no fireball or plume is left in the hit list, so fire waves
    // never overlap an attack.
    if (world.countInHitListOfType(kFireballType) == 0 && world.countInHitListOfType(kPlumeType) == 0)
        chooseNextAttack();
}

void SpiderBoss::spitFireball()
{
    switch (stateStep)
    {
    case 0:
    {
        // The fireball appears on the tick ANTICIPATE1 reaches kActionKey.
        if (!keyBecomes(kActionKey))
            return;
        playSound("enemy_attack_projectile_fireball", 10);
        const Position at = getDropPoint();
        auto* fireball = new SpiderFireball(getPlane(), at.x, at.y, 0.0f, -1.0f, SpiderFireball::spiderParams(), 0, "", 0);
        // The two smoke emitters sit just behind and just in front of the puppet's depth, so the
        // fireball's smoke wraps the body.
        const float depth = float(getMultiAnim()->getDepthKey());
        auto* behind = new SmokeEmitter(getPlane(), fireball, 0.0f, 0.0f, {0.0f, 0.0f}, 50, 3, 20, 0, 1.0f, 0);
        behind->setDepth(depth - 1.0f);
        auto* front = new SmokeEmitter(getPlane(), fireball, 0.0f, 0.0f, {0.0f, 0.0f}, 50, 4, 10, 1, 1.0f, 0);
        front->setDepth(depth + 1.0f);
        stateStep = 1;
        break;
    }
    case 1:
        if (!sequenceFinished())
            return;
        // After spitting, IDLE plays two loops at double speed before the next move.
        play("IDLE", getMultiAnim()->getDefaultSpeed() * 2.0f, 2);
        stateStep = 2;
        break;
    default:
        if (sequenceFinished())
            setState(kStateMove, false);
        break;
    }
}

bool SpiderBoss::brightenStep()
{
    MultiAnim& body = *getMultiAnim();
    // Returns true only on the call after the tint reaches 0xFFFFFF, so from black it takes 256
    // calls. The planes brighten 2 and 4 times faster and reach full light sooner.
    const uint32_t level = body.getTint() & 0xFF;
    if (body.getTint() == 0xFFFFFF)
        return true;
    setTint(grey(std::min<uint32_t>(level + 1, 255)));
    brightenPlane(fadePlaneA, 2);
    brightenPlane(fadePlaneB, 4);
    return false;
}

void SpiderBoss::onBattleStart()
{
    World& world = *getWorld();
    MultiAnim& body = *getMultiAnim();
    // The steps run in this order: 0, 1, 4 for the full fight; 0, 1, 5, 6, 2, 3 for the cameo,
    // where cameoHold moves 1 to 5 and 6 to 2.
    switch (introStep)
    {
    case 0:
        if (!cameo)
            Snd::stopMusic();
        play("UNFOLD", -1.0f, 0);
        playSound("enemy_move_insect_skitter", 10);
        introStep = 1;
        break;
    case 1:
        brightenStep();
        if (!cameo)
        {
            // The full fight screams once when UNFOLD reaches key 4 and goes idle when it ends.
            if (!freshSequence && body.getKey() >= 4 && !screamed)
            {
                playSound("spider_scream", 31);
                screamed = true;
            }
            if (sequenceFinished())
            {
                play("IDLE", -1.0f, -1);
                introStep = 4;
            }
        }
        else if (!freshSequence && body.getKey() >= 7 && !introIdle)
        {
            touchEnabled = 0;
            play("IDLE", -1.0f, -1);
            Global::setFrameCountdown(10);
            introIdle = true;
            world.setCutsceneActive(false);
        }
        break;
    case 4:
        if (!brightenStep())
            break;
        // Only a fully lit spider starts the fight, with music, its category reset and a place in
        // the hit list.
        advanceStage();
        Snd::PlayMusic(kBattleMusic, kSpiderBossMusicFade);
        collisionCategory = kSpiderBossCategory;
        touchMask = 0;
        stateTimer = 0;
        addToHitList();
        break;
    case 5:
        play("FIRE", 0.5f, 1, 0.2f);
        introStep = 6;
        break;
    case 6:
        if (!freshSequence && body.getKey() > 2 && !fireScreamed)
        {
            playSound("spider_scream", 31);
            fireScreamed = true;
        }
        if (sequenceFinished() && !introIdle)
        {
            play("IDLE", -1.0f, -1);
            Global::setFrameCountdown(10);
            introIdle = true;
        }
        break;
    case 2:
        // The cameo ends once the spider is lit and has climbed more than kCameoOutOfSight above
        // its spawn y.
        if (brightenStep() && getPosition().y > spawnPosition.y + kCameoOutOfSight)
        {
            setVelocityXY(0.0f, 0.0f);
            introStep = 3;
        }
        break;
    default:
        break;
    }
}

void SpiderBoss::cameoHold()
{
    World& world = *getWorld();
    const uint8_t countdown = Global::getFrameCountdown();
    if (countdown != 0)
    {
        // Held against the world's decrement.
        Global::setFrameCountdown(uint8_t(std::min<int32_t>(countdown + 1, 255)));
        countdownHeld = true;
        return;
    }
    // Nothing happens until a countdown has been seen running and then reads zero.
    if (!countdownHeld)
        return;
    if (introStep == 1)
    {
        if (world.cutsceneCount == 0)
            world.setCutsceneActive(true);
        introStep = 5;
        countdownHeld = false;
        introIdle = false;
    }
    else if (introStep == 6)
    {
        playSound("spider_scream", 10, 0.75f);
        if (world.cutsceneCount == 0)
            world.setCutsceneActive(true);
        introStep = 2;
        play("SKITTER", -1.0f, -1);
        introIdle = false;
        setVelocityXY(0.0f, kCameoClimb);
        countdownHeld = false;
    }
}

void SpiderBoss::onDefeated()
{
    setVelocityXY(0.0f, 0.0f);
    // Without rect 0 the body stays where it died.
    if (const LevelRect* centre = getWorld()->findRect(0))
    {
        // Each call moves kDrift toward the rect's centre and snaps onto it once within kDrift;
        // from one unit away that takes 16 calls.
        const Position goal{(centre->left + centre->right) / 2.0f, (centre->top + centre->bottom) / 2.0f};
        const Position at = getPosition();
        const float dx = goal.x - at.x;
        const float dy = goal.y - at.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= kDrift)
            setPosition(goal);
        else
            setPosition({at.x + dx / distance * kDrift, at.y + dy / distance * kDrift});
    }
    MultiAnim& body = *getMultiAnim();
    // Each time DEATH ends or loops, it restarts faster, up to kDeathSpeedMost.
    if (sequenceFinished() || body.hasLooped())
    {
        body.setDefaultSpeed(std::clamp(body.getDefaultSpeed() + kDeathSpeedStep, 0.0f, kDeathSpeedMost));
        play("DEATH", -1.0f, -1);
    }
    // The achievements and stage advance wait until the death sequence reaches kStepDone.
    if (deathStep != kStepDone)
    {
        stepDeathSequence(kFlashLevel);
        return;
    }
    Achievements::unlock("Arachnophobia");
    Achievements::completeArmed("SquashedSpider");
    advanceStage();
}

void SpiderBoss::onDeathStart()
{
    removeFromHitList();
}

void SpiderBoss::onDeathExplosion()
{
    Rect box;
    getMultiAnim()->getBox(kBoxAttack, box);
    for (int i = 0; i < 3; ++i)
    {
        Vec2 at;
        // Three explosions land at random points in the attack box, pushed out by the margin on
        // every side, and are not tinted by the world.
        randomPointInRect(at, box.left - kExplosionMargin, box.right + kExplosionMargin, box.top + kExplosionMargin,
                          box.bottom - kExplosionMargin, true);
        auto* effect =
            new EffectPlayer(getPlane(), at.x, at.y, "bossExplosion.anim", 1, getFacing(), true, 0.25f, false);
        effect->setNoWorldTint(true);
    }
}

void SpiderBoss::onWhiteFlash()
{
    BossStages::centreHeroineOnRect0(*getWorld());
}

void SpiderBoss::onHideBody()
{
    getMultiAnim()->setAlpha(0.0f);
}
