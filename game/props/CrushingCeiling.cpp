/*
 * Moves a block's cell stamp through the main layer's tile map as the block drops and climbs. Each
 * tick steps a cycle: idle at homeY, falling once triggered, landed at floorY, waiting out a
 * countdown, rising back to homeY and restamped there. lastStampY holds the height at which the
 * stamp was last written, so clearVacated can erase the rows left behind. restStamped makes sure
 * the block gets one full restamp each time it comes to rest. The trigger, landing and crush tests
 * run only every third frame.
 */
#include "game/props/CrushingCeiling.h"

#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/props/CeilingFloor.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/CellIndex.h"
#include "game/world/EntityFactory.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

#include <cmath>

namespace
{
// The ceiling's attack; each ceiling copies it and gives the copy its own attack id.
constexpr HitInfo kCrush{120, 50, 2, 1, 0, CrushingCeiling::kEntityType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, -1};
// fallSpeed is in pixels, and dividing it by this gives tiles per tick: the default 1.2 makes
// 0.075.
constexpr float kPixelsPerTile = 16.0f;
constexpr uint32_t kTestPeriod = 3;
} // namespace

CrushingCeiling::CrushingCeiling(Plane* plane, Position position, AutoStart* record)
    : Drawable(plane, position, record, 0, 1.0f),
      m_tick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&CrushingCeiling::tick>(this))
{
    setEntityType(kEntityType);
    getAnimSequencer().setFlipFlags(0);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&CrushingCeiling::animStateFactory>(this), {});
    getAnimSequencer().requestState(0, 0);
    setDepth(kDepth);
    attack = kCrush;
    attack.attackId = Collidable::nextAttackId();
    despawns = 0;
    // Snaps to the middle of its column and to a whole row: (10.7, 4.3) becomes (10.5, 4.0).
    setPosition({std::floor(position.x) + 0.5f, std::floor(position.y)});
    if (record)
    {
        // p0 is in tenths of a pixel per tick, so p0 = 15 gives 1.5. A zero keeps the default.
        if (record->p0 != 0)
            fallSpeed = float(record->p0) / 10.0f;
        if (record->p1 != 0)
            triggerRange = float(record->p1);
        // p2 counts steps of 15 ticks, so p2 = 4 rests for 60 ticks. With 0, the countdown branch
        // in tick never runs and a landed block stays down.
        restDelay = uint32_t(record->p2) * kRestTicksPerStep;
        // Any nonzero p4 makes the ceiling switch-driven, and the same value is the switch it
        // watches.
        switchControlled = record->p4 != 0 ? 1 : 0;
        switchId = record->p4;
    }
    lastStampY = getPosition().y;
    findFloor();
    // The block rests one tile above the row that find reports. A result at kNone stays at or
    // above kNone after this, so tick's hasFloor test still fails.
    floorY += 1.0f;
    homeY = getPosition().y;
    stampOutline();
}

void CrushingCeiling::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new CrushingCeiling(spawn.plane, spawn.position, &spawn.record);
    });
}

void CrushingCeiling::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "Idle", 0.25f, -1), 0);
}

Tilemap* CrushingCeiling::tilemap() const
{
    Plane* main = getWorld()->getMainPlane();
    return main ? main->getTilemap() : nullptr;
}

CrushingCeiling::Outline CrushingCeiling::outline()
{
    Rect box;
    getAnimSequencer().getBox(0, box);
    // The outline uses half the width of box 0 on each side of the position, and the box's full
    // height above it.
    const float hw = (box.right - box.left) / 2.0f;
    const float height = box.top - box.bottom;
    const Position& p = getPosition();
    return {cellFloor(p.x - hw), cellFloor(p.x + hw), cellFloor(p.y + 1.0f), cellFloor(p.y + height) - 1};
}

void CrushingCeiling::fill(const Outline& o, uint8_t code, bool whole)
{
    Tilemap* map = tilemap();
    if (!map)
        return;
    // Both side columns are filled for every row, and then the top row across. The bottom row is
    // filled only when whole, and cells inside the outline are never touched.
    for (int32_t row = o.bottom; row <= o.top; ++row)
    {
        map->setTile(o.left, row, code);
        map->setTile(o.right, row, code);
    }
    for (int32_t column = o.left; column <= o.right; ++column)
    {
        map->setTile(column, o.top, code);
        if (whole)
            map->setTile(column, o.bottom, code);
    }
}

void CrushingCeiling::findFloor()
{
    Rect box;
    getAnimSequencer().getBox(0, box);
    floorY = ceiling_floor::find(tilemap(), getPosition().x, getPosition().y, (box.right - box.left) / 2.0f);
}

void CrushingCeiling::stampOutline()
{
    fill(outline(), kTile_Block, true);
}

void CrushingCeiling::clearOutline()
{
    fill(outline(), kTile_Empty, true);
}

void CrushingCeiling::stampMoving()
{
    const Outline o = outline();
    // The bottom row is written only when the block is not falling and its bottom row is at least
    // two above floorY.
    fill(o, kTile_Block, !falling && float(o.bottom) >= floorY + 2.0f);
}

void CrushingCeiling::clearVacated()
{
    Tilemap* map = tilemap();
    Rect box;
    getAnimSequencer().getBox(0, box);
    const float height = box.top - box.bottom;
    const Outline o = outline();
    if (map)
        for (int32_t column = o.left; column <= o.right; ++column)
        {
            // While falling, this empties the row just under the old stamp's top and, when still
            // well above the floor, the current bottom row. Otherwise it empties the row above the
            // old position, unless that old position was the floor.
            if (falling)
            {
                map->setTile(column, cellFloor(lastStampY + height) - 1, kTile_Empty);
                if (float(o.bottom) >= floorY + 2.0f)
                    map->setTile(column, o.bottom, kTile_Empty);
            }
            else if (lastStampY != floorY)
                map->setTile(column, cellFloor(lastStampY) + 1, kTile_Empty);
        }
    // Rebases the distance that tick compares against before it restamps again.
    lastStampY = getPosition().y;
}

bool CrushingCeiling::isShakeTick() const
{
    // Ids divisible by 3 never shake the camera; the rest shake on every third frame. For example,
    // id 7 shakes and id 9 never does.
    return getId() % 3 != 0 && Global::getFrameCount() % kTestPeriod == 0;
}

void CrushingCeiling::shake(float dx, float dy)
{
    if (!isShakeTick())
        return;
    if (CameraShake* shaking = getWorld()->getCameraShake())
    {
        // Adds to the shake rather than setting it, so several moving ceilings add up.
        shaking->dx += dx;
        shaking->dy += dy;
    }
}

void CrushingCeiling::startFalling()
{
    // Falling already, so the moving stamp leaves its bottom row open from the start.
    falling = 1;
    clearOutline();
    stampMoving();
    lastStampY = getPosition().y;
}

void CrushingCeiling::land()
{
    // Capped so that the rest delay fits the 16-bit countdown.
    countdown = uint16_t(std::min<uint32_t>(restDelay, 0xFFFF));
    falling = 0;
    Snd::playOnceAtObject(*this, "impact_large_thud", 15);
    landed = 1;
    waiting = 1;
    // It stops where it lands; one that has reached or passed its floor (too fast
    // for the window) rests on the floor.
    setVelocityY(0.0f);
    if (getPosition().y <= floorY)
        setPosition({getPosition().x, floorY});
}

void CrushingCeiling::tryCrush(const Rect& b)
{
    Tavessa* heroine = getWorld()->getPlayer();
    if (!heroine)
        return;
    Rect p;
    heroine->getCollisionBox(p, 0);
    const float herHeight = p.top - p.bottom;
    const float py = heroine->getPosition().y;
    // Her box must overlap the ceiling's box, with the ceiling's bottom no higher than a quarter
    // of her height below her top. For a box from 0 to 2, the ceiling's bottom must be at or below
    // 1.5. Her position must also be no higher than the block's position plus its height.
    if (!(b.bottom <= p.top - herHeight / 4.0f && p.left <= b.right && p.bottom <= b.top && b.left <= p.right &&
          py <= getPosition().y + (b.top - b.bottom)))
        return;
    // She is killed only when the hit is accepted; an accepted hit during a twirl is not followed
    // by onKilled.
    if (heroine->registerHit(attack) == Collidable::kHitAccepted && heroine->getState() != kTavessaState_Twirl)
        heroine->onKilled(attack);
}

void CrushingCeiling::tick()
{
    const Tavessa* heroine = getWorld()->getPlayer();
    const Position at = heroine ? heroine->getPosition() : Position{0.0f, 0.0f};
    const float step = fallSpeed / kPixelsPerTile;
    if (falling)
    {
        setVelocityY(-step);
        shake(0.0f, 0.1f);
        // A falling block restamps once it has dropped more than a tile below its last stamp; a
        // rising one restamps after a quarter tile.
        if (lastStampY > getPosition().y + 1.0f)
        {
            clearVacated();
            stampMoving();
        }
    }
    else
    {
        setVelocityY(0.0f);
        if (restDelay != 0 && waiting && !rising)
        {
            if (countdown > 0)
                countdown = switchControlled ? uint16_t(countdown > 2 ? countdown - 2 : 0) : uint16_t(countdown - 1);
            else
            {
                rising = 1;
                Snd::playOnceAtObject(*this, "env_heavystone_move_long", 15);
            }
        }
        if (rising)
        {
            landed = 0;
            restStamped = 0;
            // The block arrives once within kHomeReach below home. It snaps to homeY, stamps its
            // whole outline again, and clears both the latch and the wait.
            if (getPosition().y >= homeY - kHomeReach)
            {
                Snd::playOnceAtObject(*this, "whoosh_long_fall", 10);
                rising = 0;
                setPosition({getPosition().x, homeY});
                clearOutline();
                stampOutline();
                switchLatched = 0;
                waiting = 0;
            }
            else
            {
                setVelocityY(step);
                shake(0.05f, 0.05f);
                if (getPosition().y > lastStampY + kClimbRestamp)
                {
                    clearVacated();
                    stampMoving();
                }
            }
        }
    }

    Rect b;
    // The test runs only on frames divisible by 3, and only when box 0 exists and the body box is
    // found.
    if (Global::getFrameCount() % kTestPeriod == 0 && getAnimSequencer().hasBox(0) && ceiling_floor::bodyBox(*this, b))
    {
        // A ceiling with no floor under it never starts.
        const bool hasFloor = floorY < ceiling_floor::kNone;
        if (!landed && hasFloor)
        {
            if (!switchControlled)
            {
                const float y = getPosition().y;
                // She triggers the fall when her x lies strictly inside the box and she is below
                // the block by less than triggerRange. With a range of 5 and the block at y 10,
                // her y must be between 5 and 10, both excluded.
                if (heroine && b.left < at.x && at.x < b.right && std::fabs(at.y - y) < triggerRange && y > at.y &&
                    !falling && !rising)
                {
                    startFalling();
                    rising = 0;
                    restStamped = 0;
                }
            }
            else if (Global::isSwitchOn(switchId) && !waiting)
            {
                // The first tick with the switch on latches and starts the fall. While the switch
                // stays on, the fall is kept going and the countdown is reset to the full delay.
                if (!switchLatched)
                {
                    startFalling();
                    switchLatched = 1;
                }
                rising = 0;
                falling = 1;
                restStamped = 0;
                countdown = uint16_t(std::min<uint32_t>(restDelay, 0xFFFF));
            }
            else
            {
                // With the switch off, or while waiting, a fall stops in place. A latched ceiling
                // then waits, so the countdown and the climb can run.
                if (falling)
                    setVelocityY(0.0f);
                falling = 0;
                if (switchLatched)
                {
                    switchLatched = 0;
                    waiting = 1;
                }
            }
        }
        // The block lands when within kLandingWindow of floorY, or once it has reached or passed
        // it.
        if (falling && (std::fabs(floorY - getPosition().y) < kLandingWindow || getPosition().y <= floorY))
            land();
        if (falling)
            tryCrush(b);
    }

    // One full restamp when motion stops. The flag is cleared again by a trigger or by a climb.
    if (!falling && !rising && !restStamped)
    {
        clearVacated();
        stampOutline();
        restStamped = 1;
    }
}
