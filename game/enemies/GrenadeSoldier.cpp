/*
 * Drives a stationary soldier that throws grenades in volleys. Placement parameters set the long
 * wait, the short wait and the volley size, with orDefault turning a zero into the default.
 * InitState chooses the wait and counts down throwsLeft on each throw, tick moves from idle to
 * throw when stateTimer is 0 and back when the Lob clip ends, and the Lob clip's frame event
 * reaches throwGrenade through onAnimEvent. A death is handed to BlackSoldier's helpers, first
 * with the stored knockback and then once per tick.
 */
#include "game/enemies/GrenadeSoldier.h"

#include "engine/Core/Exception.h"
#include "game/app/Global.h"
#include "game/effects/Projectile.h"
#include "game/enemies/BlackSoldier.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kGrenadeSoldierAnimSpeed = 0.25f;
// Up and toward the facing side, 22.5 degrees from the vertical.
constexpr float kThrowAngleRight = 3.0f * std::numbers::pi_v<float> / 8.0f;
constexpr float kThrowAngleLeft = 5.0f * std::numbers::pi_v<float> / 8.0f;

uint8_t orDefault(uint8_t value, uint8_t fallback)
{
    // A zero from the placement stands for unset, so it can never pick a zero wait or an empty
    // volley.
    return value != 0 ? value : fallback;
}
} // namespace

const ProjectileParams GrenadeSoldier::kGrenade{
    "Soldier_Grenade.anim",
    0.25f,
    0.375f,
    {0.0f, -0.005625f},
    kProjectileFlag_NoInitialTurn,
    180,
    0x8,
    0x3,
    HitInfo{120, 1, 2, 1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1},
};

GrenadeSoldier::GrenadeSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_grenadeSoldierTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&GrenadeSoldier::tick>(this))
{
    setUpClass(kEntityType, "Soldier_Blue.anim",
               AnimSequencer::StateFactory::bind<&GrenadeSoldier::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&GrenadeSoldier::onAnimEvent>(this), kStateIdle);
    hurtStateEnabled = 0;
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    setMass(Global::getConfigFloat("soldier_mass", 4.0f));
    setFriction(Global::getConfigFloat("soldier_friction", 0.5f));
    loadHp("soldier_hp");
    setLootTableFromConfig("soldierGrenade_lootTable");
    // It crouches on the nearest whole tile row.
    setPosition({position.x, std::trunc(position.y + 0.5f) + 0.0625f});
    if (record)
    {
        // The soldier does not respawn.
        record->respawns = 0;
        longWait = orDefault(record->p0, kDefaultLongWait);
        shortWait = orDefault(record->p1, kDefaultShortWait);
        volleySize = orDefault(record->p2, kDefaultVolleySize);
    }
    // Starting full means the first idle entry takes the short wait.
    throwsLeft = volleySize;
}

GrenadeSoldier::~GrenadeSoldier() = default;

void GrenadeSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new GrenadeSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

void GrenadeSoldier::onHurt(HitInfo hit)
{
    Enemy::onHurt(hit);
}

void GrenadeSoldier::onKilled(HitInfo hit)
{
    // Stored before the base call, so it is already set if that call enters the killed state,
    // where InitState passes it to enterSoldierDeath.
    lastKnockbackX = hit.knockback.x;
    Enemy::onKilled(hit);
}

void GrenadeSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        // With a volley of 3: idle waits short, throws (2 left), waits short, throws (1), waits
        // short, throws (0), then the next idle waits long and refills to 3.
        if (throwsLeft == 0)
        {
            stateTimer = longWait;
            throwsLeft = volleySize;
        }
        else
            stateTimer = shortWait;
        anim.requestState(kAnimCrouch, 0);
        break;
    case kStateKilled:
        BlackSoldier::enterSoldierDeath(*this, lastKnockbackX);
        break;
    case kStateThrow:
        // The volley count drops on entering the throw, before the grenade leaves.
        --throwsLeft;
        anim.requestState(kAnimLob, 0);
        break;
    default:
        break;
    }
}

void GrenadeSoldier::tick()
{
    if (!startActiveTick(true))
        return;
    switch (getState())
    {
    case kStateIdle:
        if (stateTimer == 0)
        {
            // It turns toward the heroine only at the moment a throw starts.
            faceTowardPlayer();
            setState(kStateThrow, false);
        }
        break;
    case kStateThrow:
        if (getAnimSequencer().isFinished())
            setState(kStateIdle, false);
        break;
    case kStateKilled:
        // Runs on every tick spent in the killed state.
        BlackSoldier::soldierDeathBurst(*this);
        break;
    default:
        break;
    }
}

void GrenadeSoldier::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventThrow)
        throwGrenade();
}

void GrenadeSoldier::throwGrenade()
{
    const float angle = getFacing() > 0.0f ? kThrowAngleRight : kThrowAngleLeft;
    Position from;
    getBoxCentre(from, kBoxOther);
    // The grenade leaves from the centre of kBoxOther.
    new Projectile(getPlane(), from.x, from.y, angle, kGrenade, false, "", "explode_jet");
    playSoundHere("enemy_attack_grenade_throw", 15);
}

void GrenadeSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimCrouch:
        sequencer->addSegment(AnimSegment(getAnim(), "Crouch", kGrenadeSoldierAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kGrenadeSoldierAnimSpeed, -1), 0);
        break;
    case kAnimLob:
        sequencer->addSegment(AnimSegment(getAnim(), "Lob", kGrenadeSoldierAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(kThrowFrame, kGrenadeSoldierAnimSpeed), kEventThrow, 0);
        break;
    default:
        // Any other anim state is a fatal error.
        Zentrel::fatalf("GrenadeSoldier::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    }
}
