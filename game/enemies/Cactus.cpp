/*
 * Runs the Cactus. It walks, turning at walls, and when burstTimer runs out it faces the heroine
 * and concentrates for kGatherTicks. It then plays Burst, whose frame-1 event fires shots from its
 * box centre. tick counts down both timers and forces the Fall state whenever it drops with no
 * ground tile under it. It returns to Walk once Turn, Land or Burst finishes. Hurt states are
 * skipped by re-entering the last state, and a kill clears touchMask and flings it away.
 */
#include "game/enemies/Cactus.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kCactusAnimSpeed = 0.2f;
constexpr float kCactusWalkAnimSpeed = 0.25f;
constexpr float kCactusFlingUp = 0.3125f;
constexpr float kCactusFlingSide = 0.0625f;
constexpr float kCactusFlingSpin = 0.25f;
constexpr float kCactusWallReach = 0.0625f;
} // namespace

// Same values as the soldiers' bullet used by Bot and BugBomb.
const ProjectileParams Cactus::kShot{
    "Soldier_Bullet.anim", 0.125f, 0.09375f, {}, kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity, 180, 8, 3,
    HitInfo{120, 1, 2, 1, 0, 29, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1}};

Cactus::Cactus(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_cactusTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Cactus::tick>(this))
{
    setUpClass(kEntityType, "Cactus.anim", AnimSequencer::StateFactory::bind<&Cactus::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Cactus::onAnimEvent>(this), kStateWalk);
    slopesEnabled = 1;
    loadHp("Cactus_hp");
    loadDamage("Cactus_damage", true);
    setLootTableFromConfig("Cactus_lootTable");
    // The first walk lasts randomBurstTicks ticks before the first gather.
    burstTimer = randomBurstTicks();
}

Cactus::~Cactus() = default;

void Cactus::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Cactus(spawn.plane, spawn.position, &spawn.record);
    });
}

void Cactus::noteKnockDirection(const HitInfo& hit)
{
    // A zero x knockback leaves the previous direction unchanged.
    if (hit.knockback.x > 0.0f)
        knockDirection = 1;
    else if (hit.knockback.x < 0.0f)
        knockDirection = -1;
}

void Cactus::onHurt(HitInfo hit)
{
    noteKnockDirection(hit);
    Enemy::onHurt(hit);
}

void Cactus::onKilled(HitInfo hit)
{
    // Two chances at the loot: the second roll counts only when the first dropped
    // nothing.
    Creature::onKilled(hit);
    if (!getDroppedPickup())
        lootRolled = 0;
    noteKnockDirection(hit);
    Enemy::onKilled(hit);
}

void Cactus::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHurt:
        // A hit does not interrupt it: back to what it was doing, entered afresh.
        setState(lastNonHurtState, false);
        break;
    case kStateKilled:
        anim.requestState(kAnimDie, 0);
        // Only touchMask is cleared here; the collision mask stays as it was.
        touchMask = 0;
        setVelocityY(kCactusFlingUp);
        // knockDirection is an int, so it is cast to float for the sideways speed of 0.0625 and
        // the spin of 0.25.
        setVelocityX(static_cast<float>(knockDirection) * kCactusFlingSide);
        setFriction(0.0f);
        setSpin(static_cast<float>(knockDirection) * kCactusFlingSpin);
        playSoundHere("enemy_lobs_out_1");
        break;
    case kStateGather:
        anim.requestState(kAnimConcentrate, 0);
        // gatherTimer counts down in tick, and Burst is requested when it reaches zero.
        gatherTimer = kGatherTicks;
        break;
    case kStateWalk:
        anim.requestState(kAnimWalkSlow, 0);
        break;
    case kStateFall:
        anim.requestState(kAnimFall, 0);
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        break;
    case kStateLand:
        anim.requestState(kAnimLand, 0);
        break;
    default:
        break;
    }
}

void Cactus::tick()
{
    if (!canBeActive())
    {
        // An inactive Cactus is stopped in place and runs none of its state logic.
        setVelocityXY(0.0f, 0.0f);
        return;
    }
    // Any downward speed with no ground tile forces Fall from every state except Killed, before
    // the switch below reads the state.
    if (getVelocityY() < 0.0f && getGroundTile() == 0 && getState() != kStateKilled)
        setState(kStateFall, false);
    // gatherTimer counts down on every active tick, whatever the state, and stops at zero.
    if (gatherTimer > 0)
        --gatherTimer;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHurt:
        if (anim.isFinished())
        {
            burstTimer = randomBurstTicks();
            setState(kStateStill, false);
        }
        break;
    case kStateKilled:
        if (anim.isFinished() || !isOnScreen())
            removeSelf();
        break;
    case kStateGather:
        // Concentrate holds until gatherTimer reaches zero, then Burst plays once; when Burst
        // ends, a new burstTimer is drawn and walking resumes.
        if (anim.getState() == kAnimBurst && anim.isFinished())
        {
            burstTimer = randomBurstTicks();
            setState(kStateWalk, false);
        }
        else if (anim.getState() == kAnimConcentrate && gatherTimer == 0)
            getAnimSequencer().requestState(kAnimBurst, 0);
        break;
    case kStateWalk:
        // burstTimer drops only on walking ticks: from 1 the decrement reaches 0 and the gather
        // starts.
        if (--burstTimer < 1)
        {
            facePlayer(false);
            setState(kStateGather, false);
        }
        else if (isWallAhead(kCactusWallReach))
            setState(kStateTurn, false);
        // The walk velocity and slope following are still applied on the tick a Gather or Turn
        // begins.
        setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        followSlope();
        break;
    case kStateFall:
        // Any ground tile under it ends the fall.
        if (getGroundTile() != 0)
            setState(kStateLand, false);
        break;
    case kStateTurn:
        if (anim.isFinished())
        {
            setFacing(-getFacing());
            setState(kStateWalk, false);
        }
        break;
    case kStateLand:
        if (anim.isFinished())
            setState(kStateWalk, false);
        break;
    default:
        break;
    }
}

void Cactus::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kCactusWalkAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kCactusAnimSpeed, -1), 0);
        break;
    case kAnimConcentrate:
        sequencer->addSegment(AnimSegment(getAnim(), "Concentrate", kCactusAnimSpeed, -1), 0);
        break;
    case kAnimBurst:
        sequencer->addSegment(AnimSegment(getAnim(), "Burst", kCactusAnimSpeed, 1), 0);
        // The burst's shots fire at frame 1, converted to ticks at the clip's speed of 0.2.
        sequencer->addFrameEvent(framesToTicks(1, kCactusAnimSpeed), kEventBurst, 0);
        break;
    case kAnimWalkSlow:
        // The Walk state uses this slower 0.2 playback of the Walk clip.
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kCactusAnimSpeed, -1), 0);
        break;
    case kAnimFall:
        sequencer->addSegment(AnimSegment(getAnim(), "Fall", kCactusAnimSpeed, 1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kCactusAnimSpeed, 1), 0);
        break;
    case kAnimLand:
        sequencer->addSegment(AnimSegment(getAnim(), "Land", kCactusAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void Cactus::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventBurst)
        fireBurst();
}

void Cactus::fireBurst()
{
    playSoundHere("enemy_attack_popgun", 15);
    Position from;
    // The shots start at the centre of the kBoxOther box.
    getBoxCentre(from, kBoxOther);
    // kNoContactDamage becomes -1 for the projectiles' damage.
    const int32_t damage = contactDamage == kNoContactDamage ? -1 : contactDamage;
    for (const float angle : kShotAngles)
    {
        auto* shot = new Projectile(getPlane(), from.x, from.y, angle, kShot, false, "", nullptr);
        // Each shot takes the Cactus's facing.
        shot->setFacing(getFacing());
        shot->setDamage(damage);
    }
}
