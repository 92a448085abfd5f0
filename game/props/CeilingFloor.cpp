/*
 * Helpers for the crushing ceilings. find probes a tilemap below a ceiling for the highest
 * floor-probe cell across its width. bodyBox moves box 0 of the ceiling's animation into room
 * coordinates.
 */
#include "game/props/CeilingFloor.h"

#include "game/world/CellIndex.h"
#include "game/world/Drawable.h"
#include "game/world/TileCodes.h"
#include "game/world/Tilemap.h"

#include <algorithm>

namespace ceiling_floor
{

float find(const Tilemap* map, float x, float y, float halfWidth)
{
    float floor = kNone;
    if (!map)
        return floor;
    bool found = false;
    // Columns sit one tile apart from -halfWidth: halfWidth 1.5 probes d = -1.5, -0.5 and 0.5. h
    // is y - k for the first matching row k.
    for (float d = -halfWidth; d < halfWidth; d += 1.0f)
    {
        const int32_t column = cellFloor(x + d);
        for (int k = 0; k < kRows; ++k)
        {
            const float h = y - float(k);
            if (isTileInMask(map->getTile(column, cellFloor(h)), kTileMask_FloorProbe))
            {
                floor = found ? std::max(floor, h) : h;
                found = true;
                break;
            }
        }
    }
    return floor;
}

bool bodyBox(Drawable& ceiling, Rect& out)
{
    Rect local;
    ceiling.getAnimSequencer().getBox(0, local);
    const Drawable::Position& p = ceiling.getPosition();
    out = {local.left + p.x, local.right + p.x, local.top + p.y, local.bottom + p.y};
    return local.hasArea();
}

} // namespace ceiling_floor
