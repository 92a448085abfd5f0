/*
 * Lets hits through only while the room heroine dashes, and turns damage into the onDashTriggered
 * hook while armed, never touching the hit points.
 */
#include "game/platforms/DashTrigger.h"

#include "game/platforms/RoomHeroine.h"
#include "game/world/World.h"

namespace
{

constexpr int16_t kDashTriggerHitPoints = 1;

} // namespace

DashTrigger::DashTrigger(Plane* plane, Position position, AutoStart* record)
    : DungeonCollidable(plane, position, record)
{
    setEntityType(kEntityType);
    addToHitList();
    despawns = 0;
    disableGravity();
    hurtCategory = kHurtCategory;
    collisionCategory = kCategory;
    touchMask = kTouchMask;
    setCarryOff(true);
    setDepth(kDepthBase + float(getId() % 10));
    setState(kStateIdle, false);
    hp = kDashTriggerHitPoints;
}

DashTrigger::~DashTrigger() = default;

int32_t DashTrigger::registerHit(HitInfo hit)
{
    const Tavessa* heroine = roomHeroine(*getWorld());
    if (!heroine || !heroine->isDashing())
        return kHitRemembered;
    // Collidable's version is called directly, bypassing any DungeonCollidable one.
    return Collidable::registerHit(hit);
}

void DashTrigger::takeDamage(HitInfo& hit)
{
    (void)hit;
    // An idle trigger takes the hit and does nothing.
    if (state == kStateArmed)
        onDashTriggered();
}
