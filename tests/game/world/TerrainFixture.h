// A world whose main layer holds a small collision map drawn from rows of text, and
// an anim with one body box for the objects that stand in it.
#pragma once

#include "game/world/Drawable.h"
#include "tests/game/world/EntityFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace entity_test
{

class TerrainTest : public EntityTest
{
protected:
    // The map from rows written top row first, cells separated by spaces: a code in
    // decimal, or "." for an empty cell.
    void setMap(const std::vector<std::string>& rows)
    {
        std::vector<std::vector<int>> cells;
        for (const std::string& row : rows)
        {
            std::istringstream in(row);
            std::vector<int> line;
            for (std::string token; in >> token;)
                line.push_back(token == "." ? 0 : std::stoi(token));
            cells.push_back(line);
        }
        const int32_t height = static_cast<int32_t>(cells.size());
        const int32_t width = height ? static_cast<int32_t>(cells[0].size()) : 0;
        Tilemap& map = setFilledMap(width, height);
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width && c < static_cast<int32_t>(cells[static_cast<size_t>(r)].size()); ++c)
                map.setTile(c, height - 1 - r, static_cast<uint8_t>(cells[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    }

    // A map of width x height cells filled with fill.
    Tilemap& setFilledMap(int32_t width, int32_t height, uint8_t fill = kTile_Empty)
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(width, height, fill);
        main->setTilemap(holder);
        return *main->getTilemap();
    }

    // "Body.anim" with one frame whose body box is the pixel box, and its collision
    // table; objects call loadBody.
    void writeBody(datakit::CollisionBox body, datakit::CollisionBox hurt = {})
    {
        write("Body.anim", anim(1, {{"Idle", 0, 1}}));
        datakit::CollisionFrame frame{};
        frame[0] = body;
        frame[2] = hurt;
        write("Body.kxab", datakit::writeAnimCollision({{"Idle", {frame}, 0}}));
    }
    static void loadBody(Drawable& d) { d.loadAnim("Body.anim", {}, {}, {}); }
};

} // namespace entity_test
