/*
 * Ceiling soldier driven by a per-tick process node that runs tick, while InitState sets velocity,
 * gravity and animation each time a state is entered. The soldier starts in Idle, counts down
 * wait, then walks, and attacks when the heroine's horizontal distance drops below a range. The
 * range is wider from Idle than from Walk, and attacks from Walk are spaced by attackCooldown.
 * Once killed, tick only stops it at walls and runs the shared soldier_death burst. onAnimEvent
 * plays a pitched suction-cup sound on every second walk step, using stepSound as the toggle.
 */
#include "game/enemies/CeilingSoldier.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/enemies/SoldierDeath.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float kFastAnim = 0.5f;
constexpr float kSlowAnim = 0.25f;
constexpr uint32_t kEventStep = 0;
constexpr int32_t kStepFrame = 3;
// Hanging from the ceiling, it bursts below its position, sooner, more often and
// wider than a soldier on the ground, and goes without a last pop.
constexpr soldier_death::BurstShape kCeilingBurst{.popsAfter = 5,
                                                  .popEvery = 8,
                                                  .spreadX = 1.0f,
                                                  .spreadY = 0.5f,
                                                  .popLift = -0.5f,
                                                  .endAfter = 30,
                                                  .poof = true,
                                                  .lastPop = false,
                                                  .endLift = 0.5f};
} // namespace

CeilingSoldier::CeilingSoldier(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_ceilingTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CeilingSoldier::tick>(this))
{
    // The soldier starts in Idle, so its first InitState arms the idle countdown.
    setUpClass(kEntityType, "Soldier_Ceiling.anim",
               AnimSequencer::StateFactory::bind<&CeilingSoldier::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&CeilingSoldier::onAnimEvent>(this), kStateIdle);
    attackCooldown = kAttackCooldown;
    hp = 1;
    setLootTableFromConfig("soldierCeiling_lootTable");
    // Zero gravity is what keeps it on the ceiling; only the Killed state gives it gravity again.
    setGravity(0.0f);
    // A recorded soldier is not brought back by its spawn record.
    if (record)
        record->respawns = 0;
    stepSound = false;
}

CeilingSoldier::~CeilingSoldier() = default;

void CeilingSoldier::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CeilingSoldier(spawn.plane, spawn.position, &spawn.record);
    });
}

float CeilingSoldier::heroineDistanceX() const
{
    const Creature* heroine = getHeroine();
    // With no heroine the distance is FLT_MAX, so neither attack range can ever be met.
    return heroine ? std::fabs(getPosition().x - heroine->getPosition().x) : FLT_MAX;
}

void CeilingSoldier::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        setVelocityX(0.0f);
        anim.requestState(kAnimIdle, 0);
        // Idle lasts 60 ticks of tick, since tick lowers wait once per active tick.
        wait = kIdleTicks;
        break;
    case kStateKilled:
        removeFromHitList();
        anim.requestState(kAnimDie, 0);
        // The fall rate is the configured "gravity" times 1/32; if the key is missing the default
        // of 0 leaves the corpse hanging in place.
        setGravity(Global::getConfigFloat("gravity", 0.0f) * kDeathGravityScale);
        break;
    case kStateWalk:
        // The entry speed goes through scaleSpeed, but each later Walk tick sets the plain
        // kWalkSpeed unless the soldier is turning that tick.
        setVelocityX(getFacing() < 0.0f ? -scaleSpeed(kWalkSpeed) : scaleSpeed(kWalkSpeed));
        anim.requestState(kAnimWalk, 0);
        break;
    case kStateAttack:
        setVelocityX(0.0f);
        anim.requestState(kAnimAttack, 0);
        break;
    default:
        break;
    }
}

void CeilingSoldier::tick()
{
    // While inactive, no timer runs, so the idle countdown and the attack cooldown both pause.
    if (!canBeActive())
        return;
    if (wait > 0)
        --wait;
    switch (getState())
    {
    case kStateIdle:
        if (wait == 0)
            setState(kStateWalk, false);
        // This test comes after the wait test, so a heroine in range asks for Attack even on the
        // tick the countdown ends.
        if (heroineDistanceX() < kIdleAttackRange)
            setState(kStateAttack, false);
        break;
    case kStateWalk:
        // The range is only tested once the cooldown is at zero; the cooldown is reset to 35
        // whenever an attack starts from Walk.
        if (attackCooldown > 0)
            --attackCooldown;
        else if (heroineDistanceX() < kWalkAttackRange)
        {
            attackCooldown = kAttackCooldown;
            setState(kStateAttack, false);
        }
        // A turn only flips the facing; the velocity keeps its old sign for that tick and is set
        // from the new facing on the next one.
        if (isBlockedAhead())
            setFacing(-getFacing());
        else
            setVelocityX(getFacing() > 0.0f ? kWalkSpeed : -kWalkSpeed);
        break;
    case kStateAttack:
        // "Attack" plays once, so its end returns the soldier to Walk; no state leads back to
        // Idle.
        if (getAnimSequencer().isFinished())
            setState(kStateWalk, false);
        break;
    case kStateKilled:
        // Dropping against a wall, the corpse loses its sideways speed but keeps falling.
        if (isBlockedAhead())
            setVelocityX(0.0f);
        updateDeath();
        break;
    default:
        break;
    }
}

bool CeilingSoldier::isBlockedAhead()
{
    Position half;
    getBoxHalfSize(half, kBoxBody);
    // The probe sits half a tile past the body's side; with a half width of 0.5 it is 1.0 tile
    // from the centre.
    const float reach = half.x + 0.5f;
    const float x = getFacing() > 0.0f ? getPosition().x + reach : getPosition().x - reach;
    return codeInMask(tileAt(x, getPosition().y - 0.5f), kWallMask);
}

void CeilingSoldier::updateDeath()
{
    soldier_death::burst(*this, kAnimDie, kCeilingBurst);
}

void CeilingSoldier::onAnimEvent(uint32_t id, uint32_t)
{
    if (id != kEventStep)
        return;
    // The flag flips on every step event and the sound plays only when it turns true, so only
    // every second step is heard.
    stepSound = !stepSound;
    if (!stepSound)
        return;
    // The pitch spans 0.5 to 2.0, from a random integer draw between 0 and 100.
    const float pitch = 0.5f + 1.5f * float(Zentrel::randomIntRange(0, 100)) / 100.0f;
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtWithPitch(&voice, getPosition().x, getPosition().y, "suctioncup", pitch, 10, 1, 0.25f);
}

void CeilingSoldier::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        // Idle and Walk loop (-1) at the fast rate, while Die and Attack play once at the slow
        // rate, which lets tick wait for Attack to finish.
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kFastAnim, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kSlowAnim, 1), 0);
        break;
    case kAnimWalk:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kFastAnim, -1), 0);
        // The step event fires at frame 3 of "Walk", converted to ticks at the walk clip's rate.
        sequencer->addFrameEvent(framesToTicks(kStepFrame, kFastAnim), kEventStep, 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(getAnim(), "Attack", kSlowAnim, 1), 0);
        break;
    default:
        break;
    }
}
