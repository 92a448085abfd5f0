#include "game/world/GameCamera.h"
#include "game/world/Plane.h"
#include "game/world/TileCodes.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace
{

using Vec2 = Zentrel::Render::Vec2;

class ArenaLockTest : public entity_test::EntityTest
{
protected:
    ArenaLockTest()
    {
        TilemapHolder holder;
        holder.tilemap = Tilemap::create(12, 10);
        main->setTilemap(holder);
        map().setTile(1, 0, 5);  // below the arena's left corner
        map().setTile(3, 4, 7);  // on the row above
        camera = std::make_unique<GameCamera>(world.get(), nullptr, 0.0f, 0.0f, 12.0f, 10.0f);
        world->setCamera(camera.get());
    }
    ~ArenaLockTest() override { world->setCamera(nullptr); }

    Tilemap& map() { return *main->getTilemap(); }

    std::unique_ptr<GameCamera> camera;
};

} // namespace

TEST(ArenaPerimeter, RingsTheCornersRowBelowRowAboveThenTheSides)
{
    // A 2 x 1 arena from (2, 1): 2 x (1 + 2) + 4 = 10 cells around it.
    const Vec2 min{2.0f, 1.0f};
    const Vec2 max{4.0f, 2.0f};
    ASSERT_EQ(World::perimeterSize(min, max), 10u);
    const std::pair<int32_t, int32_t> expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 2},
                                                    {2, 2}, {3, 2}, {4, 2}, {1, 1}, {4, 1}};
    for (uint32_t i = 0; i < 10; ++i)
    {
        int32_t x = -1;
        int32_t y = -1;
        const bool top = World::perimeterCell(min, max, i, x, y);
        EXPECT_EQ(std::make_pair(x, y), expected[i]) << i;
        EXPECT_EQ(top, i >= 4 && i < 8) << i;
    }

    // Corners out of order, not finite or absurdly far apart make no ring.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(World::perimeterSize(max, min), 0u);
    EXPECT_EQ(World::perimeterSize({nan, 0.0f}, max), 0u);
    EXPECT_EQ(World::perimeterSize({0.0f, 0.0f}, {1e9f, 1.0f}), 0u);
}

TEST_F(ArenaLockTest, LockingSealsTheRingAndTheCameraAndUnlockingGivesBothBack)
{
    world->lockArena({2.0f, 1.0f}, {6.0f, 4.0f}, false);
    EXPECT_TRUE(world->isArenaLocked());
    Vec2 min;
    Vec2 max;
    camera->getBounds(min, max);
    EXPECT_EQ(min, (Vec2{2.0f, 1.0f}));
    EXPECT_EQ(max, (Vec2{6.0f, 4.0f}));
    EXPECT_EQ(map().getTile(1, 0), kTile_Block);
    EXPECT_EQ(map().getTile(6, 2), kTile_Block);
    EXPECT_EQ(map().getTile(3, 4), 7) << "the top row stays open without blockTopRow";
    EXPECT_EQ(map().getTile(3, 2), 0);

    // A second lock undoes the first before it seals its own ring.
    world->lockArena({2.0f, 1.0f}, {5.0f, 3.0f}, true);
    EXPECT_EQ(map().getTile(6, 2), 0);
    EXPECT_EQ(map().getTile(3, 3), kTile_Block);

    // Moving the camera's bounds meanwhile does not move where the cells go back.
    camera->setBounds({0.0f, 0.0f}, {9.0f, 9.0f});
    world->unlockArena();
    EXPECT_FALSE(world->isArenaLocked());
    camera->getBounds(min, max);
    EXPECT_EQ(max, (Vec2{12.0f, 10.0f}));
    EXPECT_EQ(map().getTile(1, 0), 5);
    EXPECT_EQ(map().getTile(3, 4), 7);
    EXPECT_EQ(map().getTile(3, 3), 0);
    EXPECT_EQ(map().getTile(5, 2), 0);

    // Without a lock nothing happens.
    camera->setBounds({1.0f, 1.0f}, {2.0f, 2.0f});
    world->unlockArena();
    camera->getBounds(min, max);
    EXPECT_EQ(max, (Vec2{2.0f, 2.0f}));
}
