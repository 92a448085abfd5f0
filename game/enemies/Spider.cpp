/*
 * Runs a hanging spider through a cycle of states. It hangs until it is on screen and hangTicks
 * have passed, stretches down and waits. Then it shoots at the heroine, or pulls straight back up
 * if she is far above, and after firing it holds before retracting to hang again. InitState picks
 * each state's clip, tick times the changes from the clip's tick count, and frame events set in
 * animStateFactory trigger the shot and the movement sounds. Killing it stores the knockback as a
 * spin rate, which the dying state uses to fling and rotate the body until it leaves the screen.
 */
#include "game/enemies/Spider.h"

#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kSpiderClipSpeed = 0.25f;
constexpr int32_t kSkidTick = 8;
constexpr int32_t kWhooshTick = 28;
constexpr int32_t kShotPriority = 15;
} // namespace

// The no-gravity flag keeps shots on the straight line that fire aims them along.
const ProjectileParams Spider::kBullet{
    "Spider_Bullet.anim",
    0.125f,
    0.09375f,
    {0.0f, 0.0f},
    kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity,
    180,
    0x8,
    0x3,
    HitInfo{120, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};

Spider::Spider(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_spiderTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Spider::tick>(this))
{
    setUpClass(kEntityType, "Spider.anim", AnimSequencer::StateFactory::bind<&Spider::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Spider::onAnimEvent>(this), kStateHang);
    hurtStateEnabled = 0;
    setCollisionCategory(0x0004);
    setCollisionMask(0x0103);
    freezeOnDie() = 1;
    setMass(Global::getConfigFloat("spider_mass", 4.0f));
    setFriction(Global::getConfigFloat("spider_friction", 0.5f));
    loadHp("spider_hp");
    setLootTableFromConfig("spider_lootTable");
    // Zero gravity keeps it hanging until the dying state gives it the world's gravity.
    setGravity(0.0f);
    confinedToCamera = 0;
    // The base damage numbers are off; takeDamage sends its own from the top centre of the hurt
    // box.
    showDamageNumbers = 0;
    if (record)
        record->respawns = 0;
}

Spider::~Spider() = default;

void Spider::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Spider(spawn.plane, spawn.position, &spawn.record);
    });
}

Enemy::Position Spider::muzzle()
{
    Position c;
    // The muzzle is the centre of kBoxOther, used both to aim shots and for the far-above test.
    getBoxCentre(c, kBoxOther);
    return c;
}

void Spider::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHang:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateDrop:
        anim.requestState(kAnimStretch, 0);
        break;
    case kStateDown:
    case kStateHold:
        anim.requestState(kAnimStretchedIdle, 0);
        break;
    case kStateFire:
        anim.requestState(kAnimStretchedAttack, 0);
        break;
    case kStateRetract:
        anim.requestState(kAnimRetract, 0);
        break;
    case kStateDying:
    {
        touchMask = 0;
        // Drift is the stored spin rate times kDeathDrift, so a harder knockback flings the body
        // further sideways.
        setVelocityXY(spinRate * kDeathDrift, kDeathRise);
        setGravity(getWorld()->getGravity());
        setFriction(0.0f);
        anim.requestState(kAnimDie, 0);
        Rect body;
        getCollisionBox(body, kBoxHurt);
        // The body is recentred on the hurt box only when that box has area, so an empty box
        // leaves the position as it is.
        if (body.hasArea())
            setPosition({(body.left + body.right) / 2.0f, (body.top + body.bottom) / 2.0f});
        break;
    }
    default:
        break;
    }
}

void Spider::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    const uint32_t t = anim.getStateTicks();
    switch (getState())
    {
    case kStateHang:
        if (isOnScreen() && t >= hangTicks)
            setState(kStateDrop, false);
        break;
    case kStateDrop:
        if (anim.isFinished())
            setState(kStateDown, false);
        break;
    case kStateDown:
        if (t >= kDownTicks)
        {
            const Drawable* heroine = getHeroine();
            // With no heroine, farAbove is false and the spider fires; fire then returns without a
            // shot.
            const bool farAbove = heroine && muzzle().y + kFireHeight <= heroine->getPosition().y;
            setState(farAbove ? kStateRetract : kStateFire, false);
        }
        break;
    case kStateFire:
        if (t >= kFireTicks)
            setState(kStateHold, false);
        break;
    case kStateHold:
        if (t >= holdTicks)
            setState(kStateRetract, false);
        break;
    case kStateRetract:
        if (anim.isFinished())
            setState(kStateHang, false);
        break;
    case kStateDying:
        // Rotation builds up by spinRate × kSpinFactor on each tick, so the body spins in the
        // knockback's direction.
        spinAngle += spinRate * kSpinFactor;
        setRotation(spinAngle);
        // Far from its post it would go as a far object; near it, once out of view.
        if (!isOnScreen())
            removeSelf();
        break;
    default:
        break;
    }
}

void Spider::fire()
{
    const Drawable* heroine = getHeroine();
    if (!heroine)
        return;
    const Position c = muzzle();
    const float dx = heroine->getPosition().x - c.x;
    const float dy = heroine->getPosition().y - c.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Right on its body she is shot straight down.
    const float ux = length > 0.0f ? dx / length : 0.0f;
    // For example, dx 3 and dy -4 give length 5 and the direction (0.6, -0.8).
    const float uy = length > 0.0f ? dy / length : -1.0f;
    new Projectile(getPlane(), c.x, c.y, ux, uy, kBullet, false, "", nullptr);
    // No sound plays when there is no heroine, because the early return comes first.
    playSoundHere("enemy_attack_popgun", kShotPriority);
}

void Spider::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    switch (id)
    {
    case kEventShot:
        fire();
        break;
    case kEventSkid:
        playSoundHere("enemy_move_skid");
        break;
    case kEventWhoosh:
        playSoundHere("whoosh_very_short");
        break;
    default:
        break;
    }
}

void Spider::takeDamage(HitInfo& hit)
{
    Collidable::takeDamage(hit);
    Rect body;
    getCollisionBox(body, kBoxHurt);
    // The number is shown negative and is flagged when the hit carries kFlagBoosted.
    if (body.hasArea() && getWorld()->damageNumberSink)
        getWorld()->damageNumberSink((body.left + body.right) / 2.0f, body.top, -hit.damage,
                                     (hit.flags & HitInfo::kFlagBoosted) != 0);
}

void Spider::onKilled(HitInfo hit)
{
    moveToBodyCentre();
    // spinRate is stored before the base handler runs; kStateDying's entry and its tick both read
    // it.
    spinRate = hit.knockback.x;
    Enemy::onKilled(hit);
}

void Spider::playHitSound(bool killed)
{
    playSoundHere(killed ? "enemy_lobs_out_1" : "enemy_vo_med_hurt_2");
}

void Spider::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kSpiderClipSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(a, "Die", kSpiderClipSpeed, 1), 0);
        break;
    case kAnimStretch:
        sequencer->addSegment(AnimSegment(a, "Stretch", kSpiderClipSpeed, 1), 0);
        sequencer->addFrameEvent(kSkidTick, kEventSkid, 0);
        break;
    case kAnimStretchedAttack:
        sequencer->addSegment(AnimSegment(a, "Stretched_Attack", kSpiderClipSpeed, 1), 0);
        sequencer->addFrameEvent(0, kEventShot, 0);
        break;
    case kAnimStretchedIdle:
        sequencer->addSegment(AnimSegment(a, "Stretched_Idle", kSpiderClipSpeed, -1), 0);
        break;
    case kAnimRetract:
        sequencer->addSegment(AnimSegment(a, "Retract", kSpiderClipSpeed, 1), 0);
        sequencer->addFrameEvent(kWhooshTick, kEventWhoosh, 0);
        break;
    default:
        // An unknown clip value is fatal here rather than being passed to a base factory.
        animStateFactoryFatal("Spider", static_cast<uint32_t>(state));
    }
}
