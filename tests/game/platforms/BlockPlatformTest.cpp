// The sliding block: the outline it stamps into the map at rest and empties while it
// slides, the sound it starts with, its depth, and its creator.
#include "game/platforms/BlockPlatform.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/world/EntityFactory.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace block_platform_test
{

using namespace platform_test;
using Cell = std::pair<int32_t, int32_t>;

class BlockPlatformTest : public PlatformTest
{
protected:
    // A block 2 tiles wide and 2 tall.
    BlockPlatformTest() { writeAnim("BlockPlatform.anim", {"Idle"}, box(-16, 16, 32, 0), {}); }

    // Path picks one of the setPaths paths and ease is the ease distance (0 keeps it still, as a
    // test below shows). Mode 4 makes it pause at its ends.
    BlockPlatform* block(Position at, uint8_t path, uint8_t ease, uint16_t mode = 0)
    {
        return new BlockPlatform(main, at, &record(BlockPlatform::kEntityType, at.x, at.y, path, ease, 4, mode), 0);
    }

    // Scans y outer and x inner, so cells come out row by row, the order of kOutlineAtRest and the
    // other outline lists.
    std::vector<Cell> blockCells() const
    {
        std::vector<Cell> out;
        for (int32_t y = 0; y < map->getHeight(); ++y)
            for (int32_t x = 0; x < map->getWidth(); ++x)
                if (map->getTile(x, y) == kTile_Block)
                    out.push_back({x, y});
        return out;
    }
};

// The outline of the two-tile block resting at x 10.5 on row 5: columns 9 and 10, rows 6 and 7.
const std::vector<Cell> kOutlineAtRest = {{9, 6}, {10, 6}, {9, 7}, {10, 7}};

TEST_F(BlockPlatformTest, ItStampsItsOutlineAtRestAndEmptiesItWhenItStartsToSlide)
{
    // Ease 1: at rest on its start node, its first step puts it on node 1 and it slides on.
    setPaths({{{10.5f, 5.0f}, {14.5f, 5.0f}, {18.5f, 5.0f}}});
    BlockPlatform* b = block({10.5f, 5.0f}, 0, 1);
    EXPECT_EQ(b->getVelocityX(), 0.0f) << "it starts at rest";
    EXPECT_EQ(blockCells(), kOutlineAtRest) << "the sides of rows 6 to 6, and the top row 7";
    EXPECT_EQ(b->getPlatformMode(), DungeonPlatform::kModeOneWayTop);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 0u);

    // On its first tick it is already on node 1 at x 14.5 and moving, and the slide sound plays
    // then. The outline stays for that tick and is only emptied on the next.
    frame();
    EXPECT_EQ(b->getCurrentNode(), 1);
    EXPECT_EQ(b->getPosition().x, 14.5f);
    EXPECT_GT(b->getVelocityX(), 0.0f);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 1u) << "on the tick it starts";
    EXPECT_EQ(blockCells(), kOutlineAtRest) << "still there";
    frame();
    EXPECT_TRUE(blockCells().empty()) << "emptied on the next tick";
    // While it keeps sliding, nothing is stamped again and the sound does not repeat.
    frame(60);
    EXPECT_TRUE(blockCells().empty());
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 1u) << "once";
}

TEST_F(BlockPlatformTest, WithoutAnEaseDistanceItNeverMoves)
{
    // With ease 0 it stays still for all 100 frames, keeps its outline and never plays the sound.
    setPaths({{{10.5f, 5.0f}, {14.5f, 5.0f}}});
    BlockPlatform* b = block({10.5f, 5.0f}, 0, 0);
    frame(100);
    EXPECT_EQ(b->getPosition().x, 10.5f);
    EXPECT_EQ(blockCells(), kOutlineAtRest);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 0u);
}

TEST_F(BlockPlatformTest, PausingAtItsEndsItRestsStampedAndSoundsOnEachStart)
{
    // Placed at its last node, pausing at the ends: it rests 140 ticks, slides to node
    // 0, rests again and slides back.
    setPaths({{{10.5f, 5.0f}, {14.5f, 5.0f}}});
    BlockPlatform* b = block({14.5f, 5.0f}, 0, 1, 4);
    const std::vector<Cell> atEnd = {{13, 6}, {14, 6}, {13, 7}, {14, 7}};
    // One tick short of the end pause it still rests at 14.5 with its outline, columns 13 and 14,
    // and no sound.
    frame(PathFollower::kEndPauseTicks - 1);
    EXPECT_EQ(b->getPosition().x, 14.5f);
    EXPECT_EQ(blockCells(), atEnd);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 0u);
    // The two frames past the pause start the slide and play the sound, with the outline kept for
    // that tick as on the first start.
    frame(2);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 1u) << "it starts";
    EXPECT_EQ(blockCells(), atEnd);
    frame();
    EXPECT_LT(b->getPosition().x, 14.5f);
    EXPECT_TRUE(blockCells().empty());
    // Capped at 2000 frames so a block that never arrives fails the assert instead of hanging.
    int frames = 0;
    while (!(b->getCurrentNode() == 0 && b->hasArrived()) && frames < 2000)
        frame(), ++frames;
    ASSERT_LT(frames, 2000);
    // One frame after arriving at node 0 the outline is back; a full end pause later it starts
    // again and sounds a second time.
    frame();
    EXPECT_EQ(blockCells(), kOutlineAtRest);
    frame(PathFollower::kEndPauseTicks);
    EXPECT_EQ(soundCount(BlockPlatform::kSlideSound), 2u);
}

TEST_F(BlockPlatformTest, WithoutAPathItStillStampsWhereItIs)
{
    // A single node elsewhere gives it nowhere to go: it holds 10.5 and its stamp.
    setPaths({{{3.0f, 3.0f}}});
    BlockPlatform* b = block({10.5f, 5.0f}, 0, 2);
    frame(10);
    EXPECT_EQ(b->getPosition().x, 10.5f);
    EXPECT_EQ(blockCells(), kOutlineAtRest);
}

TEST_F(BlockPlatformTest, ItsDepthAndItsDeeperDrawInOneLevel)
{
    setPaths({{{10.5f, 5.0f}, {14.5f, 5.0f}}});
    BlockPlatform* b = block({10.5f, 5.0f}, 0, 0);
    // Its depth is 5999, and its draw parameter comes from the same key through
    // World::sortKeyToDepth.
    EXPECT_EQ(b->getVisible().getDepth(), 5999);
    EXPECT_FLOAT_EQ(b->getVisible().getDrawParam(), World::sortKeyToDepth(5999.0f));
    EXPECT_EQ(b->getEntityType(), kEntityType_BlockPlatform);

    // In the LAB_DE2_06 level it keeps depth 5999, but its draw parameter comes from key 6601. A
    // null record is accepted here.
    World lab(nullptr, "LAB_DE2_06.kxlb", "LAB_DE2_06", nullptr);
    lab.setPlaneAt(World::kMainPlane, std::make_unique<Plane>(&lab, World::kMainPlane));
    auto* deep = new BlockPlatform(lab.getMainPlane(), {2.0f, 2.0f}, nullptr, 0);
    EXPECT_EQ(deep->getVisible().getDepth(), 5999) << "drawn in its own order";
    EXPECT_FLOAT_EQ(deep->getVisible().getDrawParam(), World::sortKeyToDepth(6601.0f));
}

TEST_F(BlockPlatformTest, TheFactoryBuildsItFromItsRecord)
{
    registerPlatformCreators();
    setPaths({{{10.5f, 5.0f}, {14.5f, 5.0f}}});
    AutoStart& r = record(kEntityType_BlockPlatform, 10.0f, 5.0f, 0, 0, 4);
    r.init();
    r.spawn();
    EXPECT_NE(dynamic_cast<BlockPlatform*>(r.entity), nullptr);
    // Gives every type from 0 to kHighestEntityType an empty creator, so the platform creators do
    // not carry over to later tests.
    for (int32_t type = 0; type <= kHighestEntityType; ++type)
        registerEntityCreator(type, {});
}

} // namespace block_platform_test
