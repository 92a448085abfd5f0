/*
 * Runs a flying attack from launch to removal. Both constructors store the parameters through
 * setParams and set the start velocity through launch. The process node then calls projectileTick
 * each tick, which runs InitState once per newly entered anim state and steps Create, Idle and
 * Impact. endFlight and onAttackLanded either move to the Impact clip or finish the shot; impact
 * sources are killed one tick later through pendingRemoval.
 */
#include "game/effects/Projectile.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/OneShotSound.h"
#include "game/effects/SlimeParticles.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/EntityTypes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint32_t kHitSparkCategory = 0x100;
constexpr int32_t kDepthBase = 6001;
constexpr int32_t kImpactPriority = 15;

} // namespace

Projectile::Projectile(Plane* plane, float x, float y, float dx, float dy, ProjectileParams newParams,
                       bool debrisOnEnd, const char* debrisAnim, const char* sound)
    : DungeonCollidable(plane, {x, y}, nullptr),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Projectile::projectileTick>(this)),
      spawnsDebrisOnEnd(debrisOnEnd), debrisAnimFile(debrisAnim ? debrisAnim : ""), impactSound(sound)
{
    setParams(newParams);
    // A zero direction has no heading: the shot starts at rest rather than with NaNs.
    const float length = std::sqrt(dx * dx + dy * dy);
    Position v{};
    if (length > 0.0f)
        v = {dx / length * params.speed, dy / length * params.speed};
    launch(v);
}

Projectile::Projectile(Plane* plane, float x, float y, float angle, ProjectileParams newParams, bool debrisOnEnd,
                       const char* debrisAnim, const char* sound)
    : DungeonCollidable(plane, {x, y}, nullptr),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Projectile::projectileTick>(this)),
      spawnsDebrisOnEnd(debrisOnEnd), debrisAnimFile(debrisAnim ? debrisAnim : ""), impactSound(sound)
{
    setParams(newParams);
    // Depth 6001 to 6010 by id, so shots with consecutive ids draw at different depths; id 23
    // gives 6004.
    setDepth(float(kDepthBase + getId() % 10));
    // Angle 0 flies along +x, angle π/2 along +y.
    launch({std::cos(angle) * params.speed, std::sin(angle) * params.speed});
}

void Projectile::launch(Position v)
{
    passCode26 = 1;
    launchVelocity = v;
    startPosition = getPosition();
    if (!(params.flags & kProjectileFlag_NoInitialTurn))
        faceDirection(v.x, v.y);
    // Deferred shots store the velocity now and only receive it, with their acceleration, when
    // InitState enters Idle; if they touch a wall then, they are put back at startPosition
    // instead.
    if (!(params.flags & kProjectileFlag_DeferredLaunch))
        setVelocity(v);
    keepsMovingOnImpact = false;
    pendingRemoval = false;
    isStopped = false;
    showDamageNumbers = 0;
}

Projectile::~Projectile()
{
    World& world = *getWorld();
    // At room teardown the heroine may already be gone.
    if (isHeroineShot)
        if (Tavessa* heroine = world.getPlayer(); heroine && world.isObjectAlive(heroine) && heroine->pistolShot == this)
            heroine->pistolShot = nullptr;
    // Only a link still alive in the world is told to drop this shot.
    if (link)
        if (Drawable* linked = world.isObjectAliveAs<Drawable>(link))
            linked->clearLink(this);
}

void Projectile::setParams(ProjectileParams newParams)
{
    params = newParams;
    setAttack(params.attack, true);
    addToHitList();
    lastAnimState = -1;
    touchEnabled = 1;

    const int32_t attacker = params.attack.attackerType;
    const bool ownType = attacker == kEntityType_Bullet || attacker == kEntityType_StoneHeadFlame ||
                         attacker == kEntityType_CannonBall;
    // Bullets, stone-head flames and cannon balls keep their attacker type; any other attacker
    // makes the body a plain projectile.
    setEntityType(int16_t(ownType ? attacker : kEntityType_Projectile));

    loadAnim(params.animFile, {}, AnimSequencer::StateFactory::bind<&Projectile::animStateFactory>(this), {});

    hurtCategory |= params.category;
    // Only the low 16 bits reach the collision category and touch mask: a category of 0x10140
    // gives collision 0x0140 and turns the hit spark on.
    collisionCategory = uint16_t(params.category & 0xFFFF);
    showsHitSpark = (params.category & kHitSparkCategory) != 0;
    touchMask = uint16_t(params.mask & 0xFFFF);

    if (!(params.flags & kProjectileFlag_DeferredLaunch))
        setAcceleration(params.acceleration);
    if (params.flags & kProjectileFlag_NoGravity)
        setGravity(0.0f);

    getAnimSequencer().requestState(hasClip("Create") ? kAnimCreate : kAnimIdle, 0);
    flightTicks = 0;
    mass = 0.0f;
    friction = 1.0f;
    isStopped = false;
    hp = 1;
}

void Projectile::setDamage(int32_t damage)
{
    // -1 leaves both copies untouched; any other value goes into the stored parameters and the
    // live attack so they agree.
    if (damage == -1)
        return;
    params.attack.damage = damage;
    attack.damage = damage;
}

void Projectile::faceDirection(float x, float y)
{
    // The arguments go to atan2 as (x, y): direction (1, 0) gives rotation 0 and (0, 1) gives
    // −π/2.
    setRotation(std::atan2(x, y) - 1.5707964f);
}

void Projectile::setLink(Object* object)
{
    link = object;
}

Object* Projectile::clearLinkFrom(Object* object)
{
    Object* previous = link;
    if (link == object)
        link = nullptr;
    return previous;
}

bool Projectile::hasClip(const char* clip) const
{
    return getAnim() && getAnim()->findClip(clip) >= 0;
}

bool Projectile::isImpactSource() const
{
    return isHeroineShot || (touchMask & ImpactSourceShare::kTouchBit);
}

void Projectile::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimCreate:
        sequencer->addSegment(AnimSegment(getAnim(), "Create", params.clipSpeed, 1), 0);
        break;
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", params.clipSpeed, -1), 0);
        break;
    case kAnimImpact:
        sequencer->addSegment(AnimSegment(getAnim(), "Impact", params.clipSpeed, 1), 0);
        break;
    default:
        break;
    }
}

void Projectile::projectileTick()
{
    // Impact sources get one more tick after their end effect; they are killed here before
    // anything else runs.
    if (pendingRemoval)
    {
        kill();
        return;
    }
    AnimSequencer& sequencer = getAnimSequencer();
    // lastAnimState starts at -1, so the first tick always runs InitState for the state chosen in
    // setParams.
    if (sequencer.getState() != lastAnimState)
        InitState();
    lastAnimState = sequencer.getState();

    if (params.flags & kProjectileFlag_TurnEveryTick)
        faceDirection(velocity.x, velocity.y);

    if (isImpactSource())
        impactShare.tick(true);

    switch (sequencer.getState())
    {
    case kAnimCreate:
        // The Create clip plays once, then the shot switches to Idle.
        if (sequencer.isFinishedAndSettled())
            sequencer.requestState(kAnimIdle, 0);
        break;
    case kAnimIdle:
    {
        // Counted before the test, so a lifetime of 60 ends the flight on the 60th Idle tick.
        ++flightTicks;
        const bool ends = (movedLastTick && !(params.flags & kProjectileFlag_Pierce)) || groundTile != 0 ||
                          ceilingTile != 0 || wallTile != 0 || flightTicks >= params.lifetime || isStopped;
        if (ends)
            endFlight();
        break;
    }
    case kAnimImpact:
        if (sequencer.isFinishedAndSettled())
        {
            spawnEndEffect();
            kill();
        }
        break;
    default:
        break;
    }
}

void Projectile::endFlight()
{
    if (hasClip("Impact"))
    {
        // The first call halts a heroine shot and returns; the next Idle tick finds isStopped and
        // comes back here to request Impact.
        if (isHeroineShot && !isStopped)
        {
            // Halted for one tick before the impact clip.
            setVelocity({});
            setAcceleration({});
            isStopped = true;
            return;
        }
        getAnimSequencer().requestState(kAnimImpact, 0);
        return;
    }
    // Without an Impact clip the sound plays here at fixed pitch; with the clip, InitState plays
    // it at a pitch between 0.75 and 1.25.
    if (impactSound)
        Snd::playSoundAtObject(&oneShotVoice, *this, impactSound, kImpactPriority, 1, 1.0f, -1.0f);
    spawnEndEffect();
    if (isImpactSource())
        pendingRemoval = true;
    else
        kill();
}

void Projectile::spawnEndEffect()
{
    const Position p = getPosition();
    const bool facesBack = getFacing() < 0.0f;
    // Slime bursts take the place of debris: 20 particles 0.7 ahead of the facing, thrown back at
    // twice the velocity.
    if (params.flags & kProjectileFlag_SlimeBurst)
    {
        new SlimeParticles(getPlane(), p.x + (facesBack ? -0.7f : 0.7f), p.y, 1.0f, -2.0f * velocity.x,
                           -2.0f * velocity.y, 20, 0, int32_t(getDepth()));
        return;
    }
    // Debris needs both the flag and a name; a null name was stored as empty in the constructor.
    if (!spawnsDebrisOnEnd || debrisAnimFile[0] == '\0')
        return;
    Bone* piece = new Bone(getPlane(), debrisAnimFile, {p.x + (facesBack ? -1.0f : 1.0f), p.y}, {0.0f, 0.0f}, 0,
                           nullptr);
    // The piece drifts 0.1 against the facing and is tipped by −0.65 radians.
    piece->addVelocityX(facesBack ? 0.1f : -0.1f);
    piece->setRotation(piece->getRotation() - 0.65f);
    piece->setFacing(getFacing());
}

void Projectile::playImpactSound()
{
    if (impactSound)
        Snd::playSoundAtObjectWithPitch(&oneShotVoice, *this, impactSound, 1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f),
                                        kImpactPriority, 1, 1.0f);
}

void Projectile::InitState()
{
    switch (getAnimSequencer().getState())
    {
    case kAnimIdle:
        if (!(params.flags & kProjectileFlag_DeferredLaunch))
            break;
        if (wallTile != 0)
        {
            // Launched into a wall: back to the muzzle, harmless, and the flight ends now.
            setPosition(startPosition);
            collisionCategory = 0;
            touchMask = 0;
        }
        else
        {
            setVelocity(launchVelocity);
            setAcceleration(params.acceleration);
        }
        break;
    case kAnimImpact:
        // Unless setKeepsMovingOnImpact was set, entering Impact stops motion, gravity and
        // turning; the collision category and touch mask are cleared either way.
        playImpactSound();
        if (!keepsMovingOnImpact)
        {
            setVelocity({});
            setAcceleration({});
            setGravity(0.0f);
            params.flags &= ~uint32_t(kProjectileFlag_TurnEveryTick);
        }
        collisionCategory = 0;
        touchMask = 0;
        break;
    default:
        break;
    }
}

void Projectile::onAttackLanded(HitInfo hit, int32_t result, Collidable* victim)
{
    (void)hit;
    // Refused hits, below kHitAccepted, change nothing.
    if (result < kHitAccepted)
        return;
    // A piercing shot flies on; any other enters Impact or, without that clip, is killed at once,
    // with two 10-particle slime bursts thrown backward and forward when flagged.
    if (!(params.flags & kProjectileFlag_Pierce))
    {
        if (hasClip("Impact"))
            getAnimSequencer().requestState(kAnimImpact, 0);
        else
        {
            if (params.flags & kProjectileFlag_SlimeBurst)
            {
                const Position p = getPosition();
                const int32_t depth = int32_t(getDepth());
                new SlimeParticles(getPlane(), p.x, p.y, 1.0f, -2.0f * velocity.x, -2.0f * velocity.y, 10, 0, depth);
                new SlimeParticles(getPlane(), p.x, p.y, 1.0f, 2.0f * velocity.x, 2.0f * velocity.y, 10, 0, depth);
            }
            kill();
        }
    }
    // SingleHit makes even a piercing shot harmless after its first accepted hit, while it keeps
    // flying.
    if (params.flags & kProjectileFlag_SingleHit)
    {
        attack.targetMask = 0;
        collisionCategory = 0;
        touchMask = 0;
    }
    // The spark is drawn untinted at the victim's contact point unless the victim sets
    // noImpactEffect.
    if (showsHitSpark && victim && !victim->noImpactEffect)
    {
        Position at;
        victim->getContactPoint(at, this);
        EffectPlayer* spark = new EffectPlayer(getPlane(), at.x, at.y, "Impact.anim", 1, getFacing(), true, 0.25f,
                                               false);
        spark->setNoWorldTint(1);
    }
}
