/*
 * Runs a tutorial marker with two states. Armed idles until the heroine's x is within half a tile.
 * Locked moves it to the front plane, plays the lock clip for seven loops and fires one kRocket
 * projectile straight up from the launch point. When the lock clip ends it hides and drops its
 * collision, and it rearms only while she is in a pit fall or hazard respawn with the fade at or
 * below 0.1. tick runs every frame from its process node and keeps the impact timer going in every
 * state.
 */
#include "game/enemies/Rocket.h"

#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/effects/Projectile.h"
#include "game/player/Tavessa.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kRocketAnimSpeed = 0.25f;
} // namespace

const ProjectileParams Rocket::kRocket{
    "Soldier_Rocket.anim",
    0.25f,
    0.4375f,
    {0.0f, 0.0f},
    kProjectileFlag_NoInitialTurn | kProjectileFlag_NoGravity,
    180,
    0x8,
    0x41,
    HitInfo{120, 1, 3, 0x14, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};

Rocket::Rocket(Plane* plane, Position position, AutoStart* record)
    : Collidable(plane, position, record),
      m_rocketTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Rocket::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim("TutorialRocket.anim", {}, AnimSequencer::StateFactory::bind<&Rocket::animStateFactory>(this), {});
    setState(kStateArmed, true);
    setCollisionCategory(0);
    setCollisionMask(kArmedMask);
    if (record)
        record->respawns = 0;
    setDepth(kDepth);
    showDamageNumbers = 0;
}

Rocket::~Rocket() = default;

void Rocket::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Rocket(spawn.plane, spawn.position, &spawn.record);
    });
}

Collidable::Position Rocket::getLaunchPoint()
{
    Position centre;
    getBoxCentre(centre, kBoxBody);
    // Subtracting from y moves the point down: a body centre at y 40 launches from y 25.
    return {centre.x, centre.y - kLaunchDrop};
}

void Rocket::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateArmed:
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateLocked:
        moveToPlane(getWorld()->getPlane(kFrontPlane));
        setDepth(kDepth);
        anim.requestState(kAnimLocked, 0);
        break;
    default:
        break;
    }
}

void Rocket::launch()
{
    const Position from = getLaunchPoint();
    auto* rocket =
        new Projectile(getPlane(), from.x, from.y, std::numbers::pi_v<float> / 2.0f, kRocket, false, "", nullptr);
    rocket->waterOn = 0;
}

void Rocket::tick()
{
    Global::updateImpactTimer(true);
    const Tavessa* heroine = getWorld()->getPlayer();
    switch (getState())
    {
    case kStateArmed:
        // The state change and the launch happen on the same tick, and leaving the armed state
        // stops further checks, so each lock-on fires exactly one projectile.
        if (heroine && std::fabs(heroine->getPosition().x - getPosition().x) < kArmReach)
        {
            setState(kStateLocked, false);
            launch();
        }
        break;
    case kStateLocked:
    {
        // Until the seven loops finish, the locked state does nothing else.
        if (!getAnimSequencer().isFinished())
            break;
        setAlpha(0.0f);
        setCollisionCategory(0);
        setCollisionMask(0);
        // -1 stands for no heroine and matches neither respawn state.
        const int32_t herState = heroine ? heroine->getState() : -1;
        if ((herState == kTavessaState_HazardRespawn || herState == kTavessaState_PitFall) &&
            Transition::getLevel() <= kCoveredFade)
        {
            setState(kStateArmed, false);
            setCollisionCategory(0);
            setCollisionMask(kArmedMask);
            // Shown again, ready for the next lock-on.
            setAlpha(1.0f);
        }
        break;
    }
    default:
        break;
    }
}

void Rocket::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kRocketAnimSpeed, -1), 0);
        break;
    case kAnimLocked:
        sequencer->addSegment(AnimSegment(getAnim(), "Locked", kRocketAnimSpeed, kLockedLoops), 0);
        break;
    default:
        // Any other anim state stops the game, so only idle and locked may be requested.
        animStateFactoryFatal("Rocket", static_cast<uint32_t>(state));
    }
}
