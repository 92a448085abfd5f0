/*
 * Exercises Tilemap's grid storage and its two static collision queries. The first tests cover
 * cell reads and writes, resizing and the 32-bit masks that group tile codes. The rest drive
 * collideBox, which pushes a moved box out of blocking cells, and raycast, which finds the first
 * blocking cell on a segment. Both queries take the map, a cell size in world units and masks that
 * let certain codes through, and report through a TileHit whose fields the tests check after
 * misses as well as hits. With kUnit one cell is one world unit, so expected numbers can be read
 * straight off the grid.
 */
#include "game/world/Tilemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using RenderVec2 = Zentrel::Render::Vec2;

constexpr RenderVec2 kUnit{1.0f, 1.0f};
// A box whose shrunk half size is exactly (0.5, 0.5).
constexpr RenderVec2 kHalfCell{0.504f, 0.504f};

} // namespace

TEST(Tilemap, CellsOutsideTheMapReadZeroAndIgnoreWrites)
{
    auto map = Tilemap::create(3, 2, kTile_Block);
    EXPECT_EQ(map->refCount(), 1u);
    EXPECT_EQ(map->getTile(2, 1), kTile_Block);

    // Each pair lies outside 0..2 by 0..1. The last pair holds the int32 extremes; the minimum is
    // written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const struct
    {
        int32_t x, y;
    } outside[] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {-2147483647 - 1, 2147483647}};
    for (const auto& cell : outside)
    {
        map->setTile(cell.x, cell.y, kTile_Lava);
        EXPECT_EQ(map->getTile(cell.x, cell.y), kTile_Empty) << cell.x << "," << cell.y;
    }
    // Every real cell still holds kTile_Block, so no outside write, such as (3, 0), landed
    // anywhere in the 3 x 2 grid.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(map->getTile(x, y), kTile_Block);

    map->setTile(1, 1, kTile_Ladder);
    EXPECT_EQ(map->getTile(1, 1), kTile_Ladder);
    EXPECT_EQ(map->getTile(1, 0), kTile_Block);
    map->fill(kTile_Water);
    EXPECT_EQ(map->getTile(1, 1), kTile_Water);

    // A negative width is stored as 0 while the height stays 5, so even (0, 0) is outside and
    // reads empty.
    auto empty = Tilemap::create(-4, 5);
    EXPECT_EQ(empty->getWidth(), 0);
    EXPECT_EQ(empty->getHeight(), 5);
    EXPECT_EQ(empty->getTile(0, 0), kTile_Empty);
}

TEST(Tilemap, ResizeKeepsTheSharedCellsAtTheirPlace)
{
    auto map = Tilemap::create(3, 2);
    // Codes 10 + 3y + x run from 10 to 15, one per cell, so any moved cell would show.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            map->setTile(x, y, static_cast<uint8_t>(10 + y * 3 + x));

    // The same size keeps the contents: (2, 1) is still 10 + 3 + 2 = 15, not the fill 9.
    map->resize(3, 2, 9);
    EXPECT_EQ(map->getTile(2, 1), 15);

    // The new column 3 and row 2 take the fill 5; the old 3 x 2 block keeps its codes at the same
    // (x, y).
    map->resize(4, 3, 5);
    ASSERT_EQ(map->getWidth(), 4);
    ASSERT_EQ(map->getHeight(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(map->getTile(x, y), x < 3 && y < 2 ? 10 + y * 3 + x : 5) << x << "," << y;

    // Only (0, 0) and (1, 0) survive; (2, 0) and (0, 1) are now past the edge and read empty.
    map->resize(2, 1, 0);
    EXPECT_EQ(map->getTile(0, 0), 10);
    EXPECT_EQ(map->getTile(1, 0), 11);
    EXPECT_EQ(map->getTile(2, 0), kTile_Empty);
    EXPECT_EQ(map->getTile(0, 1), kTile_Empty);

    map->resize(0, 7, 3);
    EXPECT_EQ(map->getWidth(), 0);
    EXPECT_EQ(map->getTile(0, 0), kTile_Empty);
}

// A 32-bit mask has no bit of its own for a code above 31, so isTileInMask tests such a code
// through the bit of a lower one, as each row's comment names. The other rows pin down which masks
// hold water, lava, the barrier and the ladder.
TEST(Tilemap, CodesAboveThirtyOneTestThroughTheBitsTheyShare)
{
    const struct
    {
        uint32_t code;
        uint32_t mask;
        bool in;
    } cases[] = {
        {kTile_Damage, kTileMask_MovePass, true},      // shares the ladder's bit
        {kTile_Solid38, kTileMask_Solid, true},        // shares the quicksand's bit
        {kTile_Rope, kTileMask_Slope, true},           // shares a slope's bit
        {kTile_ForceRight, kTileMask_OneWay, true},    // shares the fixed one-way's bit
        {kTile_ForceRight, kTileMask_MovePass, false}, //
        {kTile_OneWayFixed, kTileMask_DropThrough, false},
        {kTile_Water, kTileMask_Solid, false},
        {kTile_Water, kTileMask_SolidOrWater, true},
        {kTile_PlayerBarrier, kTileMask_SolidNo26, false},
        {kTile_Lava, kTileMask_MovePassLavaProof, false},
        {kTile_Lava, kTileMask_MovePass, true},
        {kTile_Ladder, kTileMask_Solid, false},
        {kTile_Empty, kTileMask_Solid, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTileInMask(c.code, c.mask), c.in) << c.code << " in " << std::hex << c.mask;
}

TEST(TilemapCollideBox, AFallIntoAFlatFloorIsPushedStraightUp)
{
    auto map = Tilemap::create(8, 4);
    for (int32_t x = 2; x <= 4; ++x)
        map->setTile(x, 0, kTile_Block);

    // Spans the three floor cells; falls 0.3 so that its shrunk bottom is at 0.704.
    TileHit hit;
    EXPECT_TRUE(Tilemap::collideBox(map.get(), kUnit, kTileMask_MovePass, kTileMask_OneWay, {3.5f, 1.5f},
                                    {1.2f, 0.5f}, {3.5f, 1.2f}, {1.2f, 0.5f}, hit));
    // The push is the depth, 1.0 - 0.704 = 0.296, plus 0.001, giving y 1.497. The box covers cells
    // 2 to 4, and the leftmost, 2, is reported.
    EXPECT_EQ(hit.hit, 1);
    EXPECT_FLOAT_EQ(hit.x, 3.5f);
    EXPECT_NEAR(hit.y, 1.2f + 0.296f + 0.001f, 1e-5f);
    EXPECT_FLOAT_EQ(hit.normalX, 0.0f);
    EXPECT_FLOAT_EQ(hit.normalY, 1.0f);
    EXPECT_EQ(hit.cellX, 2);
    EXPECT_EQ(hit.cellY, 0);

    // Resting on the floor (within the shrink) touches nothing.
    EXPECT_FALSE(Tilemap::collideBox(map.get(), kUnit, kTileMask_MovePass, kTileMask_OneWay, {3.5f, 1.5f},
                                     {1.2f, 0.5f}, {3.5f, 1.499f}, {1.2f, 0.5f}, hit));
    // On a miss, x and y hold the requested centre and the normal and cell are zero. The shrunk
    // bottom, 1.499 - 0.496 = 1.003, stays above the floor top.
    EXPECT_EQ(hit.hit, 0);
    EXPECT_FLOAT_EQ(hit.x, 3.5f);
    EXPECT_FLOAT_EQ(hit.y, 1.499f);
    EXPECT_EQ(hit.normalY, 0.0f);
    EXPECT_EQ(hit.cellX, 0);
}

TEST(TilemapCollideBox, TheFaceTheBoxCrossedWinsOverAnEquallyDeepOne)
{
    // A floor cell and, above and to its right, a wall cell; the box overlaps both by 0.2.
    auto map = Tilemap::create(4, 3);
    map->setTile(1, 0, kTile_Block);
    map->setTile(2, 1, kTile_Block);
    // The box spans x 1.2..2.2 and y 0.8..1.8. That puts it 0.2 below the floor top at 1.0 and 0.2
    // past the wall's face at 2.0, so depth cannot decide.
    const RenderVec2 centre{1.7f, 1.3f};

    const struct
    {
        RenderVec2 previousCentre;
        float pushX, pushY;
        int32_t cellX, cellY;
    } cases[] = {
        {{1.7f, 1.6f}, 0.0f, 0.201f, 1, 0},  // moved down only: lands on the floor
        {{1.4f, 1.3f}, -0.201f, 0.0f, 2, 1}, // moved right only: stopped by the wall
    };
    // In the first case the previous bottom was 1.1, above the floor, while the right side was
    // already past 2.0. In the second the previous right side was 1.9 and the bottom already at
    // 0.8.
    for (const auto& c : cases)
    {
        TileHit hit;
        ASSERT_TRUE(
            Tilemap::collideBox(map.get(), kUnit, 0, 0, c.previousCentre, kHalfCell, centre, kHalfCell, hit));
        EXPECT_NEAR(hit.x - centre.x, c.pushX, 1e-5f);
        EXPECT_NEAR(hit.y - centre.y, c.pushY, 1e-5f);
        EXPECT_EQ(hit.normalX, c.pushX == 0.0f ? 0.0f : -1.0f);
        EXPECT_EQ(hit.normalY, c.pushY == 0.0f ? 0.0f : 1.0f);
        EXPECT_EQ(hit.cellX, c.cellX);
        EXPECT_EQ(hit.cellY, c.cellY);
    }
}

TEST(TilemapCollideBox, AFlatFloorWinsOverAShallowerWallWhenBothWereCrossed)
{
    // A box moving down and right lands on a floor while its right side enters a wall
    // (column 5) by 0.1; it is 0.2 into the floor.
    const RenderVec2 halfSize{1.254f, 0.504f};
    // The shrunk half size is (1.25, 0.5). Before the move the box spanned x 2.3..4.8 and y
    // 1.1..2.1, clear of both faces. Now it spans x 2.6..5.1 and y 0.8..1.8: 0.1 into the wall at
    // x 5 and 0.2 into the floor.
    const RenderVec2 previousCentre{3.55f, 1.6f};
    const RenderVec2 centre{3.85f, 1.3f};

    const struct
    {
        int32_t firstFloorColumn;
        float pushX, pushY;
        int32_t cellX, cellY;
    } cases[] = {
        {2, 0.0f, 0.201f, 2, 0},  // three floor cells under the box: a flat face
        {3, -0.101f, 0.0f, 5, 1}, // two: the shallower push wins
    };
    // From column 2, every column the box covers in row 0 blocks, 2 to 4 plus the wall at 5, so
    // the deeper floor push wins. From column 3, column 2 is open under the box, and the 0.1 wall
    // push wins, giving x 3.85 - 0.101 = 3.749.
    for (const auto& c : cases)
    {
        auto map = Tilemap::create(8, 4);
        for (int32_t x = c.firstFloorColumn; x <= 4; ++x)
            map->setTile(x, 0, kTile_Block);
        for (int32_t y = 0; y <= 2; ++y)
            map->setTile(5, y, kTile_Block);
        TileHit hit;
        ASSERT_TRUE(
            Tilemap::collideBox(map.get(), kUnit, 0, 0, previousCentre, halfSize, centre, halfSize, hit));
        EXPECT_NEAR(hit.x - centre.x, c.pushX, 1e-5f);
        EXPECT_NEAR(hit.y - centre.y, c.pushY, 1e-5f);
        EXPECT_EQ(hit.cellX, c.cellX);
        EXPECT_EQ(hit.cellY, c.cellY);
    }
}

// alwaysBlocking names a code that blocks from both sides even when the pass mask lets it through.
// It is matched by code, not by bit: kTile_Ladder shares kTile_Damage's bit yet still passes.
TEST(TilemapCollideBox, TileMovementCodesBlockFromTheSidesTheyShould)
{
    const struct
    {
        uint8_t code;
        uint8_t alwaysBlocking;
        bool stopsFall;
        bool stopsRise;
    } cases[] = {
        {kTile_OneWay, kTile_Empty, true, false},     {kTile_ForceRight, kTile_Empty, true, false},
        {kTile_ForceDown, kTile_Empty, false, false}, {kTile_ForceLeft, kTile_Empty, false, false},
        {kTile_Damage, kTile_Damage, true, true},     {kTile_Damage, kTile_Empty, false, false},
        {kTile_Ladder, kTile_Damage, false, false},   {kTile_Block, kTile_Empty, true, true},
    };
    for (const auto& c : cases)
    {
        auto map = Tilemap::create(3, 3);
        map->setTile(1, 1, c.code);
        TileHit fall;
        // The shrunk bottom moves from 2.3 to 1.8, into cell (1, 1). A stop rests it on the cell
        // top: 2.0 + 0.5 + 0.001 = 2.501.
        Tilemap::collideBox(map.get(), kUnit, kTileMask_MovePass, kTileMask_OneWay, {1.5f, 2.8f}, kHalfCell,
                            {1.5f, 2.3f}, kHalfCell, fall, c.alwaysBlocking);
        EXPECT_EQ(fall.hit != 0, c.stopsFall) << int(c.code);
        if (c.stopsFall)
        {
            EXPECT_NEAR(fall.y, 2.501f, 1e-5f);
            EXPECT_EQ(fall.normalY, 1.0f);
        }
        TileHit rise;
        // The top moves from 0.7 to 1.2, into the cell from below. A stop puts it at 1.0 - 0.5 -
        // 0.001 = 0.499, and no one-way code does this.
        Tilemap::collideBox(map.get(), kUnit, kTileMask_MovePass, kTileMask_OneWay, {1.5f, 0.2f}, kHalfCell,
                            {1.5f, 0.7f}, kHalfCell, rise, c.alwaysBlocking);
        EXPECT_EQ(rise.hit != 0, c.stopsRise) << int(c.code);
        if (c.stopsRise)
        {
            EXPECT_NEAR(rise.y, 0.499f, 1e-5f);
            EXPECT_EQ(rise.normalY, -1.0f);
        }
    }
}

TEST(TilemapCollideBox, OneWayCellsStopOnlyWhatWasAboveTheirRow)
{
    auto map = Tilemap::create(3, 3);
    map->setTile(1, 1, kTile_OneWay);
    TileHit hit;
    // The previous bottom (1.9) was already within the cell's row.
    EXPECT_FALSE(Tilemap::collideBox(map.get(), kUnit, 0, kTileMask_OneWay, {1.5f, 2.4f}, kHalfCell,
                                     {1.5f, 2.3f}, kHalfCell, hit));
    // The previous bottom (2.05) was above it.
    EXPECT_TRUE(Tilemap::collideBox(map.get(), kUnit, 0, kTileMask_OneWay, {1.5f, 2.55f}, kHalfCell,
                                    {1.5f, 2.3f}, kHalfCell, hit));
    // With pass mask 0 only the one-way mask decides. The stop is reported at the one-way cell's
    // row with an upward normal.
    EXPECT_EQ(hit.cellY, 1);
    EXPECT_EQ(hit.normalY, 1.0f);
}

// Each box stays still at a point the map cannot answer for: left of it, far above it, NaN, or
// with zero cell width. Like a null map, each returns false with hit.hit at 0.
TEST(TilemapCollideBox, BoxesOffTheMapOrUnusableInputsHitNothing)
{
    auto map = Tilemap::create(2, 2, kTile_Block);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        RenderVec2 cellSize;
        RenderVec2 centre;
    } cases[] = {
        {kUnit, {-5.0f, 1.0f}},
        {kUnit, {1.0f, 1e30f}},
        {kUnit, {nan, 1.0f}},
        {{0.0f, 1.0f}, {1.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        TileHit hit;
        EXPECT_FALSE(
            Tilemap::collideBox(map.get(), c.cellSize, 0, 0, c.centre, kHalfCell, c.centre, kHalfCell, hit));
        EXPECT_EQ(hit.hit, 0);
    }
    TileHit hit;
    EXPECT_FALSE(Tilemap::collideBox(nullptr, kUnit, 0, 0, {1, 1}, kHalfCell, {1, 1}, kHalfCell, hit));
}

TEST(TilemapRaycast, ReportsTheFirstBlockingCellOnTheSegment)
{
    // A wall at column 5, a floor cell at (1, 0) and a ladder at (3, 4).
    auto map = Tilemap::create(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        map->setTile(5, y, kTile_Block);
    map->setTile(1, 0, kTile_Block);
    map->setTile(3, 4, kTile_Ladder);

    // A start inside a blocking cell reports the start with a zero normal. Otherwise the point is
    // where the segment meets the cell's face, with that face's outward normal. On the diagonal,
    // slope 1 from (3.5, 0.5), x reaches 5 at y 2.0, a row boundary, and row 2 is reported.
    const struct
    {
        const char* what;
        uint32_t pass;
        RenderVec2 start, end;
        bool hit;
        float x, y, normalX, normalY;
        int32_t cellX, cellY;
    } cases[] = {
        {"zero length", 0, {5.5f, 2.5f}, {5.5f, 2.5f}, false, 0, 0, 0, 0, 0, 0},
        {"starts in a wall", 0, {5.5f, 2.5f}, {7.5f, 2.5f}, true, 5.5f, 2.5f, 0, 0, 5, 2},
        {"ends short of the wall", 0, {0.5f, 2.5f}, {4.9f, 2.5f}, false, 0, 0, 0, 0, 0, 0},
        {"rightward into the wall", 0, {0.5f, 3.5f}, {7.5f, 3.5f}, true, 5.0f, 3.5f, -1, 0, 5, 3},
        {"leftward into the wall", 0, {7.5f, 1.5f}, {0.5f, 1.5f}, true, 6.0f, 1.5f, 1, 0, 5, 1},
        {"down onto the floor", 0, {1.5f, 4.5f}, {1.5f, -3.0f}, true, 1.5f, 1.0f, 0, 1, 1, 0},
        {"down a column line reads the left column",
         0,
         {2.0f, 4.5f},
         {2.0f, -3.0f},
         true,
         2.0f,
         1.0f,
         0,
         1,
         1,
         0},
        {"through a passable ladder",
         kTileMask_MovePass,
         {3.5f, 5.5f},
         {3.5f, 0.5f},
         false,
         0,
         0,
         0,
         0,
         0,
         0},
        {"onto a ladder that is not passed", 0, {3.5f, 5.5f}, {3.5f, 0.5f}, true, 3.5f, 5.0f, 0, 1, 3, 4},
        {"from outside the map", 0, {-10.0f, 2.5f}, {10.0f, 2.5f}, true, 5.0f, 2.5f, -1, 0, 5, 2},
        {"diagonal", 0, {3.5f, 0.5f}, {7.5f, 4.5f}, true, 5.0f, 2.0f, -1, 0, 5, 2},
        {"leaves the map for good", 0, {2.5f, 3.5f}, {-1e9f, 3.6f}, false, 0, 0, 0, 0, 0, 0},
        {"leaves through the top", 0, {2.5f, 3.5f}, {2.6f, 1e9f}, false, 0, 0, 0, 0, 0, 0},
        {"beside the map heading away", 0, {0.5f, -2.0f}, {9.0f, -1e9f}, false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TileHit hit;
        // On a miss every field is expected back at zero, so this value shows that raycast
        // rewrites hit rather than leaving it.
        hit.x = 99.0f;
        EXPECT_EQ(Tilemap::raycast(map.get(), kUnit, c.pass, c.start, c.end, &hit), c.hit);
        EXPECT_EQ(hit.hit != 0, c.hit);
        EXPECT_FLOAT_EQ(hit.x, c.x);
        EXPECT_FLOAT_EQ(hit.y, c.y);
        EXPECT_EQ(hit.normalX, c.normalX);
        EXPECT_EQ(hit.normalY, c.normalY);
        EXPECT_EQ(hit.cellX, c.cellX);
        EXPECT_EQ(hit.cellY, c.cellY);
        EXPECT_EQ(Tilemap::raycast(map.get(), kUnit, c.pass, c.start, c.end, nullptr), c.hit);
    }
}

TEST(TilemapRaycast, ScalesByTheCellSizeAndRefusesUnusableInputs)
{
    auto map = Tilemap::create(4, 4);
    map->setTile(2, 1, kTile_Block);
    TileHit hit;
    // With 16-unit cells, y 24 lies in row 1 (16..32), and the segment meets cell (2, 1) at its
    // left face, 2 x 16 = 32.
    ASSERT_TRUE(Tilemap::raycast(map.get(), {16.0f, 16.0f}, 0, {8.0f, 24.0f}, {60.0f, 24.0f}, &hit));
    EXPECT_FLOAT_EQ(hit.x, 32.0f);
    EXPECT_FLOAT_EQ(hit.y, 24.0f);
    EXPECT_EQ(hit.cellX, 2);
    EXPECT_EQ(hit.cellY, 1);

    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Tilemap::raycast(map.get(), kUnit, 0, {0.5f, 1.5f}, {inf, 1.5f}, &hit));
    EXPECT_FALSE(Tilemap::raycast(map.get(), {-1.0f, 1.0f}, 0, {0.5f, 1.5f}, {3.5f, 1.5f}, &hit));
    EXPECT_FALSE(Tilemap::raycast(nullptr, kUnit, 0, {0.5f, 1.5f}, {3.5f, 1.5f}, &hit));
    EXPECT_EQ(hit.hit, 0);
}
