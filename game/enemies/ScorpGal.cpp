/*
 * Keeps the guard on one stretch of floor. The constructor measures the stretch around the spawn
 * point, integrate clamps her x to its bounds, and a process node runs her state machine each
 * tick. walk reports when a bound or a wall forces a turn and sends her to idle as she crosses the
 * centre. attack steps through the wind-up, lunge and recover phases. A countdown shared across
 * ticks gates the attack, and takeDamage chooses between a block and the base damage.
 */
#include "game/enemies/ScorpGal.h"

#include "engine/Core/Random.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/EntityTypes.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float kScorpGalClipSpeed = 0.25f;
constexpr float kScorpGalWalkClipSpeed = 0.2f;
constexpr float kSlowClipSpeed = 1.0f / 6.0f;
// Floors of the stretch, and the block that ends it at body height.
constexpr uint32_t kStretchFloorMask = (1u << kTile_OneWay) | (1u << kTile_OneWayFixed) | (1u << kTile_Block);
// Codes whose bits mark a wall for her walk.
constexpr uint32_t kWallBits = 0x9E;
constexpr float kBoundInset = 3.5f;
// Frames of the "Attack" clip: 0 to 5 are the wind-up, 5 to 8 the lunge, and from 8 on the
// recovery.
constexpr int32_t kWindUpEnd = 5;
constexpr int32_t kLungeEnd = 8;
} // namespace

ScorpGal::ScorpGal(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_scorpGalTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScorpGal::tick>(this))
{
    setUpClass(kEntityType, "ScorpGal.anim", AnimSequencer::StateFactory::bind<&ScorpGal::animStateFactory>(this), {},
               kStateIdle);
    snapToGround();
    slopesEnabled = 0;
    loadHp("ScorpGal_hp");
    loadDamage("ScorpGal_damage", false);
    setLootTableFromConfig("ScorpGal_lootTable");
    freezeOnDie() = 1;
    // The spawn record is optional; when one is given she is marked not to respawn.
    if (record)
        record->respawns = 0;
    setCollisionCategory(0x0006);
    setCollisionMask(0x0107);
    measureStretch(position.x, position.y);
}

ScorpGal::~ScorpGal() = default;

void ScorpGal::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScorpGal(spawn.plane, spawn.position, &spawn.record);
    });
}

bool ScorpGal::isStretchColumn(float x, float y, float limit, bool rightward) const
{
    // The tile half a unit below must be a floor in the mask, and the next check rejects a tile
    // half a unit above whose code modulo 32 is kTile_Block.
    if (!codeInMask(tileAt(x, y - 0.5f), kStretchFloorMask))
        return false;
    if (tileAt(x, y + 0.5f) % 32u == kTile_Block)
        return false;
    return rightward ? x < limit : x > limit;
}

void ScorpGal::measureStretch(float x, float y)
{
    // A room without its bounding rectangle sets no edge to the scans.
    const LevelRect* room = getWorld()->findRect(0);
    const float rightEdge = room ? room->right : FLT_MAX;
    const float leftEdge = room ? room->left : -FLT_MAX;
    // If all 20 columns pass, n stays 20; otherwise n is the index of the first failing column
    // plus one.
    int32_t n = kScanColumns;
    for (int32_t d = 0; d < kScanColumns; ++d)
        if (!isStretchColumn(x + float(d), y, rightEdge, true))
        {
            n = d + 1;
            break;
        }
    // Example: from x = 10 with column d = 5 failing first, n = 6 and rightBound = 10 + 6 − 3.5 =
    // 12.5.
    rightBound = x + float(n) - kBoundInset;
    n = kScanColumns;
    for (int32_t d = 0; d < kScanColumns; ++d)
        if (!isStretchColumn(x - float(d), y, leftEdge, false))
        {
            n = d + 1;
            break;
        }
    // The leftward bound gets one extra unit: a first failure at d = 3 gives n = 4 and leftBound =
    // 10 − 4 + 3.5 + 1 = 10.5, so with the right bound above centreX = 11.5.
    leftBound = x - float(n) + kBoundInset + 1.0f;
    centreX = (leftBound + rightBound) / 2.0f;
}

void ScorpGal::integrate()
{
    Creature::integrate();
    // boundHit is cleared on every step and set only when a clamp moves her; walk reads it to turn
    // her round.
    boundHit = false;
    const float y = getPosition().y;
    if (getPosition().x < leftBound)
    {
        setPosition({leftBound, y});
        boundHit = true;
    }
    // This check runs after the left clamp, so if the bounds cross the right one wins.
    if (getPosition().x > rightBound)
    {
        setPosition({rightBound, y});
        boundHit = true;
    }
}

bool ScorpGal::isHeroineInFront() const
{
    const Drawable* heroine = getHeroine();
    if (!heroine)
        return false;
    // Both distances are inclusive and she must also face the heroine; with no heroine she is
    // never in front.
    return std::fabs(heroine->getPosition().x - getPosition().x) <= kFrontReachX &&
           std::fabs(heroine->getPosition().y - getPosition().y) <= kFrontReachY && isFacingPlayer();
}

void ScorpGal::InitState()
{
    // Every state entry resets the attack phase and sets friction to zero; only the block raises
    // friction, so its push-back slide dies away.
    attackPhase = kPhaseWindUp;
    setFriction(0.0f);
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        setVelocityXY(0.0f, 0.0f);
        stateTimer = drawTicks(kIdleMin, kIdleMax);
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateDying:
        playSoundHere("scorpgal_die");
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimDeath, 0);
        break;
    case kStateWalk:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateBlock:
        playSoundHere("scorpgal_block");
        setFriction(kBlockFriction);
        anim.setState(kAnimBlock, 0);
        break;
    case kStateAttack:
        playSoundHere("menu_equip_dragged");
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimWindUp, 0);
        // Entering the attack restores the full countdown and lunge speed, so the next lunge needs
        // another 150 ticks of the heroine in front.
        attackCountdown = kAttackCountdown;
        lungeSpeed = kLungeStart;
        stateTimer = kWindUpTicks;
        break;
    case kStateTurn:
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kAnimTurn, 0);
        break;
    default:
        break;
    }
}

void ScorpGal::tick()
{
    if (!startActiveTick(true))
        return;
    const bool inFront = isHeroineInFront();
    // The countdown runs only while she is in front and not attacking, and it keeps its value when
    // the heroine steps away, so time spent in front adds up across visits.
    if (inFront && attackCountdown > 0 && getState() != kStateAttack)
        --attackCountdown;
    const bool attacks = inFront && attackCountdown == 0;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
        {
            const float x = getPosition().x;
            // She turns instead of walking only when within one unit of the bound she faces.
            const bool atEnd = (getFacing() > 0.0f && std::fabs(rightBound - x) <= 1.0f) ||
                               (getFacing() < 0.0f && std::fabs(leftBound - x) <= 1.0f);
            setState(atEnd ? kStateTurn : kStateWalk, false);
        }
        // This check comes after the timer, so an attack overrides a walk or turn chosen on the
        // same tick.
        if (attacks)
            setState(kStateAttack, false);
        break;
    case kStateWalk:
        // A turn ends the step; the attack wins over the pause at the centre.
        if (!walk() && attacks)
            setState(kStateAttack, false);
        break;
    case kStateBlock:
        facePlayer(false);
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateAttack:
        attack();
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            setFacing(-getFacing());
            setState(kStateWalk, false);
        }
        break;
    case kStateDying:
        if (anim.isFinished())
            removeSelf();
        break;
    default:
        break;
    }
}

bool ScorpGal::isWallAt(float x, float y) const
{
    // The cell the point lies in: a point just left of the map is outside it and
    // reads 0, not column 0.
    return (tileAt(x, y) & kWallBits) != 0;
}

bool ScorpGal::walk()
{
    const float vx = getFacing() * kWalkSpeed;
    setVelocityX(vx);
    if (boundHit)
    {
        setState(kStateTurn, false);
        return true;
    }
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const Position& at = getPosition();
    // Walls are probed half a unit past the leading edge of her body box, at y + 1.
    const float row = at.y + 1.0f;
    if ((getFacing() > 0.0f && isWallAt(at.x + half.x + 0.5f, row)) ||
        (getFacing() < 0.0f && isWallAt(at.x - half.x - 0.5f, row)))
    {
        setState(kStateTurn, false);
        return true;
    }
    const float before = getPreviousPosition().x;
    // She pauses only on the tick she crosses centreX: moving left from 11.6 to 11.475 past a
    // centre of 11.5 sends her to idle.
    if ((vx < 0.0f && at.x < centreX && before >= centreX) || (vx > 0.0f && at.x > centreX && before <= centreX))
        setState(kStateIdle, false);
    return false;
}

void ScorpGal::attack()
{
    const AnimSequencer& anim = getAnimSequencer();
    switch (attackPhase)
    {
    case kPhaseWindUp:
        // The wind-up waits for both its clip and the 50-tick stateTimer set in InitState.
        if (anim.isFinished() && stateTimer == 0)
        {
            getAnimSequencer().requestState(kAnimLunge, 0);
            attackPhase = kPhaseLunge;
        }
        break;
    case kPhaseLunge:
        // Each lunge tick takes 0.01875 off the speed, held between 0.125 and 0.375: 0.375 becomes
        // 0.35625 on the first tick and reaches the floor on the fourteenth.
        lungeSpeed = std::fmin(std::fmax(lungeSpeed - kLungeSlowdown, kLungeMin), kLungeStart);
        setVelocityX(getFacing() * lungeSpeed);
        if (anim.isFinished())
        {
            setVelocityXY(0.0f, 0.0f);
            getAnimSequencer().requestState(kAnimRecover, 0);
            attackPhase = kPhaseRecover;
        }
        break;
    default:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    }
}

void ScorpGal::takeDamage(HitInfo& hit)
{
    bool blocked = false;
    bool pushBack = true;
    const Tavessa* heroine = getWorld()->getPlayer();
    // Without a player her own x stands in, so neither side counts as the inner side and she is
    // never cornered.
    const float heroineX = heroine ? heroine->getPosition().x : getPosition().x;
    const bool lunging = getState() == kStateAttack;
    const bool downThrust = heroine && heroine->getState() == kTavessaState_DownThrust;
    // Close attacks are attack kind 0 from attacker type 0, when the heroine is not down-thrusting
    // and she is not lunging.
    if (hit.attackKind == 0 && hit.attackerType == 0 && !downThrust && !lunging)
    {
        const float x = getPosition().x;
        // Cornered means within 0.5 of either bound, with the heroine further in.
        const bool cornered = (std::fabs(x - leftBound) < 0.5f && heroineX > x) ||
                              (std::fabs(x - rightBound) < 0.5f && heroineX < x);
        blocked = Zentrel::randomIntRange(0, 100) < (cornered ? kCorneredBlockChance : kBlockChance);
    }
    // Bullets with attack kind 2 are blocked whenever she is not lunging, without the push-back
    // slide.
    if (hit.attackKind == 2 && hit.attackerType == kEntityType_Bullet && !lunging)
    {
        blocked = true;
        pushBack = false;
    }
    if ((hit.attackerType == kEntityType_PBallPowerUp && !lunging) || blocked)
    {
        // Blocked: no hit points lost; the guard restarts on every blocked hit.
        if (pushBack)
            setVelocityX(heroineX > getPosition().x ? -kBlockSlide : kBlockSlide);
        setState(kStateBlock, true);
        return;
    }
    playSoundHere("tavessa_pain_grunt_01");
    Collidable::takeDamage(hit);
}

void ScorpGal::onHurt(HitInfo hit)
{
    (void)hit;
}

void ScorpGal::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(a, "Walk", kScorpGalWalkClipSpeed, -1), 0);
        break;
    case kAnimBlock:
        sequencer->addSegment(AnimSegment::frameRange(a, "Block", 1, 4, kScorpGalClipSpeed, 1), 0);
        break;
    case kAnimWindUp:
        sequencer->addSegment(AnimSegment::frameRange(a, "Attack", 0, kWindUpEnd, kScorpGalClipSpeed, 1), 0);
        break;
    case kAnimLunge:
        // The lunge runs at the slow 1/6 speed, and the slice sound plays when this segment is
        // built, as the lunge starts.
        sequencer->addSegment(AnimSegment::frameRange(a, "Attack", kWindUpEnd, kLungeEnd, kSlowClipSpeed, 1), 0);
        playSoundHere("scorpgal_slice");
        break;
    case kAnimRecover:
        sequencer->addSegment(AnimSegment::fromFrame(a, "Attack", kLungeEnd, kScorpGalClipSpeed, 1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(a, "Turn", kScorpGalClipSpeed, 1), 0);
        break;
    case kAnimDeath:
        sequencer->addSegment(AnimSegment(a, "Death", kScorpGalClipSpeed, 1), 0);
        break;
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kSlowClipSpeed, -1), 0);
        break;
    default:
        break;
    }
}
