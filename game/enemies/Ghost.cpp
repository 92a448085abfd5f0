/*
 * Runs the ghost as a tick-driven state machine. It stays hidden until its timer is out and the
 * heroine is within kHauntRange of home. It then appears next to her and fades in, and drifts
 * toward her through a speed-up, cruise, slow-down and pause cycle. After the pause it either
 * drifts again or giggles and vanishes back to hidden. InitState resets the drift cycle and
 * prepares each state on entry, and drift and steerAndMove share heading, driftSpeed and the phase
 * fields. It starts in the vanishing state at zero alpha.
 */
#include "game/enemies/Ghost.h"

#include "engine/Core/Random.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kGhostAnimSpeed = 0.25f;
// Raised one frame into the blowout clip.
constexpr uint32_t kEventGiggle = 9;
constexpr float kFadeInStep = 0.05f;
constexpr float kVanishStep = 0.05f;
constexpr float kFadeOutStep = 0.1f;

enum GhostAnimState : int32_t
{
    kGhostAnimDie = 1,
    kGhostAnimWalk = 4,
    kAnimBlowoutEnd = 5,
    kAnimBlowout = 6,
    kAnimWalkAppear = 7,
    kAnimWalkHidden = 8,
};
} // namespace

Ghost::Ghost(Plane* plane, Position position, AutoStart* record, Object* creator)
    : Enemy(plane, position, record),
      m_ghostTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Ghost::tick>(this))
{
    (void)creator;
    setUpClass(kEntityType, "Ghost.anim", AnimSequencer::StateFactory::bind<&Ghost::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&Ghost::onAnimEvent>(this), kStateVanishing);
    loadHp("Ghost_hp");
    loadDamage("Ghost_damage", false);
    setLootTableFromConfig("Ghost_lootTable");
    floatsWhenKilled = 1;
    if (record)
        record->respawns = 0;
    setCollisionCategory(4);
    // With no collision mask and no gravity it floats and passes through terrain.
    setCollisionMask(0);
    setGravity(0.0f);
    home = position;
    setAlpha(0.0f);
}

Ghost::~Ghost() = default;

void Ghost::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Ghost(spawn.plane, spawn.position, &spawn.record, nullptr);
    });
}

void Ghost::onHurt(HitInfo hit)
{
    playSoundHere("env_creak_squeak");
    // The creak plays for every hit, but only a hit with attack kind 0 and attacker type 0 stuns
    // it and stops it dead.
    if (hit.attackKind == 0 && hit.attackerType == 0)
    {
        stunTicks = kStunTicks;
        setVelocityXY(0.0f, 0.0f);
    }
}

Ghost::Position Ghost::unitToward(const Position& point) const
{
    const float dx = point.x - getPosition().x;
    const float dy = point.y - getPosition().y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero or non-finite length keeps the current heading, so the division below never divides
    // by zero.
    if (length == 0.0f || !std::isfinite(length))
        return heading;
    return {dx / length, dy / length};
}

bool Ghost::headingAgainstFacing() const
{
    // Zero counts as non-negative on both sides, so a zero heading x against a zero facing does
    // not count as against.
    return (heading.x < 0.0f) != (getFacing() < 0.0f);
}

void Ghost::InitState()
{
    // Every state entry restarts the drift cycle at speeding up, with the pause count cleared.
    driftPhase = kPhaseSpeedingUp;
    pauseTicks = 0;
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHidden:
        // It waits 40 to 44 ticks hidden before it can appear again.
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(40, 45));
        anim.requestState(kAnimWalkHidden, 0);
        break;
    case kStateKilled:
        playSoundHere("enemy_move_magic_teleport");
        anim.requestState(kGhostAnimDie, 0);
        setVelocityXY(0.0f, 0.0f);
        break;
    case kStateDrifting:
        anim.requestState(kGhostAnimWalk, 0);
        driftSpeed = 0.0f;
        // Without a heroine the previous heading is kept.
        if (const Creature* heroine = getHeroine())
            heading = unitToward(heroine->getPosition());
        facePlayer(false);
        break;
    case kStateVanishing:
        // While vanishing it leaves the hit list and drops all collision. Appearing restores
        // category 4 and adds it back.
        removeFromHitList();
        setCollisionMask(0);
        setCollisionCategory(0);
        anim.requestState(kAnimBlowoutEnd, 0);
        fadeOut(kVanishStep);
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(40, 45));
        break;
    case kStateGiggling:
        setVelocityXY(0.0f, 0.0f);
        playSoundHere("enemy_vo_small_giggle");
        anim.requestState(kAnimBlowout, 0);
        break;
    case kStateAppearing:
    {
        setCollisionMask(0);
        setCollisionCategory(4);
        addToHitList();
        Creature* heroine = getHeroine();
        if (!heroine)
            break;
        heroinePoint = heroine->getPosition();
        const int32_t homeX = static_cast<int32_t>(home.x);
        // This picks a whole x within 6 of the truncated home x: a home x of 10.7 gives 4 to 15.
        appearPoint.x = static_cast<float>(Zentrel::randomIntRange(homeX - 6, homeX + 6));
        Position centre;
        Position half;
        heroine->getBoxCentre(centre, kBoxBody);
        heroine->getBoxHalfSize(half, kBoxBody);
        // This compares her distance to the points 6 either side of home in y. When she is nearer
        // home.y − 6, the ghost appears 3 or 4 past the +y edge of her body box; otherwise it
        // appears that far past the −y edge.
        const float toHigh = std::hypot(heroinePoint.x - home.x, heroinePoint.y - (home.y - 6.0f));
        const float toLow = std::hypot(heroinePoint.x - home.x, heroinePoint.y - (home.y + 6.0f));
        const float r = static_cast<float>(Zentrel::randomIntRange(3, 5));
        if (toHigh < toLow)
            appearPoint.y = centre.y + half.y + r;
        else
            appearPoint.y = centre.y - half.y - r;
        // If the spot lands within 2 of her on both axes, y is pushed a further 1.5 to 2.5.
        if (std::fabs(appearPoint.x - heroinePoint.x) < 2.0f && std::fabs(appearPoint.y - heroinePoint.y) < 2.0f)
            appearPoint.y += Zentrel::randomFloatRange(1.5f, 2.5f);
        setPosition(appearPoint);
        anim.requestState(kAnimWalkAppear, 0);
        fadeIn(kFadeInStep);
        playSoundHere("enemy_giggle");
        break;
    }
    default:
        break;
    }
}

void Ghost::steerAndMove(const Position& heroine)
{
    // The ghost aims half a unit past her position in +y.
    const Position u = unitToward({heroine.x, heroine.y + 0.5f});
    // The heading is two parts old to one part new: an old heading of (1,0) and a target direction
    // of (0,1) give (0.667, 0.333). The result is not renormalised, so the actual speed can fall
    // below driftSpeed.
    heading = {(2.0f * heading.x + u.x) / 3.0f, (2.0f * heading.y + u.y) / 3.0f};
    setVelocityXY(heading.x * driftSpeed, heading.y * driftSpeed);
}

void Ghost::drift(const Position& heroine)
{
    const float dx = heroine.x - getPosition().x;
    const float dy = heroine.y - getPosition().y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    switch (driftPhase)
    {
    case kPhaseSpeedingUp:
        // At 0.0025 per tick it reaches the 0.0625 cap in about 25 ticks.
        driftSpeed += kSpeedUp;
        if (driftSpeed > kTopSpeed)
        {
            driftSpeed = kTopSpeed;
            driftPhase = kPhaseCruising;
        }
        // Even before top speed, closing within 1 or turning against the facing starts the
        // slow-down; cruising uses a distance of 2.
        if (distance <= 1.0f || headingAgainstFacing())
            driftPhase = kPhaseSlowingDown;
        steerAndMove(heroine);
        break;
    case kPhaseCruising:
        if (distance <= 2.0f || headingAgainstFacing())
            driftPhase = kPhaseSlowingDown;
        steerAndMove(heroine);
        break;
    case kPhaseSlowingDown:
        // From top speed, stopping takes about 50 ticks.
        driftSpeed -= kSlowDown;
        if (driftSpeed < 0.0f)
        {
            driftSpeed = 0.0f;
            pauseTicks = 0;
            driftPhase = kPhasePausing;
        }
        setVelocityXY(heading.x * driftSpeed, heading.y * driftSpeed);
        // The cooldown counts down only while slowing, so after a turn the next one waits 100
        // slowing ticks.
        if (turnCooldown != 0)
            --turnCooldown;
        else if (headingAgainstFacing())
        {
            setFacing(heading.x < 0.0f ? -1.0f : 1.0f);
            turnCooldown = kTurnCooldown;
        }
        break;
    case kPhasePausing:
        setVelocityXY(0.0f, 0.0f);
        // The pre-increment and strict comparison make the pause last 21 ticks.
        if (++pauseTicks > kPauseTicks)
        {
            // Home range is judged by the ghost's own position here, but by the heroine's in the
            // hidden state.
            const bool nearHome = std::fabs(getPosition().x - home.x) < kHauntRange &&
                                  std::fabs(getPosition().y - home.y) < kHauntRange;
            if (nearHome)
                setState(kStateDrifting, true);
            else
                setState(kStateGiggling, false);
        }
        break;
    default:
        break;
    }
}

void Ghost::tick()
{
    if (!startActiveTick(true))
        return;
    // While stunned it is held still and the rest of tick is skipped. At hp 0 or below the states
    // still run, so a killed ghost can finish.
    if (stunTicks != 0)
    {
        setVelocityXY(0.0f, 0.0f);
        --stunTicks;
        if (hp > 0)
            return;
    }
    const Creature* heroine = getHeroine();
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateHidden:
        if (heroine && stateTimer == 0 && std::fabs(heroine->getPosition().x - home.x) < kHauntRange &&
            std::fabs(heroine->getPosition().y - home.y) < kHauntRange)
            setState(kStateAppearing, false);
        break;
    case kStateAppearing:
        // fadeIn reports when it is done, which ends the appearance.
        if (fadeIn(kFadeInStep))
            setState(kStateDrifting, false);
        break;
    case kStateDrifting:
        if (heroine)
            drift(heroine->getPosition());
        break;
    case kStateGiggling:
        if (anim.isFinished())
            setState(kStateVanishing, false);
        break;
    case kStateVanishing:
        if (fadeOut(kFadeOutStep))
            setState(kStateHidden, false);
        break;
    case kStateKilled:
        if (anim.isFinished())
            removeSelf();
        break;
    default:
        break;
    }
}

void Ghost::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kGhostAnimDie:
        sequencer->addSegment(AnimSegment(getAnim(), "Die", kGhostAnimSpeed, 1), 0);
        break;
    case kGhostAnimWalk:
    // Appearing and hidden reuse the looping walk clip.
    case kAnimWalkAppear:
    case kAnimWalkHidden:
        sequencer->addSegment(AnimSegment(getAnim(), "Walk", kGhostAnimSpeed, -1), 0);
        break;
    case kAnimBlowoutEnd:
        // The blowout clip is split: frames 0 to 8 for the giggle, and 8 to 9 as the ending on
        // vanishing.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Blowout", 8, 9, kGhostAnimSpeed, 1), 0);
        break;
    case kAnimBlowout:
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Blowout", 0, 8, kGhostAnimSpeed, 1), 0);
        sequencer->addFrameEvent(framesToTicks(1, kGhostAnimSpeed), kEventGiggle, 0);
        break;
    default:
        break;
    }
}

void Ghost::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventGiggle)
        playSoundHere("enemy_vo_small_giggle");
}
