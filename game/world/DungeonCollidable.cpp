/*
 * Moves terrain bodies through the tile map each tick. integrate turns gravity, quicksand,
 * acceleration, ground friction, platform carry and knockback into a new position, and keeps the
 * position from before the step in previousPosition. moveAndCollide then lets moveOnSlopes handle
 * the body, or pushes the body box out of the main plane's tilemap in up to four passes, recording
 * the ground, ceiling and wall codes, the feet codes and the ground distance. traceTiles is a
 * point-sized alternative that stops at cell faces. Both movers start their swept path at
 * previousBoxCentre and store the end back into it; each body joins the world's dungeon list when
 * built and leaves it when destroyed.
 */
#include "game/world/DungeonCollidable.h"

#include "engine/Core/IntrusiveLinks.h"
#include "game/world/AutoStart.h"
#include "game/world/CellIndex.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// One sixteenth of a tile: it insets the feet sampling and keeps a point stopped at a wall just
// outside the face.
constexpr float kPixel = 0.0625f;
// A landed y this close to a whole tile line snaps onto it.
constexpr float kSnapTolerance = 0.004f;
// Each tick the box move resolves at most this many tile hits, each pass starting from the last
// hit.
constexpr int kMovePasses = 4;
constexpr int kGroundDistanceCells = 10;
constexpr int kFeetCells = 16;

// Kills float drift: 0.001 becomes 0, while -0.002 is kept.
float zeroIfTiny(float v)
{
    return std::fabs(v) < DungeonCollidable::kVelocityEpsilon ? 0.0f : v;
}

} // namespace

DungeonCollidable::DungeonCollidable(Plane* plane, Position position, AutoStart* spawnRecord)
    : Collidable(plane, position, spawnRecord)
{
    World& world = *getWorld();
    // Starting both points at the spawn position means the first step sees no motion.
    previousPosition = position;
    lastFootPoint = position;
    gravity = world.getGravity();
    maxFallSpeed = world.getMaxFallVelocity();
    Zentrel::listAppend(world.m_dungeonFirst, world.m_dungeonLast, this, &DungeonCollidable::dungeonNext,
                        &DungeonCollidable::dungeonPrev);
    if (spawnRecord && spawnRecord->snapsToFloor)
    {
        Position p = getPosition();
        Drawable::snapToFloor(p.x, p.y, true);
        setPosition(p);
    }
}

DungeonCollidable::~DungeonCollidable()
{
    World& world = *getWorld();
    Zentrel::listRemove(world.m_dungeonFirst, world.m_dungeonLast, this, &DungeonCollidable::dungeonNext,
                        &DungeonCollidable::dungeonPrev);
    dungeonNext = dungeonPrev = nullptr;
    world.removeFromWaterList(this);
}

// ---- Small operations ----

void DungeonCollidable::setVelocityX(float x)
{
    // The value is added to velocity.x rather than replacing it. integrate's quicksand and
    // friction steps also go through here.
    if (onConveyor)
        velocity.x += x;
    else
        velocity.x = x;
}

void DungeonCollidable::savePrevious()
{
    // Snapshot read back through getPreviousPosition and getPreviousBoxCentre.
    savedPosition = getPosition();
    getBoxCentre(savedBoxCentre, kBoxBody);
}

void DungeonCollidable::setPrevious(const Position& position)
{
    savedPosition = position;
    getBoxCentre(savedBoxCentre, kBoxBody);
}

void DungeonCollidable::disableGravity()
{
    gravityOn = 0;
    velocity.y = 0.0f;
}

void DungeonCollidable::setPlatformContact(uint32_t bits)
{
    // The old bits are kept so a change of contact can be seen.
    previousPlatformContact = platformContact;
    platformContact = bits;
}

void DungeonCollidable::setCarryOff(bool off)
{
    carryOff = off ? 1 : 0;
    // The stale platform speed and contact are cleared, so a later setCarryOff(false) does not
    // replay them. integrate adds the carry only while carryOff is 0.
    if (off)
    {
        carryVelocity = {};
        platformContact = 0;
    }
}

void DungeonCollidable::steerVelocityXY(float x, float y)
{
    // Eases x toward the target by the friction fraction, for example friction 0.25, x 0, target 2
    // gives 0.5. The steered flag makes integrate skip its own friction for this tick.
    velocity.x += getFriction() * (x - velocity.x);
    velocity.y = y;
    steered = 1;
}

void DungeonCollidable::steerVelocityY(float y)
{
    velocity.y = y;
}

bool DungeonCollidable::isOnGround()
{
    if (platformContact != 0)
        return true;
    // With water passable, only solid codes count as ground; otherwise water counts too. A
    // groundTile of 0 means nothing was hit.
    const uint32_t mask = passWater ? kTileMask_Solid : kTileMask_SolidOrWater;
    return groundTile > 0 && isTileInMask(static_cast<uint32_t>(groundTile), mask);
}

void DungeonCollidable::onDeathTile()
{
    die();
}

void DungeonCollidable::dropThrough(uint32_t ticks)
{
    // Dropping clears the carried contact so the platform stops holding the body; the remembered
    // foot point moves one tile down.
    if (platformContact & kContactCarried)
        platformContact = 0;
    dropThroughTicks = ticks;
    lastFootPoint.y -= 1.0f;
}

bool DungeonCollidable::canDropThrough() const
{
    if (platformContact & kContactCarried)
        return true;
    // Needs at least one drop-through code under the feet and no other bit except bit 0. Feet on
    // one drop-through cell and one solid cell fail the second test.
    return (feetCodes & kTileMask_DropThrough) != 0 && (feetCodes & ~(kTileMask_DropThrough | 1u)) == 0;
}

// ---- Integration ----

void DungeonCollidable::integrate()
{
    // This is recorded even when frozen.
    previousPosition = getPosition();
    if (!frozen)
    {
        if (gravityOn)
            velocity.y = std::max(velocity.y + gravity, -maxFallSpeed);
        if (quicksandOn && quicksandLevel != 0)
        {
            // Level 1, the deepest, keeps 1/16 of the speed, and level 15 keeps 15/16.
            const float share = static_cast<float>(quicksandLevel) / 16.0f;
            setVelocityX(velocity.x * share);
            // Rising speed is only scaled; anything else becomes a fixed sink of 1/32 tile per
            // tick.
            velocity.y = velocity.y > 0.0f ? velocity.y * share : -1.0f / 32.0f;
        }
        velocity.x = zeroIfTiny(velocity.x + acceleration.x);
        velocity.y = zeroIfTiny(velocity.y + acceleration.y);
        // Friction applies only on the ground and only when no steer call already pulled x toward
        // a target this tick.
        if (isOnGround())
        {
            const float f = getFriction();
            if (f != 0.0f && !steered)
                setVelocityX((1.0f - f) * velocity.x);
        }
        Position p = getPosition();
        p.x += velocity.x;
        p.y += velocity.y;
        // decayCarry runs right after the carry is added, so a carry that is not refreshed lasts
        // one step.
        if (!carryOff)
        {
            p.x += carryVelocity.x;
            p.y += carryVelocity.y;
            decayCarry();
        }
        if (knockbackActive)
        {
            p.x += knockback.x;
            p.y += knockback.y;
            decayKnockback();
        }
        setPosition(p);
        if (spin != 0.0f)
            setRotation(getRotation() + spin);
    }
    // Both flags last one tick: they are cleared whether or not the step ran.
    frozen = 0;
    steered = 0;
    if (dropThroughTicks > 0)
        --dropThroughTicks;
}

void DungeonCollidable::decayCarry()
{
    // While in contact with a platform the carry is left untouched.
    if (platformContact != 0)
        return;
    if (groundTile != 0 || isDroppingThrough())
    {
        carryVelocity = {};
        return;
    }
    // Once airborne, a negative vertical carry moves into velocity.y so the body keeps that speed.
    // A positive carry is simply dropped.
    if (carryVelocity.y < 0.0f)
        velocity.y += carryVelocity.y;
    carryVelocity = {};
}

void DungeonCollidable::decayKnockback()
{
    // With a decay of 0.5, a knockback of 0.004 becomes 0.002, then 0.001, then 0, which ends it.
    const float decay = getWorld()->getKnockbackDecay();
    knockback.x = zeroIfTiny(knockback.x * decay);
    knockback.y = zeroIfTiny(knockback.y * decay);
    if (knockback.x == 0.0f && knockback.y == 0.0f)
        knockbackActive = 0;
}

// ---- The tile move ----

void DungeonCollidable::checkDropThrough()
{
    Rect box;
    getCollisionBox(box, kBoxBody);
    const float cx = (box.left + box.right) * 0.5f;
    const World& world = *getWorld();
    // Samples the box bottom at its centre and 1/8 tile past each side. A hit adds a tick that
    // offsets integrate's decrement, so the drop lasts while the feet stay in such a cell.
    if (world.isTileMask1F80At(cx, box.bottom) || world.isTileMask1F80At(box.left - 0.125f, box.bottom) ||
        world.isTileMask1F80At(box.right + 0.125f, box.bottom))
        ++dropThroughTicks;
}

bool DungeonCollidable::moveAndCollide()
{
    // In quicksand the ground code survives, so the body keeps counting as grounded there.
    if (quicksandLevel == 0)
        groundTile = 0;
    ceilingTile = 0;
    wallTile = 0;
    // Runs before the frozen check, so a frozen body's drop-through is still kept alive.
    if (dropThroughTicks != 0)
        checkDropThrough();
    if (frozen)
        return false;
    onSlopeResult = moveOnSlopes() ? 1 : 0;
    if (onSlopeResult)
        return true;

    World& world = *getWorld();
    Position centre;
    Position half;
    getBoxCentre(centre, kBoxBody);
    getBoxHalfSize(half, kBoxBody);
    if (!havePreviousBox)
    {
        previousBoxCentre = centre;
        // On the first move the sweep starts at the current box, made a quarter tile taller on
        // each side.
        previousBoxHalfSize = {half.x, half.y + 0.25f};
    }

    uint32_t pass = lavaProof ? kTileMask_MovePassLavaProof : kTileMask_MovePass;
    // An empty one-way mask is passed when one-way handling is disabled.
    const uint32_t oneWay = oneWayDisabled ? 0u : kTileMask_OneWay;
    if (passCode26)
        pass |= tileBit(kTile_PlayerBarrier);
    if (passWater)
        pass |= tileBit(kTile_Water);
    if (quicksandOn)
        pass |= tileBit(kTile_Quicksand);
    // While dropping, one-way cells join the passable set and stop blocking.
    if (isDroppingThrough())
        pass |= oneWay;

    Position previousCentre = previousBoxCentre;
    // On a platform, the swept path starts a quarter tile higher, at a larger y.
    if (platformContact != 0)
        previousCentre.y += 0.25f;

    bool touched = false;
    const Plane* main = world.getMainPlane();
    const Tilemap* map = main ? main->getTilemap() : nullptr;
    for (int i = 0; i < kMovePasses; ++i)
    {
        TileHit hit;
        // Sweeps the box from previousCentre to centre over 1x1 cells and reports the first
        // blocking cell.
        if (!map || !Tilemap::collideBox(map, {1.0f, 1.0f}, pass, oneWay, previousCentre, previousBoxHalfSize, centre,
                                         half, hit, kTile_Damage))
        {
            const Position& p = getPosition();
            // With no hit, the position and a point half a tile lower are checked for pits and for
            // lava; lava-proof bodies skip the lava check.
            for (const uint8_t code : {world.getTileAt(p.x, p.y), world.getTileAt(p.x, p.y - 0.5f)})
                if (code == kTile_Pit || (code == kTile_Lava && !lavaProof))
                {
                    onDeathTile();
                    break;
                }
            break;
        }
        touched = true;
        const uint8_t code = map->getTile(hit.cellX, hit.cellY);
        if (code == kTile_Damage)
            receiveHit(kDeathTileHit);
        Position p = getPosition();
        // The position moves by the centre's displacement, which keeps the fixed offset between
        // position and box centre.
        p.x += hit.x - centre.x;
        p.y += hit.y - centre.y;
        // Snaps to a whole line: y 3.998 has 1-f = 0.002, so it becomes 4, and y 4.003 becomes 4
        // as well.
        const float f = p.y - std::floor(p.y);
        if (1.0f - f <= kSnapTolerance)
            p.y = std::ceil(p.y);
        else if (f <= kSnapTolerance)
            p.y = std::floor(p.y);
        setPosition(p);
        // An upward normal means the body stands on the hit surface, so downward speed is
        // cancelled; a downward normal cancels rising speed.
        if (hit.normalY > 0.0f)
            velocity.y = std::max(velocity.y, 0.0f);
        else if (hit.normalY < 0.0f)
            velocity.y = std::min(velocity.y, 0.0f);

        // Only a landing refills the feet codes, so a wall or ceiling hit leaves them empty.
        feetCodes = 0;
        if (hit.normalY > 0.0f)
        {
            groundTile = code;
            collectFeetCodes();
        }
        else if (hit.normalY < 0.0f)
        {
            ceilingTile = code;
        }
        if (hit.normalX != 0.0f)
            wallTile = code;
        // The next pass sweeps onward from the resolved point.
        centre = {hit.x, hit.y};
    }

    getBoxCentre(previousBoxCentre, kBoxBody);
    getBoxHalfSize(previousBoxHalfSize, kBoxBody);
    havePreviousBox = 1;
    updateGroundDistance();
    return touched;
}

void DungeonCollidable::collectFeetCodes()
{
    Rect local;
    getLocalCollisionBox(local, kBoxBody);
    const Position& p = getPosition();
    const World& world = *getWorld();
    const int32_t row = cellTrunc(p.y + local.bottom - 0.125f);
    const int32_t first = cellFloor(p.x + local.left + kPixel);
    const int32_t last = cellFloor(p.x + local.right - kPixel);
    // Samples columns first to last, at most 16 of them; comparing against last - i avoids
    // overflowing first + i. A box spanning x 2.1 to 3.9 samples columns 2 and 3.
    for (int32_t i = 0; i < kFeetCells && first <= last - i; ++i)
        feetCodes |= tileBit(world.getTile(first + i, row));
}

void DungeonCollidable::updateGroundDistance()
{
    const Position& p = getPosition();
    const World& world = *getWorld();
    const int32_t x = cellFloor(p.x);
    const int32_t top = cellFloor(p.y);
    // Scans down from the body's cell for up to ten cells; the INT32_MIN test stops top - i from
    // underflowing.
    for (int32_t i = 0; i < kGroundDistanceCells && top > INT32_MIN + i; ++i)
        if (world.isSolidTile(x, top - i))
        {
            // For example, p.y 5.5 with a solid cell at row 3 gives 2.5.
            groundDistance = p.y - static_cast<float>(top - i);
            return;
        }
    // When no solid cell is found, the distance is ten plus the fraction: p.y 5.5 gives 10.5.
    groundDistance = p.y - (std::floor(p.y) - static_cast<float>(kGroundDistanceCells));
}

// ---- Ladders and ropes ----

int32_t DungeonCollidable::findClimbable(bool checkBelow, float dy)
{
    // Stays set on every path that finds something; only the empty result clears it.
    climbProbe = 1;
    Rect local;
    getLocalCollisionBox(local, kBoxBody);
    const Position& p = getPosition();
    const World& world = *getWorld();
    const int32_t y1 = cellFloor(p.y + dy);
    const int32_t y2 = cellFloor(p.y + dy + 0.75f * (local.top - local.bottom));
    int32_t cx = cellFloor(p.x);
    climbColumnX = static_cast<float>(cx) + 0.5f;
    // A ladder counts at the feet or three quarters of the box height up, but a rope only counts
    // at the feet.
    if (world.getTile(cx, y1) == kTile_Ladder || world.getTile(cx, y2) == kTile_Ladder)
        return 1;
    if (world.getTile(cx, y1) == kTile_Rope)
        return 2;
    if (checkBelow)
    {
        // The fallback probe sits a quarter tile above the feet, first in the body's column and
        // then in the column 7/16 to the left. climbColumnX names the last column probed.
        const int32_t y3 = cellFloor(p.y + dy + 0.25f);
        for (int column = 0; column < 2; ++column)
        {
            if (column == 1)
            {
                cx = cellFloor(p.x - 0.4375f);
                climbColumnX = static_cast<float>(cx) + 0.5f;
            }
            const uint8_t code = world.getTile(cx, y3);
            if (code == kTile_Rope)
                return 2;
            if (code == kTile_Ladder)
                return 1;
        }
    }
    climbProbe = 0;
    return 0;
}

// ---- The point mover ----

bool DungeonCollidable::traceTiles(bool bounceX, bool bounceY, float restitution, bool useBoxCentre)
{
    groundTile = wallTile = ceilingTile = 0;
    feetCodes = 0;
    if (frozen)
        return false;
    Position offset;
    if (useBoxCentre)
    {
        Position centre;
        getBoxCentre(centre, kBoxBody);
        offset = {centre.x - getPosition().x, centre.y - getPosition().y};
    }
    // A first call sweeps from the spawn point.
    if (!havePreviousBox)
        previousBoxCentre = {getSpawnPosition().x + offset.x, getSpawnPosition().y + offset.y};
    const Position prev = previousBoxCentre;
    const Position current = {getPosition().x + offset.x, getPosition().y + offset.y};
    Position q = current;
    const World& world = *getWorld();
    bool result = false;
    bool slopeMet = false;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const uint8_t code = world.getTileAt(q.x, q.y);
        if (World::isPassableTileType(code))
            break;
        // moveOnSlopes may take over the move. Otherwise slopeMet ends the loop at the break
        // below.
        if (slopesEnabled && isTileInMask(code, kTileMask_Slope))
        {
            if (moveOnSlopes())
                return true;
            slopeMet = true;
        }
        // Low one-way codes let a rising point through.
        if (isTileInMask(code, kTileMask_OneWay) && code <= kTile_OneWaySlopeUpLower && velocity.y > 0.0f)
            break;
        if (code == kTile_Pit || code == kTile_Quicksand || code == kTile_Hazard || code == kTile_PlayerBarrier ||
            slopeMet)
            break;
        result = true;
        const float dx = q.x - prev.x;
        const float dy = q.y - prev.y;
        // A point that has not moved inside a blocking cell records it as ground and stops.
        if (dx == 0.0f && dy == 0.0f)
        {
            if (groundTile == 0)
                groundTile = code;
            feetCodes |= tileBit(code);
            break;
        }
        const float faceX = dx > 0.0f ? std::floor(q.x) : std::floor(q.x) + 1.0f;
        const float faceY = dy > 0.0f ? std::floor(q.y) : std::floor(q.y) + 1.0f;
        float yx = q.y; // y of the path at the vertical face
        float xy = prev.x; // x of the path at the horizontal face
        if (dx != 0.0f && dy != 0.0f)
        {
            yx = prev.y + dy * (faceX - prev.x) / dx;
            xy = prev.x + dx * (faceY - prev.y) / dy;
        }
        const bool yxOutside = yx < std::min(prev.y, q.y) || yx > std::max(prev.y, q.y);
        const bool xyOutside = xy < std::min(prev.x, q.x) || xy > std::max(prev.x, q.x);
        // The top or bottom face is chosen when the motion is purely vertical, or when the path
        // meets the vertical face outside its y span. A fall from (3.5, 5.2) to (3.5, 4.8) stops
        // at (3.5, 5).
        if (dy != 0.0f && (dx == 0.0f || yxOutside))
        {
            q = {xy, faceY};
            if (dy < 0.0f)
            {
                feetCodes |= tileBit(code);
                groundTile = code;
                if (velocity.y < 0.0f)
                {
                    if (bounceY)
                    {
                        // A bounce flips the speed, then scales both axes: a vy of -0.4 with
                        // restitution 0.5 becomes 0.2, and vx is halved.
                        velocity.y = -velocity.y;
                        velocity.x *= restitution;
                        velocity.y *= restitution;
                    }
                    else
                    {
                        velocity.y = 0.0f;
                    }
                }
            }
            else
            {
                ceilingTile = code;
                if (velocity.y > 0.0f)
                {
                    if (bounceY)
                    {
                        velocity.y = -velocity.y;
                        velocity.x *= restitution;
                        velocity.y *= restitution;
                    }
                    else
                    {
                        velocity.y = 0.0f;
                    }
                }
            }
        }
        else if (dx != 0.0f && (dy == 0.0f || xyOutside))
        {
            // Stopping one pixel short of the face keeps the next tile read out of the blocking
            // cell.
            q = {dx > 0.0f ? faceX - kPixel : faceX + kPixel, yx};
            wallTile = code;
            // Only speed toward the wall is cancelled or bounced.
            if ((dx > 0.0f && velocity.x > 0.0f) || (dx < 0.0f && velocity.x < 0.0f))
            {
                if (bounceX)
                {
                    velocity.x = -velocity.x;
                    velocity.x *= restitution;
                    velocity.y *= restitution;
                }
                else
                {
                    velocity.x = 0.0f;
                }
            }
        }
    }
    Position p = getPosition();
    p.x += q.x - current.x;
    p.y += q.y - current.y;
    setPosition(p);
    // The end point is stored, so the next call sweeps onward from here.
    previousBoxCentre = q;
    havePreviousBox = 1;
    return result;
}
