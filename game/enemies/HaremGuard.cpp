/*
 * Runs a guard that watches one way, turns around at set intervals and catches the heroine when it
 * spots her or touches her. Placement parameters set the watch period and sight range. tick checks
 * overlap first, then spots on every kSpotPeriod-th frame through spotsHeroine, which applies
 * horizontal range and height tests before canSeePlayer's tile raycasts. Entering the caught state
 * holds her, and when the catch timer runs out she is teleported to kCaughtLevel. Hits are
 * stripped of damage and knockback.
 */
#include "game/enemies/HaremGuard.h"

#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
constexpr float kHaremGuardAnimSpeed = 0.25f;
constexpr int32_t kSpottedHoldFrame = 4;
// The eye is this share of the body's height above its feet.
constexpr float kEyeHeight = 0.75f;
// Ladder cells let the view through.
constexpr uint32_t kSightPassMask = 0x20;
// How much less than its own height her height may differ by.
constexpr float kHaremGuardHeightSlack = 0.3125f;
} // namespace

HaremGuard::HaremGuard(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_guardTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&HaremGuard::tick>(this))
{
    setUpClass(kEntityType, "HaremGuard.anim", AnimSequencer::StateFactory::bind<&HaremGuard::animStateFactory>(this),
               {}, kStateWatching);
    hurtStateEnabled = 0;
    floatsWhenKilled = 1;
    setCollisionCategory(4);
    setCollisionMask(0x102);
    setMass(Global::getConfigFloat("HaremGuard_mass", 4.0f));
    setFriction(Global::getConfigFloat("HaremGuard_friction", 0.5f));
    loadHp("HaremGuard_hp");
    setLootTableFromConfig("HaremGuard_lootTable");
    setGravity(0.0f);
    if (record)
    {
        // p0 is scaled by kWatchPeriodUnit and cast to uint16_t, and p1 gives the sight range; a
        // zero result for either falls back to its default.
        const uint16_t period = static_cast<uint16_t>(record->p0 * kWatchPeriodUnit);
        watchPeriod = period != 0 ? period : kDefaultWatchPeriod;
        sightRange = record->p1 != 0 ? static_cast<float>(record->p1) : kDefaultSightRange;
    }
}

HaremGuard::~HaremGuard() = default;

void HaremGuard::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new HaremGuard(spawn.plane, spawn.position, &spawn.record);
    });
}

void HaremGuard::takeDamage(HitInfo& hit)
{
    // Every hit that passes through here deals no damage and no knockback.
    hit.damage = 0;
    hit.knockback = {0.0f, 0.0f};
    Collidable::takeDamage(hit);
}

void HaremGuard::onHurt(HitInfo hit)
{
    // A hit turns it to face her and cancels a turn in progress.
    facePlayer(false);
    if (getState() == kStateTurning)
        setState(kStateWatching, false);
    hit.damage = 0;
    hit.knockback = {0.0f, 0.0f};
    Enemy::onHurt(hit);
}

void HaremGuard::InitState()
{
    AnimSequencer& anim = getAnimSequencer();
    switch (getState())
    {
    case kStateWatching:
        anim.requestState(kAnimIdle, 0);
        stateTimer = watchPeriod;
        break;
    case kStateCaught:
    {
        if (Tavessa* heroine = getWorld()->getPlayer())
            heroine->setHeld(true, kHoldTicks);
        stateTimer = kCatchTicks;
        anim.requestState(kAnimSpotted, 0);
        Snd::VoiceHandle voice = 0;
        Snd::playSound(&voice, "knight_blade_stab", 10, 1, 1.0f, 0.0f, -1.0f);
        break;
    }
    case kStateTurning:
        anim.requestState(kAnimTurn, 0);
        break;
    default:
        break;
    }
}

float HaremGuard::bodyHeight()
{
    Rect body;
    getCollisionBox(body, kBoxBody);
    // An empty body box gives height 0; spotsHeroine's limit then becomes -0.3125, which no
    // distance can meet, so it never spots her.
    return body.isZero() ? 0.0f : body.top - body.bottom;
}

bool HaremGuard::spotsHeroine(Tavessa& heroine)
{
    const Position& p = heroine.getPosition();
    if (std::fabs(getPosition().x - p.x) > sightRange)
        return false;
    Rect herBody;
    heroine.getCollisionBox(herBody, kBoxBody);
    const float height = bodyHeight();
    const float a = height != 0.0f ? 1.0f : 0.0f;
    const float b = herBody.top != herBody.bottom ? 1.0f : 0.0f;
    // With both boxes non-empty, a and b are 1 and dy = gy - py + 1: with height 2 the limit is
    // 1.6875, so her feet level with its own give dy 1 and pass, while her standing 3 higher gives
    // -2 and fails.
    const float dy = (getPosition().y + a) - (p.y + 1.0f) + b;
    if (std::fabs(dy) > height - kHaremGuardHeightSlack)
        return false;
    return canSeePlayer() && isFacingPlayer();
}

bool HaremGuard::canSeePlayer()
{
    Tavessa* heroine = getWorld()->getPlayer();
    const auto* map = getTilemapRef();
    if (!heroine)
        return false;
    // With no tilemap there is nothing to block the view, so she counts as seen.
    if (!map || !map->get())
        return true;
    const Position eye{getPosition().x, getPosition().y + kEyeHeight * bodyHeight()};
    Rect herBody;
    heroine->getCollisionBox(herBody, kBoxBody);
    const float k = herBody.left != herBody.right || herBody.top != herBody.bottom ? 1.0f : 0.0f;
    const Position& q = heroine->getPosition();
    // Three rays run from the eye to her position raised by 1.5, 1 and 0; with an empty box k is 0
    // and all three aim at her feet.
    for (const float lift : {1.5f * k, k, 0.0f})
        if (!Tilemap::raycast(map->get(), {1.0f, 1.0f}, kSightPassMask, eye, {q.x, q.y + lift}, nullptr))
            return true;
    return false;
}

void HaremGuard::tick()
{
    if (!startActiveTick(true))
        return;
    Tavessa* heroine = getWorld()->getPlayer();
    if (heroine)
    {
        Rect mine;
        Rect hers;
        getCollisionBox(mine, kBoxBody);
        heroine->getCollisionBox(hers, kBoxBody);
        // Touching her catches her in any state, before the state switch runs.
        if (rectsOverlap(mine, hers))
        {
            faceTowardPlayer();
            setState(kStateCaught, false);
        }
    }
    // Spotting and the teleport happen only on frames that are multiples of kSpotPeriod.
    const bool spotFrame = Global::getFrameCount() % kSpotPeriod == 0;
    switch (getState())
    {
    case kStateWatching:
        // A spent timer starts the turn, but a spot on the same tick overrides it with the catch.
        if (stateTimer == 0)
            setState(kStateTurning, false);
        if (spotFrame && heroine && spotsHeroine(*heroine))
            setState(kStateCaught, false);
        break;
    case kStateCaught:
        if (spotFrame && stateTimer == 0 && heroine)
            heroine->teleportPlayer(0, 0, kCaughtLevel);
        break;
    case kStateTurning:
        if (getAnimSequencer().isFinished())
        {
            // The facing flips only once the turn clip has finished.
            setFacing(-getFacing());
            setState(kStateWatching, false);
        }
        break;
    default:
        break;
    }
}

void HaremGuard::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    switch (state)
    {
    case kAnimIdle:
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", kHaremGuardAnimSpeed, -1), 0);
        break;
    case kAnimSpotted:
        sequencer->addSegment(AnimSegment(getAnim(), "Spotted", kHaremGuardAnimSpeed, 1), 0);
        // Spotted plays once, then repeats from frame 4 onward while the catch lasts.
        sequencer->addSegment(AnimSegment::fromFrame(getAnim(), "Spotted", kSpottedHoldFrame, kHaremGuardAnimSpeed, -1), 0);
        break;
    case kAnimTurn:
        sequencer->addSegment(AnimSegment(getAnim(), "Turn", kHaremGuardAnimSpeed, 1), 0);
        break;
    default:
        break;
    }
}
