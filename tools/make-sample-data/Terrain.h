// The sample island's terrain cells beyond rock, ledges, ladders, water and plain
// slopes (conveyors, quicksand, updrafts, ice floors and ice slopes), their pictures,
// and the splash a body makes entering water: its sound and its effect animation.
#pragma once

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/SampleData.h"

#include <cstdint>
#include <vector>

namespace sample_data
{

// Map characters of the terrain cells:
//   '<' '>' conveyors running left and right   's' quicksand   '^' updraft
//   'i' ice floor   'k' 'K' the lower and upper halves of an ice slope rising to the right
// The tile code of one of them, 0 for any other character.
uint8_t terrainTileCode(char cell);

// Draws the cell whose lower left pixel corner is (x, y + 16) (rows grow downward);
// false for a character that is not a terrain cell.
bool drawTerrainTile(Canvas& c, char cell, int x, int y);

// "player_splash_water.wave" and "WaterSplash.anim" (its clip "Idle").
void appendSplashFiles(std::vector<SampleFile>& files);

} // namespace sample_data
