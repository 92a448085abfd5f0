/*
 * Moves the frog only by setting its position, with gravity, mass and friction at zero, along the
 * room's marker points from firstTarget to lastTarget. The constructor snaps it to the nearest
 * marker. On a floor, the rest timer chooses between a crouch followed by a hop, or a spit; on a
 * wall, the cling timer leads straight to a hop. Hop picks the next index and bounces at the ends
 * of the range, startHop fixes the start, apex and step size, and advanceHop moves along the
 * two-phase curve each tick, landing in rest or cling depending on what lies beside the marker. A
 * kill hands it back to gravity until it leaves the screen.
 */
#include "game/enemies/FrogLips.h"

#include "engine/Core/Random.h"
#include "game/app/Geometry.h"
#include "game/effects/Projectile.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/GameFatal.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kFrogLipsAnimSpeed = 0.25f;
constexpr float kHopAnimSpeed = 0.5f;
constexpr float kSpitLaunch = 0.5f;

// Any point exactly at the origin counts as missing, so a marker placed there also reads as
// absent.
bool isMissing(const Drawable::Position& p)
{
    return p.x == 0.0f && p.y == 0.0f;
}

float length(const Drawable::Position& a, const Drawable::Position& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}
} // namespace

const ProjectileParams FrogLips::kSpit = []
{
    ProjectileParams p;
    p.animFile = "Fish.anim";
    p.clipSpeed = 0.25f;
    p.speed = 0.125f;
    p.acceleration = {0.0f, 0.0f};
    p.flags = 0xE0;
    p.lifetime = 180;
    p.category = 0x8;
    p.mask = 0x3;
    // The attack names the frog's own entity type as the attacker.
    p.attack = HitInfo{60, 1, 2, 0x1, 0, kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
    return p;
}();

FrogLips::FrogLips(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_frogTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&FrogLips::tick>(this))
{
    setUpClass(kEntityType, "FrogLips.anim",
               AnimSequencer::StateFactory::bind<&FrogLips::animStateFactory>(this),
               AnimSequencer::EventHandler::bind<&FrogLips::onAnimEvent>(this), kStateRest);
    deathTicks = 0;
    hurtStateEnabled = 0;
    knockbackCooldown = -1;
    setCollisionCategory(4);
    setCollisionMask(0x103);
    floatsWhenKilled = 1;
    oneWayOff = 1;
    setGravity(0.0f);
    setMass(0.0f);
    setFriction(0.0f);
    frozen = 1;
    loadHp("froglips_hp");
    loadDamage("froglips_damage", true);
    setLootTableFromConfig("froglips_lootTable");
    setVelocityXY(0.0f, 0.0f);
    if (record)
    {
        record->respawns = 0;
        // p0 and p1 bound the range inclusively. Without a record, both stay 0 and marker 0 alone
        // is used.
        firstTarget = record->p0;
        lastTarget = record->p1;
    }
    // The marker of the range nearest to where it was placed; the lowest index wins a tie.
    m_iTargetCurr = firstTarget;
    float nearest = 0.0f;
    // For example, placed at (5, 0) with markers 2 at (1, 1), 3 at (6, 1) and 4 at (9, 1), the
    // distances are about 4.1, 1.4 and 4.1, so the frog starts at marker 3.
    for (int32_t i = firstTarget; i <= lastTarget; ++i)
    {
        const Position p = targetPoint(i);
        if (isMissing(p)) gameFatalf("FrogLips::FrogLips() - Invalid Target %d, in scene %s", i, levelName());
        const float d = length(position, p);
        if (i == firstTarget || d < nearest)
        {
            nearest = d;
            m_iTargetCurr = i;
        }
    }
    // An empty range (first after last) names no marker at all.
    if (lastTarget < firstTarget)
        gameFatalf("FrogLips::FrogLips() - Invalid Target %d, in scene %s", firstTarget, levelName());
    m_iTargetNext = m_iTargetCurr;
    // At the last marker it must turn back first; anywhere else the first hop goes up the range.
    // Hop resets the direction at either end in any case.
    ascending = m_iTargetCurr != lastTarget;
    setPosition(targetPoint(m_iTargetCurr));
}

FrogLips::~FrogLips() = default;

void FrogLips::registerCreator()
{
    registerEntityCreator(kEntityType,
                          [](const EntitySpawn& spawn) -> Drawable*
                          { return new FrogLips(spawn.plane, spawn.position, &spawn.record); });
}

const char* FrogLips::levelName() const
{
    return getWorld()->getLevelName().c_str();
}

FrogLips::Position FrogLips::targetPoint(int32_t index) const
{
    // Guards the table lookup, and the caller treats the (0, 0) it returns as a missing marker.
    if (index < 0 || index >= World::kEnemyTargetCount) return {0.0f, 0.0f};
    return getWorld()->enemyTargets[static_cast<size_t>(index)];
}

int32_t FrogLips::classifyTarget(Position point) const
{
    const auto wallAt = [this](float x, float y) { return codeInMask(tileAt(x, y), kWallCellMask); };
    // Both probes, half a tile to the side at the marker's height and one tile above it, must hit
    // a wall cell. The left side is checked first.
    if (wallAt(point.x - 0.5f, point.y) && wallAt(point.x - 0.5f, point.y + 1.0f)) return kSurfaceWallLeft;
    if (wallAt(point.x + 0.5f, point.y) && wallAt(point.x + 0.5f, point.y + 1.0f)) return kSurfaceWallRight;
    return kSurfaceFloor;
}

void FrogLips::Hop()
{
    int32_t next;
    // The ends reverse the direction: in a range 3..5, marker 3 always hops to 4 and marker 5 to
    // 4, while marker 4 follows ascending.
    if (m_iTargetCurr == firstTarget)
    {
        ascending = true;
        next = m_iTargetCurr + 1;
    }
    else if (m_iTargetCurr == lastTarget)
    {
        ascending = false;
        next = m_iTargetCurr - 1;
    }
    else
        next = ascending ? m_iTargetCurr + 1 : m_iTargetCurr - 1;
    m_iTargetNext = next;
    if (isMissing(targetPoint(m_iTargetNext)))
        gameFatalf("FrogLips::Hop() - Invalid Target %d, in scene %s", m_iTargetNext, levelName());
    setState(kStateHop, false);
}

void FrogLips::startHop()
{
    playSoundHere("enemy_large_jump");
    getAnimSequencer().requestState(kAnimFlight, 0);
    startPoint = targetPoint(m_iTargetCurr);
    if (isMissing(startPoint))
        gameFatalf("FrogLips::InitState() - Invalid Target m_iTargetCurr:%d, in scene %s", m_iTargetCurr,
                   levelName());
    endPoint = targetPoint(m_iTargetNext);
    if (isMissing(endPoint))
        gameFatalf("FrogLips::InitState() - Invalid Target m_iTargetNext:%d, in scene %s", m_iTargetNext,
                   levelName());
    // For example, from (2, 1) to (6, 3) the apex is (4, 7), four tiles above the higher end.
    apex = {(startPoint.x + endPoint.x) * 0.5f, std::max(startPoint.y, endPoint.y) + kApexHeight};
    // Equal x counts as leftward.
    setFacing(endPoint.x > startPoint.x ? 1.0f : -1.0f);
    hopPhase = 0;
    hopProgress = 0.0f;
    currentSurface = classifyTarget(startPoint);
    nextSurface = classifyTarget(endPoint);
    const float path = length(startPoint, apex) + length(apex, endPoint);
    if (path == 0.0f)
        gameFatalf("FrogLips::InitState() - Division by zero. m_fJumpSpeed:%f, in scene %s", double(path),
                   levelName());
    // Each phase runs hopProgress from 0 to 1 by this step. A path of 10 gives a step of 0.05,
    // which is about 20 ticks per phase and 40 for the whole hop, so longer hops take longer.
    m_fJumpSpeed = 0.5f / path;
}

void FrogLips::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateRest:
        setVelocityX(0.0f);
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(60, 120));
        anim.requestState(kAnimIdle, 0);
        break;
    case kStateKilled:
        frozen = 0;
        setGravity(getWorld()->getGravity());
        setVelocityX(0.0f);
        touchMask = 0;
        confinedToCamera = 0;
        setVelocityY(kDeathPopSpeed);
        anim.requestState(kAnimDie, 0);
        deathTicks = 0;
        playSoundHere("player_downthrust_impact");
        break;
    case kStateCrouch:
        anim.requestState(kAnimCrouch, 0);
        break;
    case kStateHop:
        startHop();
        break;
    case kStateCling:
        // Faces away from the wall it clings to.
        setFacing(currentSurface == kSurfaceWallLeft ? 1.0f : -1.0f);
        stateTimer = static_cast<uint16_t>(Zentrel::randomIntRange(60, 120));
        anim.requestState(kAnimIdleWall, 0);
        break;
    case kStateSpit:
        anim.requestState(kAnimBarf, 0);
        facePlayer(false);
        break;
    default:
        break;
    }
}

void FrogLips::advanceHop()
{
    // The clamp makes the last step land exactly on 1, which the equality tests below depend on.
    const float t = std::clamp(hopProgress + m_fJumpSpeed, 0.0f, 1.0f);
    hopProgress = t;
    const float quarter = t * std::numbers::pi_v<float> * 0.5f;
    if (hopPhase == 0)
    {
        setPosition({startPoint.x + (apex.x - startPoint.x) * t,
                     startPoint.y + (apex.y - startPoint.y) * std::sin(quarter)});
        if (t == 1.0f)
        {
            hopProgress = 0.0f;
            hopPhase = 1;
        }
        return;
    }
    // Falling half: y follows a cosine from the apex, slow at first and steepest near the landing.
    setPosition({apex.x + (endPoint.x - apex.x) * t, endPoint.y + (apex.y - endPoint.y) * std::cos(quarter)});
    if (t == 1.0f)
    {
        // The curve's cosine does not reach 0 exactly: the landing is on the marker itself.
        setPosition(endPoint);
        m_iTargetCurr = m_iTargetNext;
        currentSurface = nextSurface;
        playSoundHere("player_give_item_to_npc");
        // A marker with a wall beside it ends the hop clinging; any other ends it resting.
        setState(currentSurface == kSurfaceFloor ? kStateRest : kStateCling, false);
    }
}

void FrogLips::tick()
{
    if (!startActiveTick(true))
        return;
    const AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateRest:
        if (stateTimer == 0)
        {
            bool hop;
            // A coin flip picks the preferred action and the counters can override it. After two
            // spits the spit side hops, and after two hops the hop side spits, so neither action
            // runs three times in a row.
            if (Zentrel::randomInt(100) < 50)
            {
                // Only this side turns toward the heroine, whichever action it ends in; a hop then
                // sets its own facing.
                facePlayer(false);
                hop = spitsInARow >= kMostInARow;
            }
            else
                hop = hopsInARow < kMostInARow;
            if (hop)
            {
                setState(kStateCrouch, false);
                ++hopsInARow;
                spitsInARow = 0;
            }
            else
            {
                setState(kStateSpit, false);
                ++spitsInARow;
                hopsInARow = 0;
            }
        }
        break;
    case kStateCrouch:
        if (anim.isFinishedAndSettled()) Hop();
        break;
    case kStateHop:
        advanceHop();
        break;
    case kStateCling:
        // From a wall it hops without a crouch.
        if (stateTimer == 0) Hop();
        break;
    case kStateSpit:
        if (anim.isFinishedAndSettled()) setState(kStateRest, false);
        break;
    case kStateKilled:
        // Nothing else runs this tick after removal.
        if (!isOnScreen())
        {
            removeSelf();
            return;
        }
        // The short-circuit stops the counting once the cry has played, and the cry comes on the
        // eleventh death tick.
        if (!calledForHelp && ++deathTicks > kCallHelpTicks)
        {
            playSoundHere("enemy_vo_callhelp");
            calledForHelp = true;
        }
        break;
    default:
        break;
    }
}

void FrogLips::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    Zentrel::Render::Anim* a = getAnim();
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(a, "Idle", kFrogLipsAnimSpeed, -1), 0);
        break;
    case kAnimDie:
        sequencer->addSegment(AnimSegment(a, "Die", kFrogLipsAnimSpeed, -1), 0);
        break;
    case kAnimCrouch:
        // The Hop clip is split: frames 0 and 1 make the crouch and frames 2 to 11 the flight,
        // each played once.
        sequencer->addSegment(AnimSegment::frameRange(a, "Hop", 0, 1, kHopAnimSpeed, 1), 0);
        break;
    case kAnimFlight:
        sequencer->addSegment(AnimSegment::frameRange(a, "Hop", 2, 11, kHopAnimSpeed, 1), 0);
        break;
    case kAnimIdleWall:
        sequencer->addSegment(AnimSegment(a, "Idle_Wall", kFrogLipsAnimSpeed, -1), 0);
        break;
    case kAnimBarf:
        sequencer->addSegment(AnimSegment(a, "Barf", kFrogLipsAnimSpeed, 1), 0);
        // The fish leaves on frame 6 of Barf.
        sequencer->addFrameEvent(framesToTicks(6, kFrogLipsAnimSpeed), kEventSpit, 0);
        break;
    default:
        gameFatalf("FrogLips::animStateFactory() - can't create state %u", static_cast<uint32_t>(state));
    }
}

void FrogLips::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)argument;
    if (id == kEventSpit) spit();
}

void FrogLips::spit()
{
    Snd::VoiceHandle voice = 0;
    Snd::playSoundAtObject(&voice, *this, "attack_bubble", 15, 1, 1.0f, -1.0f);
    Rect mouth;
    getCollisionBox(mouth, kBoxOther);
    const Vec2 from = mouth.getCenter();
    auto* fish = new Projectile(getPlane(), from.x, from.y, kSpitLaunch * getFacing(), 0.0f, kSpit, false, "",
                                "attack_plant_spit_hits_wall");
    fish->setFacing(getFacing());
    // All bits set, which is the largest value the field holds.
    fish->setInvulnerable(static_cast<uint16_t>(-1));
    // The fish deals the frog's contact damage, or -1 when the frog has none.
    fish->setDamage(contactDamage == kNoContactDamage ? -1 : static_cast<int32_t>(contactDamage));
}
