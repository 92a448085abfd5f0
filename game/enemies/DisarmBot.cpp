/*
 * Runs a small walker that can only be beaten by striking its weak spot while it is armed. It
 * idles and walks on timers and turns at ledges and walls. A first hit arms it, and takeDamage,
 * keyed on the playing animation, decides what each later hit does. A weak-spot strike costs one
 * armour and plays a chime that climbs in pitch, and a strike with no armour left breaks it into
 * scrap and loot. A strike that misses the spot lights a fuse, which ends in a fan of seven shots
 * and its removal.
 */
#include "game/enemies/DisarmBot.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kDisarmBotAnimSpeed = 0.25f;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kNoTint = 0xFFFFFF;

// The fan of the burst, left to right along the top half.
constexpr float kShotDirections[DisarmBot::kShotCount][2] = {
    {-1.0f, 0.0f}, {-0.65f, 0.35f}, {-0.35f, 0.65f}, {0.0f, 1.0f}, {0.35f, 0.65f}, {0.63f, 0.35f}, {1.0f, 0.0f},
};
} // namespace

// Its shots count as the heroine's: they reach her and whatever her shots can hurt.
const ProjectileParams DisarmBot::kShot{
    "DisarmBotExplosion.anim",
    0.2f,
    0.28125f,
    {0.0f, 0.0f},
    kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity,
    180,
    0x8,
    0x3,
    HitInfo{60, 5, 1, 0x2F, 0, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};

DisarmBot::DisarmBot(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_disarmTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&DisarmBot::tick>(this))
{
    setUpClass(kEntityType, "DisarmBot.anim", AnimSequencer::StateFactory::bind<&DisarmBot::animStateFactory>(this),
               {}, kStateIdle);
    snapToGround();
    slopesEnabled = 1;
    hp = kHitPoints;
    floatsWhenKilled = 1;
    if (record)
        record->respawns = 0;
    setLootTableFromConfig("DisarmBot_lootTable");
    setCollisionCategory(6);
    setCollisionMask(0x107);
    showDamageNumbers = 0;
    blinkOnDamage = 0;
    // Armour is 2 to 5, since the upper bound is excluded; it counts the weak-spot strikes the bot
    // survives.
    armour = static_cast<uint8_t>(Zentrel::randomIntRange(2, 6));
    chimePitch = 0.0f;
}

DisarmBot::~DisarmBot() = default;

void DisarmBot::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new DisarmBot(spawn.plane, spawn.position, &spawn.record);
    });
}

// Both are empty, so the base's hurt and kill reactions never run; takeDamage moves the states
// itself.
void DisarmBot::onHurt(HitInfo hit)
{
    (void)hit;
}

void DisarmBot::onKilled(HitInfo hit)
{
    (void)hit;
}

bool DisarmBot::weakSpotStruck()
{
    Creature* heroine = getHeroine();
    if (!heroine)
        return false;
    Rect spot;
    getLocalCollisionBox(spot, kBoxOther);
    Rect strike;
    heroine->getLocalCollisionBox(strike, kBoxAttack);
    // A frame without a weak spot, or the heroine not striking, touches nothing.
    if (!spot.hasArea() || !strike.hasArea())
        return false;
    getCollisionBox(spot, kBoxOther);
    heroine->getCollisionBox(strike, kBoxAttack);
    // The boxes overlap unless one lies wholly past the other on some side, with top above bottom;
    // edges that only touch still count as a strike.
    return !(spot.bottom > strike.top || strike.left > spot.right || strike.bottom > spot.top ||
             spot.left > strike.right);
}

void DisarmBot::takeDamage(HitInfo& hit)
{
    Snd::VoiceHandle voice = 0;
    // The reaction follows the animation, not the state, so hits during the hurt clip, the fuse or
    // death are ignored.
    switch (getAnimSequencer().getState())
    {
    case kAnimWalk:
    case kAnimTurn:
    case kAnimIdle:
        facePlayer(false);
        playSoundHere("ui_techy_confirm", 15);
        // A first hit while roaming does no damage: it only arms the bot, blinks it and raises the
        // chime.
        setState(kStateArmed, false);
        damageBlinkTicks = kBlinkTicks;
        chimePitch += kChimeStep;
        break;
    case kAnimArmed:
    case kAnimArmed2:
    {
        facePlayer(false);
        // A strike that misses the weak spot lights the fuse instead of hurting it.
        if (!weakSpotStruck())
        {
            playSoundHere("action_denied", 15);
            setState(kStateFuse, false);
            break;
        }
        Snd::playSoundAtObjectWithPitch(&voice, *this, "ui_techy_confirm", 1.0f + chimePitch, 15, 1, 1.0f);
        chimePitch += kChimeStep;
        Rect body;
        getLocalCollisionBox(body, kBoxBody);
        Position at{0.0f, 0.0f};
        if (!body.isZero())
        {
            getCollisionBox(body, kBoxBody);
            at = {(body.left + body.right) / 2.0f, body.top};
        }
        getWorld()->addDamageNumber(at.x, at.y, -1, false);
        // For example, with armour 3 the first three weak-spot strikes each take one, pass the hit
        // on and play the hurt clip; the fourth breaks it.
        if (armour != 0)
        {
            --armour;
            damageBlinkTicks = kBlinkTicks;
            Collidable::takeDamage(hit);
            setState(kStateHurt, false);
        }
        else
            setState(kStateBroken, false);
        break;
    }
    default:
        break;
    }
}

void DisarmBot::breakIntoScrap()
{
    playSoundHere("explode_brief");
    const Position at = getPosition();
    spawnScrapBurst(getPlane(), at);
    for (const float lift : {1.75f, 0.25f})
        new EffectPlayer(getPlane(), at.x, at.y + lift, "SmallPoof.anim", 1, getFacing(), true, 0.5f, false);
    dropLoot();
    removeSelf();
}

void DisarmBot::burst()
{
    const Position at = getPosition();
    for (const auto& d : kShotDirections)
        new Projectile(getPlane(), at.x, at.y, d[0], d[1], kShot, false, "", nullptr);
}

void DisarmBot::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // Idling lasts 50 to 99 ticks and walking 100 to 199; tick leaves each once stateTimer
        // reads 0.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(50, 100));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateHurt:
        anim.requestState(kAnimGetHit, 0);
        break;
    case kStateKilled:
        anim.requestState(kAnimDeath, 0);
        break;
    case kStateWalk:
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(100, 200));
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateTurn:
        anim.requestState(kAnimTurn, 0);
        break;
    case kStateFuse:
        removeFromHitList();
        anim.requestState(kAnimFuse, 0);
        stateTimer = kFuseDelay;
        break;
    case kStateArmed:
        // The frame count's parity picks one of the two armed clips, and each loops three times.
        anim.requestState(Global::getFrameCount() % 2 == 0 ? kAnimArmed : kAnimArmed2, 0);
        break;
    case kStateBroken:
        // Broken is never ticked: entering it scraps and removes the bot at once.
        breakIntoScrap();
        break;
    default:
        break;
    }
}

void DisarmBot::fuseTick()
{
    // Nothing happens until the delay has run out; after that, the end of the fuse clip sets off
    // the burst.
    if (stateTimer != 0)
        return;
    if (getAnimSequencer().isFinished())
    {
        burst();
        removeSelf();
        return;
    }
    const uint32_t frameCount = Global::getFrameCount();
    // Every fifth frame tints it red and pops an explosion, and other even frames clear the tint,
    // so it flashes. For example, a half size of (1, 1) gives x offsets from -2 to 1 and y offsets
    // from 0 to 3.
    if (frameCount % 5 == 0)
    {
        setTint(kRed);
        Position half;
        getBoxHalfSize(half, kBoxBody);
        const int32_t ry = Zentrel::randomIntRange(0, static_cast<int32_t>(2.0f * (half.y + 1.0f)));
        const int32_t rx = Zentrel::randomIntRange(static_cast<int32_t>(-(half.x + 1.0f)),
                                                   static_cast<int32_t>(half.x + 1.0f));
        const Position at = getPosition();
        new EffectPlayer(getPlane(), at.x + float(rx), at.y + float(ry), "PopcornExplosion.anim", 1, getFacing(), true,
                         0.5f, false);
        playSoundHere("explode_brief", 2);
    }
    else if (frameCount % 2 == 0)
        setTint(kNoTint);
}

void DisarmBot::tick()
{
    if (!startActiveTick(true))
        return;
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
            setState(kStateWalk, false);
        break;
    case kStateHurt:
        if (finished)
            setState(kStateArmed, false);
        break;
    case kStateWalk:
        // A ledge, or a wall within half a tile, turns it before the walk timer is checked.
        if (isLedgeAhead() || isWallAhead(0.5f))
            setState(kStateTurn, false);
        else if (stateTimer == 0)
            setState(kStateIdle, false);
        else
        {
            followSlope();
            setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        }
        break;
    case kStateTurn:
        if (finished)
        {
            setFacing(-getFacing());
            setState(kStateIdle, false);
        }
        break;
    case kStateFuse:
        fuseTick();
        break;
    case kStateArmed:
        // The armed window lasts three loops of the armed clip; then the chime pitch resets and it
        // walks on.
        if (finished)
        {
            chimePitch = 0.0f;
            setState(kStateWalk, false);
        }
        break;
    default:
        break;
    }
}

void DisarmBot::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    struct Segment
    {
        const char* clip;
        float speed;
        int32_t loops;
    };
    Segment segment{};
    switch (state)
    {
    case kAnimDeath:
        segment = {"Death", kDisarmBotAnimSpeed, 1};
        break;
    case kAnimWalk:
        segment = {"Walk", kDisarmBotAnimSpeed, -1};
        break;
    case kAnimArmed:
        segment = {"Idle_Armed", kDisarmBotAnimSpeed, 3};
        break;
    case kAnimArmed2:
        segment = {"Idle_Armed2", kDisarmBotAnimSpeed, 3};
        break;
    case kAnimTurn:
        segment = {"Turn", kDisarmBotAnimSpeed, 1};
        break;
    case kAnimIdle:
        segment = {"Idle", kDisarmBotAnimSpeed, -1};
        break;
    case kAnimGetHit:
        segment = {"GetHit", kDisarmBotAnimSpeed, 1};
        break;
    case kAnimFuse:
        // The fuse plays the idle clip at double speed for five loops, and fuseTick waits for its
        // end.
        segment = {"Idle", 0.5f, 5};
        break;
    default:
        return;
    }
    sequencer->addSegment(AnimSegment(getAnim(), segment.clip, segment.speed, segment.loops), 0);
}
