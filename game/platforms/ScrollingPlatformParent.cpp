/*
 * Sends platforms across a scene rectangle. The constructor reads the spawn record and the
 * rectangle that owns it, then picks a start and an end point on the rectangle's edges or corners
 * for one of eight directions. On each world-process tick it creates ScrollingPlatform entities at
 * the start point, moving toward the end point. Only the last platform spawned is tracked. Its
 * distance from the spawn point decides when the next platform of a burst leaves (more than
 * spacing) and when a finished burst resets (more than restartDistance). The link runs both ways
 * through platform->source, and unlinkLastPlatform clears the platform's side before the link is
 * dropped.
 */
#include "game/platforms/ScrollingPlatformParent.h"

#include "game/app/Global.h"
#include "game/platforms/ScrollingPlatform.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/LevelRecords.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

// Divides record p3 to give speed, so p3 = 80 gives 0.5 per tick and p3 = 160 gives 1.0.
constexpr float kTenthPixelsPerTile = 160.0f;
constexpr uint32_t kScrollingPlatformParentHurtCategory = 0x20;
constexpr uint16_t kScrollingPlatformParentCategory = 0x40;
constexpr int16_t kScrollingPlatformParentHitPoints = 20;

// Straight-line distance, so (0,0) to (3,4) gives 5.
float scrollingPlatformParentDistance(const Drawable::Position& a, const Drawable::Position& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

ScrollingPlatformParent::ScrollingPlatformParent(Plane* plane, Position position, AutoStart* spawnRecord)
    : DungeonCollidable(plane, position, spawnRecord),
      m_sourceTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ScrollingPlatformParent::tick>(this))
{
    // With no record there is no area, so the check below kills it and the record fields keep
    // their defaults.
    const SceneRect* area = spawnRecord ? spawnRecord->ownerRect : nullptr;
    if (spawnRecord)
    {
        burstSize = spawnRecord->p0;
        spacing = spawnRecord->p1;
        restartDistance = spawnRecord->p2;
        speed = float(spawnRecord->p3) / kTenthPixelsPerTile;
        direction = spawnRecord->p4;
        switchId = spawnRecord->group;
    }
    // Without an area to cross, or a direction to cross it in, it goes at once.
    if (!area || direction >= kDirections || !(area->right > area->left) || !(area->top > area->bottom))
    {
        // tick tests isKilled first, so a parent killed here never spawns anything.
        kill();
        return;
    }
    areaLeft = area->left;
    areaRight = area->right;
    areaBottom = area->bottom;
    areaTop = area->top;
    // The centre lines serve the four straight directions, and the corners serve the diagonals.
    const float cx = (areaLeft + areaRight) / 2.0f;
    const float cy = (areaBottom + areaTop) / 2.0f;
    // Where the platforms of each direction start and end.
    const Position ends[kDirections][2] = {
        {{cx, areaBottom}, {cx, areaTop}},         {{areaLeft, areaBottom}, {areaRight, areaTop}},
        {{areaLeft, cy}, {areaRight, cy}},         {{areaLeft, areaTop}, {areaRight, areaBottom}},
        {{cx, areaTop}, {cx, areaBottom}},         {{areaRight, areaTop}, {areaLeft, areaBottom}},
        {{areaRight, cy}, {areaLeft, cy}},         {{areaRight, areaBottom}, {areaLeft, areaTop}},
    };
    // Y grows upward (top > bottom). With left 0, right 10, bottom 0, top 4 and direction 2, the
    // start is (0,2) and the end is (10,2). Because width and height were checked positive, start
    // and end always differ.
    spawnPoint = ends[direction][0];
    endPoint = ends[direction][1];

    // The parent hangs in place, is invisible (alpha 0 below) and touches nothing.
    setGravity(0.0f);
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&ScrollingPlatformParent::animStateFactory>(this),
             {});
    setState(0, false);
    setDepth(kSortKey);
    hurtCategory |= kScrollingPlatformParentHurtCategory;
    collisionCategory = kScrollingPlatformParentCategory;
    touchMask = 0;
    hp = kScrollingPlatformParentHitPoints;
    slopesEnabled = 1;
    despawns = 0;
    // Snaps the position down to whole units.
    setPosition({std::floor(position.x), std::floor(position.y)});
    setAlpha(0.0f);
}

ScrollingPlatformParent::~ScrollingPlatformParent()
{
    // Clears the back pointer of the last platform so it no longer refers to this object.
    unlinkLastPlatform();
}

void ScrollingPlatformParent::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new ScrollingPlatformParent(spawn.plane, spawn.position, &spawn.record);
    });
}

void ScrollingPlatformParent::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state != 0)
        return;
    sequencer->addSegment(AnimSegment(getAnim(), "ScrollingPlatform", 0.25f, -1), 0);
    // Bit 2 of the id mirrors the clip, so ids 4 to 7 are flipped and 8 is not.
    if (getId() & 4)
        sequencer->setFlipFlags(1);
}

void ScrollingPlatformParent::forgetPlatform(const ScrollingPlatform* platform)
{
    // Only the tracked platform matters; earlier ones were already unlinked when they were
    // replaced.
    if (lastPlatformSpawned == platform)
        lastPlatformSpawned = nullptr;
}

void ScrollingPlatformParent::unlinkLastPlatform()
{
    if (lastPlatformSpawned)
        lastPlatformSpawned->source = nullptr;
    lastPlatformSpawned = nullptr;
}

float ScrollingPlatformParent::lastDistance() const
{
    // Requires lastPlatformSpawned to be non-null; tick only calls this when it is.
    return scrollingPlatformParentDistance(lastPlatformSpawned->getPosition(), spawnPoint);
}

void ScrollingPlatformParent::tick()
{
    if (isKilled())
        return;
    // A switch id of 0 means always active; otherwise nothing happens while that switch is off.
    if (switchId != 0 && !Global::isSwitchOn(switchId))
        return;
    // The burst is open while fewer than burstSize platforms have gone out; a burstSize of 0 or
    // less never spawns.
    const bool burstOpen = spawnedInBurst < burstSize;
    if (!lastPlatformSpawned)
    {
        if (burstOpen)
        {
            spawnPlatform();
            return;
        }
    }
    else if (burstOpen && lastDistance() > float(spacing))
    {
        // The next platform waits until the last is more than spacing away. With spacing 3 and
        // speed 0.5 that is the 7th tick (3.5 > 3).
        spawnPlatform();
        return;
    }
    // After a full burst, the counter resets once the last platform is gone or beyond
    // restartDistance, so the next tick starts a new burst.
    if (!burstOpen && (!lastPlatformSpawned || lastDistance() > float(restartDistance)))
        spawnedInBurst = 0;
}

void ScrollingPlatformParent::spawnPlatform()
{
    auto* platform = new ScrollingPlatform(getPlane(), spawnPoint, nullptr, 0);
    // The old platform's source is cleared before the new one takes its place, so only one
    // platform points back here.
    unlinkLastPlatform();
    lastPlatformSpawned = platform;
    platform->source = this;
    // speed along the way across, diagonals included.
    const float length = scrollingPlatformParentDistance(spawnPoint, endPoint);
    // Scales the unit vector from start to end by speed. For direction 1 over a 10 x 4 area,
    // length ≈ 10.77 and velocity ≈ (0.93, 0.37) × speed.
    platform->setVelocityXY((endPoint.x - spawnPoint.x) / length * speed,
                            (endPoint.y - spawnPoint.y) / length * speed);
    platform->setScrollEnd(endPoint.x, endPoint.y, direction);
    // Counts toward the current burst.
    ++spawnedInBurst;
}
