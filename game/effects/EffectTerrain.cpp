#include "game/effects/EffectTerrain.h"

#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"
#include "game/world/World.h"

namespace effect_terrain
{

int32_t cellOf(float coordinate)
{
    // The floats strictly inside (-2^31 - 1, 2^31) truncate to a cell index.
    if (!(coordinate > -2147483648.0f && coordinate < 2147483648.0f))
        return kNoCell;
    return static_cast<int32_t>(coordinate);
}

int32_t sumOfCells(float a, float b)
{
    const int32_t ca = cellOf(a);
    const int32_t cb = cellOf(b);
    if (ca == kNoCell || cb == kNoCell)
        return kNoCell;
    const int64_t sum = int64_t(ca) + int64_t(cb);
    return sum > INT32_MIN && sum <= INT32_MAX ? int32_t(sum) : kNoCell;
}

bool siteAccepts(const Drawable& effect, float dx, float dy, const SiteRule& rule)
{
    const Zentrel::IntrusivePtr<Tilemap>* ref = effect.getTilemapRef();
    const Tilemap* map = ref ? ref->get() : nullptr;
    if (!map)
        return false;
    const Drawable::Position& origin = effect.getPosition();
    const float ax = origin.x + dx + 0.25f;
    const float bx = origin.x + dx - 0.25f;
    const float y = origin.y + dy;
    const int32_t cellA = cellOf(ax);
    const int32_t cellB = cellOf(bx);
    const int32_t row = cellOf(y);
    const int32_t width = map->getWidth();
    if (cellA < 0 || cellA >= width || cellB < 0 || cellB >= width || row < 0 || row >= map->getHeight() - 1)
        return false;
    const World& world = *effect.getWorld();
    const auto passes = [&](int32_t column, float x) {
        return rule.cellTest(world, map->getTile(column, row), x, y) &&
               isTileInMask(map->getTile(column, row + rule.neighbourRow), rule.neighbourCodes);
    };
    if (cellA != cellB && !passes(cellA, ax))
        return false;
    return passes(cellB, bx);
}

} // namespace effect_terrain
