/*
 * Tests the world's arena lock and enemy waves on a 40 by 30 main-plane tilemap whose cells all
 * start with known non-zero codes. lockArena walls the ring of cells around a rectangle with
 * kTile_Block, optionally sparing its top row, and sets the camera's bounds to the rectangle.
 * unlockArena puts back both the saved cells and the earlier camera bounds. The wave tests place
 * AutoStart records around a scene rectangle and step through their groups with startNextEnemyWave
 * and advanceEnemyWave, then reveal chests near the rectangle.
 */
#include "game/player/Tavessa.h"
#include "game/world/Collidable.h"
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{

using TileVec = Zentrel::Render::Vec2;

class ArenaTest : public entity_test::EntityTest
{
protected:
    ArenaTest()
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(40, 30);
        main->setTilemap(holder);
        map = main->getTilemap();
        // Every cell its own code, so that a restored cell shows where it came from.
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                map->setTile(x, y, static_cast<uint8_t>(1 + (x + y) % 17));
        // The snapshot is taken after filling, so mapUnchanged compares every cell against the
        // codes the fixture wrote. For example, cell (4, 6) holds 1 + 10 % 17 = 11.
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                original.push_back(map->getTile(x, y));
    }

    // Row-major index into the 40-wide snapshot.
    uint8_t originalTile(int32_t x, int32_t y) const { return original[static_cast<size_t>(y * 40 + x)]; }

    bool mapUnchanged() const
    {
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (map->getTile(x, y) != originalTile(x, y))
                    return false;
        return true;
    }

    // Creates a record of the given type at (x, y) on the main plane and assigns it to a wave
    // group.
    AutoStart& record(int32_t type, float x, float y, uint8_t group)
    {
        AutoStart& r = AutoStart::create(*world, type, x, y, World::kMainPlane, false);
        r.group = group;
        return r;
    }

    // Scene rectangle from x 10 to 20 and y 5 to 15, used by the wave and chest tests.
    static SceneRect area()
    {
        SceneRect a;
        a.left = 10.0f;
        a.right = 20.0f;
        a.bottom = 5.0f;
        a.top = 15.0f;
        return a;
    }

    Tilemap* map = nullptr;
    std::vector<uint8_t> original;
};

} // namespace

TEST_F(ArenaTest, ATenBySixArenaIsRingedByThirtySixCellsWithTheTopRowLeftOpenWhenAsked)
{
    const TileVec min{5.0f, 4.0f};
    const TileVec max{15.0f, 10.0f};
    // The ring around a 10 by 6 rectangle is rows y 3 and y 10 over x 4 to 15 (2 × 12 cells) plus
    // columns x 4 and x 15 over y 4 to 9 (2 × 6 cells), 36 cells in all.
    EXPECT_EQ(World::perimeterCellCount(min, max), 36);
    std::set<std::pair<int32_t, int32_t>> cells;
    int topRow = 0;
    for (int32_t i = 0; i < 36; ++i)
    {
        int32_t x = 0;
        int32_t y = 0;
        const bool top = World::perimeterCell(min, max, i, x, y);
        topRow += top ? 1 : 0;
        // The top row is y = max.y = 10, just above the rectangle.
        EXPECT_EQ(top, y == 10) << i;
        const bool ring = ((y == 3 || y == 10) && x >= 4 && x <= 15) || ((x == 4 || x == 15) && y >= 4 && y <= 9);
        EXPECT_TRUE(ring) << i << ": " << x << ", " << y;
        cells.insert({x, y});
    }
    EXPECT_EQ(topRow, 12);
    EXPECT_EQ(cells.size(), 36u) << "every cell once";

    ASSERT_TRUE(world->lockArena(min, max, false));
    EXPECT_TRUE(world->isArenaLocked());
    // The count covers all 36 ring cells even though the 12 top-row cells are not walled in this
    // lock.
    EXPECT_EQ(world->arenaTileCount, 36);
    for (int32_t x = 4; x <= 15; ++x)
    {
        EXPECT_EQ(map->getTile(x, 3), kTile_Block);
        EXPECT_EQ(map->getTile(x, 10), originalTile(x, 10)) << "top row kept";
    }
    EXPECT_EQ(map->getTile(4, 6), kTile_Block);
    EXPECT_EQ(map->getTile(15, 6), kTile_Block);
    EXPECT_EQ(map->getTile(5, 6), originalTile(5, 6)) << "the inside is left alone";
    world->unlockArena();
    EXPECT_TRUE(mapUnchanged());
    EXPECT_FALSE(world->isArenaLocked());
    world->unlockArena(); // nothing to undo
    EXPECT_TRUE(mapUnchanged());

    ASSERT_TRUE(world->lockArena(min, max, true));
    EXPECT_EQ(map->getTile(7, 10), kTile_Block);
    world->unlockArena();
    EXPECT_TRUE(mapUnchanged());
}

TEST_F(ArenaTest, LockingTwiceRestoresTheFirstLockBeforeTheSecondAndTheCameraIsPutBack)
{
    // Target for a camera that spans the whole 40 by 30 map.
    auto* target = new Collidable(main, {10.0f, 10.0f}, nullptr);
    GameCamera camera(world.get(), target, 0.0f, 0.0f, 40.0f, 30.0f);
    world->setCamera(&camera);

    ASSERT_TRUE(world->lockArena({5.0f, 4.0f}, {15.0f, 10.0f}, true));
    TileVec lo;
    TileVec hi;
    camera.getBounds(lo, hi);
    // Locking sets the camera's bounds to the arena rectangle.
    EXPECT_EQ(lo, (TileVec{5.0f, 4.0f}));
    EXPECT_EQ(hi, (TileVec{15.0f, 10.0f}));
    // Overlapping the first: its blocks must not be saved as the second's cells.
    ASSERT_TRUE(world->lockArena({8.0f, 6.0f}, {20.0f, 12.0f}, true));
    EXPECT_EQ(map->getTile(4, 6), originalTile(4, 6)) << "the first lock's wall is gone";
    // (7, 7) lies on the second ring's left column, x = 8 - 1, which the second lock now walls.
    EXPECT_EQ(map->getTile(7, 7), kTile_Block);
    // A caller moving the bounds meanwhile does not move where the tiles go back.
    camera.setBounds({1.0f, 1.0f}, {39.0f, 29.0f});
    world->unlockArena();
    EXPECT_TRUE(mapUnchanged());
    camera.getBounds(lo, hi);
    EXPECT_EQ(lo, (TileVec{0.0f, 0.0f})) << "the bounds from before the first lock";
    EXPECT_EQ(hi, (TileVec{40.0f, 30.0f}));
    world->setCamera(nullptr);
}

TEST_F(ArenaTest, AReversedOrUnusableRectangleIsRefused)
{
    // Reversed x, reversed y, a NaN, an infinite corner and a span of 6e9 tiles: each must be
    // refused without locking or touching a cell.
    const std::pair<TileVec, TileVec> bad[] = {
        {{15.0f, 4.0f}, {5.0f, 10.0f}},
        {{5.0f, 10.0f}, {15.0f, 4.0f}},
        {{std::nanf(""), 4.0f}, {15.0f, 10.0f}},
        {{5.0f, 4.0f}, {INFINITY, 10.0f}},
        {{-3.0e9f, 4.0f}, {3.0e9f, 10.0f}},
    };
    for (const auto& [min, max] : bad)
    {
        EXPECT_FALSE(world->lockArena(min, max, true));
        EXPECT_FALSE(world->isArenaLocked());
        EXPECT_EQ(world->arenaTileCount, 0);
    }
    EXPECT_TRUE(mapUnchanged());
}

TEST_F(ArenaTest, WavesRunGroupByGroupOverTheEnemiesStrictlyInside)
{
    const SceneRect a = area();
    // In the 10-20 by 5-15 area, first and harmless are in group 0 and second is in group 1.
    // border sits exactly on x = 10, and chest lies 0.4 past the right and top edges.
    AutoStart& first = record(kEntityType_Crab, 12.0f, 8.0f, 0);
    AutoStart& second = record(kEntityType_Bat, 18.0f, 8.0f, 1);
    AutoStart& border = record(kEntityType_Crab, 10.0f, 8.0f, 0); // on the left edge
    AutoStart& harmless = record(kEntityType_Pincher, 14.0f, 8.0f, 0);
    AutoStart& chest = record(kEntityType_Chest, 20.4f, 15.4f, 0);

    world->advanceEnemyWave(a);
    EXPECT_EQ(world->currentWaveGroup, World::kNoWaveGroup) << "no group is above 999";
    EXPECT_EQ(first.activated, 0);

    world->startNextEnemyWave(a);
    EXPECT_EQ(world->currentWaveGroup, 0);
    EXPECT_EQ(first.activated, 1);
    // Activating a group also clears the respawn flag on its records.
    EXPECT_EQ(first.respawns, 0);
    EXPECT_EQ(harmless.activated, 1) << "the whole group inside, enemy or not";
    EXPECT_EQ(border.activated, 0);
    EXPECT_EQ(chest.activated, 0);
    EXPECT_EQ(second.activated, 0);

    first.respawns = 1;
    world->advanceEnemyWave(a);
    EXPECT_EQ(world->currentWaveGroup, 0) << "group 0 still has an enemy";
    EXPECT_EQ(first.respawns, 0);

    // The first wave's enemy is beaten: its record is done and the next pass deletes it.
    first.done = 1;
    // A player is set before world->update, the pass that deletes the done record. Group 0 then
    // has no enemy left, so the wave moves on to group 1.
    world->setPlayer(new Tavessa(*world, main, 100.0f, 100.0f));
    world->update();
    world->advanceEnemyWave(a);
    EXPECT_EQ(world->currentWaveGroup, 1);
    EXPECT_EQ(second.activated, 1);

    world->revealChestsInRect(a);
    EXPECT_EQ(chest.activated, 1) << "within half a tile";
    // 20.5 lies exactly half a tile past the right edge and is not revealed, so the half-tile
    // margin is strict: 0.4 past passes, 0.5 does not.
    AutoStart& outside = record(kEntityType_Chest, 20.5f, 8.0f, 0);
    world->revealChestsInRect(a);
    EXPECT_EQ(outside.activated, 0);
}
