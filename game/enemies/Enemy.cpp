/*
 * Implements the shared enemy base. The constructor marks the enemy as hurtable and touching, puts
 * it in the hit list with the default contact attack, and reads from the spawn record whether it
 * is an endless spawn, a monster-rect spawn or a wave-group member; the last two start invisible
 * and fade in from tick. Hurt and kill handling note the hit's flags for two kill achievements,
 * play a strike sound and give charged-run magic. The rest are helpers the enemy classes call:
 * config loaders, poof effects, fades, and tile probes that read the main map ahead of the facing.
 */
#include "game/enemies/Enemy.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EffectPlayer.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CellIndex.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{

// Pike balls of the heroine's power-up give no charged-run magic.
constexpr int32_t kPikeBallType = 179;
// The move ray starts at 1.15 times the body half-size from the position, just outside the body
// box's corner.
constexpr float kCanMoveByReach = 1.15f;

// A live count lowered by one, stopping at 0.
template <typename Count>
void lowerCount(Count& count)
{
    if (count > 0)
        --count;
}

} // namespace

Enemy::Enemy(Plane* plane, Position position, AutoStart* record)
    : Creature(plane, position, record),
      m_enemyTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Enemy::tick>(this))
{
    hurtCategory |= 0x2;
    touchMask = static_cast<uint16_t>(touchMask | 0x2);
    collisionCategory = static_cast<uint16_t>(collisionCategory | 0x4);

    addToHitList();
    setAttack(defaultContactHit, true);
    touchEnabled = 1;

    // Wave-group and monster-rect spawns are set only from a record, so an enemy made without one
    // takes neither path.
    if (record)
    {
        spawnedByEndless = record->fromEndlessSpawn;
        endlessSource = record->ownerRect;
        spawnedByMonsterRect = record->endlessMonster;
    }
    if (spawnedByMonsterRect)
    {
        setAlpha(0.0f);
        // Stays out of the hit list until tick has faded it fully in.
        removeFromHitList();
    }
    // Spreads enemies over ten depths by id: id 37 gets depth 5907.
    setDepth(static_cast<float>(kDepthBase + getId() % 10));
    if (record)
    {
        if (record->p3 != 0)
            lootTable = record->p3;
        waveGroupMember = record->inRandomBattle;
    }
    if (waveGroupMember)
    {
        setAlpha(0.0f);
        // record is non-null here because waveGroupMember was only set from it; setting respawns
        // to 0 keeps the record from spawning the member again.
        waveGroup = record->sceneRect;
        record->respawns = 0;
    }
    // Remembered deaths are checked only for ordinary placed enemies.
    if (!waveGroupMember && !spawnedByMonsterRect)
        checkRememberDeath();
}

Enemy::~Enemy()
{
    AutoStart* record = getSpawnRecord();
    if (inRandomBattle)
    {
        inRandomBattle = 0;
        if (record)
            record->inRandomBattle = 0;
        Global::decrementRandomBattleCount();
    }
    // Only a member that finished fading in was counted, so only it lowers the group's live count
    // in data[3], which never goes below 0.
    if (countedInWaveGroup && waveGroup)
        lowerCount(waveGroup->data[3]);
    if (m_poof && getWorld()->isObjectAlive(m_poof))
        m_poof->remove();
    m_poof = nullptr;
    // A death is stored only for a kill by the heroine of an enemy that remembers its death and
    // has a valid level key.
    if (killedByPlayer && rememberDeath && deathLevelKey >= 0)
        Global::rememberDeath(static_cast<uint8_t>(deathLevelKey), deathRecordIndex);
}

Creature* Enemy::getHeroine() const
{
    return getWorld()->getPlayer();
}

float Enemy::distanceToHeroine(float x, float y, float lift) const
{
    const Creature* heroine = getHeroine();
    if (!heroine)
        return FLT_MAX;
    const float dx = heroine->getPosition().x - x;
    // lift raises the heroine's point: with lift 1, an enemy at (3, 4) and the heroine at (0, 0)
    // measure to (0, 1), a distance of sqrt(9 + 9).
    const float dy = heroine->getPosition().y + lift - y;
    return std::sqrt(dx * dx + dy * dy);
}

void Enemy::setUpClass(int16_t type, const char* animFile, AnimSequencer::StateFactory factory,
                       AnimSequencer::EventHandler onEvent, int32_t initialState)
{
    setEntityType(type);
    loadAnim(animFile, {}, factory, onEvent);
    setState(initialState, true);
}

void Enemy::playSoundHere(const char* name, int32_t priority, uint32_t* voice)
{
    Snd::VoiceHandle discard = 0;
    // Without a voice slot the handle goes into a local and is dropped, so the sound cannot be
    // stopped later.
    Snd::VoiceHandle* out = voice ? voice : &discard;
    if (voice && *voice != 0 && Snd::audio().isVoicePlaying(voice))
        Snd::audio().stopVoice(voice);
    Snd::playSoundAt(out, getPosition().x, getPosition().y, name, priority, 1, 1.0f, -1.0f);
}

EffectPlayer* Enemy::getPoofEffect() const
{
    return getWorld()->isObjectAlive(m_poof);
}

void Enemy::tick()
{
    if (gatedByScene)
        getAnimSequencer().setPaused(!canBeActive());
    if (alreadyDead)
    {
        removeSelf();
        return;
    }
    if (waveGroupMember)
    {
        const AutoStart* record = getSpawnRecord();
        const bool activated = record && record->activated;
        // Full alpha is checked before the next step, so with fadeStep 0.01 a member takes about
        // 100 active ticks to reach 1 and joins the hit list on the tick after.
        if (activated && getAlpha() >= 1.0f)
        {
            setAlpha(1.0f);
            waveGroupMember = 0;
            countedInWaveGroup = 1;
            addToHitList();
        }
        else if (activated)
            setAlpha(std::min(getAlpha() + fadeStep, 1.0f));
        else
            removeFromHitList();
    }
    if (spawnedByMonsterRect)
    {
        // Monster-rect spawns fade at a fixed 0.01 a tick, not at fadeStep, and are added to the
        // hit list on every tick once fully visible.
        if (getAlpha() >= 1.0f)
        {
            addToHitList();
            setAlpha(1.0f);
        }
        else
            setAlpha(std::min(getAlpha() + 0.01f, 1.0f));
    }
    if (spawnedByEndless && !spawnedByMonsterRect)
    {
        // Endless spawns 30 tiles or more from the heroine are removed; with no heroine they stay.
        if (getHeroine() && distanceToHeroine(getPosition().x, getPosition().y, 0.0f) >= kEndlessRemoveDistance)
            removeSelf();
    }
    // The hurt flag lasts until the damage blink has run out.
    if (hurtFlag && damageBlinkTicks == 0)
        hurtFlag = 0;
    if (contactFollowsVelocity)
    {
        HitInfo moving = defaultContactHit;
        moving.knockback = getVelocity();
        setAttack(moving, true);
    }
}

void Enemy::remove()
{
    Drawable::remove();
}

void Enemy::updatePhysics()
{
    if (gatedByScene && !canBeActive())
        return;
    Creature::updatePhysics();
}

void Enemy::noteHitFlags(const HitInfo& hit)
{
    if (hit.flagSpecialWeaponry == 0)
        hitWithoutFlagA = 1;
    if (hit.flagReadyForAnything == 0)
        hitWithoutFlagB = 1;
}

void Enemy::giveChargedRunMagic(const HitInfo& hit)
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (heroine && heroine->isInChargedRun() && hit.attackerType != kPikeBallType)
        heroine->collectSmallMagic(true);
}

void Enemy::onHurt(HitInfo hit)
{
    noteHitFlags(hit);
    playHitSound(false);
    hurtFlag = 1;
    Creature::onHurt(hit);
    giveChargedRunMagic(hit);
}

void Enemy::onKilled(HitInfo hit)
{
    noteHitFlags(hit);
    SaveSlot& slot = SaveData::getCurrentSlot();
    // An achievement counter moves only if no hit during the enemy's life lacked that flag,
    // including the killing hit noted just above.
    if (!hitWithoutFlagA && slot.countSpecialWeaponryKill())
        Achievements::unlock("SpecialWeaponry");
    if (!hitWithoutFlagB && slot.countReadyForAnythingKill())
        Achievements::unlock("ReadyForAnything");
    playHitSound(true);
    Creature::onKilled(hit);
    giveChargedRunMagic(hit);
    // Attacker type 0 or the heroine's shot target mask counts as a kill by the heroine, which the
    // destructor then remembers.
    if (hit.attackerType == 0 || hit.targetMask == kHeroineShotTargetMask)
        killedByPlayer = 1;
}

void Enemy::die()
{
    collisionCategory = 0;
    touchMask = kTouchTileMove;
    setState(kStateKilled, false);
    // A fixed 60-tick timer for the killed state.
    stateTimer = 60;
    hp = 0;
    despawns = 0;
    // Floating kills stop in place with gravity off instead of falling.
    if (floatsWhenKilled)
    {
        setKnockback(0.0f, 0.0f);
        setVelocityXY(0.0f, 0.0f);
        setGravity(0.0f);
    }
}

void Enemy::onDeathTile()
{
    // floatsWhenKilled is cleared around die() so a death tile never freezes the body mid-air; the
    // setting is restored afterwards.
    const uint8_t floats = floatsWhenKilled;
    floatsWhenKilled = 0;
    die();
    if (getState() == kStateKilled)
    {
        touchMask = 0;
        confinedToCamera = 0;
    }
    floatsWhenKilled = floats;
}

void Enemy::playHitSound(bool killed)
{
    (void)killed;
    playSoundHere(Zentrel::randomIntRange(0, 2) == 0 ? "strike_enemy_01" : "strike_enemy_02");
}

bool Enemy::canBeActive()
{
    const World& world = *getWorld();
    if (world.conversationManager && world.conversationManager->isRunning())
        return false;
    return world.cutsceneCount == 0 && !waveGroupMember;
}

bool Enemy::startActiveTick(bool keepVelocity)
{
    if (!canBeActive())
    {
        if (!keepVelocity)
            setVelocityXY(0.0f, 0.0f);
        return false;
    }
    if (stateTimer != 0)
        --stateTimer;
    return true;
}

uint16_t Enemy::drawTicks(int32_t min, int32_t max)
{
    // Clamping before the cast keeps the timer from wrapping: a draw of -5 gives 0, and 70000
    // gives 65535.
    return static_cast<uint16_t>(std::clamp(Zentrel::randomIntRange(min, max), 0, int32_t{UINT16_MAX}));
}

bool Enemy::canMoveBy(float x, float y)
{
    const auto* map = getTilemapRef();
    // With no map loaded every move is allowed.
    if (!map || !map->get())
        return true;
    Position half;
    getBoxHalfSize(half, kBoxBody);
    const Position start{getPosition().x + kCanMoveByReach * half.x, getPosition().y + kCanMoveByReach * half.y};
    TileHit hit;
    // The second argument is the point (x, y) itself, not an offset; any tile hit on the way
    // blocks the move.
    Tilemap::raycast(map->get(), {1.0f, 1.0f}, 0, start, {x, y}, &hit);
    return hit.hit == 0;
}

void Enemy::facePlayer(bool away)
{
    if (const Drawable* heroine = getHeroine())
        faceToward(heroine->getPosition().x, away);
}

bool Enemy::isFacingPlayer() const
{
    const Drawable* heroine = getHeroine();
    return heroine && isFacingToward(heroine->getPosition().x);
}

void Enemy::loadHp(const char* key)
{
    hp = static_cast<int16_t>(Global::getConfigInt(key, 1));
}

void Enemy::loadDamage(const char* key, bool keepAttack)
{
    // The default -1 cast to 16 bits is 0xFFFF, which is kNoContactDamage, so a missing key leaves
    // the contact attack as it is.
    contactDamage = static_cast<uint16_t>(Global::getConfigInt(key, -1));
    if (keepAttack || contactDamage == kNoContactDamage)
        return;
    HitInfo hit = defaultContactHit;
    hit.damage = static_cast<int16_t>(contactDamage);
    setAttack(hit, true);
}

void Enemy::loadXp(const char* key)
{
    xp = Global::getConfigInt(key, 0);
}

void Enemy::loadClassTunables(const char* prefix, bool keepAttack)
{
    const std::string p = prefix;
    setMass(Global::getConfigFloat((p + "_mass").c_str(), 4.0f));
    setFriction(Global::getConfigFloat((p + "_friction").c_str(), 0.5f));
    loadHp((p + "_hp").c_str());
    loadDamage((p + "_damage").c_str(), keepAttack);
    setLootTableFromConfig((p + "_lootTable").c_str());
}

void Enemy::spawnPoof(float x, float y, bool big)
{
    // Only one poof per enemy: a poof that is still alive is removed before the new one is made.
    if (m_poof && getWorld()->isObjectAlive(m_poof))
        m_poof->remove();
    m_poof = new EffectPlayer(getPlane(), x, y, big ? "BigPoof.anim" : "SmallPoof.anim", 1, getFacing(), false, 0.5f,
                              false);
    // Placed one depth unit above the enemy.
    m_poof->setDepth(getDepth() + 1.0f);
}

void Enemy::moveToBodyCentre()
{
    Rect body;
    getCollisionBox(body, kBoxBody);
    // A frame without a body box would give a zero-area rectangle, so the position is kept.
    if (body.hasArea())
        setPosition({(body.left + body.right) / 2.0f, (body.top + body.bottom) / 2.0f});
}

bool Enemy::fadeIn(float step)
{
    setAlpha(std::min(getAlpha() + step, 1.0f));
    return getAlpha() == 1.0f;
}

bool Enemy::fadeOut(float step)
{
    setAlpha(std::max(getAlpha() - step, 0.0f));
    if (getAlpha() != 0.0f)
        return false;
    const EffectPlayer* poof = getPoofEffect();
    // A faded-out enemy still waits for its poof to finish, so removing it then does not cut the
    // effect short.
    return !poof || poof->isFinished();
}

uint8_t Enemy::tileAt(float x, float y) const
{
    const auto* map = getTilemapRef();
    if (!map || !map->get())
        return 0;
    // The point is floored to its cell before the lookup.
    return (*map)->getTile(cellFloor(x), cellFloor(y));
}

float Enemy::bodyHalfWidth()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    return half.x;
}

bool Enemy::isLedgeAhead()
{
    const float hw = bodyHalfWidth();
    // Bodies at least one unit wide look half a unit past their edge; narrower ones look 0.5 from
    // the centre. A half-width of 1.5 probes 2.0 ahead, a half-width of 0.4 probes 0.5 ahead.
    const float reach = 2.0f * hw >= 2.0f ? hw + 0.5f : 0.5f;
    return isLedgeAt(getPosition().x + aheadSign() * reach);
}

bool Enemy::isLedgeAt(float x)
{
    const float y = getPosition().y;
    // For slope walkers a slope code half a unit above the feet means the ground goes on.
    if (slopesEnabled && codeInMask(tileAt(x, y + 0.5f), kSlopeMask))
        return false;
    const uint8_t floor = tileAt(x, y - 0.5f);
    // Empty cells, the no-floor damage tile and codes in kNoFloorMask all count as nothing to
    // stand on.
    return floor == 0 || floor == kNoFloorCode || codeInMask(floor, kNoFloorMask);
}

bool Enemy::isWallAhead(float distance)
{
    const float x = getPosition().x + aheadSign() * (bodyHalfWidth() + distance);
    // Slope walkers probe higher (0.9 instead of 0.5) so a rising slope under their feet is not
    // taken as a wall.
    const float y = getPosition().y + (slopesEnabled ? 0.9f : 0.5f);
    return codeInMask(tileAt(x, y), slopesEnabled ? kSlopeWallMask : kWallMask);
}

float Enemy::distanceToWallAhead(float maxDistance)
{
    const float limit = std::min(maxDistance, kMaxWallSearch);
    const float sign = aheadSign();
    const float front = getPosition().x + sign * (bodyHalfWidth() + 0.5f);
    const float y = getPosition().y + (slopesEnabled ? 0.9f : 0.5f);
    // Probes every half tile from the cell just past the front: a maxDistance of 3 checks offsets
    // 0 to 2.5 (six cells) and returns the first hit offset, or -1 when none is found.
    for (int i = 0; 0.5f * static_cast<float>(i) < limit; ++i)
    {
        const float s = 0.5f * static_cast<float>(i);
        if (codeInMask(tileAt(front + sign * s, y), kWallSearchMask))
            return s;
    }
    return -1.0f;
}

bool Enemy::isWallBehind()
{
    const float x = getPosition().x - aheadSign() * (bodyHalfWidth() + 0.5f);
    const float y = getPosition().y + 0.5f + (slopesEnabled ? 0.4f : 0.0f);
    return codeInMask(tileAt(x, y), slopesEnabled ? kWallSearchMask : kWallMask);
}

bool Enemy::isBlockedAt(float distance, int heights)
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // A frame without a body box is never blocked.
    if (half.x == 0.0f || half.y == 0.0f)
        return false;
    const float h = 2.0f * half.y;
    const float x = std::floor(getPosition().x + aheadSign() * (half.x + distance));
    const float y0 = getPosition().y + 0.5f + (slopesEnabled ? 0.4f : 0.0f);
    const uint32_t mask = slopesEnabled ? kSlopeWallMask : kWallMask;
    // The probes sit at the feet, at mid body and at the top: a half-height of 1 gives y0, y0 + 1
    // and y0 + 2; heights picks how many of these, from the bottom up, are checked.
    const float ys[3] = {y0, y0 + h * 0.5f, y0 + h};
    for (int i = 0; i < heights; ++i)
        if (codeInMask(tileAt(x, ys[i]), mask))
            return true;
    return false;
}

bool Enemy::isBlockedAhead(float distance)
{
    return isBlockedAt(distance, 3);
}

bool Enemy::isBlockedAheadLow(float distance)
{
    return isBlockedAt(distance, 2);
}
