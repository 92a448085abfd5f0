// The World's questions about the terrain: tile tests on the main layer's map, the
// ground and water surfaces, the objects in water, the scene rectangles at a point
// and the crushing ceilings overhead.
#include "engine/Core/IntrusiveLinks.h"
#include "game/world/CellIndex.h"
#include "game/app/Geometry.h"
#include "game/world/Drawable.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// Sixteen fine steps of 1/16 cover exactly the one cell that the last coarse step crossed.
constexpr float kFine = 0.0625f;
// Surface searches reach at most 4 cells, or 16 for water.
constexpr int kCoarseSteps = 4;
constexpr int kFineSteps = 16;
constexpr int kWaterCoarseSteps = 16;
} // namespace

uint8_t World::getTile(int32_t ix, int32_t iy) const
{
    // With no main plane or tilemap, every tile reads as empty.
    const Plane* main = getMainPlane();
    const Tilemap* map = main ? main->getTilemap() : nullptr;
    return map ? map->getTile(ix, iy) : uint8_t{kTile_Empty};
}

uint8_t World::getTileAt(float x, float y) const
{
    return getTile(cellTrunc(x), cellTrunc(y));
}

bool World::isPassableTileType(uint8_t code)
{
    // Water and solid tiles block. One-way and slope tiles count as passable here.
    return code != kTile_Water && !isTileInMask(code, kTileMask_Solid);
}

bool World::isSolidTile(int32_t ix, int32_t iy) const
{
    return isTileInMask(getTile(ix, iy), kTileMask_Solid);
}

bool World::isSolidAt(float x, float y) const
{
    return isTileInMask(getTileAt(x, y), kTileMask_Solid);
}

bool World::isSolidNo26At(int32_t ix, int32_t iy) const
{
    return isTileInMask(getTile(ix, iy), kTileMask_SolidNo26);
}

bool World::isSlopeTileAt(float x, float y) const
{
    return isTileInMask(getTileAt(x, y), kTileMask_Slope);
}

bool World::isTileMask1F80At(float x, float y) const
{
    return isTileInMask(getTileAt(x, y), kTileMask_OneWay);
}

bool World::isTile27At(float x, float y) const
{
    return getTileAt(x, y) == kTile_Updraft;
}

bool World::isWaterAt(float x, float y) const
{
    // A water tile counts as water only below `waterLevel`.
    return y < waterLevel && getTileAt(x, y) == kTile_Water;
}

bool World::isBoxInWater(float x, float y, float r) const
{
    // All four corners of a square of half-size r must be in water. With r = 0, the point itself
    // is tested four times.
    return isWaterAt(x + r, y + r) && isWaterAt(x - r, y + r) && isWaterAt(x - r, y - r) && isWaterAt(x + r, y - r);
}

namespace
{

bool isOpenCode(uint8_t code, bool belowWaterLevel)
{
    // A water tile blocks only below `waterLevel`. Solid, one-way and slope tiles always block.
    if (belowWaterLevel && code == kTile_Water)
        return false;
    return !isTileInMask(code, kTileMask_Solid | kTileMask_OneWay | kTileMask_Slope);
}

} // namespace

bool World::isOpenTile(int32_t ix, int32_t iy) const
{
    // The row is compared to `waterLevel` by its integer index.
    return isOpenCode(getTile(ix, iy), static_cast<float>(iy) < waterLevel);
}

bool World::isOpenAt(float x, float y) const
{
    return isOpenCode(getTileAt(x, y), y < waterLevel);
}

World::Point& World::snapToSurface(Point& out, const Point& point) const
{
    float y = point.y;
    // From a blocked point, one-cell steps go toward open space. On reaching open space, 1/16
    // steps go back to the last blocked sample. From an open point, the search runs the other way.
    // Either way the result is a blocked y, less than 1/16 from the boundary.
    if (!isOpenAt(point.x, y))
    {
        for (int i = 0; i < kCoarseSteps; ++i)
        {
            y += 1.0f;
            if (!isOpenAt(point.x, y))
                continue;
            for (int j = 0; j < kFineSteps; ++j)
            {
                y -= kFine;
                if (!isOpenAt(point.x, y))
                    return out = {point.x, y};
            }
            break;
        }
    }
    else
    {
        for (int i = 0; i < kCoarseSteps; ++i)
        {
            y -= 1.0f;
            if (isOpenAt(point.x, y))
                continue;
            for (int j = 0; j < kFineSteps; ++j)
            {
                y += kFine;
                if (isOpenAt(point.x, y))
                    return out = {point.x, y - kFine};
            }
            break;
        }
    }
    // If no boundary lies within 4 cells, the point is returned unchanged.
    return out = point;
}

World::Point& World::findWaterSurface(Point& out, const Point& point) const
{
    // At or beyond `waterLevel`, the surface is `waterLevel` itself.
    if (point.y >= waterLevel)
        return out = {point.x, waterLevel};
    float y = point.y;
    // This mirrors `snapToSurface` with water as the blocked side. The result is the last water
    // sample.
    if (isWaterAt(point.x, y))
    {
        for (int i = 0; i < kWaterCoarseSteps; ++i)
        {
            y += 1.0f;
            if (isWaterAt(point.x, y))
                continue;
            for (int j = 0; j < kFineSteps; ++j)
            {
                y -= kFine;
                if (isWaterAt(point.x, y))
                    return out = {point.x, y};
            }
            break;
        }
    }
    else
    {
        for (int i = 0; i < kWaterCoarseSteps; ++i)
        {
            y -= 1.0f;
            if (!isWaterAt(point.x, y))
                continue;
            for (int j = 0; j < kFineSteps; ++j)
            {
                y += kFine;
                if (!isWaterAt(point.x, y))
                    return out = {point.x, y - kFine};
            }
            break;
        }
    }
    // If no surface lies within 16 cells, the result is (0, 0), not the point.
    return out = {0.0f, 0.0f};
}

void World::addToWaterList(Drawable* object)
{
    // Null and duplicates are ignored, so no object is ever linked twice.
    if (!object || isInWaterList(object))
        return;
    Zentrel::listAppend(m_waterFirst, m_waterLast, object, &Drawable::m_waterNext, &Drawable::m_waterPrev);
}

void World::removeFromWaterList(Drawable* object)
{
    if (!object || !isInWaterList(object))
        return;
    Zentrel::listRemove(m_waterFirst, m_waterLast, object, &Drawable::m_waterNext, &Drawable::m_waterPrev);
    // Links are cleared so that `isInWaterList` reads false afterwards.
    object->m_waterNext = object->m_waterPrev = nullptr;
}

bool World::isInWaterList(const Drawable* object) const
{
    // A lone member has null links, so membership is read from being first or last.
    return object && (object->m_waterNext || object->m_waterPrev || m_waterFirst == object || m_waterLast == object);
}

Drawable* World::findNearestInWater(float x, float y, float r, const Drawable* exclude) const
{
    Drawable* nearest = nullptr;
    // Starting `best` at r² admits only objects closer than r. On a tie, the earlier object in the
    // list is kept.
    float best = r * r;
    for (Drawable* d = m_waterFirst; d; d = d->m_waterNext)
    {
        if (d == exclude)
            continue;
        const float dx = d->getPosition().x - x;
        const float dy = d->getPosition().y - y;
        if (std::fabs(dx) >= r || std::fabs(dy) >= r)
            continue;
        const float distance = dx * dx + dy * dy;
        if (distance < best)
        {
            best = distance;
            nearest = d;
        }
    }
    return nearest;
}

size_t World::getSceneRectsAt(float x, float y, SceneRect** out, size_t n) const
{
    size_t count = 0;
    // The point is tested 0.25 past y, with inclusive edges. Matches beyond n are dropped, and the
    // count is returned.
    const float feet = y + 0.25f;
    for (const std::unique_ptr<SceneRect>& rect : sceneRects)
    {
        if (count >= n)
            break;
        if (rect->left <= x && x <= rect->right && rect->bottom <= feet && feet <= rect->top)
            out[count++] = rect.get();
    }
    return count;
}

void World::addCrushingCeiling(Drawable* ceiling)
{
    // Null and duplicates are ignored.
    if (ceiling && std::find(m_crushingCeilings.begin(), m_crushingCeilings.end(), ceiling) == m_crushingCeilings.end())
        m_crushingCeilings.push_back(ceiling);
}

void World::removeCrushingCeiling(Drawable* ceiling)
{
    // Removes every copy; a ceiling not in the list is ignored.
    std::erase(m_crushingCeilings, ceiling);
}

bool World::isUnderCrushingCeiling(float x) const
{
    for (Drawable* ceiling : m_crushingCeilings)
    {
        Rect box;
        // Box 0 is relative to the ceiling's position. Only x is tested, so a ceiling at any
        // height counts.
        ceiling->getAnimSequencer().getBox(0, box);
        if (!box.hasArea())
            continue;
        const float left = box.left + ceiling->getPosition().x;
        const float right = box.right + ceiling->getPosition().x;
        if (left <= x && x <= right)
            return true;
    }
    return false;
}

void Drawable::snapToGround()
{
    Position ground;
    getWorld()->snapToSurface(ground, getPosition());
    // The snapped y sits less than 1/16 inside the blocked side. Adding 0.125 moves it past the
    // boundary toward open space, in the same direction the search steps when escaping from a
    // blocked point.
    ground.y += 0.125f;
    setPosition(ground);
}
