/*
 * Runs a summoned shot or creature of an enemy. The constructor sets up a gravity-free attacking
 * collidable that plays one clip. Each summonTick makes bubbles in water, keeps the loop sound
 * going, and decides whether the summon ends, bounces or is removed off-screen. finish spawns a
 * follow-up one-shot when an end clip is set, plays the end sound and kills the summon; the
 * destructor tells the owner. End sounds of summons with sharedEndVoice set share one static
 * voice, which goes to the summon nearest the heroine.
 */
#include "game/effects/EnemySummon.h"

#include "game/app/Global.h"
#include "game/effects/BubbleEmitter.h"
#include "game/effects/OneShotSound.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <algorithm>
#include <string_view>

Snd::VoiceHandle EnemySummon::sharedEndVoiceHandle = 0;
Drawable::Position EnemySummon::sharedEndVoicePosition{};

namespace
{

constexpr uint32_t kHittableCategory = 0x80;
// Wall codes (mod 32) that count as a wall contact.
constexpr uint32_t kWallCodes = 0x20C209C;
constexpr int32_t kPriority = 10;

float distanceSq(const Drawable::Position& a, const Drawable::Position& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

EnemySummon::EnemySummon(DungeonCollidable* ownedBy, Plane* plane, const char* file, float x, float y,
                         HitInfo summonAttack, const char* clipName, bool loops, const char* followUpClip,
                         bool bouncing, bool ignoring, const char* puffFile, const char* puffClip,
                         const char* puffSound, bool hittable, float speed)
    : DungeonCollidable(plane, {x, y}, nullptr),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&EnemySummon::summonTick>(this)), animFile(file),
      clip(clipName), endClip(followUpClip), endAnimFile(file), bounceAnimFile(puffFile), bounceClip(puffClip),
      bounceSound(puffSound), bounces(bouncing), ignoresPlayer(ignoring), looping(loops), owner(ownedBy),
      animSpeed(speed)
{
    loadAnim(file, {}, AnimSequencer::StateFactory::bind<&EnemySummon::animStateFactory>(this),
             AnimSequencer::EventHandler::bind<&EnemySummon::onAnimEvent>(this));
    // An attack with no attacker type makes the summon a generic projectile.
    setEntityType(int16_t(summonAttack.attackerType != 0 ? summonAttack.attackerType : kEntityType_Projectile));
    if (hittable)
        hurtCategory |= kHittableCategory;
    // The distance rule never removes a summon: it has rules of its own.
    despawns = 0;
    setAttack(summonAttack, true);
    setGravity(0.0f);
    collisionCategory = 8;
    touchMask = 2;
    getAnimSequencer().requestState(kAnimClip, 0);
    setDepth(6000.0f);
    setState(kStateInitial, false);
    addToHitList();
    showDamageNumbers = 0;
}

EnemySummon::~EnemySummon()
{
    if (owner)
    {
        // An owner killed in this frame but not yet deleted is told too, so that it
        // never keeps a link to this shot; one already deleted is not in the world.
        DungeonCollidable* told = owner;
        // The link is cleared before the call, so the owner's callback finds this summon already
        // without an owner.
        owner = nullptr;
        if (getWorld()->holdsObject(told))
            told->onSummonDestroyed(this);
    }
}

void EnemySummon::setDamage(int32_t damage)
{
    // A damage of -1 keeps the current damage.
    if (damage != -1)
        attack.damage = damage;
}

void EnemySummon::setClip(const char* newClip)
{
    clip = newClip;
    // The two clip states build the same segment, so swapping between them requests a change even
    // while kAnimClip is current.
    getAnimSequencer().requestState(getAnimSequencer().getState() == kAnimClip ? kAnimClipAgain : kAnimClip, 0);
}

void EnemySummon::setChain(const char* newEndAnimFile, const char* newEndClip)
{
    endClip = newEndClip;
    if (newEndAnimFile)
        endAnimFile = newEndAnimFile;
}

void EnemySummon::setSounds(const char* newLoopSound, const char* newEndSound)
{
    if (newLoopSound)
        loopSound = newLoopSound;
    if (newEndSound)
        endSound = newEndSound;
}

void EnemySummon::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != kAnimClip && state != kAnimClipAgain)
        return;
    // A speed of 0 means the default speed.
    const float speed = animSpeed == 0.0f ? kDefaultSpeed : animSpeed;
    sequencer->addSegment(AnimSegment(getAnim(), clip, speed, looping ? -1 : 1), 0);
    // Footstep events are added only for kAnimClip playing "Walk": left at frame 0, and right
    // after 6 frames converted to ticks at the clip speed.
    if (state == kAnimClip && walkFootsteps && std::string_view(clip) == "Walk")
    {
        sequencer->addFrameEvent(0, kEventFootstepLeft, 0);
        sequencer->addFrameEvent(framesToTicks(6, speed), kEventFootstepRight, 0);
    }
}

void EnemySummon::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    // A summon with no sideways speed makes no footsteps.
    if (velocity.x == 0.0f)
        return;
    if (id == kEventFootstepLeft)
        Snd::playSoundAtObject(&oneShotVoice, *this, "royal_footstep_01", kPriority, 1, 1.0f, -1.0f);
    else if (id == kEventFootstepRight)
        Snd::playSoundAtObject(&oneShotVoice, *this, "royal_footstep_02", kPriority, 1, 1.0f, -1.0f);
}

EnemySummon* EnemySummon::spawnOneShot(const char* file, float x, float y, const char* shotClip)
{
    // A one-shot copies this summon's attack. It has no owner, ignores the player, neither bounces
    // nor loops, and can be hit.
    return new EnemySummon(nullptr, getPlane(), file, x, y, attack, shotClip, false, nullptr, false, true, nullptr,
                           nullptr, nullptr, true, 0.0f);
}

void EnemySummon::spawnFollowUp()
{
    const Position& p = getPosition();
    EnemySummon* followUp = spawnOneShot(endAnimFile, p.x, p.y, endClip);
    // The follow-up faces the other way, and its touch mask is replaced by the tile-move bit
    // alone.
    followUp->setFacing(-getFacing());
    followUp->touchMask = kTouchTileMove;
}

void EnemySummon::finish()
{
    if (endClip)
        spawnFollowUp();
    if (endSound)
        playEndSound();
    kill();
}

void EnemySummon::playEndSound()
{
    const Position here = getPosition();
    // Without the shared flag, each summon plays its end sound on its own voice.
    if (!sharedEndVoice)
    {
        Snd::playSoundAtObject(&oneShotVoice, *this, endSound, kPriority, 1, 1.0f, endSoundPitch);
        return;
    }
    // The listening point is the heroine raised by 1 in y, or (0, 1) when there is no heroine.
    Position listening{0.0f, 1.0f};
    if (const Tavessa* heroine = getWorld()->getPlayer())
        listening = {heroine->getPosition().x, heroine->getPosition().y + 1.0f};
    AudioPort& audio = Snd::audio();
    // A shared sound still playing is kept when this summon is farther off than the one that
    // started it. For example, squared distances of 9 against 4 keep the old sound.
    if (audio.isVoicePlaying(&sharedEndVoiceHandle) &&
        distanceSq(here, listening) > distanceSq(sharedEndVoicePosition, listening))
        return;
    audio.stopVoice(&sharedEndVoiceHandle);
    Snd::playSoundAtObject(&sharedEndVoiceHandle, *this, endSound, kPriority, 1, 1.0f, endSoundPitch);
    sharedEndVoicePosition = here;
}

bool EnemySummon::touchesWall() const
{
    // A wall only counts when tile movement is in the touch mask; the wall code mod 32 is a bit
    // index into kWallCodes.
    return (touchMask & kTouchTileMove) && ((kWallCodes >> (uint32_t(wallTile) % 32u)) & 1u);
}

bool EnemySummon::standsOnGround() const
{
    // Ground codes 0 and 1 do not count as standing on ground.
    return groundTile != 0 && groundTile != 1;
}

bool EnemySummon::heroineBodyTouches()
{
    Tavessa* heroine = getWorld()->getPlayer();
    return heroine && heroine->overlaps(this, kBoxBody, kBoxBody);
}

bool EnemySummon::heroineHurtBoxTouches()
{
    Tavessa* heroine = getWorld()->getPlayer();
    return heroine && heroine->overlaps(this, kBoxHurt, kBoxAttack);
}

bool EnemySummon::isImpactCounted() const
{
    return attack.attackKind == 2 && attack.attackerType == 0;
}

void EnemySummon::summonTick()
{
    World& world = *getWorld();
    const Position p = getPosition();
    // While moving sideways in water, the summon starts at most one bubble emitter per 30 frames.
    if (velocity.x != 0.0f && world.isBoxInWater(p.x, p.y, 0.5f) && Global::getFrameCount() % 30 == 0)
        new BubbleEmitter(getPlane(), this, 0.0f, 0.0f, 30, 5, {0.25f, 0.125f}, 10, 300, 0.25f, 0.5f);

    if (loopSound && !Snd::audio().isVoicePlaying(&loopVoice))
        Snd::playSoundAtObject(&loopVoice, *this, loopSound, kPriority, 1, 1.0f, -1.0f);

    // The tick does not return after kill, so the checks below still run this frame.
    if (getAnimSequencer().isFinished())
        kill();

    if (touchMask & ImpactSourceShare::kTouchBit)
        impactShare.tick(isImpactCounted());

    // An off-screen summon first uses up its grace ticks, and only then is killed.
    const bool offScreen = despawnOffscreen && !isOnScreen();
    if (offScreen)
    {
        if (offscreenGrace > 0)
            --offscreenGrace;
        else
            kill();
    }
    else if (looping)
    {
        // A looping summon ends on a wall, on ground or when endNow is set; one that does not
        // bounce finishes at once.
        const bool endEvent = touchesWall() || standsOnGround() || endNow;
        if (!bounces)
        {
            if (endEvent)
                finish();
        }
        else if (endEvent || heroineBodyTouches())
        {
            // A bouncing summon finishes on the heroine's body unless it ignores the player.
            // Otherwise any trigger, her body included, makes it bounce.
            if (!ignoresPlayer && heroineBodyTouches())
                finish();
            else
                bounce();
        }
        // bounce runs before this store, so it reads the previous tick's velocity, from before
        // this tick's movement.
        previousVelocity = velocity;
    }

    // Looping or not, a summon that does not ignore the player finishes when her hurt box meets
    // its attack box.
    if (!ignoresPlayer && heroineHurtBoxTouches())
        finish();

    // Cannon balls have their vertical speed clamped to kCannonBallMaxSpeedY either way.
    if (entityType == kEntityType_CannonBall)
        velocity.y = std::clamp(velocity.y, -kCannonBallMaxSpeedY, kCannonBallMaxSpeedY);
}

void EnemySummon::bounce()
{
    // A bounceCount of 0 ends the summon. A negative count is never decremented, so the summon
    // bounces without limit.
    if (bounceCount == 0 || (endAtWall && wallTile != 0))
    {
        finish();
        return;
    }
    if (bounceCount > 0)
        --bounceCount;
    if (bounceClip)
    {
        Position half;
        getBoxHalfSize(half, kBoxBody);
        const Position& p = getPosition();
        // The puff appears at y minus the body's half height, using this summon's file when no
        // puff file is set.
        spawnOneShot(bounceAnimFile ? bounceAnimFile : animFile, p.x, p.y - half.y, bounceClip);
    }
    if (bounceSound && !Snd::audio().isVoicePlaying(&bounceVoice))
        Snd::playSoundAtObject(&bounceVoice, *this, bounceSound, kPriority, 1, 1.0f, -1.0f);
    // A bounce factor of 0 means a factor of 1; a factor of 0.5 turns an x speed of 0.4 into -0.2.
    const float factor = bounceFactor == 0.0f ? 1.0f : bounceFactor;
    Position v = previousVelocity;
    if (wallTile != 0 && !endAtWall)
        v.x = -v.x * factor;
    if (groundTile != 0)
        v.y = -v.y * factor;
    setVelocity(v);
}

HitInfo& EnemySummon::getAttack(HitInfo& out, Collidable* victim)
{
    Collidable::getAttack(out, victim);
    // When endOnAttackLanded is set, landing an attack stops and ends the summon after the base
    // code has filled in the hit.
    if (endOnAttackLanded)
    {
        setVelocity({});
        finish();
    }
    return out;
}

void EnemySummon::takeDamage(HitInfo& hit)
{
    // Only bubble power-up hits take the base damage path; other hits just set weightlessness and
    // knockback here.
    if (hit.attackerType == kEntityType_BubblePowerUp)
    {
        Collidable::takeDamage(hit);
        return;
    }
    if (weightlessWhenHit && hit.knockback.x != 0.0f)
    {
        Snd::playSoundAtObject(&oneShotVoice, *this, "gesture_heartbeat", kPriority, 1, 1.0f, -1.0f);
        setGravity(0.0f);
    }
    if (!ignoresPlayer && bounces)
        setVelocity(hit.knockback);
}

void EnemySummon::onHurt(HitInfo hit)
{
    if (weightlessWhenHit)
        setGravity(0.0f);
    if (!ignoresPlayer && bounces)
    {
        setVelocity(hit.knockback);
        Collidable::onHurt(hit);
    }
}

void EnemySummon::onKilled(HitInfo hit)
{
    // A cannon ball killed by another cannon ball does not end at once. It ends at a later tick's
    // looping check, through endNow.
    if (entityType == kEntityType_CannonBall && hit.attackerType == kEntityType_CannonBall)
        endNow = true;
    // A bubble power-up ends the summon at once, with its follow-up and end sound.
    if (hit.attackerType == kEntityType_BubblePowerUp)
        finish();
}
