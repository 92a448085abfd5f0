/*
 * Tests the World's terrain and object queries against maps that the TerrainTest fixture puts in
 * the main layer. They cover per-cell type tests, reads outside the map, water gated by
 * world->waterLevel, searches for a water surface or the ground below a point, the water list,
 * scene rectangles and crushing ceilings. Maps given to setMap list the top row first, so the last
 * string is row 0. Some tests delete a drawable and then check that the world's lists no longer
 * return it.
 */
#include "game/world/Drawable.h"
#include "game/world/LevelRecords.h"
#include "tests/game/world/TerrainFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

using Point = World::Point;

class WorldQueriesTest : public entity_test::TerrainTest
{
protected:
    Drawable* drawableAt(float x, float y) { return new Drawable(main, {x, y}, nullptr, 0, 1.0f); }
};

} // namespace

TEST_F(WorldQueriesTest, TileTestsFollowTheCodeSets)
{
    struct Case
    {
        uint8_t code;
        bool passable, solid, solidNo26, slope, oneWay, open;
    };
    const Case cases[] = {
        {kTile_Empty, true, false, false, false, false, true},
        {kTile_Pit, false, true, true, false, false, false}, // pits are solid ground to these tests
        {kTile_Lava, false, true, true, false, false, false},
        {kTile_Ladder, true, false, false, false, false, true},
        {kTile_OneWay, false, true, true, false, true, false},
        {kTile_OneWaySlopeUpLower, false, true, true, true, true, false},
        {kTile_Block, false, true, true, false, false, false},
        {kTile_SlopeDownUpper, false, true, true, true, false, false},
        {kTile_Water, false, false, false, false, false, true}, // above the (zero) water level
        {kTile_PlayerBarrier, false, true, false, false, false, false},
        {kTile_Updraft, true, false, false, false, false, true},
        {kTile_Rope, false, true, true, true, true, false}, // 43 shares the bits of 11
    };
    // Only cell (1, 1) changes. (1.9, 1.0) reads it because x truncates to 1, and a y on a row's
    // lower edge belongs to that row. waterLevel stays zero, so the water cell is open rather than
    // water.
    Tilemap& map = setFilledMap(2, 2);
    for (const Case& c : cases)
    {
        map.setTile(1, 1, c.code);
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(World::isPassableTileType(c.code), c.passable);
        EXPECT_EQ(world->isSolidTile(1, 1), c.solid);
        EXPECT_EQ(world->isSolidAt(1.9f, 1.0f), c.solid);
        EXPECT_EQ(world->isSolidNo26At(1, 1), c.solidNo26);
        EXPECT_EQ(world->isSlopeTileAt(1.5f, 1.5f), c.slope);
        EXPECT_EQ(world->isTileMask1F80At(1.5f, 1.5f), c.oneWay);
        EXPECT_EQ(world->isTile27At(1.5f, 1.5f), c.code == kTile_Updraft);
        EXPECT_EQ(world->isOpenTile(1, 1), c.open);
        EXPECT_EQ(world->isOpenAt(1.5f, 1.5f), c.open);
    }
}

TEST_F(WorldQueriesTest, CellsOutsideTheMapAreOpenNeverSolidOrWater)
{
    setFilledMap(2, 2, kTile_Water);
    world->waterLevel = 100.0f;
    // With every cell water and the level at 100, any inside point would be water. x 2.0 and y 2.0
    // fall in column or row 2, past the edge of a 2 x 2 map.
    const Point outside[] = {{-1.5f, 0.5f}, {2.0f, 0.5f}, {0.5f, 2.0f}, {0.5f, -1.5f}, {1e30f, 0.5f}, {0.5f, -1e30f}};
    for (const Point& p : outside)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_FALSE(world->isSolidAt(p.x, p.y));
        EXPECT_FALSE(world->isWaterAt(p.x, p.y));
        EXPECT_TRUE(world->isOpenAt(p.x, p.y));
    }
    EXPECT_TRUE(world->isWaterAt(-0.5f, 0.5f)) << "truncation toward zero reads cell 0";
    EXPECT_FALSE(world->isSolidTile(5, 5));
    EXPECT_TRUE(world->isOpenTile(-1, 0));
}

TEST_F(WorldQueriesTest, WaterCountsOnlyBelowTheWaterLevel)
{
    // A pool in rows 0-3 and a stray water cell in row 5.
    setMap({"24 .", " . .", "24 .", "24 .", "24 .", "24 ."});
    struct Case
    {
        float level, y;
        bool water;
    };
    // Water needs both a water cell and a y strictly below the level. At level 4, y 4.0 is in the
    // empty row 4. At level 3.5, y 3.75 is in a water cell but not below the level.
    const Case cases[] = {
        {4.0f, 3.5f, true},  {4.0f, 0.0f, true},  {4.0f, 4.0f, false}, {4.0f, 5.5f, false}, // 5.5: above the level
        {6.0f, 5.5f, true},  {3.5f, 3.25f, true}, {3.5f, 3.5f, false},  {3.5f, 3.75f, false}, // the level itself is dry
        {0.0f, 0.5f, false}, // a dry room's level 0
    };
    for (const Case& c : cases)
    {
        world->waterLevel = c.level;
        SCOPED_TRACE(testing::Message() << "level " << c.level << " y " << c.y);
        EXPECT_EQ(world->isWaterAt(0.5f, c.y), c.water);
        EXPECT_EQ(world->isOpenAt(0.5f, c.y), !c.water);
    }
    world->waterLevel = 4.0f;
    // Around (0.5, 2.0) with 0.25 the corners span x 0.25..0.75 and y 1.75..2.25, all pool cells
    // below level 4. With 0.75 they reach x 1.25; at y 3.8 the top reaches 4.05.
    EXPECT_TRUE(world->isBoxInWater(0.5f, 2.0f, 0.25f));
    EXPECT_FALSE(world->isBoxInWater(0.5f, 2.0f, 0.75f)) << "the right corners are in the dry column";
    EXPECT_FALSE(world->isBoxInWater(0.5f, 3.8f, 0.25f)) << "the top corners are out of the pool";
    // isOpenTile also weighs the level: (0, 3) lies below 4 and is closed, while the stray water
    // cell (0, 5) lies above it and is open.
    EXPECT_FALSE(world->isOpenTile(0, 3));
    EXPECT_TRUE(world->isOpenTile(0, 5));
}

TEST_F(WorldQueriesTest, WaterSurfaceAboveOrBelowThePoint)
{
    // Water rows 2-5 over a rock floor, air above.
    setMap({" . .", " . .", " . .", "24 .", "24 .", "24 .", "24 .", "18 .", "18 ."});
    struct Case
    {
        float level;
        Point from, surface;
    };
    // A found surface sits 1/16 below the top of the pool's top row 5, 6 - 0.0625 = 5.9375. A
    // point at or above the level gets the level itself. A column with no water, or a start in the
    // rock, gets (0, 0).
    const Case cases[] = {
        {6.0f, {0.5f, 2.5f}, {0.5f, 5.9375f}},  // from in the water: up, then back into it
        {6.0f, {0.5f, 7.0f}, {0.5f, 6.0f}},     // at or above the level: the level
        {6.0f, {0.5f, 6.0f}, {0.5f, 6.0f}},     //
        {8.0f, {0.5f, 7.5f}, {0.5f, 5.9375f}},  // dry but below the level: down to the water
        {6.0f, {1.5f, 3.0f}, {0.0f, 0.0f}},     // the dry column finds nothing
        {6.0f, {0.5f, 1.5f}, {0.0f, 0.0f}},     // under the pool, in the rock
    };
    for (const Case& c : cases)
    {
        world->waterLevel = c.level;
        // Starting at (-1, -1) shows that a miss writes (0, 0).
        Point out{-1.0f, -1.0f};
        world->findWaterSurface(out, c.from);
        EXPECT_FLOAT_EQ(out.x, c.surface.x) << c.from.x << ", " << c.from.y;
        EXPECT_FLOAT_EQ(out.y, c.surface.y) << c.from.x << ", " << c.from.y;
    }
}

TEST_F(WorldQueriesTest, SnapToSurfaceFindsTheGroundWithinFourTiles)
{
    // Ground rows 0-2 of column 0; a one-way cell at row 5 of column 1; column 2 empty.
    setMap({" . . .", " . . .", " . . .", " . 7 .", " . . .", " . . .", "18 . .", "18 . .", "18 . ."});
    struct Case
    {
        Point from, to;
    };
    // The ground top is y 3, and a snap lands 1/16 below it at 2.9375, both from above and from
    // inside; the one-way cell gives 6 - 0.0625. From 7.5 the ground is 4.5 below, past the
    // four-tile reach, so the point is returned as given.
    const Case cases[] = {
        {{0.5f, 5.5f}, {0.5f, 2.9375f}},  // from the air: down onto the ground
        {{0.5f, 1.25f}, {0.5f, 2.9375f}}, // from inside: up to the top
        {{0.5f, 2.5f}, {0.5f, 2.9375f}},  //
        {{0.5f, 7.5f}, {0.5f, 7.5f}},     // more than 4 tiles up: unchanged
        {{1.5f, 7.0f}, {1.5f, 5.9375f}},  // a one-way cell is not open
        {{2.5f, 3.0f}, {2.5f, 3.0f}},     // nothing below
    };
    for (const Case& c : cases)
    {
        Point out;
        world->snapToSurface(out, c.from);
        EXPECT_FLOAT_EQ(out.x, c.to.x) << c.from.x << ", " << c.from.y;
        EXPECT_FLOAT_EQ(out.y, c.to.y) << c.from.x << ", " << c.from.y;
    }
    Drawable* d = drawableAt(0.5f, 5.5f);
    d->snapToGround();
    // 2.9375 + 0.125 = 3.0625.
    EXPECT_FLOAT_EQ(d->getPosition().y, 3.0625f) << "1/8 above the snapped point";
}

TEST_F(WorldQueriesTest, WaterListKeepsOrderAndFindsTheNearest)
{
    Drawable* a = drawableAt(0.0f, 0.0f);
    Drawable* b = drawableAt(2.0f, 0.0f);
    Drawable* c = drawableAt(-2.0f, 0.0f);
    Drawable* far = drawableAt(0.0f, 2.9f);
    for (Drawable* d : {a, b, c, far})
        world->addToWaterList(d);
    // A stays first, and one removeFromWaterList(a) later is enough to take it out.
    world->addToWaterList(a);
    EXPECT_EQ(world->getFirstInWater(), a);

    struct Case
    {
        float x, y, r;
        const Drawable* exclude;
        const Drawable* nearest;
    };
    // An object must be within r on each axis and in straight-line distance, and ties keep the
    // earlier entry. In the last case a is about 2.69 away and far, with dx 1.9 and dy 1.0, about
    // 2.15.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, nullptr, nullptr}, // r 0 finds nothing
        {0.1f, 0.0f, 3.0f, nullptr, a},
        {0.0f, 0.0f, 3.0f, a, b},            // b and c equally near: the first
        {0.0f, 0.0f, 2.0f, a, nullptr},      // |dx| must be below r
        {0.0f, 2.0f, 3.0f, nullptr, far},
        {1.9f, 1.9f, 2.0f, b, nullptr},       // a is within r on each axis, not in distance
    };
    for (const Case& t : cases)
        EXPECT_EQ(world->findNearestInWater(t.x, t.y, t.r, t.exclude), t.nearest) << t.x << " " << t.y << " " << t.r;

    world->removeFromWaterList(b);
    EXPECT_FALSE(world->isInWaterList(b));
    EXPECT_TRUE(world->isInWaterList(c));
    // With b gone, c at distance 2 is nearest. Once c is deleted, only far, 2.9 away, remains
    // besides the excluded a.
    EXPECT_EQ(world->findNearestInWater(0.0f, 0.0f, 3.0f, a), c);
    delete c;
    EXPECT_EQ(world->findNearestInWater(0.0f, 0.0f, 3.0f, a), far) << "a deleted object leaves the list";
    world->removeFromWaterList(a);
    world->removeFromWaterList(far);
    EXPECT_EQ(world->getFirstInWater(), nullptr);
    EXPECT_FALSE(world->isInWaterList(nullptr));
}

TEST_F(WorldQueriesTest, SceneRectsAtAPointInListOrder)
{
    const auto add = [this](uint8_t index, float left, float right, float bottom, float top) {
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = left;
        rect->right = right;
        rect->bottom = bottom;
        rect->top = top;
        world->sceneRects.push_back(std::move(rect));
    };
    add(1, 0.0f, 4.0f, 0.0f, 2.0f);
    add(2, 4.0f, 8.0f, 1.0f, 3.0f);
    add(3, 3.0f, 5.0f, 0.0f, 5.0f);
    std::array<SceneRect*, 3> out{};
    // A limit of 0 returns 0 and leaves out untouched.
    EXPECT_EQ(world->getSceneRectsAt(4.0f, 1.0f, out.data(), 0), 0u);
    EXPECT_EQ(out[0], nullptr);
    // The feet are at y 1.25. x 4 is on the shared edge of rects 1 and 2 and inside 3, and all
    // three hold y 1.25, so they come back in list order. A limit of 2 keeps only the first two.
    ASSERT_EQ(world->getSceneRectsAt(4.0f, 1.0f, out.data(), 3), 3u) << "edges count";
    EXPECT_EQ(out[0]->index, 1);
    EXPECT_EQ(out[2]->index, 3);
    EXPECT_EQ(world->getSceneRectsAt(4.0f, 1.0f, out.data(), 2), 2u);
    // The feet at 1.0 sit on rect 2's bottom edge. At (2, 1.8) they are at 2.05, above rect 1's
    // top.
    EXPECT_EQ(world->getSceneRectsAt(6.0f, 0.75f, out.data(), 3), 1u) << "the feet are 1/4 above the point";
    EXPECT_EQ(world->getSceneRectsAt(2.0f, 1.8f, out.data(), 3), 0u);
    // The match is on the index field, not the list position.
    EXPECT_EQ(world->findSceneRect(2), world->sceneRects[1].get());
    EXPECT_EQ(world->findSceneRect(9), nullptr);
}

TEST_F(WorldQueriesTest, CrushingCeilingsCoverTheColumnsOfTheirBodyBox)
{
    // The ceiling at 10 covers 9 to 11.5, both ends counted. Boxless has no anim loaded and covers
    // nothing, not even its own x 20. Facing -1 mirrors the span to 8.5..11.
    writeBody(entity_test::box(-16, 24, 8, -8)); // -1 .. 1.5 tiles
    Drawable* ceiling = drawableAt(10.0f, 6.0f);
    loadBody(*ceiling);
    Drawable* boxless = drawableAt(20.0f, 6.0f);
    EXPECT_FALSE(world->isUnderCrushingCeiling(10.0f));
    world->addCrushingCeiling(ceiling);
    world->addCrushingCeiling(boxless);
    for (float x : {9.0f, 10.0f, 11.5f})
        EXPECT_TRUE(world->isUnderCrushingCeiling(x)) << x;
    for (float x : {8.99f, 11.51f, 20.0f})
        EXPECT_FALSE(world->isUnderCrushingCeiling(x)) << x;
    ceiling->setFacing(-1.0f);
    EXPECT_TRUE(world->isUnderCrushingCeiling(8.5f)) << "the box mirrors with the facing";
    delete ceiling;
    EXPECT_FALSE(world->isUnderCrushingCeiling(10.0f)) << "a deleted ceiling leaves the list";
}
