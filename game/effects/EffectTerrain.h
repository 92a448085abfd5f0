// The site test with which bubbles and drips choose where a new particle appears,
// on the room's collision map; in a room without one no site passes.
#pragma once

#include "game/world/Drawable.h"

#include <cstdint>

class World;

namespace effect_terrain
{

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
