// What the ambient emitters ask of the room's collision map beyond the world's tile
// queries: the cell of a coordinate, and the site test with which bubbles and drips choose where a
// new particle appears. In a room without a collision map every cell reads as
// nothing: no site passes and no cell is solid, water or an updraft.
#pragma once

#include "game/world/Drawable.h"

#include <cstdint>

class World;

namespace effect_terrain
{

// Outside every map: the cell of a coordinate that is not a number or lies beyond
// the range of a cell index.
inline constexpr int32_t kNoCell = INT32_MIN;

// The coordinate truncated toward zero; kNoCell when it has no such cell.
int32_t cellOf(float coordinate);
// The cells of two coordinates added up; kNoCell when either has none or the sum
// leaves the range of a cell index.
int32_t sumOfCells(float a, float b);

// The one test a sampled cell must pass (its code, and the sample point in it).
using CellTest = bool (*)(const World& world, uint8_t code, float x, float y);

struct SiteRule
{
    CellTest cellTest;
    int32_t neighbourRow;    // -1 the cell below, +1 the cell above
    uint32_t neighbourCodes; // codes the neighbour cell must have
};

// The site (origin + (dx, dy)): the two sample points a quarter tile either side of
// it must lie in cells of the map (not its top row) that pass the rule; a single
// cell is tested once.
bool siteAccepts(const Drawable& effect, float dx, float dy, const SiteRule& rule);

} // namespace effect_terrain
