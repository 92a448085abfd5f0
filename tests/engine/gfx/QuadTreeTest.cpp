/*
 * Tests QuadTreeAllocator, which splits a square pool into power-of-two square blocks: the
 * constructor's argument n gives a pool side of 2^(n-1), and allocate(level) returns a positive id
 * for a 2^level square or -1 when nothing fits. getPosition turns an id into the block's corner,
 * free returns the block, and isEmpty reports whether no blocks remain. Freed neighbours merge
 * again, so larger blocks become available after their parts are freed.
 */
#include "engine/gfx/QuadTree.h"

#include "engine/Core/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

using Zentrel::Gfx::QuadTreeAllocator;

namespace {

std::pair<uint32_t, uint32_t> positionOf(const QuadTreeAllocator& tree, int32_t block)
{
    // Casts the id back to unsigned and flattens the position into a pair for comparison.
    auto position = tree.getPosition(static_cast<uint32_t>(block));
    return {position.x, position.y};
}

} // namespace

TEST(QuadTreeAllocator, QuartersOfAPoolComeInReadingOrder)
{
    QuadTreeAllocator tree(13); // 4096 x 4096
    std::vector<std::pair<uint32_t, uint32_t>> positions;
    for (int i = 0; i < 5; ++i)
    {
        int32_t block = tree.allocate(8);
        ASSERT_GT(block, 0);
        positions.push_back(positionOf(tree, block));
    }
    // Blocks of 256 fill the first 512 square in the order (0,0), (256,0), (0,256), (256,256)
    // before moving on to x 512.
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 0}, {256, 0}, {0, 256}, {256, 256}, {512, 0}};
    EXPECT_EQ(positions, expected);
}

TEST(QuadTreeAllocator, FullPoolRefusesAndFreeingMakesRoom)
{
    QuadTreeAllocator tree(13);
    std::vector<int32_t> blocks;
    for (int i = 0; i < 16; ++i)
    {
        // Level 10 blocks are 1024 square, so 16 of them fill the 4096 pool.
        int32_t block = tree.allocate(10);
        ASSERT_GT(block, 0) << i;
        blocks.push_back(block);
    }
    EXPECT_EQ(tree.allocate(10), -1);
    // Even the smallest block finds no room once the pool is full.
    EXPECT_EQ(tree.allocate(0), -1);
    EXPECT_EQ(tree.allocate(13), -1); // beyond the pool
    auto freedAt = positionOf(tree, blocks[5]);
    tree.free(static_cast<uint32_t>(blocks[5]));
    int32_t again = tree.allocate(10);
    ASSERT_GT(again, 0);
    // The freed block is handed out again at the same corner.
    EXPECT_EQ(positionOf(tree, again), freedAt);
    // A smaller block fits into no full pool.
    EXPECT_EQ(tree.allocate(4), -1);
}

TEST(QuadTreeAllocator, WholePoolIsOneBlock)
{
    QuadTreeAllocator tree(13);
    int32_t whole = tree.allocate(12);
    ASSERT_GT(whole, 0);
    EXPECT_EQ(positionOf(tree, whole), std::make_pair(0u, 0u));
    EXPECT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.allocate(0), -1);
    tree.free(static_cast<uint32_t>(whole));
    EXPECT_TRUE(tree.isEmpty());
}

TEST(QuadTreeAllocator, FreeingInAnyOrderMergesBackToTheRoot)
{
    std::mt19937 random(1234);
    QuadTreeAllocator tree(9); // 256 x 256
    std::vector<int32_t> blocks;
    std::set<std::pair<uint32_t, uint32_t>> seen;
    const uint32_t levels[] = {0, 1, 0, 2, 0, 3, 1, 4};
    uint64_t area = 0;
    for (int i = 0; i < 3000; ++i)
    {
        uint32_t level = levels[i % 8];
        int32_t block = tree.allocate(level);
        if (block < 0)
            continue;
        blocks.push_back(block);
        area += uint64_t(1) << (2 * level);
        auto position = positionOf(tree, block);
        // Each corner is a multiple of its block's side.
        EXPECT_EQ(position.first % (1u << level), 0u);
        EXPECT_EQ(position.second % (1u << level), 0u);
        EXPECT_TRUE(seen.insert(position).second) << "two blocks at one corner";
    }
    // The granted area, 4^level per block, must stay within the 256 x 256 pool.
    EXPECT_LE(area, 256u * 256u);
    EXPECT_GT(tree.recordCount(), 512u); // grew past its first records
    // The fixed seed makes the shuffled free order the same on every run.
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (int32_t block : blocks)
    {
        EXPECT_FALSE(tree.isEmpty());
        tree.free(static_cast<uint32_t>(block));
    }
    EXPECT_TRUE(tree.isEmpty());
    // Merged completely: the whole pool is available as one block again.
    EXPECT_GT(tree.allocate(8), 0);
}

TEST(QuadTreeAllocator, BadFreesThrowWithoutDamage)
{
    QuadTreeAllocator tree(4);
    int32_t block = tree.allocate(1);
    ASSERT_GT(block, 0);
    tree.free(static_cast<uint32_t>(block));
    EXPECT_THROW(tree.free(static_cast<uint32_t>(block)), Zentrel::Exception); // twice
    EXPECT_THROW(tree.free(0), Zentrel::Exception);
    EXPECT_THROW(tree.free(100000), Zentrel::Exception);
    // The rejected frees left the tree as it was: still empty.
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_THROW(QuadTreeAllocator(0), Zentrel::Exception);
    EXPECT_THROW(QuadTreeAllocator(17), Zentrel::Exception);
}
