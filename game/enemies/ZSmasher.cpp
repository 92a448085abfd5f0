/*
 * Drives the smasher through a repeating cycle from a single tick node. It lifts to liftHeight
 * above its floored home, lowers back to home, then smashes: forward eases from 0 to 1, and at
 * impact it becomes solid and harmful, is held there, then eases back to 0. smashPending tells the
 * smashing state whether it is coming out or drawing back, and tells lowering whether to smash or
 * lift again. stateTimer is reset to waitTicks on each state entry and at impact, and it gates
 * every transition. Collision and the tile footprint are switched on and off together.
 */
#include "game/enemies/ZSmasher.h"

#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr HitInfo kSmash{120, 50, 2, 47, 0, ZSmasher::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
constexpr float kSettle = 0.01f;
constexpr float kHomeReach = 0.1f;
// The footprint's cells from (int(x), int(y)).
constexpr int32_t kFootprint[][2] = {{-2, 0}, {1, 0}, {-2, 2}, {0, 2}, {1, 2}};
} // namespace

ZSmasher::ZSmasher(Plane* plane, Position position, AutoStart* record)
    : Enemy(plane, position, record),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ZSmasher::tick>(this))
{
    setUpClass(kEntityType, "ZSmasher.anim", AnimSequencer::StateFactory::bind<&ZSmasher::animStateFactory>(this), {},
               kStateSmashing);
    getAnimSequencer().requestState(kAnimIdle, 0);
    setCollisionCategory(4);
    setCollisionMask(3);
    floatsWhenKilled = 1;
    loadClassTunables("ZSmasher", true);
    setAttack(kSmash, true);
    setGravity(0.0f);
    smashPending = 1;
    showDamageNumbers = 0;
    // Its position snaps to the floored spawn point; lowering later returns it to this same y.
    homePosition = {std::floor(position.x), std::floor(position.y)};
    setPosition(homePosition);
    if (record)
    {
        // Spawn parameters p0 and p2 set the wait and the lift height; a zero keeps the default,
        // and without a record both defaults stay.
        waitTicks = record->p0 != 0 ? record->p0 : kDefaultWait;
        liftHeight = record->p2 != 0 ? record->p2 : kDefaultLift;
    }
}

void ZSmasher::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ZSmasher(spawn.plane, spawn.position, &spawn.record);
    });
}

void ZSmasher::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == kAnimIdle)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

void ZSmasher::setTiles(bool solid)
{
    Plane* main = getWorld()->getMainPlane();
    // The footprint is written into the main plane's tilemap, whatever plane the smasher is on;
    // with no main plane or tilemap nothing changes and footprintSolid keeps its old value.
    Tilemap* map = main ? main->getTilemap() : nullptr;
    if (!map)
        return;
    const int32_t x = cellTrunc(getPosition().x);
    const int32_t y = cellTrunc(getPosition().y);
    for (const auto& cell : kFootprint)
        map->setTile(x + cell[0], y + cell[1], solid ? kTile_Block : kTile_Empty);
    footprintSolid = solid ? 1 : 0;
}

void ZSmasher::enableCollision()
{
    hurtCategory = 3;
    setCollisionCategory(6);
    setCollisionMask(6);
    touchEnabled = 0;
    addToHitList();
}

void ZSmasher::disableCollision()
{
    hurtCategory = 0;
    setCollisionCategory(1);
    setCollisionMask(1);
    touchEnabled = 0;
    removeFromHitList();
}

void ZSmasher::applyForward()
{
    setScale(0.9f + 0.1f * forward);
    setDepth(kBackDepth + kDepthRange * forward);
    // Worked: forward 0 gives grey 175, which times 0x010101 fills all three channels as 0xAFAFAF,
    // the background tint; forward 1 gives 255, pure white. Over the same span scale goes from 0.9
    // to 1.0 and depth from 3000 to 5998.
    const auto grey = uint32_t(std::clamp(int32_t(175.0f + 80.0f * forward), 0, 255));
    tint = grey * 0x010101u;
    applyTint();
}

void ZSmasher::InitState()
{
    switch (getState())
    {
    case kStateLifting:
        // The timer starts as it begins to rise, so time spent rising counts toward the wait at
        // the top.
        stateTimer = waitTicks;
        disableCollision();
        setVelocityY(kMoveSpeed);
        tint = kBackgroundTint;
        applyTint();
        break;
    case kStateLowering:
        stateTimer = waitTicks;
        setVelocityY(-kMoveSpeed);
        disableCollision();
        tint = kBackgroundTint;
        applyTint();
        break;
    case kStateSmashing:
        stateTimer = waitTicks;
        smashPending = 1;
        disableCollision();
        forward = 0.0f;
        setDepth(kBackDepth);
        tint = kBackgroundTint;
        break;
    case kStateDying:
        // Killed while out: its footprint goes with it.
        if (footprintSolid)
            setTiles(false);
        break;
    default:
        break;
    }
}

void ZSmasher::impact()
{
    stateTimer = waitTicks;
    smashPending = 0;
    // With no heroine d stays 1, which gives the strongest shake. At 10 units away each axis gains
    // 1/(1.75×10) ≈ 0.057; at 1 unit or closer it gains ≈ 0.571.
    float d = 1.0f;
    if (const Tavessa* heroine = getWorld()->getPlayer())
    {
        const float dx = heroine->getPosition().x - getPosition().x;
        const float dy = heroine->getPosition().y - getPosition().y;
        d = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    }
    if (CameraShake* shaking = getWorld()->getCameraShake())
    {
        shaking->dx += 1.0f / (kShakeScale * d);
        shaking->dy += 1.0f / (kShakeScale * d);
    }
    enableCollision();
    // The blocks appear only once forward has reached 1, together with collision.
    setTiles(true);
    Snd::VoiceHandle voice = 0;
    Snd::playSound(&voice, "huge_robot_footstep_left", 15, 1, 1.0f, 0.0f, -1.0f);
    applyTint();
}

void ZSmasher::tick()
{
    if (!canBeActive())
        return;
    // The countdown runs here for every state, before the switch, so each state's wait ends
    // waitTicks ticks after its entry.
    if (stateTimer != 0)
        --stateTimer;
    switch (getState())
    {
    case kStateSmashing:
        // After impact the timer holds it out, solid and harmful, for waitTicks ticks.
        if (stateTimer != 0)
        {
            applyTint();
            break;
        }
        if (smashPending)
        {
            if (forward < 1.0f)
            {
                // Each tick closes a quarter of the gap to 1: 0, 0.25, 0.4375, 0.578 and so on.
                // Once within kSettle it snaps to 1 so impact can fire.
                forward = (3.0f * forward + 1.0f) / 4.0f;
                if (1.0f - forward < kSettle)
                    forward = 1.0f;
                applyForward();
            }
            if (forward >= 1.0f)
                impact();
            break;
        }
        // Drawing back: collision and the footprint are switched off on the first tick after the
        // hold, and again on each tick until forward reaches 0.
        disableCollision();
        setTiles(false);
        if (forward > 0.0f)
        {
            // Shrinks by a quarter each tick (1, 0.75, 0.5625 …) and snaps to 0 below kSettle.
            forward = 3.0f * forward / 4.0f;
            if (forward < kSettle)
                forward = 0.0f;
            applyForward();
        }
        if (forward <= 0.0f)
        {
            setState(kStateLifting, false);
            applyTint();
        }
        break;
    case kStateLowering:
        // It counts as home when it is within kHomeReach of home or has no vertical velocity;
        // either way it is snapped to home height and stopped there.
        if (std::fabs(getPosition().y - homePosition.y) < kHomeReach || getVelocityY() == 0.0f)
        {
            setPosition({getPosition().x, homePosition.y});
            setVelocityY(0.0f);
            // Lifting sets smashPending to 1 as it leaves the top, so on that path this leads into
            // smashing.
            if (stateTimer == 0)
                setState(smashPending ? kStateSmashing : kStateLifting, false);
        }
        tint = kBackgroundTint;
        applyTint();
        break;
    case kStateLifting:
        // Rising stops once above home plus liftHeight. It then waits at the top until the timer,
        // started when lifting began, runs out.
        if (getPosition().y > homePosition.y + float(liftHeight))
        {
            setVelocityY(0.0f);
            if (stateTimer == 0)
            {
                smashPending = 1;
                setState(kStateLowering, false);
            }
        }
        tint = kBackgroundTint;
        applyTint();
        break;
    default:
        break;
    }
}
