/*
 * Tests VolumeBlock, a block of memory for loaded volumes. A released block goes into a
 * process-wide cache, and a later allocate of a suitable size reuses it. The fixture trims the
 * cache before and after each test, so counts start at zero and nothing leaks into the next test.
 * The cases cover reuse by size, the block and byte bounds on the cache, and empty and moved-from
 * blocks.
 */
#include "engine/Core/VolumeMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Zentrel::VolumeBlock;

namespace
{

constexpr size_t kMB = size_t(1) << 20;

class VolumeMemoryTest : public ::testing::Test
{
protected:
    VolumeMemoryTest() { VolumeBlock::trimCache(); }
    ~VolumeMemoryTest() override { VolumeBlock::trimCache(); }
};

} // namespace

TEST_F(VolumeMemoryTest, AGivenBackBlockServesTheNextLoadThatFits)
{
    VolumeBlock first = VolumeBlock::allocate(3 * kMB);
    std::memset(first.data(), 0xAB, first.size());
    uint8_t* const pages = first.data();
    // Releasing the 3 MB block puts it in the cache rather than freeing it.
    first.reset();
    EXPECT_EQ(VolumeBlock::cachedBlocks(), 1u);

    // More than twice the size wanted: a small volume does not pin the large block.
    VolumeBlock small = VolumeBlock::allocate(kMB);
    EXPECT_NE(small.data(), pages);
    EXPECT_EQ(VolumeBlock::cachedBlocks(), 1u);

    // 3 MB is no more than twice 2 MB, so the cached block is handed back. Its size becomes 2 MB
    // and it keeps at least that capacity, emptying the cache.
    VolumeBlock again = VolumeBlock::allocate(2 * kMB);
    EXPECT_EQ(again.data(), pages);
    EXPECT_EQ(again.size(), 2 * kMB);
    EXPECT_GE(again.capacity(), 2 * kMB);
    EXPECT_EQ(VolumeBlock::cachedBlocks(), 0u);
    // The block is writable over its whole size.
    std::memset(again.data(), 0x5A, again.size());
    EXPECT_EQ(again.data()[again.size() - 1], 0x5A);
}

TEST_F(VolumeMemoryTest, TheCacheKeepsTheNewestBlocksWithinItsBounds)
{
    std::vector<VolumeBlock> blocks;
    for (size_t i = 0; i < VolumeBlock::kCacheBlocks + 2; ++i)
        blocks.push_back(VolumeBlock::allocate(kMB));
    blocks.clear();
    EXPECT_EQ(VolumeBlock::cachedBlocks(), VolumeBlock::kCacheBlocks);
    EXPECT_LE(VolumeBlock::cachedBytes(), VolumeBlock::kCacheBytes);

    // This block alone is over the byte bound. After its release, the cache still holds
    // kCacheBlocks blocks within kCacheBytes.
    VolumeBlock huge = VolumeBlock::allocate(VolumeBlock::kCacheBytes + 1);
    huge.reset();
    EXPECT_LE(VolumeBlock::cachedBytes(), VolumeBlock::kCacheBytes);
    EXPECT_EQ(VolumeBlock::cachedBlocks(), VolumeBlock::kCacheBlocks);
}

TEST_F(VolumeMemoryTest, EmptyAndMovedBlocks)
{
    // A zero-size block still has a non-null data pointer.
    VolumeBlock empty = VolumeBlock::allocate(0);
    EXPECT_NE(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);

    VolumeBlock moved = std::move(empty);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_NE(moved.data(), nullptr);
    // Assigning an empty block releases the moved-to one; even at size 0 it enters the cache.
    moved = VolumeBlock();
    EXPECT_EQ(VolumeBlock::cachedBlocks(), 1u);
}
