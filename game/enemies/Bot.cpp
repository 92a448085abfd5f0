/*
 * Runs the Bot enemy through a walk-and-attack cycle on its own tick node. A hit knocks it into a
 * slide, which leads to a timed malfunction and then a self-destruct. The Bot keeps up to three
 * linked BotSpark objects in sparks. The Attack clip's frame event spawns sparks into empty slots,
 * onLinkDestroyed clears a slot when its spark is destroyed, and releaseSparks detaches every live
 * spark on each new attack and in the destructor. The Killed and SelfDestruct states both call
 * explode on entry and remove the Bot on the following tick.
 */
#include "game/enemies/Bot.h"

#include "engine/Core/Random.h"
#include "game/effects/BotSpark.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kBotAnimSpeed = 0.25f;
constexpr uint32_t kEventSpark = 8;
// Pi divided by 180.
constexpr float kDegreesToRadians = 0.017453292f;

enum BotAnimState : int32_t
{
    kBotAnimIdle = 0,
    kBotAnimAttack = 4,
    kBotAnimWalk = 5,
    kAnimSpin = 6,
    kAnimMalfunction = 7,
};

// The soldiers' small bullet: slow, straight, weightless.
const ProjectileParams kSoldierShot{
    "Soldier_Bullet.anim",
    0.125f,
    0.09375f,
    {0.0f, 0.0f},
    kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity,
    180,
    0x8,
    0x3,
    HitInfo{120, 1, 2, 1, 0, 29, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};
} // namespace

Bot::Bot(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_botTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Bot::tick>(this))
{
    setUpClass(kEntityType, "enemy_Bot.anim", AnimSequencer::StateFactory::bind<&Bot::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Bot::onAnimEvent>(this), kStateWalk);
    loadHp("bot_hp");
    loadDamage("bot_damage", true);
    setLootTableFromConfig("bot_lootTable");
    slopesEnabled = 1;
    conveyorOn = 1;
    confinedToCamera = 0;
    stateTimer = 0;
    attackArmed = false;
    facePlayer(false);
    // This is read before the 0.5 friction below is set, and it is the value restored when the
    // knocked slide ends.
    normalFriction = getFriction();
    setMass(4.0f);
    setFriction(0.5f);
}

Bot::~Bot()
{
    releaseSparks();
}

void Bot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Bot(spawn.plane, spawn.position, &spawn.record);
    });
}

void Bot::releaseSparks()
{
    // A linked spark may already be gone in the same deletion pass (it could not tell
    // a Bot that was killed first): only the ones still in the world are told.
    for (BotSpark*& spark : sparks)
    {
        if (spark && getWorld()->isObjectAlive(spark))
            spark->detachOwner();
        // Every slot is cleared whether or not its spark was alive, so linkedSparkCount reads zero
        // afterwards.
        spark = nullptr;
    }
}

size_t Bot::linkedSparkCount() const
{
    size_t count = 0;
    for (const BotSpark* spark : sparks)
        count += spark ? 1u : 0u;
    return count;
}

void Bot::onLinkDestroyed(Object* link)
{
    // Only the first slot holding this pointer is cleared; onAnimEvent stores each new spark in a
    // single slot.
    for (BotSpark*& spark : sparks)
        if (spark && static_cast<Object*>(spark) == link)
        {
            spark = nullptr;
            return;
        }
}

void Bot::takeDamage(HitInfo& hit)
{
    if (getState() == kStateKilled || getState() == kStateSelfDestruct)
        hit.flags |= HitInfo::kFlagNoHurtState;
    Collidable::takeDamage(hit);
}

void Bot::onHurt(HitInfo hit)
{
    // Every hit that reaches onHurt resets hp to 20, whatever its value was before.
    hp = kHitPointsAfterHit;
    const int32_t current = getState();
    if (current == kStateKilled || current == kStateSelfDestruct)
        hit.flags |= HitInfo::kFlagNoHurtState;
    if (hit.attackKind == 2)
    {
        // current was read before setState, so the malfunction check below sees the state the hit
        // found, not Knocked.
        if (current == kStateAttack || current == kStateWalk || current == kStateIdle)
            setState(kStateKnocked, false);
        const Creature* heroine = getHeroine();
        // The Bot is knocked away from the heroine: a Bot at x 3 with her at x 5 gets -1, and with
        // no heroine it gets +1.
        knockDirection = heroine && getPosition().x <= heroine->getPosition().x ? -1.0f : 1.0f;
    }
    else
        knockDirection = hit.knockback.x <= 0.0f ? -1.0f : 1.0f;
    // A hit during the malfunction goes to onKilled, so the Bot dies as a normal kill instead of
    // self-destructing.
    if (current == kStateMalfunction)
        Enemy::onKilled(hit);
    else
        Enemy::onHurt(hit);
}

void Bot::explode()
{
    setAlpha(0.0f);
    const Position at = getPosition();
    new EffectPlayer(getPlane(), at.x, at.y, "PopcornExplosion.anim", 1, getFacing(), true, 0.5f, false);
    for (int32_t i = 0; i < kShotCount; ++i)
    {
        // Shot i leaves at i*45 degrees: i = 2 gives 90 degrees, about 1.5708 radians, and the
        // eight shots cover the full circle. Each starts 0.5 higher on y than the Bot.
        auto* shot = new Projectile(getPlane(), at.x, at.y + 0.5f, float(i * 45) * kDegreesToRadians, kSoldierShot,
                                    false, "", nullptr);
        shot->setNoWorldTint(1);
        // The shots carry the Bot's own contact damage.
        shot->setDamage(static_cast<int16_t>(contactDamage));
    }
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObjectWithPitch(&voice, *this, "explode_small_flange",
                                    1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f), 15, 1, 1.0f);
}

void Bot::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kBotAnimIdle, 0);
        // Draws the wait that tick counts out before Idle turns into Attack.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(150, 300));
        break;
    case kStateKnocked:
        anim.requestState(kAnimSpin, 0);
        // Low friction while sliding; tick restores normalFriction when the slide ends.
        setFriction(kSlideFriction);
        // The slide starts at 0.25 in knockDirection with no vertical speed.
        setVelocityXY(knockDirection * kKnockSpeed, 0.0f);
        break;
    case kStateKilled:
    case kStateSelfDestruct:
        explode();
        break;
    case kStateAttack:
        playSoundHere("spark_initial");
        setVelocityXY(0.0f, 0.0f);
        anim.requestState(kBotAnimAttack, 0);
        // The old sparks are forgotten; they are told so, so that none of them can
        // reach this Bot once it is gone.
        releaseSparks();
        break;
    case kStateWalk:
        anim.requestState(kBotAnimWalk, 0);
        break;
    case kStateSpin:
        anim.requestState(kAnimSpin, 0);
        break;
    case kStateMalfunction:
        playSoundHere("impact_hollow_kick");
        anim.requestState(kAnimMalfunction, 0);
        setVelocityXY(0.0f, 0.0f);
        stateTimer = kMalfunctionTicks;
        break;
    default:
        break;
    }
}

void Bot::tick()
{
    if (!startActiveTick())
        return;
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateAttack, false);
        break;
    case kStateKnocked:
        // The slide ends below a speed of 0.03125 or against a wall on either side.
        if (std::fabs(getVelocityX()) < kSlideStopSpeed || isWallAhead(0.5f) || isWallBehind())
        {
            setFriction(normalFriction);
            setState(kStateMalfunction, false);
        }
        break;
    case kStateKilled:
    case kStateSelfDestruct:
        // explode already ran on entry, so this tick only removes the Bot.
        removeSelf();
        break;
    case kStateAttack:
        if (getAnimSequencer().isFinished())
            setState(kStateWalk, false);
        break;
    case kStateWalk:
        if ((isWallAhead(0.2f) || isLedgeAhead()) && isOnGround())
            setFacing(-getFacing());
        setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        // With no sparks out, the Bot first waits out any running stateTimer, then arms once and
        // draws a random delay. While sparks remain, only an already armed Bot with an expired
        // timer attacks. For example, with no sparks, timer 0 and unarmed, it arms with a timer
        // such as 200 and attacks once that runs out.
        if (linkedSparkCount() == 0)
        {
            if (stateTimer != 0)
                break;
            if (!attackArmed)
            {
                attackArmed = true;
                stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(150, 300));
            }
        }
        if (stateTimer == 0 && attackArmed && isOnGround())
        {
            setState(kStateAttack, false);
            // attackArmed is cleared, so the next attack needs a fresh draw.
            attackArmed = false;
        }
        break;
    case kStateMalfunction:
        if (stateTimer == 0)
            setState(kStateSelfDestruct, false);
        break;
    default:
        break;
    }
}

void Bot::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kBotAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kBotAnimSpeed, -1), 0);
        break;
    case kBotAnimAttack:
        // The attack clip loops a count drawn from randomIntRange(1, 3), and the spark event is
        // placed three frames in at the clip's speed.
        sequencer->addSegment(AnimSegment(getAnim(), "Attack", kBotAnimSpeed, Zentrel::randomIntRange(1, 3)), 0);
        sequencer->addFrameEvent(framesToTicks(3, kBotAnimSpeed), kEventSpark, 0);
        break;
    case kBotAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kBotAnimSpeed, -1), 0);
        break;
    case kAnimSpin:
        sequencer->addSegment(AnimSegment(getAnim(), "Spin", kBotAnimSpeed, -1), 0);
        break;
    case kAnimMalfunction:
        sequencer->addSegment(AnimSegment(getAnim(), "Malfunction", kBotAnimSpeed, -1), 0);
        break;
    default:
        break;
    }
}

void Bot::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id != kEventSpark)
        return;
    playSoundHere("spark_fire");
    // The spark takes the first empty slot. With all three slots full the sound still plays, but
    // no spark is made.
    for (BotSpark*& spark : sparks)
        if (!spark)
        {
            const Position at = getPosition();
            spark = new BotSpark(getPlane(), at.x, at.y, 0, this);
            spark->setNoWorldTint(1);
            return;
        }
}
