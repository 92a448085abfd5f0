// The effect tests' world with a collision map drawn from rows of characters (top
// row first): '#' a block (18), '=' a one-way ledge (7), 'w' water (24), '^' an
// updraft (27), anything else empty; the water level is the top of the highest
// water row unless given.
#pragma once

#include "game/world/TileCodes.h"
#include "tests/game/effects/EffectsFixture.h"

#include <string>
#include <vector>

namespace effects_test
{

class TerrainTest : public EffectsTest
{
protected:
    void useMap(const std::vector<std::string>& rows)
    {
        const int32_t height = int32_t(rows.size());
        const int32_t width = int32_t(rows.front().size());
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(width, height);
        float waterTop = 0.0f;
        for (int32_t row = 0; row < height; ++row)
            for (int32_t x = 0; x < width; ++x)
            {
                const int32_t y = height - 1 - row;
                const char c = rows[size_t(row)][size_t(x)];
                const uint8_t code = c == '#' ? kTile_Block
                                     : c == '=' ? kTile_OneWay
                                     : c == 'w' ? kTile_Water
                                     : c == '^' ? kTile_Updraft
                                                : kTile_Empty;
                holder.tilemap->setTile(x, y, code);
                if (code == kTile_Water && float(y + 1) > waterTop)
                    waterTop = float(y + 1);
            }
        main->setTilemap(holder);
        world->waterLevel = waterTop;
    }
};

} // namespace effects_test
