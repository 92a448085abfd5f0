#include "tools/make-sample-data/LevelArt.h"

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Terrain.h"

namespace sample_data
{
namespace
{

Canvas roomCanvas(const IslandRoom& room)
{
    return Canvas(static_cast<int>(room.map.front().size()) * kPixelsPerTile,
                  static_cast<int>(room.map.size()) * kPixelsPerTile);
}

// Origin at the lower left corner, one unit per pixel.
Bytes roomImage(const Canvas& canvas, bool opaque)
{
    return datakit::writeImage(makeImage(canvas, 1, 0, 0, opaque));
}

bool solidAt(const IslandRoom& room, int column, int row)
{
    return row >= 0 && row < static_cast<int>(room.map.size()) && room.map[size_t(row)][size_t(column)] == '#';
}

void drawTile(Canvas& c, const IslandRoom& room, int column, int row)
{
    const int x = column * kPixelsPerTile;
    const int y = row * kPixelsPerTile;
    const Rgba rock = rgb(0x6B4F3A);
    const Rgba grass = rgb(0x4C9A2A);
    switch (room.map[size_t(row)][size_t(column)])
    {
    case '#':
        c.fillRect(x, y, kPixelsPerTile, kPixelsPerTile, rock);
        c.fillRect(x + 2, y + 9, 4, 3, mix(rock, kInk, 0.3f));
        // Grass on top of a block with air above it.
        if (!solidAt(room, column, row - 1))
            c.fillRect(x, y, kPixelsPerTile, 4, grass);
        break;
    case '=':
        c.fillRect(x, y, kPixelsPerTile, 5, rgb(0xA8773F));
        c.fillRect(x + 7, y + 5, 2, 6, mix(rgb(0xA8773F), kInk, 0.4f));
        break;
    case 'H':
        c.fillRect(x + 3, y, 2, kPixelsPerTile, rgb(0x8C6239));
        c.fillRect(x + 11, y, 2, kPixelsPerTile, rgb(0x8C6239));
        for (int rung = 2; rung < kPixelsPerTile; rung += 5)
            c.fillRect(x + 3, y + rung, 10, 2, rgb(0xC49A6C));
        break;
    case 'R': // a hanging rope with a knot every half tile
        c.fillRect(x + 7, y, 2, kPixelsPerTile, rgb(0xB08850));
        for (int knot = 3; knot < kPixelsPerTile; knot += 8)
            c.fillRect(x + 6, y + knot, 4, 2, rgb(0x7A5A30));
        break;
    case 'w':
        c.fillRect(x, y, kPixelsPerTile, kPixelsPerTile, withAlpha(rgb(0x2A7FBF), 170));
        if (row > 0 && room.map[size_t(row - 1)][size_t(column)] != 'w')
            c.fillRect(x, y, kPixelsPerTile, 2, withAlpha(kCream, 200));
        break;
    case 'u': // the lower half of a slope rising to the right
        c.fillPolygon({{float(x), float(y + kPixelsPerTile)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile / 2)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)}},
                      rock);
        break;
    case 'U':
        c.fillPolygon({{float(x), float(y + kPixelsPerTile / 2)},
                       {float(x + kPixelsPerTile), float(y)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)},
                       {float(x), float(y + kPixelsPerTile)}},
                      rock);
        break;
    default:
        drawTerrainTile(c, room.map[size_t(row)][size_t(column)], x, y);
        break;
    }
}

} // namespace

Bytes playFieldPicture(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    for (int row = 0; row < static_cast<int>(room.map.size()); ++row)
        for (int column = 0; column < static_cast<int>(room.map[size_t(row)].size()); ++column)
            drawTile(c, room, column, row);
    // No doors: the level parser makes a door object of every door rectangle, whose
    // picture shows the door and whether it is locked.
    return roomImage(c, false);
}

Bytes skyPicture(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    c.verticalGradient(0, c.height(), rgb(0x3A7BD5), rgb(0xBFE6F5));
    c.fillCircle(float(c.width()) * 0.8f, float(c.height()) * 0.2f, 18.0f, withAlpha(rgb(0xFFF4C2), 230));
    return roomImage(c, true);
}

Bytes hillsPicture(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    const float base = float(c.height());
    for (int hill = 0; hill < 5; ++hill)
    {
        const float cx = float(c.width()) * (0.1f + 0.2f * float(hill));
        c.fillEllipse(cx, base, 90.0f + 20.0f * float(hill % 2), 120.0f - 15.0f * float(hill % 3),
                      withAlpha(rgb(0x5E8C61), 220));
    }
    return roomImage(c, false);
}

} // namespace sample_data
