/*
 * Runs one minion from egg to walker on its own process node. An egg dropped by the spider falls,
 * lies still for a random 30–60 ticks, hatches and walks, turning at walls and ledges. It flees
 * off-screen for good once its spider starts its fire attacks. Kills of eggs are counted on the
 * spider toward an achievement. The death of the spider kills every minion of it on that minion's
 * next active tick.
 */
#include "game/bosses/SpiderBossMinion.h"

#include "engine/Core/Random.h"
#include "game/app/Achievements.h"
#include "game/bosses/SpiderBoss.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"

namespace
{

constexpr uint16_t kSpiderBossMinionCategory = 4;
constexpr uint16_t kSpiderBossMinionTouchMask = 0x0103;
constexpr float kSpiderBossMinionWalkSpeed = 0.25f;
constexpr float kDeathSpeedX = 0.078125f;
constexpr float kDeathSpeedY = 0.275625f;
constexpr float kDeathSpin = 0.3125f;
constexpr float kDeathLift = 0.6875f;
constexpr const char* kAchievement = "PestControl";

} // namespace

SpiderBossMinion::SpiderBossMinion(Plane* plane, float x, float y, SpiderBoss* ownedBy, AutoStart* record)
    : Enemy(plane, Position{x, y}, record),
      tickNode(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpiderBossMinion::tick>(this))
{
    setCollisionCategory(kSpiderBossMinionCategory);
    setCollisionMask(kSpiderBossMinionTouchMask);
    hurtStateEnabled = 0;
    floatsWhenKilled = 1;
    setMass(4.0f);
    setFriction(0.5f);
    loadHp("spiderbossminion_hp");
    // At least one hit point, so a missing or non-positive value still spawns a live minion.
    if (hp <= 0)
        hp = 1;
    setUpClass(kEntityType, "SpiderBossMinion.anim",
               AnimSequencer::StateFactory::bind<&SpiderBossMinion::animStateFactory>(this), {}, kStateFalling);
    facePlayer(false);
    owner = ownedBy;
    fleeing = false;
    despawns = 0;
}

SpiderBossMinion::~SpiderBossMinion() = default;

SpiderBoss* SpiderBossMinion::liveOwner() const
{
    // Null once the spider is gone from the world, so the owner pointer is only used through this.
    return getWorld()->isObjectAlive(owner);
}

bool SpiderBossMinion::ownerDead() const
{
    const SpiderBoss* spider = liveOwner();
    return !spider || spider->isDead();
}

void SpiderBossMinion::onHurt(HitInfo hit)
{
    Snd::playOnce("enemy_bat_die", 10);
    Enemy::onHurt(hit);
}

void SpiderBossMinion::onKilled(HitInfo hit)
{
    Snd::playOnce("enemy_bat_die", 10);
    const int32_t state = getState();
    // Only kills of eggs count. The tally lives on the spider, so it outlasts each minion. Every
    // kill from the tenth on calls unlock again.
    if (!ownerDead() && (state == kStateFalling || state == kStateLying || state == kStateHatching))
    {
        SpiderBoss& spider = *liveOwner();
        if (++spider.minionKills >= SpiderBoss::kMinionAchievementKills)
            Achievements::unlock(kAchievement);
    }
    // Unless idle is showing, the minion is moved to the centre of its body box before the death
    // arc begins.
    if (getAnimSequencer().getState() != kAnimIdle)
    {
        Position centre;
        getBoxCentre(centre, kBoxBody);
        setPosition(centre);
    }
    // The knockback sets the direction; with none, it flies away from the attacker, so an attacker
    // on its right gives -1.
    deathDirection = hit.knockback.x;
    if (deathDirection == 0.0f)
        deathDirection = hit.attackerPos.x > getPosition().x ? -1.0f : 1.0f;
    Enemy::onKilled(hit);
}

void SpiderBossMinion::playHitSound(bool killed)
{
    Snd::VoiceHandle voice = 0;
    const Position& at = getPosition();
    Snd::playSoundAt(&voice, at.x, at.y, killed ? "enemy_lobs_out_1" : "enemy_generic_damage", 10, 1, 1.0f, -1.0f);
}

void SpiderBossMinion::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimEgg: sequencer->addSegment(AnimSegment(a, "egg", 0.25f, -1), 0); break;
    case kAnimDie: sequencer->addSegment(AnimSegment(a, "die", 0.25f, -1), 0); break;
    case kAnimWalk: sequencer->addSegment(AnimSegment(a, "walk", 0.5f, -1), 0); break;
    case kAnimFall: sequencer->addSegment(AnimSegment(a, "fall", 0.25f, -1), 0); break;
    case kAnimIdle: sequencer->addSegment(AnimSegment(a, "idle", 0.25f, -1), 0); break;
    case kAnimHatch: sequencer->addSegment(AnimSegment(a, "hatch", 0.25f, 1), 0); break;
    case kAnimEggDie: sequencer->addSegment(AnimSegment(a, "eggdie", 0.2f, 1), 0); break;
    case kAnimFallDie: sequencer->addSegment(AnimSegment(a, "falldie", 0.25f, -1), 0); break;
    default: break;
    }
}

void SpiderBossMinion::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateFalling:
        Snd::playOnce("impact_rubbery", 10);
        anim.requestState(kAnimFall, 0);
        setVelocityX(0.0f);
        break;
    case kStateLying:
        anim.requestState(kAnimIdle, 0);
        stateTimer = uint16_t(Zentrel::randomIntRange(30, 60));
        setVelocityX(0.0f);
        break;
    case kStateHatching:
        anim.requestState(kAnimHatch, 0);
        Snd::playOnce("gesture_gulp", 10);
        break;
    case kStateWalk:
        anim.requestState(kAnimWalk, 0);
        setVelocityX(getFacing() < 0.0f ? -scaleSpeed(kSpiderBossMinionWalkSpeed) : scaleSpeed(kSpiderBossMinionWalkSpeed));
        break;
    case kStateTurn:
        setVelocityX(0.0f);
        break;
    case kStateKilled:
    {
        const int32_t shown = anim.getState();
        // An egg that is falling or idle plays falldie; a hatched minion plays die.
        anim.requestState(shown == kAnimFall || shown == kAnimIdle ? kAnimFallDie : kAnimDie, 0);
        const Position at = getPosition();
        setPosition({at.x, at.y + kDeathLift});
        setVelocityX(deathDirection * kDeathSpeedX);
        if (!inWater)
            setVelocityY(kDeathSpeedY);
        setGravity(getWorld()->getGravity());
        setFriction(0.0f);
        setSpin(deathDirection * kDeathSpin);
        // With all masks cleared, the corpse neither hits nor can be hit while it flies off.
        collisionCategory = 0;
        touchMask = 0;
        attack.targetMask = 0;
        hurtCategory = 0;
        break;
    }
    default:
        break;
    }
}

void SpiderBossMinion::tick()
{
    if (!canBeActive())
        return;
    switch (getState())
    {
    case kStateFalling:
        if (isOnGround())
        {
            Snd::playOnce("water_drip_3", 10);
            setState(kStateLying, false);
        }
        break;
    case kStateLying:
        if (stateTimer != 0)
            --stateTimer;
        if (stateTimer == 0)
            setState(kStateHatching, false);
        break;
    case kStateHatching:
        if (getAnimSequencer().hasFinished(kAnimHatch))
            setState(kStateWalk, false);
        break;
    case kStateWalk:
        walk();
        break;
    case kStateTurn:
        setFacing(-getFacing());
        setState(kStateWalk, false);
        break;
    case kStateKilled:
        if (!isOnScreen())
            removeSelf();
        break;
    default:
        break;
    }
    // Checked after the state step, so a minion whose spider has died is killed on this tick and
    // then removed once off-screen.
    if (ownerDead() && getState() != kStateKilled)
        setState(kStateKilled, false);
}

void SpiderBossMinion::walk()
{
    // A fleeing minion ignores walls and ledges and keeps going.
    if ((isWallAhead(0.5f) || isLedgeAhead()) && !fleeing)
    {
        setState(kStateTurn, false);
        return;
    }
    setVelocityX(getFacing() < 0.0f ? -scaleSpeed(kSpiderBossMinionWalkSpeed) : scaleSpeed(kSpiderBossMinionWalkSpeed));
    if (fleeing)
    {
        // Fleeing drops gravity, camera confinement and tile movement so the minion can walk
        // straight off-screen, where it removes itself.
        setGravity(0.0f);
        confinedToCamera = 0;
        touchMask = uint16_t(touchMask & ~kTouchTileMove);
        if (!isOnScreen())
            removeSelf();
        return;
    }
    const SpiderBoss* spider = liveOwner();
    if (spider && spider->isInFireAttacks())
        fleeing = true;
}
