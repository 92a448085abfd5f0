/*
 * Paints a room's pictures from its tile map: each character of the map becomes one kPixelsPerTile
 * square, with row 0 at the top of the canvas. tilesCanvas passes every cell to drawTile, which
 * draws the characters it knows and hands all others to drawTerrainTile. The story variant then
 * draws scaffolding or guns over the tiles, placed by each column's floor. Sky and hills are drawn
 * at the same size, and roomImage writes every picture with its origin at the lower left, one unit
 * per pixel.
 */
#include "tools/make-sample-data/LevelArt.h"

#include "tools/make-sample-data/Canvas.h"
#include "tools/make-sample-data/Terrain.h"

namespace sample_data
{
namespace
{

Canvas roomCanvas(const IslandRoom& room)
{
    // The width comes from the first row, so the map needs at least one row, and every row is
    // taken to be that long.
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
    // Rows above the top or below the bottom count as open; the column is not checked, so callers
    // pass only columns inside the row.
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
        // On row 0 the grass check finds row -1 open, so rock in the top row gets grass too.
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
        // The pale surface line goes only on water with no water above it; water on row 0 gets
        // none.
        if (row > 0 && room.map[size_t(row - 1)][size_t(column)] != 'w')
            c.fillRect(x, y, kPixelsPerTile, 2, withAlpha(kCream, 200));
        break;
    case 'u': // the lower half of a slope rising to the right
        c.fillPolygon({{float(x), float(y + kPixelsPerTile)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile / 2)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)}},
                      rock);
        break;
    // 'U' is the upper half, rising from half height on the left to the top on the right, so a 'u'
    // with a 'U' to its right climbs one tile over two columns.
    case 'U':
        c.fillPolygon({{float(x), float(y + kPixelsPerTile / 2)},
                       {float(x + kPixelsPerTile), float(y)},
                       {float(x + kPixelsPerTile), float(y + kPixelsPerTile)},
                       {float(x), float(y + kPixelsPerTile)}},
                      rock);
        break;
    default:
        // Every other character, '.' included, goes to drawTerrainTile.
        drawTerrainTile(c, room.map[size_t(row)][size_t(column)], x, y);
        break;
    }
}

Canvas tilesCanvas(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    for (int row = 0; row < static_cast<int>(room.map.size()); ++row)
        for (int column = 0; column < static_cast<int>(room.map[size_t(row)].size()); ++column)
            drawTile(c, room, column, row);
    return c;
}

// The row of the air cell on the floor of the column, counted from the top; -1 for a
// column of rock alone.
int floorRow(const IslandRoom& room, int column)
{
    // Scanning up from the bottom finds the lowest floor, e.g. rock on rows 10 and 11 under air on
    // row 9 gives 9, even with a ledge higher up; row 0 is never taken as the floor's rock.
    for (int row = static_cast<int>(room.map.size()) - 1; row > 0; --row)
        if (solidAt(room, column, row) && !solidAt(room, column, row - 1))
            return row - 1;
    return -1;
}

// Poles every six tiles, four tiles high, with planks across at two and four tiles
// and a brace between each pair.
void drawScaffold(Canvas& c, const IslandRoom& room)
{
    const Rgba wood = rgb(0x8C6239);
    const Rgba plank = rgb(0xC49A6C);
    constexpr int kSpacing = 6;
    constexpr int kHeight = 4;
    const int columns = static_cast<int>(room.map.front().size());
    for (int left = 3; left + kSpacing < columns; left += kSpacing)
    {
        const int row = floorRow(room, left);
        // The frame is skipped unless both poles share a floor row and that row is at least 4, the
        // frame's height in tiles.
        if (row < kHeight || floorRow(room, left + kSpacing) != row)
            continue;
        // bottom is the top edge of the floor tile, and each pole stands 7 pixels into its tile.
        const int bottom = (row + 1) * kPixelsPerTile;
        const int top = bottom - kHeight * kPixelsPerTile;
        const int x0 = left * kPixelsPerTile + 7;
        const int x1 = x0 + kSpacing * kPixelsPerTile;
        for (const int x : {x0, x1})
            c.fillRect(x, top, 3, bottom - top, wood);
        for (const int level : {2, kHeight})
        {
            const int y = bottom - level * kPixelsPerTile;
            // Each plank is x1 - x0 + 3 pixels long so it covers both 3-pixel poles.
            c.fillRect(x0, y, x1 - x0 + 3, 4, plank);
            c.fillRect(x0, y + 4, x1 - x0 + 3, 1, mix(plank, kInk, 0.4f));
        }
        // The brace runs from the left pole's foot up to the right pole at the lower plank's
        // height.
        c.line({float(x0 + 1), float(bottom)}, {float(x1 + 1), float(bottom - 2 * kPixelsPerTile)}, 2.0f,
               mix(wood, kInk, 0.2f));
    }
}

// Iron plates along the floor, and a gun on its carriage every eight tiles with its
// barrel raised to the right.
void drawGuns(Canvas& c, const IslandRoom& room)
{
    const Rgba iron = rgb(0x5A5F66);
    const Rgba dark = rgb(0x2E3238);
    constexpr int kSpacing = 8;
    const int columns = static_cast<int>(room.map.front().size());
    // The first and last columns are skipped, and a column with no floor gets nothing.
    for (int column = 1; column + 1 < columns; ++column)
    {
        const int row = floorRow(room, column);
        if (row < 0)
            continue;
        const int floorY = (row + 1) * kPixelsPerTile;
        // The 3-pixel plate lies over the top of the floor tile, covering any grass there.
        c.fillRect(column * kPixelsPerTile, floorY, kPixelsPerTile, 3, iron);
        c.fillRect(column * kPixelsPerTile + 7, floorY + 1, 2, 1, dark);
        // A gun stands where column % 8 == 4, that is at columns 4, 12, 20 and so on.
        if (column % kSpacing != 4)
            continue;
        const float x = float(column * kPixelsPerTile + kPixelsPerTile / 2);
        const float y = float(floorY);
        c.fillPolygon({{x - 9.0f, y}, {x + 9.0f, y}, {x + 6.0f, y - 7.0f}, {x - 6.0f, y - 7.0f}},
                      mix(iron, kInk, 0.2f));
        c.line({x - 2.0f, y - 8.0f}, {x + 14.0f, y - 20.0f}, 5.0f, dark);
        c.fillCircle(x - 2.0f, y - 7.0f, 4.0f, iron);
        c.fillCircle(x - 5.0f, y - 1.0f, 3.0f, dark);
        c.fillCircle(x + 5.0f, y - 1.0f, 3.0f, dark);
    }
}

} // namespace

Bytes playFieldPicture(const IslandRoom& room)
{
    // No doors: the level parser makes a door object of every door rectangle, whose
    // picture shows the door and whether it is locked.
    return roomImage(tilesCanvas(room), false);
}

Bytes storyPlayFieldPicture(const IslandRoom& room, PlayFieldStory story)
{
    Canvas c = tilesCanvas(room);
    // Any story other than Scaffold gets the guns.
    if (story == PlayFieldStory::Scaffold)
        drawScaffold(c, room);
    else
        drawGuns(c, room);
    return roomImage(c, false);
}

Bytes skyPicture(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    c.verticalGradient(0, c.height(), rgb(0x3A7BD5), rgb(0xBFE6F5));
    c.fillCircle(float(c.width()) * 0.8f, float(c.height()) * 0.2f, 18.0f, withAlpha(rgb(0xFFF4C2), 230));
    // The only picture here written opaque, since it lies behind the others.
    return roomImage(c, true);
}

Bytes hillsPicture(const IslandRoom& room)
{
    Canvas c = roomCanvas(room);
    const float base = float(c.height());
    for (int hill = 0; hill < 5; ++hill)
    {
        // Five hills centred on the bottom edge at 10% to 90% of the width; the first size
        // alternates 90 and 110, and the second runs 120, 105, 90, 120, 105.
        const float cx = float(c.width()) * (0.1f + 0.2f * float(hill));
        c.fillEllipse(cx, base, 90.0f + 20.0f * float(hill % 2), 120.0f - 15.0f * float(hill % 3),
                      withAlpha(rgb(0x5E8C61), 220));
    }
    return roomImage(c, false);
}

} // namespace sample_data
