/*
 * Runs the naga's own tick beside its patrol base. While walking it turns at tall walls and at the
 * end of each walk spell. At a ledge it turns, unless isLandingInReach finds solid tiles ahead,
 * and then it takes off. The takeoff waits for the clip to pass its launch frame, then sets a
 * forward and upward velocity; each airborne tick checks for ground to land on and otherwise
 * adjusts the fall with fall(). InitState adds the jump, landing and death entries to the base
 * states, and nagaStateFactory builds their clips from the "Jump" clip.
 */
#include "game/enemies/Naga.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/effects/BoneExplosion.h"
#include "game/sound/Snd.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

namespace
{
constexpr float kTallWallReach = 0.5f;
// Every probe point is raised 0.4 tiles above its whole-tile offset.
constexpr float kProbeLift = 0.4f;
constexpr float kNagaRandomPitch = -1.0f;
// The frame of the takeoff after which it leaves the ground.
constexpr int32_t kNagaLaunchFrame = 2;

// One column of probes: a distance ahead in tiles and the inclusive range of y offsets checked
// there.
struct LandingProbe
{
    float distance;
    int32_t lowest;
    int32_t highest;
};
// Three columns at 2, 3 and 4 tiles ahead, with offsets -4..2, -4..2 and -4..1, so at most 7 + 7 +
// 6 = 20 tiles are checked.
constexpr LandingProbe kLandingProbes[] = {{2.0f, -4, 2}, {3.0f, -4, 2}, {4.0f, -4, 1}};
} // namespace

Naga::Naga(Plane* plane, Position position, AutoStart* record)
    : PatrolEnemy("naga_", plane, position, record),
      m_nagaTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Naga::tick>(this))
{
    setUpClass(kEntityType, "Naga.anim", AnimSequencer::StateFactory::bind<&Naga::nagaStateFactory>(this), {},
               kStateWalk);
    hurtStateEnabled = 0;
    // With both idle bounds at 0, PatrolEnemy::InitState never settles in idle: entering it sends
    // the naga straight back to walking.
    idleMinTicks = 0;
    idleMaxTicks = 0;
    // Walk spells are drawn from these bounds, by the base when walking starts and again in walk()
    // after each timed turn.
    walkMinTicks = 200;
    walkMaxTicks = 300;
    // This is read from its own key without the base's kSpeedUnit scaling, and it replaces the
    // value loadTunables set.
    walkSpeed = Global::getConfigFloat("naga_walkVel", 0.09375f);
    // This stops PatrolEnemy's tick from turning at walls and ledges; walk() makes those choices
    // instead.
    noTurn = true;
    slopesEnabled = 1;
    loadHp("naga_hp");
    loadDamage("naga_damage", false);
    setLootTableFromConfig("naga_lootTable");
    jumped = false;
}

Naga::~Naga() = default;

void Naga::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new Naga(spawn.plane, spawn.position, &spawn.record);
    });
}

void Naga::onHurt(HitInfo hit)
{
    // Calls Enemy's handler directly, passing over PatrolEnemy::onHurt, so hits do not update
    // lastKnockbackX.
    Enemy::onHurt(hit);
}

void Naga::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    Snd::VoiceHandle voice = 0;
    switch (getState())
    {
    case kStateKilled:
        // Bones start one tile above its position and move at half its velocity.
        spawnBoneExplosion(getPlane(), {getPosition().x, getPosition().y + 1.0f},
                           {getVelocityX() * 0.5f, getVelocityY() * 0.5f});
        Snd::playSoundAtObject(&voice, *this, "naga_die", 10, 1, 1.0f, kNagaRandomPitch);
        break;
    case kStateTakeoff:
        // It stands still for the takeoff clip; jumped stays false until tick() passes the launch
        // frame.
        setVelocityXY(0.0f, 0.0f);
        jumped = false;
        anim.requestState(kAnimTakeoff, 0);
        Snd::playSoundAtObject(&voice, *this, "impact_rubbery", 10, 1, 1.0f, kNagaRandomPitch);
        break;
    case kStateLand:
        anim.requestState(kAnimLanding, 0);
        Snd::playSoundAtObject(&voice, *this, "naga_land", 10, 1, 1.0f, kNagaRandomPitch);
        break;
    case kStateAirborne:
        anim.requestState(kAnimAirborne, 0);
        break;
    default:
        PatrolEnemy::InitState();
        break;
    }
}

void Naga::nagaStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimTakeoff:
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Jump", 0, 6, kAnimSpeed, 1), 0);
        break;
    case kAnimLanding:
        sequencer->addSegment(AnimSegment::fromFrame(getAnim(), "Jump", 7, kAnimSpeed, 1), 0);
        break;
    case kAnimAirborne:
        // Frames 4 to 6 loop (count -1) at a sixth of a frame a tick for as long as it stays
        // airborne.
        sequencer->addSegment(AnimSegment::frameRange(getAnim(), "Jump", 4, 6, 1.0f / 6.0f, -1), 0);
        break;
    default:
        animStateFactory(sequencer, state);
        break;
    }
}

bool Naga::isLandingInReach() const
{
    // ahead is +1 or -1 by facing, so the probe distances are mirrored for a naga facing left.
    const float ahead = getFacing() > 0.0f ? 1.0f : -1.0f;
    const Position at = getPosition();
    for (const LandingProbe& probe : kLandingProbes)
        for (int32_t offset = probe.lowest; offset <= probe.highest; ++offset)
            if (codeInMask(tileAt(at.x + ahead * probe.distance, at.y + static_cast<float>(offset) + kProbeLift),
                           kWallSearchMask))
                return true;
    return false;
}

void Naga::walk()
{
    // The checks run in this order, so a ledge or an expired timer overrides a turn chosen for a
    // wall in the same call.
    if (isWallAheadTall(kTallWallReach))
        setState(kStateTurn, false);
    if (isLedgeAhead())
        setState(isLandingInReach() ? int32_t{kStateTakeoff} : int32_t{kStateTurn}, false);
    // When the spell runs out it turns and draws a new spell from walkMinTicks and walkMaxTicks.
    if (stateTimer == 0)
    {
        setState(kStateTurn, false);
        stateTimer = drawTicks(walkMinTicks, walkMaxTicks);
    }
}

void Naga::fall()
{
    // Changes the vertical velocity by -kLift times gravity on each call; for example, a gravity
    // of 0.08 gives a change of -0.01.
    setVelocityY(getVelocityY() - kLift * getGravity());
}

void Naga::tick()
{
    // Nothing advances while canBeActive is false.
    if (!canBeActive())
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWalk:
        walk();
        break;
    case kStateTakeoff:
        if (!jumped)
        {
            // Frames 0 to 2 of the takeoff keep it on the ground; the first tick past frame 2
            // launches it and returns.
            if (anim.getFrameInSegment() <= kNagaLaunchFrame)
                break;
            jumped = true;
            setVelocityXY(getFacing() > 0.0f ? walkSpeed : -walkSpeed, kJumpVelY);
            break;
        }
        // Ground checks begin the tick after the launch, and touching ground forces the landing
        // state.
        if (getGroundTile() != 0)
            setState(kStateLand, true);
        else
            fall();
        // The takeoff clip ends at frame 6, and a naga that has not landed by then switches to the
        // airborne loop.
        if (anim.isFinished())
            setState(kStateAirborne, false);
        break;
    case kStateAirborne:
        if (getGroundTile() != 0)
            setState(kStateLand, true);
        else
            fall();
        break;
    case kStateLand:
        if (anim.isFinished())
            setState(kStateWalk, false);
        break;
    case kStateKilled:
        // Fades by kFadeStep each tick and is removed once fadeOut reports it done.
        if (fadeOut(kFadeStep))
            removeSelf();
        break;
    default:
        break;
    }
}
