/*
 * Runs a guard enemy held between patrol bounds that are found once at spawn by scanning tiles.
 * takeDamage rolls whether a plain strike is blocked, high or low, and counts the blocks. Too many
 * blocks, or the heroine close by while it is idle, lead to a taunt and then a charge. lastHitLow,
 * set when damage is taken, chooses both the block state and the hurt clip. Killed, it fades out
 * while explosions go off, and it removes itself when the fade is done.
 */
#include "game/enemies/WetMan.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kWetManClipSpeed = 0.25f;
constexpr float kGuardClipSpeed = 0.2f;
constexpr float kTauntClipSpeed = 1.0f / 3.0f;
constexpr int32_t kKissFrame = 4;
constexpr uint32_t kWetManEventKiss = 0;
constexpr uint8_t kOneWayCode = 7;
constexpr uint8_t kOneWayCode2 = 10;
constexpr uint8_t kStampCode = 18;
constexpr float kPitchLow = 0.75f;
constexpr float kPitchHigh = 1.0f;
} // namespace

WetMan::WetMan(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_wetManTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&WetMan::tick>(this))
{
    setUpClass(kEntityType, "WetMan.anim", AnimSequencer::StateFactory::bind<&WetMan::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&WetMan::onAnimEvent>(this), kStateIdle);
    snapToGround();
    hp = kHitPoints;
    setLootTableFromConfig("WetMan_lootTable");
    freezeOnDie() = 1;
    if (record)
        record->respawns = 0;
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    lastHitLow = false;
    blockCount = 0;
    // The bounds are set once from the spawn position and never updated.
    findPatrolBounds(position.x, position.y);
    callHelpPlayed = false;
}

WetMan::~WetMan() = default;

void WetMan::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new WetMan(spawn.plane, spawn.position, &spawn.record);
    });
}

bool WetMan::stopsScan(float column, float y, bool beyondEdge) const
{
    // Tile codes are compared modulo 32. Any column whose tile half a tile below is not one of the
    // three listed codes stops the scan.
    const uint8_t underFoot = tileAt(column, y - 0.5f) % 32u;
    if (underFoot != kOneWayCode && underFoot != kOneWayCode2 && underFoot != kStampCode)
        return true;
    // A standing column still stops the scan when the tile half a tile up is the stamp code, or
    // when it lies past the room edge.
    return tileAt(column, y + 0.5f) % 32u == kStampCode || beyondEdge;
}

void WetMan::findPatrolBounds(float x, float y)
{
    // Without a room rectangle the room's edges set no limit.
    const LevelRect* room = getWorld()->findRect(0);
    // With no stopping column found, the bounds stay 18 right and 17 left. Otherwise the right
    // bound is one column inside the stop and the left two: from x 10, stops at 14 and 7 give 13
    // and 9.
    patrolRight = x + 18.0f;
    for (int32_t k = 0; k < kScanColumns; ++k)
    {
        const float column = x + static_cast<float>(k);
        if (stopsScan(column, y, room && column >= room->right))
        {
            patrolRight = column - 1.0f;
            break;
        }
    }
    patrolLeft = x - 17.0f;
    for (int32_t k = 0; k < kScanColumns; ++k)
    {
        const float column = x - static_cast<float>(k);
        if (stopsScan(column, y, room && column <= room->left))
        {
            patrolLeft = column + 2.0f;
            break;
        }
    }
}

void WetMan::integrate()
{
    Enemy::integrate();
    const Position& at = getPosition();
    // The clamp runs after the base integration, and the second test reads the position again in
    // case the first one moved it.
    if (at.x < patrolLeft)
        setPosition({patrolLeft, at.y});
    if (getPosition().x > patrolRight)
        setPosition({patrolRight, getPosition().y});
}

float WetMan::heroineX() const
{
    const Creature* heroine = getHeroine();
    // Without a heroine it returns its own x, so a block then pushes it right and faces it left.
    return heroine ? heroine->getPosition().x : getPosition().x;
}

bool WetMan::isStrike(const HitInfo& hit) const
{
    // Only hits with zero attack kind and attacker type count as strikes, and not while she is in
    // her down-thrust state. With no player a hit counts.
    if (hit.attackKind != 0 || hit.attackerType != 0)
        return false;
    const Tavessa* heroine = getWorld()->getPlayer();
    return !heroine || heroine->getState() != kHeroineDownThrust;
}

bool WetMan::isBlocked(int32_t roll) const
{
    switch (getState())
    {
    // Guarding high blocks 80 percent of high strikes but only 25 percent of low ones, and low
    // guard is the reverse. A low strike rolling 40 against a high guard gets through.
    case kStateBlockHigh: return roll < (lastHitLow ? 25 : 80);
    case kStateBlockLow: return roll < (lastHitLow ? 80 : 25);
    case kStateCharge:
    case kStateTaunt: return false;
    default: return roll < 80;
    }
}

void WetMan::takeDamage(HitInfo& hit)
{
    bool hurtAllowed = getState() != kStateCharge && getState() != kStateTaunt;
    // Non-strikes always deal damage but never switch it into hurt.
    if (!isStrike(hit))
        hurtAllowed = false;
    else
    {
        float strikeY = 0.0f;
        if (Tavessa* heroine = getWorld()->getPlayer())
        {
            Rect box;
            heroine->getCollisionBox(box, kBoxAttack);
            // The strike height is the centre of her attack box, or 0 when that box has no area.
            strikeY = box.hasArea() ? (box.top + box.bottom) / 2.0f : 0.0f;
        }
        lastHitLow = getPosition().y + kLowStrikeHeight > strikeY;
        if (isBlocked(Zentrel::randomIntRange(0, 100)))
        {
            const bool sheIsRight = heroineX() > getPosition().x;
            // It is pushed away from her and turned toward her. A blocked strike returns before
            // any damage is taken.
            setVelocityX(sheIsRight ? -kBlockPush : kBlockPush);
            setFacing(sheIsRight ? 1.0f : -1.0f);
            ++blockCount;
            playSoundHere("enemy_vo_med_hurt_2");
            setState(lastHitLow ? kStateBlockLow : kStateBlockHigh, true);
            return;
        }
    }
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, getPosition().x, getPosition().y, "enemy_vo_med_hurt", 10, 1, 0.3f, -1.0f);
    Collidable::takeDamage(hit);
    // Damage lands during a charge or taunt, but the state is kept.
    if (hurtAllowed)
        setState(kStateHurt, false);
}

void WetMan::onHurt(HitInfo hit)
{
    (void)hit;
}

void WetMan::onKilled(HitInfo hit)
{
    Enemy::onKilled(hit);
}

void WetMan::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        setFriction(0.5f);
        movingContactAttack() = 0;
        setVelocityXY(0.0f, 0.0f);
        // After a hurt the wait is 10 plus a roll, otherwise 30 plus a roll. A hurt followed by a
        // roll of 12 waits 22 ticks.
        stateTimer = static_cast<uint16_t>((getPreviousState() == kStateHurt ? 10 : 30) + Zentrel::randomIntRange(0, 30));
        break;
    case kStateHurt:
        anim.requestState(lastHitLow ? kAnimHurtLow : kAnimHurtHigh, 0);
        setVelocityXY(0.0f, 0.0f);
        break;
    case kStateDie:
        anim.requestState(kAnimIdleHeld, 0);
        removeFromHitList();
        setVelocityXY(0.0f, 0.0f);
        // Dying freezes it on held idle frames and starts the explosion sequence that tick drives.
        explosions.start();
        break;
    case kStateBlockHigh:
    case kStateBlockLow:
        anim.requestState(getState() == kStateBlockHigh ? kAnimBlockHigh : kAnimBlockLow, 0);
        setFriction(0.5f);
        stateTimer = kGuardTicks;
        break;
    case kStateCharge:
        anim.requestState(kAnimCharge, 0);
        movingContactAttack() = 1;
        setFriction(0.0f);
        playSoundHere("player_launch_fireball", 15);
        setVelocityXY(getFacing() > 0.0f ? kChargeSpeed : -kChargeSpeed, 0.0f);
        // A charge clears the block count and switches on the moving contact attack with zero
        // friction.
        blockCount = 0;
        stateTimer = kChargeTicks;
        break;
    case kStateTaunt:
        anim.requestState(kAnimTaunt, 0);
        stateTimer = 0;
        setVelocityXY(0.0f, 0.0f);
        break;
    default:
        break;
    }
    Enemy::InitState();
}

void WetMan::deathExplosions()
{
    if (!explosions.due())
        return;
    // Each blast cuts the one before short.
    if (explosions.voice != 0 && Snd::audio().isVoicePlaying(&explosions.voice))
        Snd::audio().stopVoice(&explosions.voice);
    Snd::playSoundAtObject(&explosions.voice, *this, "explode_brief", 10, 1, 1.0f,
                           Zentrel::randomFloatRange(kPitchLow, kPitchHigh));
    explosions.placeNext(*this);
    explosions.explode(*this);
}

void WetMan::tick()
{
    if (!startActiveTick(true))
        return;
    const bool clipDone = getAnimSequencer().isFinishedAndSettled();
    switch (getState())
    {
    case kStateIdle:
        facePlayer(false);
        if (const Creature* heroine = getHeroine())
        {
            const float dx = std::fabs(heroine->getPosition().x - getPosition().x);
            const float dy = std::fabs(heroine->getPosition().y - getPosition().y);
            // A heroine inside the taunt box starts a taunt once the idle wait is over, and the
            // charge follows it.
            if (dx < kTauntRangeX && dy <= kTauntRangeY && stateTimer == 0)
                setState(kStateTaunt, false);
        }
        break;
    case kStateHurt:
        facePlayer(false);
        if (clipDone)
            setState(kStateIdle, false);
        break;
    case kStateBlockHigh:
    case kStateBlockLow:
        facePlayer(false);
        if (clipDone && stateTimer == 0)
            setState(kStateIdle, false);
        // This check comes after the idle switch and overrides it, so too many blocks taunt at
        // once, even mid-guard.
        if (blockCount > kBlocksBeforeTaunt)
            setState(kStateTaunt, false);
        break;
    case kStateTaunt:
        facePlayer(false);
        if (clipDone)
        {
            flashOff();
            setState(kStateCharge, false);
        }
        break;
    case kStateCharge:
    {
        const float f = getFacing() > 0.0f ? 1.0f : -1.0f;
        // A distance of -1 means no wall within kChargeWallSearch. With a wall found it brakes by
        // kChargeSlowdown each tick instead of holding full speed.
        if (distanceToWallAhead(kChargeWallSearch) != -1.0f)
            setVelocityX(getVelocityX() * kChargeSlowdown);
        else
            setVelocityXY(kChargeSpeed * f, 0.0f);
        // The charge can't end before stateTimer runs out. After that a wall, a ledge or a full
        // stop ends it.
        if (stateTimer == 0 && (isWallAhead(0.5f) || isLedgeAhead() || getVelocityX() == 0.0f))
            setState(kStateIdle, false);
        break;
    }
    case kStateDie:
        if (!callHelpPlayed && getAlpha() < 0.5f)
        {
            playSoundHere("enemy_vo_callhelp");
            callHelpPlayed = true;
        }
        deathExplosions();
        // It is removed on the tick that fadeOut reports the fade complete.
        if (fadeOut(kFadeStep))
            removeSelf();
        break;
    default:
        break;
    }
}

void WetMan::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kWetManEventKiss)
        playSoundHere("enemy_blow_kiss");
}

void WetMan::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kWetManClipSpeed, -1), 0);
        break;
    case kAnimIdleHeld:
        // Dying shows only frames 1 to 2 of Idle.
        sequencer->addSegment(AnimSegment::frameRange(a, "Idle", 1, 2, kWetManClipSpeed, -1), 0);
        break;
    case kAnimBlockHigh:
        sequencer->addSegment(AnimSegment(a, "BlockHigh", kGuardClipSpeed, 1), 0);
        break;
    case kAnimBlockLow:
        sequencer->addSegment(AnimSegment(a, "BlockLow", kGuardClipSpeed, 1), 0);
        break;
    case kAnimTaunt:
        sequencer->addSegment(AnimSegment(a, "Taunt", kTauntClipSpeed, 1), 0);
        // The blow-kiss sound is timed to frame kKissFrame of the taunt.
        sequencer->addFrameEvent(framesToTicks(kKissFrame, kTauntClipSpeed), kWetManEventKiss, 0);
        break;
    case kAnimCharge:
        sequencer->addSegment(AnimSegment(a, "Attack", kGuardClipSpeed, -1), 0);
        break;
    case kAnimHurtHigh:
        sequencer->addSegment(AnimSegment(a, "GetHitHigh", kWetManClipSpeed, 1), 0);
        break;
    case kAnimHurtLow:
        sequencer->addSegment(AnimSegment(a, "GetHitLow", kWetManClipSpeed, 1), 0);
        break;
    default:
        break;
    }
}
