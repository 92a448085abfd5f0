/*
 * A rifleman's behaviour, plus the death that other soldiers share through two static helpers. In
 * idle, `stateTimer` counts down only while the soldier is on screen; at zero it turns to the
 * heroine and shoots, then reloads and returns to idle. During the shot, tick watches the
 * animation frame so that each play of the clip fires one bullet. On death, onKilled stores the
 * knockback x, the killed state's InitState launches the body through enterSoldierDeath, and tick
 * calls soldierDeathBurst every tick until the body goes.
 */
#include "game/enemies/BlackSoldier.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/enemies/SoldierDeath.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <numbers>

namespace
{
constexpr float kIdleAnimSpeed = 0.25f;
constexpr float kShootAnimSpeed = 1.0f / 6.0f;
constexpr float kReloadAnimSpeed = 1.0f / 3.0f;
constexpr float kExplosionLift = 0.75f;
} // namespace

const ProjectileParams BlackSoldier::kBullet{
    "Soldier_Bullet.anim",
    0.125f,
    0.21875f,
    {0.0f, 0.0f},
    kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity,
    180,
    0x8,
    0x3,
    HitInfo{120, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};

BlackSoldier::BlackSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_blackSoldierTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&BlackSoldier::tick>(this))
{
    setUpClass(kEntityType, "Soldier_Black.anim",
               AnimSequencer::StateFactory::bind<&BlackSoldier::animStateFactory>(this), {}, kStateIdle);
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    // Mass and friction come from config, with these defaults when the keys are absent.
    setMass(Global::getConfigFloat("soldier_mass", 4.0f));
    setFriction(Global::getConfigFloat("soldier_friction", 0.5f));
    loadHp("soldierBlack_hp");
    setLootTableFromConfig("soldierBlack_lootTable");
    if (record)
        record->respawns = 0;
    // Placed `kDropHeight` above its spawn point, so it falls onto it.
    setPosition({position.x, position.y + kDropHeight});
    shotFired = false;
}

BlackSoldier::~BlackSoldier() = default;

void BlackSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new BlackSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void BlackSoldier::onKilled(HitInfo hit)
{
    // Stored before the base handling, so the death launch uses this hit's knockback x.
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void BlackSoldier::enterSoldierDeath(Enemy& soldier, float knockbackX)
{
    // A mask of zero means it touches nothing and falls through the map.
    soldier.setCollisionMask(0);
    soldier.setVelocityY(kDeathRise);
    // The side speed is the knockback x times 0.078125; a knockback of 2 gives 0.15625.
    soldier.setVelocityX(knockbackX * kDeathSide);
    soldier.setFriction(0.0f);
    soldier.getAnimSequencer().requestState(kAnimDie, 0);
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAt(&voice, soldier.getPosition().x, soldier.getPosition().y, "soldier_yell_explode", 10, 1, 1.0f,
                     -1.0f);
}

void BlackSoldier::soldierDeathBurst(Enemy& soldier)
{
    // No poof: the body goes with the last pop.
    static constexpr soldier_death::BurstShape kShape{.popsAfter = kBurstStartTicks,
                                                      .popEvery = kBurstEveryFrames,
                                                      .popLift = kExplosionLift,
                                                      .endAfter = kBurstEndTicks,
                                                      .poof = false,
                                                      .endLift = kExplosionLift};
    // Pops start at tick 25 and repeat every 5 frames, each lifted 0.75; the end comes at tick 30,
    // with no poof.
    soldier_death::burst(soldier, kAnimDie, kShape);
}

void BlackSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        setVelocityX(0.0f);
        stateTimer = kWaitTicks;
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateHurt:
        setVelocityX(0.0f);
        break;
    case kStateKilled:
        enterSoldierDeath(*this, lastKnockbackX);
        break;
    case kStateShoot:
        // Cleared on entry, so the first pass over the firing frame always fires.
        shotFired = false;
        anim.requestState(kAnimShoot, 0);
        break;
    case kStateReload:
        anim.requestState(kAnimReload, 0);
        break;
    default:
        break;
    }
    // The base InitState runs after every case, including unlisted states.
    Collidable::InitState();
}

void BlackSoldier::tick()
{
    if (!canBeActive())
        return;
    // Only on-screen ticks count, so a soldier off screen keeps waiting.
    if (stateTimer > 0 && isOnScreen())
        --stateTimer;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
        {
            faceTowardPlayer();
            setState(kStateShoot, false);
        }
        break;
    case kStateHurt:
        // The hurt state lasts one tick; going back to idle restarts the 40-tick wait and drops
        // the rest of the burst.
        setState(kStateIdle, false);
        break;
    case kStateShoot:
        // Shoot plays `kBurstLength` (3) times. `shotFired` is cleared whenever the frame leaves
        // `kFiringFrame`, so each pass fires exactly one bullet, giving three in all.
        if (anim.getFrameInSegment() == kFiringFrame)
        {
            if (!shotFired)
            {
                fireBullet();
                shotFired = true;
            }
        }
        else
            shotFired = false;
        if (anim.isFinished())
            setState(kStateReload, false);
        break;
    case kStateReload:
        if (anim.isFinished())
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        soldierDeathBurst(*this);
        break;
    default:
        break;
    }
}

void BlackSoldier::fireBullet()
{
    // An angle of 0 fires toward +x when facing right; π fires toward −x.
    const float angle = getFacing() > 0.0f ? 0.0f : std::numbers::pi_v<float>;
    Position from;
    getBoxCentre(from, kBoxOther);
    new Projectile(getPlane(), from.x, from.y, angle, kBullet, false, "", nullptr);
    Snd::VoiceHandle voice = 0;
    // The pitch varies by up to 25% either way, so repeated shots sound different.
    Snd::playSoundAtObjectWithPitch(&voice, *this, "explode_small_flange",
                                    1.0f + Zentrel::randomFloatRange(-0.25f, 0.25f), 15, 1, 1.0f);
}

void BlackSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kIdleAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kIdleAnimSpeed, -1), 0);
        break;
    case kAnimShoot:
        sequencer->addSegment(AnimSegment(getAnim(), "Shoot", kShootAnimSpeed, kBurstLength), 0);
        break;
    case kAnimReload:
        sequencer->addSegment(AnimSegment(getAnim(), "Reload", kReloadAnimSpeed, 1), 0);
        break;
    default:
        // An unknown animation state is a fatal error.
        Zentrel::fatalf("BlackSoldier::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    }
}
