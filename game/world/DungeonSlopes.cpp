// Slopes: the surface line a body's feet crossed, the slope step of the tile move
// and the per-frame glue of walking bodies, with ice slopes sliding.
#include "game/world/CellIndex.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

using DungeonSlopesPosition = Drawable::Position;

// A pixel is a sixteenth of a cell. findSlopeSegment samples a path at this spacing, and
// moveOnSlopes snaps the feet to rows of it.
constexpr float kDungeonSlopesPixel = 0.0625f;
// Half a pixel. It is the step moveOnSlopes raises the feet by, and the offset that puts snapped
// feet in the middle of a pixel row.
constexpr float kHalfPixel = 0.03125f;
// Caps the samples of one path, so even a huge move costs at most 10001 tile reads.
constexpr int kWalkSteps = 10000;
// 36 half-pixel raises let the feet sit at most 1.125 cells below the line before the slope is
// given up.
constexpr int kRaiseSteps = 36;
// Feet this far above the line (in cross-product units) are clearly off the slope.
constexpr float kAboveLine = 0.12f;
// A one-way slope only catches feet last seen no more than this far below its line; a body coming
// from further below passes up through it.
constexpr float kBelowOneWayLine = -0.5f;
// kFallingFast is -22.5 degrees (tan about -0.414) and kFallingSlow is -21.6 degrees (tan about
// -0.396); followSlope turns horizontal speed into vertical speed with them.
constexpr float kFallingFast = -0.125f * std::numbers::pi_v<float>;
constexpr float kFallingSlow = -0.12f * std::numbers::pi_v<float>;
// The slowest speed slideOnIce lets a body have on ice; anything slower is kicked downhill to
// this.
constexpr float kIceSlideStart = 1.0f / 32.0f;
// Downhill speed at which slideOnIce stops accelerating.
constexpr float kIceTopSpeed = 0.375f;

// Positive when p lies above the line from a to b, given a.x < b.x as every segment built below
// has; the value is the height above the line times (b.x - a.x). E.g. a (0,1), b (1,0.5), p
// (0.5,1) gives 0.25, as p is 0.25 above the line.
float cross(DungeonSlopesPosition a, DungeonSlopesPosition b, DungeonSlopesPosition p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inclusive range, so it relies on the one-way codes being numbered consecutively.
bool isOneWayCode(uint8_t code)
{
    return code >= kTile_OneWay && code <= kTile_OneWaySlopeUpLower;
}

bool isAnyOf(uint8_t code, uint8_t a, uint8_t b, uint8_t c)
{
    return code == a || code == b || code == c;
}

} // namespace

// Walks from the old feet to the new ones and returns the surface line of the first slope cell
// touched, or a default segment if none is. E.g. a move of 0.5 cells gives ceil(0.5 / 0.0625) = 8
// steps and 9 samples.
DungeonCollidable::SlopeSegment DungeonCollidable::findSlopeSegment(DungeonSlopesPosition previousFeet, DungeonSlopesPosition feet) const
{
    const World& world = *getWorld();
    const float dx = feet.x - previousFeet.x;
    const float dy = feet.y - previousFeet.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    int steps = 0;
    // A NaN or infinite move leaves steps at 0, so only the end point is tested.
    if (std::isfinite(length))
        steps = static_cast<int>(std::min(std::ceil(length / kDungeonSlopesPixel), static_cast<float>(kWalkSteps)));
    SlopeSegment out;
    for (int i = 0; i <= steps; ++i)
    {
        // The last sample is feet itself rather than an interpolation, so rounding never misses
        // the end cell; with steps 0 this also avoids dividing by zero.
        const DungeonSlopesPosition sample = i == steps ? feet
                                           : DungeonSlopesPosition{previousFeet.x + dx * static_cast<float>(i) / static_cast<float>(steps),
                                                      previousFeet.y + dy * static_cast<float>(i) / static_cast<float>(steps)};
        const int32_t fx = cellTrunc(sample.x);
        const int32_t fy = cellTrunc(sample.y);
        const uint8_t code = world.getTile(fx, fy);
        // Ladders, ropes and force cells share bits with the slopes but have no surface.
        if (!isTileInMask(code, kTileMask_Slope) || code < kTile_OneWaySlopeDownUpper ||
            code > kTile_SlopeUpLower)
            continue;
        const float x = static_cast<float>(fx);
        const float y = static_cast<float>(fy);
        const auto at = [&](int32_t ox, int32_t oy) { return world.getTile(fx + ox, fy + oy); };
        // Each slope cell spans half a cell of height. Its line is stretched one cell sideways
        // when the neighbour along it holds the matching half, so a pair gives one straight
        // segment of slope 0.5.
        out.code = code;
        if (isAnyOf(code, 8, 14, 20))
        {
            // Codes 8, 14 and 20 fall from y+1 to y+0.5 across the cell; the up-left and right
            // neighbours continue the line when they hold 9, 15 or 21.
            out.a = isAnyOf(at(-1, 1), 9, 15, 21) ? DungeonSlopesPosition{x - 1.0f, y + 1.5f} : DungeonSlopesPosition{x, y + 1.0f};
            out.b = isAnyOf(at(1, 0), 9, 15, 21) ? DungeonSlopesPosition{x + 2.0f, y} : DungeonSlopesPosition{x + 1.0f, y + 0.5f};
        }
        else if (isAnyOf(code, 9, 15, 21))
        {
            // Codes 9, 15 and 21 fall from y+0.5 to y, continued to the left and down-right by 8,
            // 14 or 20.
            out.a = isAnyOf(at(-1, 0), 8, 14, 20) ? DungeonSlopesPosition{x - 1.0f, y + 1.0f} : DungeonSlopesPosition{x, y + 0.5f};
            out.b = isAnyOf(at(1, -1), 8, 14, 20) ? DungeonSlopesPosition{x + 2.0f, y - 0.5f} : DungeonSlopesPosition{x + 1.0f, y};
        }
        else if (isAnyOf(code, 11, 16, 22))
        {
            // Codes 11, 16 and 22 rise from y+0.5 to y+1, continued to the left and up-right by
            // 12, 17 or 23.
            out.a = isAnyOf(at(-1, 0), 12, 17, 23) ? DungeonSlopesPosition{x - 1.0f, y} : DungeonSlopesPosition{x, y + 0.5f};
            out.b = isAnyOf(at(1, 1), 12, 17, 23) ? DungeonSlopesPosition{x + 2.0f, y + 1.5f} : DungeonSlopesPosition{x + 1.0f, y + 1.0f};
        }
        else // 12, 17, 23
        {
            // The remaining codes rise from y to y+0.5, continued down-left and right by 11, 16 or
            // 22.
            out.a = isAnyOf(at(-1, -1), 11, 16, 22) ? DungeonSlopesPosition{x - 1.0f, y - 0.5f} : DungeonSlopesPosition{x, y};
            out.b = isAnyOf(at(1, 0), 11, 16, 22) ? DungeonSlopesPosition{x + 2.0f, y + 1.0f} : DungeonSlopesPosition{x + 1.0f, y + 0.5f};
        }
        return out;
    }
    return out;
}

// Puts the body on the slope line its feet crossed this frame and needs previousPosition from the
// last frame. Returns true when the body was placed on a slope or passed a one-way slope from
// below. Returns false when it should be treated as off any slope.
bool DungeonCollidable::moveOnSlopes()
{
    if (!slopesEnabled)
        return false;
    feetCodes = 0;
    // slopeTicks counts down the grace frames during which followSlope still reports ground after
    // the body leaves a slope.
    if (slopeTicks != 0)
        --slopeTicks;

    Rect local;
    getLocalCollisionBox(local, kBoxBody);
    const float footX = (local.left + local.right) * 0.5f;
    const DungeonSlopesPosition& position = getPosition();
    DungeonSlopesPosition feet{position.x + footX, position.y + local.bottom};
    const DungeonSlopesPosition previousFeet{previousPosition.x + footX, previousPosition.y + local.bottom};
    // Turns the snapped feet point back into a body position.
    const DungeonSlopesPosition offset{position.x - feet.x, position.y - feet.y};
    const bool dropping = isDroppingThrough();

    SlopeSegment segment = findSlopeSegment(previousFeet, feet);
    // Nothing on the path: try again to a point one cell higher, so feet that already sank below a
    // line this frame are still found.
    if (segment.isZero())
        segment = findSlopeSegment(previousFeet, {feet.x, feet.y + 1.0f});
    if (dropping && isOneWayCode(segment.code))
    {
        slopeContact = 0;
        return false;
    }
    // lastFootPoint tracks the feet while off a slope; the one-way test below reads it.
    if (segment.isZero())
    {
        slopeContact = 0;
        if (!isOneWayCode(segment.code))
            lastFootPoint = previousFeet;
        return false;
    }
    // Feet that were well under a one-way line came from below, so they pass without snapping.
    if (isOneWayCode(segment.code) && cross(segment.a, segment.b, lastFootPoint) < kBelowOneWayLine)
    {
        slopeContact = 0;
        return true;
    }
    int raised = 0;
    // Lifts the feet half a pixel at a time until they are on or above the line.
    while (cross(segment.a, segment.b, feet) < 0.0f)
    {
        if (raised == kRaiseSteps)
        {
            slopeContact = 0;
            return false;
        }
        feet.y += kHalfPixel;
        ++raised;
    }
    // Feet that needed no lift and stand 0.12 or more above the line are in the air.
    if (raised == 0 && cross(segment.a, segment.b, feet) >= kAboveLine)
    {
        slopeContact = 0;
        lastFootPoint = feet;
        return false;
    }

    // Rounds down to the pixel row and adds half a pixel: e.g. y 3.40 gives 3.375 + 0.03125 =
    // 3.40625.
    feet.y = feet.y - std::fmod(feet.y, kDungeonSlopesPixel) + kHalfPixel;
    DungeonSlopesPosition snapped{offset.x + feet.x, offset.y + feet.y};
    // Landing inside a plain one-way tile lifts the body a further 0.15.
    if (getWorld()->getTileAt(snapped.x, snapped.y) == kTile_OneWay)
        snapped.y += 0.15f;
    setPosition(snapped);
    groundTile = segment.code;
    feetCodes |= tileBit(segment.code);
    // Clears any downward speed and keeps upward speed.
    velocity.y = std::max(velocity.y, 0.0f);
    // Records the box at the snapped position as the previous box.
    getBoxCentre(previousBoxCentre, kBoxBody);
    getBoxHalfSize(previousBoxHalfSize, kBoxBody);
    havePreviousBox = 1;
    slopeTicks = kSlopeHoldTicks;
    slopeContact = 1;
    lastFootPoint = feet;
    return true;
}

// Keeps a walking body on slope ground. It finds the first solid tile up to 15 pixels below, sets
// the vertical speed to follow that tile's slope and moves the body down onto it. Returns true
// while the body counts as grounded.
bool DungeonCollidable::followSlope()
{
    onIceSlope = 0;
    iceSlopeRising = 0;
    if (!slopesEnabled)
        return false;
    if (quicksandLevel != 0)
        return true;

    const World& world = *getWorld();
    const DungeonSlopesPosition& position = getPosition();
    int d = 0;
    uint8_t code = kTile_Empty;
    bool found = false;
    // Probes d = 0..15 pixels downward; on a hit, d is left as the distance to the solid tile.
    for (; d < 16; ++d)
    {
        code = world.getTileAt(position.x, position.y - static_cast<float>(d) * kDungeonSlopesPixel);
        // Quicksand within three pixels below holds the body without any slope handling.
        if (code == kTile_Quicksand && d < 3)
            return true;
        if (!World::isPassableTileType(code))
        {
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    if (code == kTile_IceSlopeDownUpper || code == kTile_IceSlopeDownLower)
        onIceSlope = 1;
    if (code == kTile_IceSlopeUpUpper || code == kTile_IceSlopeUpLower)
        onIceSlope = iceSlopeRising = 1;

    const bool dropping = isDroppingThrough();
    const float vx = velocity.x;
    float angle = 0.0f;
    switch (code)
    {
    case kTile_OneWaySlopeDownUpper:
    case kTile_OneWaySlopeDownLower:
        if (dropping)
            return false;
        [[fallthrough]];
    case kTile_SlopeDownUpper:
    case kTile_SlopeDownLower:
        // Walking right on a falling slope uses the steeper angle, so vy = -0.414 vx; walking left
        // gives vy = -0.396 vx, which is upward.
        angle = vx > 0.0f ? kFallingFast : kFallingSlow;
        break;
    case kTile_OneWaySlopeUpUpper:
    case kTile_OneWaySlopeUpLower:
        if (dropping)
            return false;
        [[fallthrough]];
    case kTile_SlopeUpUpper:
    case kTile_SlopeUpLower:
        // Mirrored for a rising slope: right gives vy = 0.396 vx upward, left gives 0.414 vx
        // downward.
        angle = vx > 0.0f ? -kFallingSlow : -kFallingFast;
        break;
    case kTile_IceSlopeDownUpper:
    case kTile_IceSlopeDownLower:
    case kTile_IceSlopeUpUpper:
    case kTile_IceSlopeUpLower:
        // With sliding off, ice slopes act like ordinary ones at the steeper angle in both
        // directions.
        if (iceSlideOff)
        {
            angle = iceSlopeRising ? -kFallingFast : kFallingFast;
            break;
        }
        slideOnIce(iceSlopeRising != 0);
        setPosition({position.x, position.y - static_cast<float>(d) * kDungeonSlopesPixel});
        onIceSlope = 1;
        slopeTicks = kSlopeHoldTicks;
        feetCodes |= tileBit(code);
        return true;
    default:
        // Flat ground: the body stays grounded while the slope grace ticks last.
        return slopeTicks != 0;
    }
    // Horizontal speed is kept; only the vertical part follows the slope.
    velocity = {vx, vx * std::tan(angle)};
    setPosition({position.x, position.y - static_cast<float>(d) * kDungeonSlopesPixel});
    slopeTicks = kSlopeHoldTicks;
    feetCodes |= tileBit(code);
    return true;
}

// Makes a body drift down an ice slope. Each call scales uphill motion by 0.9 and downhill motion
// by 1.1 until the speed reaches kIceTopSpeed. E.g. a downhill vx of 0.1 on a falling slope
// becomes 0.11.
void DungeonCollidable::slideOnIce(bool rising)
{
    // A falling ice slope runs down to the right, a rising one to the left.
    const float down = rising ? -1.0f : 1.0f;
    float vx = velocity.x;
    if (std::fabs(vx) < kIceSlideStart)
        vx = down * kIceSlideStart;
    // The vertical speed that follows the slope for this vx; with down 1 and vx 1/32 it is about
    // -0.013.
    const float t = vx * std::tan(down * kFallingFast);
    // Never slower downward than the slope itself.
    const float vy = std::min(velocity.y, t);
    float scale = 1.0f;
    // vx * down is the speed in the downhill direction; at or above kIceTopSpeed the scale stays
    // 1.
    if (vx * down < 0.0f)
        scale = 0.9f;
    else if (vx * down < kIceTopSpeed)
        scale = 1.1f;
    velocity = {vx * scale, vy * scale};
}
