/*
 * Stores a room's collision grid as a row-major byte vector and answers two static queries against
 * any such grid. collideBox shrinks a moving box and scans the blocking cells it overlaps. For
 * each cell side whose neighbour is open, it records the penetration depth in one of two classes,
 * by whether this move crossed that side, and returns the one push chosen from those records.
 * raycast works in cell units: it checks the start cell, then steps from cell line to cell line
 * until it passes the end, leaves the map or meets a blocking cell.
 */
#include "game/world/Tilemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

using TilemapVec2 = Zentrel::Render::Vec2;

namespace
{

// Each push is lengthened by this much so the box ends just clear of the face it met.
constexpr float kEpsilon = 0.001f;
// Boxes are shrunk by this much on each side so that a box resting exactly on a
// cell edge does not overlap the cell.
constexpr float kShrink = 4.0f * kEpsilon;
// Cell indices are clamped to this range before conversion; anything beyond it is
// outside every map.
constexpr float kIndexLimit = static_cast<float>(1 << 30);

int32_t toIndex(float value)
{
    // Clamping before the cast keeps huge or infinite floats from overflowing int32.
    return static_cast<int32_t>(std::clamp(value, -kIndexLimit, kIndexLimit));
}

bool isFinite(TilemapVec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool isCellSizeValid(TilemapVec2 cellSize)
{
    return isFinite(cellSize) && cellSize.x > 0.0f && cellSize.y > 0.0f;
}

int32_t nonNegative(int32_t value)
{
    return value > 0 ? value : 0;
}

struct BlockingTest
{
    const Tilemap& map;
    uint32_t passMask;
    uint32_t oneWayMask;
    int32_t previousBottomRow;
    uint8_t alwaysBlockingCode;

    // Empty never blocks. A code in passMask passes unless it equals alwaysBlockingCode. A one-way
    // code then blocks only in rows below the row of the box's previous bottom. Example: with cell
    // height 1 and previous bottom 3.5, a one-way cell in row 2 blocks and one in row 3 does not.
    bool blocks(int32_t x, int32_t y) const
    {
        const uint8_t code = map.getTile(x, y);
        if (code == kTile_Empty) return false;
        if (code != alwaysBlockingCode && isTileInMask(code, passMask)) return false;
        return !(y >= previousBottomRow && isTileInMask(code, oneWayMask));
    }
};

// The deepest push seen through one face direction in one class, and how many more
// cells reached exactly that depth.
struct FaceRecord
{
    float depth = 0.0f;
    int32_t ties = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    TilemapVec2 push;

    void offer(float candidateDepth, TilemapVec2 candidatePush, int32_t x, int32_t y)
    {
        // Example: offers of 0.3, 0.3, 0.3 keep the first cell's push with ties 2, which isFlat
        // reports as a flat face.
        if (candidateDepth > depth)
        {
            depth = candidateDepth;
            ties = 0;
            cellX = x;
            cellY = y;
            push = candidatePush;
        }
        else if (candidateDepth == depth)
        {
            ++ties;
        }
    }

    bool isUsable() const { return depth > 0.0f; }
    // Three or more cells at the same greatest depth form a flat face.
    bool isFlat() const { return ties >= 2; }
};

enum Face
{
    kFaceAbove,
    kFaceBelow,
    kFaceLeft,
    kFaceRight,
    kFaceCount
};

// Class 0: the box crossed the face during this move. Class 1: it overlapped already
// or did not move toward the face.
const FaceRecord* chooseRecord(const FaceRecord (&records)[kFaceCount])
{
    const FaceRecord* chosen = nullptr;
    for (const FaceRecord& record : records)
    {
        if (!record.isUsable()) continue;
        if (!chosen)
        {
            chosen = &record;
            continue;
        }
        // A flat record beats a non-flat one whatever the depths. Between two of the same kind the
        // shallower wins, and on equal depth the earlier face in enum order stays.
        if (record.isFlat() != chosen->isFlat())
        {
            if (record.isFlat()) chosen = &record;
            continue;
        }
        if (record.depth < chosen->depth) chosen = &record;
    }
    return chosen;
}

float sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

Tilemap::Tilemap(int32_t width, int32_t height, uint8_t fill)
    : m_width(nonNegative(width)), m_height(nonNegative(height))
{
    // Negative sizes became 0 above, giving an empty grid rather than a huge allocation.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
}

void Tilemap::fill(uint8_t code)
{
    std::fill(m_cells.begin(), m_cells.end(), code);
}

void Tilemap::resize(int32_t width, int32_t height, uint8_t fill)
{
    width = nonNegative(width);
    height = nonNegative(height);
    if (width == m_width && height == m_height) return;

    std::vector<uint8_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    const int32_t keptRows = std::min(m_height, height);
    const int32_t keptColumns = std::min(m_width, width);
    // Only the overlap of the old and new grids keeps its cells at the same (x, y); every other
    // cell gets fill. Rows are copied one at a time because the row length may change.
    for (int32_t y = 0; y < keptRows; ++y)
    {
        const auto from = m_cells.begin() + static_cast<std::ptrdiff_t>(index(0, y));
        std::copy(from, from + keptColumns, cells.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    m_cells = std::move(cells);
    m_width = width;
    m_height = height;
}

bool Tilemap::collideBox(const Tilemap* map, TilemapVec2 cellSize, uint32_t passMask, uint32_t oneWayMask,
                         TilemapVec2 previousCentre, TilemapVec2 previousHalfSize, TilemapVec2 centre, TilemapVec2 halfSize, TileHit& out,
                         uint8_t alwaysBlockingCode)
{
    // out always holds the unmoved centre first, so a false return still leaves a usable position.
    out = TileHit{};
    out.x = centre.x;
    out.y = centre.y;
    if (!map || !isCellSizeValid(cellSize) || !isFinite(previousCentre) || !isFinite(previousHalfSize) ||
        !isFinite(centre) || !isFinite(halfSize))
        return false;

    // Example: half size 0.5 shrinks to 0.496, so a box resting exactly on a cell line does not
    // overlap the cell beyond it.
    const float hx = halfSize.x - kShrink;
    const float hy = halfSize.y - kShrink;
    const float left = centre.x - hx;
    const float right = centre.x + hx;
    const float bottom = centre.y - hy;
    const float top = centre.y + hy;
    const float previousLeft = previousCentre.x - (previousHalfSize.x - kShrink);
    const float previousRight = previousCentre.x + (previousHalfSize.x - kShrink);
    const float previousBottom = previousCentre.y - (previousHalfSize.y - kShrink);
    const float previousTop = previousCentre.y + (previousHalfSize.y - kShrink);

    const BlockingTest test{*map, passMask, oneWayMask, toIndex(std::floor(previousBottom / cellSize.y)),
                            alwaysBlockingCode};

    const float width = static_cast<float>(map->getWidth());
    const float height = static_cast<float>(map->getHeight());
    // Index ranges are clamped to the map with exclusive ends, so cells outside the map are never
    // scanned.
    const int32_t firstColumn = toIndex(std::clamp(std::floor(left / cellSize.x), 0.0f, width));
    const int32_t endColumn = toIndex(std::clamp(std::ceil(right / cellSize.x), 0.0f, width));
    const int32_t firstRow = toIndex(std::clamp(std::floor(bottom / cellSize.y), 0.0f, height));
    const int32_t endRow = toIndex(std::clamp(std::ceil(top / cellSize.y), 0.0f, height));

    FaceRecord records[2][kFaceCount];
    for (int32_t y = firstRow; y < endRow; ++y)
    {
        for (int32_t x = firstColumn; x < endColumn; ++x)
        {
            const float cellLeft = static_cast<float>(x) * cellSize.x;
            const float cellRight = static_cast<float>(x + 1) * cellSize.x;
            const float cellBottom = static_cast<float>(y) * cellSize.y;
            const float cellTop = static_cast<float>(y + 1) * cellSize.y;
            // floor and ceil can include a cell the box only touches, so real overlap is tested
            // again.
            if (!(left < cellRight && cellLeft < right && bottom < cellTop && cellBottom < top)) continue;
            if (!test.blocks(x, y)) continue;

            // A side counts only when the neighbour across it does not block, so the shared sides
            // of two blocking cells never push the box.
            if (!test.blocks(x, y + 1))
            {
                const float depth = cellTop - bottom;
                // Class 0 means the previous bottom was above the cell top. Example: cell top 3,
                // bottom 2.8, depth 0.2: previous bottom 3.1 gives 0.3, more than 0.2, so class 0;
                // previous bottom 2.9 gives class 1.
                const int cls = previousBottom - bottom <= depth ? 1 : 0;
                records[cls][kFaceAbove].offer(depth, TilemapVec2{0.0f, depth + kEpsilon}, x, y);
            }
            if (!test.blocks(x, y - 1))
            {
                const float depth = top - cellBottom;
                const int cls = top - previousTop <= depth ? 1 : 0;
                records[cls][kFaceBelow].offer(depth, TilemapVec2{0.0f, -(depth + kEpsilon)}, x, y);
            }
            if (!test.blocks(x - 1, y))
            {
                const float depth = right - cellLeft;
                const int cls = right - previousRight <= depth ? 1 : 0;
                records[cls][kFaceLeft].offer(depth, TilemapVec2{-(depth + kEpsilon), 0.0f}, x, y);
            }
            if (!test.blocks(x + 1, y))
            {
                const float depth = cellRight - left;
                const int cls = previousLeft - left <= depth ? 1 : 0;
                records[cls][kFaceRight].offer(depth, TilemapVec2{depth + kEpsilon, 0.0f}, x, y);
            }
        }
    }

    // Any side crossed this move wins outright; class 1 records are consulted only when no side
    // was crossed.
    const FaceRecord* chosen = chooseRecord(records[0]);
    if (!chosen) chosen = chooseRecord(records[1]);
    if (!chosen) return false;

    out.hit = 1;
    out.x += chosen->push.x;
    out.y += chosen->push.y;
    // The normal is the sign of the chosen push on each axis, so one of its components is 0.
    out.normalX = sign(chosen->push.x);
    out.normalY = sign(chosen->push.y);
    out.cellX = chosen->cellX;
    out.cellY = chosen->cellY;
    return true;
}

namespace
{

// The cell a walk position reads on one axis: moving up the axis it is the cell the
// position starts; otherwise the cell below it (a position on a cell line reads the
// lower or left cell).
float walkCell(float position, float direction)
{
    // Example: position 3.0 reads cell 3 moving up and cell 2 moving down; 2.5 reads cell 2 either
    // way.
    return direction > 0.0f ? std::floor(position) : std::ceil(position) - 1.0f;
}

// Cells along one axis are visited in order, so once the walk's cell is outside the
// map on the side it is heading to (or it does not move on that axis at all), no
// later cell can be inside the map.
bool isLeavingForGood(float cell, float direction, float size)
{
    if (direction > 0.0f) return cell >= size;
    if (direction < 0.0f) return cell < 0.0f;
    return cell < 0.0f || cell >= size;
}

} // namespace

bool Tilemap::raycast(const Tilemap* map, TilemapVec2 cellSize, uint32_t passMask, TilemapVec2 start, TilemapVec2 end,
                      TileHit* out)
{
    if (out) *out = TileHit{};
    if (!map || !isCellSizeValid(cellSize) || !isFinite(start) || !isFinite(end)) return false;

    // Dividing by the cell size makes every cell line an integer.
    const TilemapVec2 s{start.x / cellSize.x, start.y / cellSize.y};
    const TilemapVec2 e{end.x / cellSize.x, end.y / cellSize.y};
    const TilemapVec2 d{e.x - s.x, e.y - s.y};
    const float length = std::hypot(d.x, d.y);
    // A zero-length ray returns false even when it starts inside a blocking cell.
    if (length == 0.0f || !std::isfinite(length)) return false;
    const TilemapVec2 dir{d.x / length, d.y / length};

    const float width = static_cast<float>(map->getWidth());
    const float height = static_cast<float>(map->getHeight());
    auto blocks = [&](int32_t x, int32_t y)
    {
        const uint8_t code = map->getTile(x, y);
        return code != kTile_Empty && !isTileInMask(code, passMask);
    };
    auto report = [&](TilemapVec2 p, float normalX, float normalY, int32_t x, int32_t y)
    {
        if (out)
        {
            out->hit = 1;
            out->x = p.x * cellSize.x;
            out->y = p.y * cellSize.y;
            out->normalX = normalX;
            out->normalY = normalY;
            out->cellX = x;
            out->cellY = y;
        }
        return true;
    };

    if (s.x >= 0.0f && s.x < width && s.y >= 0.0f && s.y < height)
    {
        const int32_t x = toIndex(std::floor(s.x));
        const int32_t y = toIndex(std::floor(s.y));
        // A hit in the start cell reports the start point with a (0, 0) normal.
        if (blocks(x, y)) return report(s, 0.0f, 0.0f, x, y);
    }

    if (isLeavingForGood(walkCell(s.x, dir.x), dir.x, width) ||
        isLeavingForGood(walkCell(s.y, dir.y), dir.y, height))
        return false;

    TilemapVec2 p = s;
    TilemapVec2 boundary;
    TilemapVec2 step;
    // Each first boundary is the next cell line ahead, clamped to the map edge. A start outside
    // the map therefore aims at the edge line rather than every line before it.
    boundary.x = dir.x >= 0.0f ? std::max(std::floor(p.x) + 1.0f, 0.0f) : std::min(std::floor(p.x), width);
    step.x = dir.x >= 0.0f ? 1.0f : -1.0f;
    boundary.y = dir.y >= 0.0f ? std::max(std::floor(p.y) + 1.0f, 0.0f) : std::min(std::floor(p.y), height);
    step.y = dir.y >= 0.0f ? 1.0f : -1.0f;

    constexpr float kNever = std::numeric_limits<float>::infinity();
    for (;;)
    {
        const float tx = dir.x != 0.0f ? (boundary.x - p.x) / dir.x : kNever;
        const float ty = dir.y != 0.0f ? (boundary.y - p.y) / dir.y : kNever;
        // On equal distances the x line is crossed first.
        const bool alongX = tx <= ty;
        if (alongX)
        {
            p.x = boundary.x;
            boundary.x += step.x;
            p.y += dir.y * tx;
        }
        else
        {
            p.y = boundary.y;
            boundary.y += step.y;
            p.x += dir.x * ty;
        }
        // The dot product of (end - point) with the direction turns negative once the point has
        // passed the end, so cells beyond the end are never tested.
        if ((e.x - p.x) * dir.x + (e.y - p.y) * dir.y < 0.0f) return false;

        const float cellX = walkCell(p.x, dir.x);
        const float cellY = walkCell(p.y, dir.y);
        if (isLeavingForGood(cellX, dir.x, width) || isLeavingForGood(cellY, dir.y, height)) return false;
        const int32_t x = toIndex(cellX);
        const int32_t y = toIndex(cellY);
        if (blocks(x, y))
        {
            // The normal points against the step on the axis just crossed: moving right into a
            // cell reports (-1, 0).
            if (alongX) return report(p, dir.x > 0.0f ? -1.0f : 1.0f, 0.0f, x, y);
            return report(p, 0.0f, dir.y > 0.0f ? -1.0f : 1.0f, x, y);
        }
    }
}
