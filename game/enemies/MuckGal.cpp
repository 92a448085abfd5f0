/*
 * Runs a ceiling muck creature as a five-state machine. InitState does each state's entry work:
 * the clip, joining or leaving the hit list, sounds and wait timers. tick runs from its own
 * process node and picks the next state from the x distance and full distance to the heroine, the
 * timers, and whether the clip has finished. The constructor, tick and InitState's hidden entry
 * can all set hideCooldown, and tick counts it down before a rise.
 */
#include "game/enemies/MuckGal.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kMuckGalAnimSpeed = 0.25f;
constexpr float kDripDrop = 0.5f;
constexpr uint16_t kMuckGalDripRate = 120;
constexpr uint8_t kMuckGalDripRange = 12;
} // namespace

MuckGal::MuckGal(Plane* plane, Position position, AutoStart* record)
    : MuckEnemy(plane, position, record),
      m_galTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&MuckGal::tick>(this))
{
    setUpClass(kEntityType, "MuckGal.anim", AnimSequencer::StateFactory::bind<&MuckGal::animStateFactory>(this),
               {}, kStateHidden);
    setMuckTraits(0x102);
    setMass(Global::getConfigFloat("muckgal_mass", 4.0f));
    setFriction(Global::getConfigFloat("muckgal_friction", 0.5f));
    loadHp("muckgal_hp");
    loadDamage("muckgal_damage", false);
    setLootTableFromConfig("muckgal_lootTable");
    // Zero gravity keeps it hanging where it was placed.
    setGravity(0.0f);
    knockbackCooldown = -1;
    // For non-negative y this rounds to the nearest whole value: 7.6 + 0.5 = 8.1 truncates to 8.
    // The drip starts half a tile past that.
    const float y = std::trunc(position.y + 0.5f);
    setPosition({position.x, y});
    startDrip(position.x, y + kDripDrop, kMuckGalDripRate, kMuckGalDripRange);
    // This is set after setUpClass, so the first hidden spell counts down this short random wait
    // instead of the 60 to 120 one, and spawned ones rise at staggered times.
    hideCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(1, 20));
}

MuckGal::~MuckGal() = default;

void MuckGal::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new MuckGal(spawn.plane, spawn.position, &spawn.record);
    });
}

void MuckGal::takeDamage(HitInfo& hit)
{
    // While it is hidden or retracting, the hit is dropped here outright.
    const int32_t s = getState();
    if (s == kStateIdle || s == kStateDeploy || s == kStateAttack)
        Collidable::takeDamage(hit);
}

void MuckGal::onHurt(HitInfo hit)
{
    MuckEnemy::onHurt(hit);
    // For example, a roll of 73 while idle sends it back up, and a roll of 50 or less keeps it
    // hanging.
    retreatOnRoll(Zentrel::randomIntRange(0, 100));
}

void MuckGal::retreatOnRoll(int32_t roll)
{
    if (roll > kRetreatRoll && (getState() == kStateIdle || getState() == kStateAttack))
        setState(kStateRetract, false);
}

void MuckGal::onKilled(HitInfo hit)
{
    // The burst gets no extra lift, and the body is removed right after the kill handling.
    burstOnDeath(hit, 0.0f, kDeathBurstCount);
    Enemy::onKilled(hit);
    removeSelf();
}

void MuckGal::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateIdle:
        anim.requestState(kAnimIdle, 0);
        addToHitList();
        idleCountdown = kIdleTicks;
        break;
    case kStateDeploy:
        anim.requestState(kAnimDeploy, 0);
        addToHitList();
        // It faces the heroine and then flips, so it drops turned away from her.
        facePlayer(false);
        setFacing(-getFacing());
        playSoundHere("muckgal_hang");
        break;
    case kStateHidden:
        anim.requestState(kAnimHidden, 0);
        removeFromHitList();
        // A fresh 60 to 120 tick wait is drawn only when none is pending, so a shorter wait set by
        // the constructor or by tick survives.
        if (hideCooldown == 0)
            hideCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(60, 120));
        break;
    case kStateAttack:
        anim.setState(kAnimAttack, 0);
        addToHitList();
        hitLanded = false;
        break;
    case kStateRetract:
        anim.requestState(kAnimRetract, 0);
        removeFromHitList();
        playSoundHere("muckgal_retreat");
        break;
    default: break;
    }
}

void MuckGal::tick()
{
    if (!canBeActive())
        return;
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    const Position h = heroine->getPosition();
    const Position p = getPosition();
    // Rising and sinking go by x distance alone, while the lash goes by full distance.
    const float ax = std::fabs(h.x - p.x);
    const float d = distanceToHeroine(p.x, p.y, 0.0f);
    const bool finished = getAnimSequencer().isFinished();
    switch (getState())
    {
    case kStateHidden:
        if (hideCooldown > 0)
            --hideCooldown;
        if (ax < kRiseDistance && hideCooldown == 0)
            setState(kStateDeploy, false);
        break;
    case kStateDeploy:
        if (finished)
            setState(kStateIdle, false);
        break;
    case kStateIdle:
        if (idleCountdown > 0)
            --idleCountdown;
        // Entering idle resets idleCountdown to 160, so a missed lash that returns to idle gets a
        // full hang again.
        if (ax > kSinkDistance || idleCountdown == 0)
            setState(kStateRetract, false);
        else if (d < kLashReach && p.y > h.y)
            setState(kStateAttack, false);
        else if (isFacingPlayer())
        {
            // The heroine has passed to the side it faces, so it retracts with only a 10 to 30
            // tick wait and may drop again soon.
            hideCooldown = static_cast<uint16_t>(Zentrel::randomIntRange(10, 30));
            setState(kStateRetract, false);
        }
        break;
    case kStateAttack:
        if (overlaps(heroine, 1, 2))
            hitLanded = true;
        if (finished)
        {
            // A landed lash restarts the attack at once, and a miss goes back to idle.
            if (hitLanded)
                setState(kStateAttack, true);
            else
                setState(kStateIdle, false);
            hitLanded = false;
        }
        break;
    case kStateRetract:
        if (finished)
            setState(kStateHidden, false);
        break;
    default: break;
    }
}

void MuckGal::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle: sequencer->addSegment(AnimSegment(getAnim(), "Idle", kMuckGalAnimSpeed, -1), 0); break;
    case kAnimDeploy: sequencer->addSegment(AnimSegment(getAnim(), "Deploy", kMuckGalAnimSpeed, 1), 0); break;
    // Both hidden ids loop the first frames of Deploy.
    case kAnimHiddenToo:
    case kAnimHidden:
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Deploy", 0, 1, kMuckGalAnimSpeed, -1), 0);
        break;
    case kAnimAttack:
        sequencer->addSegment(AnimSegment(getAnim(), "Attack", kMuckGalAnimSpeed, 1), 0);
        // The whoosh plays when the attack segment is built, not from an animation event.
        playSoundHere("whoosh_sharp_short");
        break;
    case kAnimRetract: sequencer->addSegment(AnimSegment(getAnim(), "Retract", kMuckGalAnimSpeed, 1), 0); break;
    default: break;
    }
}
