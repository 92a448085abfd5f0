/*
 * Holds three cooperating entities. ZombieSpawner gives its proximity-spawner base a live count
 * and a spawn point, and each Zombie adds itself to a shared count for its whole lifetime. A
 * Zombie rises from the ground and walks until it meets a wall, a ledge or the end of its drawn
 * lifetime, then sinks and removes itself. A heroine shot sends it into a hurt clip whose frame
 * event knocks its head off once. The ZombieHead that pops out drops a gem when hurt, hops once
 * after a rest, then bursts and is killed when its fuse runs out.
 */
#include "game/enemies/Zombie.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/EffectPlayer.h"
#include "game/entity/EntityServices.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kZombieClipSpeed = 0.25f;
constexpr float kZombieWalkClipSpeed = 0.333333343f;
constexpr float kZombieTileSpeed = 0.0625f;
constexpr uint16_t kZombieCategory = 4;
constexpr uint16_t kZombieTouchMask = 0x103;
constexpr int32_t kHeadOffFrame = 1;
constexpr int32_t kSideRoll = 100;
constexpr float kCryPitch = 0.7f;
constexpr float kCryPitchSpread = 0.3f;
// The head.
constexpr float kHeadDepth = 5999.0f;
constexpr uint16_t kHeadTouchMask = 1;
constexpr float kHeadFriction = 0.02f;
constexpr float kKickedFriction = 0.01f;
constexpr float kKickShare = 0.25f;
constexpr float kKickRise = 0.2f;
constexpr float kHopX = 0.125f;
constexpr float kHopY = 0.3125f;
constexpr float kHopSpin = 0.5f;
constexpr uint32_t kSlowEvery = 5;
constexpr float kSlowdown = 0.95f;
constexpr uint8_t kScatteredBurstFuse = 5;
constexpr uint8_t kLastBurstFuse = 2;
constexpr float kBurstLift = 0.75f;
constexpr float kZombieBurstSpread = 0.5f;
constexpr float kZombieBurstPitchSpread = 0.25f;
constexpr float kZombieBurstRange = 0.6f;
} // namespace

// ---- ZombieSpawner ----

ZombieSpawner::ZombieSpawner(Plane* plane, Position position, AutoStart* record)
    : ProximitySpawner(plane, {std::floor(position.x), std::floor(position.y)}, record,
                       {kMaxZombies, kSpawnTicks, kFullTicks, kReach}, kFirstTicks)
{
    setEntityType(kEntityType);
    setPosition({std::floor(position.x), std::floor(position.y)});
}

ZombieSpawner::~ZombieSpawner() = default;

void ZombieSpawner::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ZombieSpawner(spawn.plane, spawn.position, &spawn.record);
    });
}

int32_t ZombieSpawner::liveCount() const
{
    // The count is the shared static one, so it covers every Zombie alive, not just those this
    // spawner made.
    return Zombie::liveCount();
}

void ZombieSpawner::spawnOne()
{
    // The new zombie is not stored here; its constructor adds it to the live count.
    new Zombie(getPlane(), spawnPoint(), nullptr);
}

auto ZombieSpawner::spawnPoint() -> Position
{
    const Position me = getPosition();
    // The offset goes left only when the roll is a multiple of three; otherwise it goes right.
    const float r = Zentrel::randomFloatRange(0.0f, kSideReach);
    const bool left = Zentrel::randomIntRange(0, kSideRoll) % 3 == 0;
    const float offset = left ? -r : r;
    const Tilemap* map = getWorld()->getMainPlane() ? getWorld()->getMainPlane()->getTilemap() : nullptr;
    const int32_t column = int32_t(me.x) + int32_t(std::floor(offset));
    // The tested cell is one row under the spawner, in the offset column. Example: a spawner at
    // (10.4, 5.0) with offset −1.3 tests column 10 + floor(−1.3) = 8, row 4.
    const int32_t row = int32_t(me.y) - 1;
    // A non-zero tile there gives the offset point; otherwise, or with no tilemap, the zombie
    // appears at the spawner itself.
    if (map && map->getTile(column, row) != 0)
        return {me.x + offset, me.y};
    return me;
}

// ---- Zombie ----

int32_t Zombie::s_liveCount = 0;

Zombie::Zombie(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_zombieTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Zombie::tick>(this))
{
    // Paired with the decrement in the destructor, so the count is zombies built minus zombies
    // destroyed.
    ++s_liveCount;
    setUpClass(kEntityType, "Zombie.anim", AnimSequencer::StateFactory::bind<&Zombie::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Zombie::onAnimEvent>(this), kStateEmerge);
    setCollisionCategory(kZombieCategory);
    setCollisionMask(kZombieTouchMask);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("Zombie_mass", 4.0f));
    setFriction(Global::getConfigFloat("Zombie_friction", 0.5f));
    walkVel = Global::getConfigFloat("Zombie_walkVel", 0.75f) * kZombieTileSpeed;
    loadHp("Zombie_hp");
    setLootTableFromConfig("Zombie_lootTable");
    slopesEnabled = 1;
    knockbackCooldown = -1;
    headless = 0;
    lastKnockbackX = 0.0f;
    // It stays off the hit list until the emerge clip finishes, so a rising zombie can't be hit.
    removeFromHitList();
    // Each zombie draws its own lifetime between kLifeMin and kLifeMax; walking ends when it
    // reaches zero.
    lifeTicks = drawTicks(kLifeMin, kLifeMax);
}

Zombie::~Zombie()
{
    --s_liveCount;
}

void Zombie::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHurt:
        anim.requestState(kAnimHurt, 0);
        break;
    case kStateKilled:
        removeFromHitList();
        anim.requestState(kAnimDeath, 0);
        break;
    case kStateEmerge:
        facePlayer(false);
        anim.requestState(kAnimAppear, 0);
        playSoundHere("zombie_emerge");
        break;
    case kStateSink:
        anim.requestState(kAnimDisappear, 0);
        break;
    case kStateWalk:
        anim.requestState(kAnimWalk, 0);
        break;
    default:
        break;
    }
    Collidable::InitState();
}

void Zombie::tick()
{
    if (!canBeActive())
        return;
    if (lifeTicks != 0)
        --lifeTicks;
    // Every state change here except the end of walking waits for the current clip to finish.
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHurt:
        if (finished)
            setState(kStateWalk, false);
        break;
    // Death and sinking both end by removing the zombie once their clip finishes.
    case kStateKilled:
    case kStateSink:
        if (finished)
            removeSelf();
        break;
    case kStateEmerge:
        if (finished)
        {
            addToHitList();
            setState(kStateWalk, false);
        }
        break;
    case kStateWalk:
        // Speed is reapplied each tick in the facing direction. A wall within kWallReach, a ledge
        // ahead or a spent lifetime switches it to sinking instead.
        if (!isWallAhead(kWallReach) && !isLedgeAhead() && lifeTicks != 0)
            setVelocityX(getFacing() > 0.0f ? walkVel : -walkVel);
        else
            setState(kStateSink, false);
        followSlope();
        break;
    default:
        break;
    }
}

void Zombie::onHurt(HitInfo hit)
{
    // Stored before the base runs so popHead can throw the head along this hit's knockback.
    lastKnockbackX = hit.knockback.x;
    Enemy::onHurt(hit);
    // Only this attack kind and mask lead to the hurt clip, and so to losing the head; other hits
    // get only the base handling.
    if (hit.attackKind == 2 && hit.targetMask == kHeroineShotTargetMask)
    {
        playSoundHere("enemy_attack_popgun");
        setState(kStateHurt, false);
    }
}

void Zombie::onKilled(HitInfo hit)
{
    playSoundHere("enemy_explode_generic");
    Enemy::onKilled(hit);
}

void Zombie::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* anim = getAnim();
    switch (state)
    {
    case kAnimDeath:
        sequencer->addSegment(AnimSegment(anim, "Death", kZombieClipSpeed, 1), 0);
        break;
    case kAnimAppear:
        sequencer->addSegment(AnimSegment(anim, "Appear", kZombieClipSpeed, 1), 0);
        break;
    case kAnimDisappear:
        // Once headless, the sink and walk clips switch to their NoHead versions. The choice is
        // made when the state is requested, so the walk after a hurt already uses it.
        sequencer->addSegment(AnimSegment(anim, headless ? "Disappear_NoHead" : "Disappear", kZombieClipSpeed, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(anim, headless ? "Walk_NoHead" : "Walk", kZombieWalkClipSpeed, -1), 0);
        break;
    case kAnimHurt:
        sequencer->addSegment(AnimSegment(anim, "Hurt", kZombieClipSpeed, 1), 0);
        // The head-off event fires at frame kHeadOffFrame of the hurt clip, converted to ticks at
        // the clip's playback speed.
        sequencer->addFrameEvent(framesToTicks(kHeadOffFrame, kZombieClipSpeed), kEventHeadOff, 0);
        break;
    default:
        break;
    }
}

void Zombie::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // The headless check stops a later hurt from popping a second head.
    if (id == kEventHeadOff && !headless)
        popHead();
}

void Zombie::popHead()
{
    Position at;
    getBoxCentre(at, kBoxOther);
    auto* head = new ZombieHead(getPlane(), at, nullptr);
    // The head flies across with a share of the last knockback and rises at a fixed speed.
    head->setVelocityXY(lastKnockbackX * kHeadKnockShare, kHeadRise);
    head->spinRate = kHeadSpin;
    headless = 1;
    // Example: a draw of 50 gives a pitch of 0.7 + 0.5 × 0.3 = 0.85.
    const float pitch = kCryPitch + float(Zentrel::randomInt(100)) / 100.0f * kCryPitchSpread;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "Die_Monster_Girl", 10, 1, 1.0f, pitch);
}

// ---- ZombieHead ----

ZombieHead::ZombieHead(Plane* plane, Position position, AutoStart* record)
    : DungeonCollidable(plane, position, record),
      m_headTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ZombieHead::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim("Zombie_Head.anim", {}, AnimSequencer::StateFactory::bind<&ZombieHead::animStateFactory>(this), {});
    setState(0, false);
    setDepth(kHeadDepth);
    // tick checks this hurt category and collision setup and restores them every tick.
    hurtCategory |= kHurtCategory;
    setCollisionCategory(kCategory);
    setCollisionMask(kHeadTouchMask);
    despawns = 0;
    slopesEnabled = 1;
    addToHitList();
    setHp(kHp);
    setCarryOff(false);
    conveyorOn = 1;
    setFriction(kHeadFriction);
}

ZombieHead::~ZombieHead()
{
    // Only a head that was killed drops a gem on removal.
    if (isKilled())
        dropGem();
}

void ZombieHead::dropGem()
{
    const Position& at = getPosition();
    EntityServices::get().spawnPickupByLootId(getPlane(), at.x, at.y, kGemLoot, nullptr);
}

void ZombieHead::InitState()
{
    if (getState() != 0)
        return;
    setCarryOff(false);
    getAnimSequencer().requestState(0, 0);
}

void ZombieHead::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    oneStateAnimFactory(*this, sequencer, state);
}

void ZombieHead::onHurt(HitInfo hit)
{
    // A kick spins it faster, throws it across at a quarter of the knockback with a fixed rise,
    // and turns it to face the kick. If it hasn't hopped yet, this also sets the side of its one
    // launch hop.
    spinRate += kKickSpin;
    setVelocityXY(hit.knockback.x * kKickShare, kKickRise);
    setFacing(hit.knockback.x > 0.0f ? 1.0f : -1.0f);
    dropGem();
    setFriction(kKickedFriction);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "gesture_heartbeat", 10, 1, 1.0f, -1.0f);
}

void ZombieHead::tick()
{
    const uint32_t frameCount = Global::getFrameCount();
    // restDelay holds off both the hop and the fuse countdown.
    if (restDelay != 0)
        --restDelay;
    else
    {
        // launched makes the hop happen only once.
        if (!launched)
        {
            const bool right = getFacing() > 0.0f;
            setVelocityXY(right ? kHopX : -kHopX, kHopY);
            setSpin(right ? kHopSpin : -kHopSpin);
            launched = 1;
        }
        // Trace for a fuse of 2: this tick it drops to 1 and bursts at the head, next tick it
        // drops to 0 with another burst, and the tick after that the head is killed.
        if (fuse == 0)
            kill();
        else
        {
            --fuse;
            const Position at = getPosition();
            // Scattered bursts start once the fuse is below 5, and come only on every fifth frame.
            if (fuse < kScatteredBurstFuse && frameCount % kSlowEvery == 0)
                burstAt(at.x + Zentrel::randomFloatRange(-kZombieBurstSpread, kZombieBurstSpread),
                        at.y + kBurstLift + Zentrel::randomFloatRange(-kZombieBurstSpread, kZombieBurstSpread));
            if (fuse < kLastBurstFuse)
                burstAt(at.x, at.y + kBurstLift);
        }
    }
    // If the category differs from kCategory, the hurt category, the category and the mask are
    // restored together.
    if (getCollisionCategory() != kCategory)
    {
        hurtCategory |= kHurtCategory;
        setCollisionCategory(kCategory);
        setCollisionMask(kHeadTouchMask);
    }
    float rotation = getRotation();
    // Rotation is wrapped by at most one kTurn per tick, before the spin is added.
    if (rotation > kTurn)
        rotation -= kTurn;
    else if (rotation < 0.0f)
        rotation += kTurn;
    if (spinRate != 0.0f)
    {
        rotation += spinRate;
        if (frameCount % kSlowEvery == 0)
            spinRate *= kSlowdown;
    }
    setRotation(rotation);
    // On a non-empty ground tile the spin decays every tick, not just on every fifth frame.
    if (getGroundTile() != 0)
        spinRate *= kSlowdown;
    // While it rests on or is carried by a platform, gravity is off and vertical speed is zeroed.
    if (getPlatformContact() == 0 && !isCarriedByPlatform())
        setGravity(getWorld()->getGravity());
    else
    {
        setGravity(0.0f);
        setVelocityY(0.0f);
    }
    // Horizontal speed decays by 5% on every fifth frame.
    if (getVelocityX() != 0.0f && frameCount % kSlowEvery == 0)
        setVelocityX(getVelocityX() * kSlowdown);
}

void ZombieHead::burstAt(float x, float y)
{
    Snd::VoiceHandle voice = 0;
    // The pitch varies by up to a quarter either side of 1.
    Snd::playSoundAtObjectWithPitch(&voice, *this, "explode_brief",
                                    1.0f + Zentrel::randomFloatRange(-kZombieBurstPitchSpread, kZombieBurstPitchSpread), 10, 1,
                                    kZombieBurstRange);
    auto* effect = new EffectPlayer(getPlane(), x, y, "PopcornExplosion.anim", 1, getFacing(), true, kZombieClipSpeed, false);
    effect->setNoWorldTint(1);
}
