/*
 * Tests a heap allocator that manages a caller-provided arena as a list of blocks, each a 32-byte
 * header followed by a payload rounded up to 32 bytes. The checks cover alignment, block sizes,
 * allocation from the top, merging of adjacent free blocks and whole-block reuse when a split
 * would leave too little. They also cover exhaustion, data kept across reallocation, the messages
 * validate gives for broken links, and a fatal double free. Random and repeated decoder-like
 * workloads check that freed space is reused and that everything merges back into one free block.
 */
#include "engine/Core/MemoryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

using namespace Zentrel;

namespace
{

// A heap over an aligned arena of the given size.
struct Heap
{
    // 32 spare bytes let the start move up to a 32-byte boundary: if the base is 5 past a
    // boundary, the offset is 27; if it is already aligned, (32 - 0) % 32 gives 0.
    explicit Heap(size_t size) : memory(size + 32)
    {
        uintptr_t base = reinterpret_cast<uintptr_t>(memory.data());
        offset = (32 - base % 32) % 32;
        list.init(memory.data() + offset, size);
        // validate returns an empty string when the list is consistent.
        EXPECT_TRUE(list.validate().empty());
    }
    char* begin() { return memory.data() + offset; }

    std::vector<char> memory;
    size_t offset = 0;
    MemoryList list;
};

} // namespace

TEST(MemoryList, InitAlignsAndMakesOneFreeBlock)
{
    std::vector<char> memory(1000);
    MemoryList list;
    // Starting 1 byte past the buffer's start with 999 bytes, init aligns inside the range, so the
    // free space is a multiple of 32 and smaller than what was given.
    list.init(memory.data() + 1, 999);
    EXPECT_EQ(list.getFreeBlocks(), 1u);
    EXPECT_EQ(list.getUsedBytes(), 0u);
    EXPECT_EQ(list.getFreeBytes() % 32, 0u);
    EXPECT_GE(list.getFreeBytes(), 960u - 32);
    EXPECT_LE(list.getFreeBytes(), 998u);
    void* p = list.allocate(8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);

    MemoryList tiny;
    // 40 bytes cannot hold a 32-byte header plus a 32-byte payload, so even a 1-byte request
    // fails.
    tiny.init(memory.data(), 40);
    EXPECT_EQ(tiny.allocate(1), nullptr);
    EXPECT_TRUE(tiny.validate().empty());
}

TEST(MemoryList, BlockSizesAndFromTop)
{
    Heap heap(4096);
    MemoryList& list = heap.list;
    void* one = list.allocate(1);
    // The first block's header sits at the arena start, so its payload begins 32 bytes in.
    EXPECT_EQ(one, heap.begin() + 32);
    EXPECT_EQ(list.getUsedBytes(), 64u); // 32 header + 32 payload
    EXPECT_EQ(list.getPayloadSize(one), 32u);

    void* exact = list.allocate(32);
    EXPECT_EQ(list.getPayloadSize(exact), 32u);
    void* over = list.allocate(33);
    EXPECT_EQ(list.getPayloadSize(over), 64u);
    // Sizes round up to 32: 1 gives a 64-byte block, 32 gives 64, 33 gives a 64-byte payload and a
    // 96-byte block, 224 in all.
    EXPECT_EQ(list.getUsedBytes(), 64u + 64u + 96u);

    // From the top: the end part of the highest block.
    void* top = list.allocate(100, MemoryList::kFromTop);
    // 100 rounds to a 128-byte payload, a 160-byte block cut from the end of the free block: its
    // header starts 160 bytes before the arena end and the payload 32 bytes later; the free block
    // keeps the middle, so there is still one.
    EXPECT_EQ(top, heap.begin() + 4096 - 160 + 32);
    EXPECT_EQ(list.getFreeBlocks(), 1u);
    EXPECT_EQ(list.getUsedBlocks(), 4u);
    EXPECT_TRUE(list.validate().empty());

    // The freed top block joins the free block next to it, leaving one free block and the earlier
    // 224 used bytes.
    list.free(top);
    EXPECT_EQ(list.getFreeBlocks(), 1u);
    EXPECT_EQ(list.getUsedBytes(), 224u);
    EXPECT_TRUE(list.validate().empty());
}

TEST(MemoryList, FreeingAdjacentBlocksInAnyOrderMerges)
{
    // next_permutation walks all 6 orders, starting from the sorted one.
    std::array<int, 3> order = {0, 1, 2};
    do
    {
        Heap heap(1024);
        MemoryList& list = heap.list;
        // Each 40-byte request takes a 64-byte payload, a 96-byte block.
        void* blocks[3] = {list.allocate(40), list.allocate(40), list.allocate(40)};
        void* guard = list.allocate(40); // keeps the three away from the tail
        for (int i : order)
        {
            list.free(blocks[i]);
            ASSERT_TRUE(list.validate().empty()) << list.validate();
        }
        EXPECT_EQ(list.getFreeBlocks(), 2u); // the three merged, plus the tail
        // The tail is 1024 - 4 * 96 = 640 bytes, a 608-byte payload, larger than the merged
        // 288-byte block.
        EXPECT_EQ(list.getLargestFree(), 1024u - 4 * 96 - 32);
        // The merged space is reused by a fitting request.
        EXPECT_EQ(list.allocate(3 * 96 - 32), blocks[0]);
        list.free(guard);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(MemoryList, WholeBlockTakenWhenTheRestIsTooSmall)
{
    Heap heap(1024);
    MemoryList& list = heap.list;
    void* a = list.allocate(64); // 96-byte block
    void* b = list.allocate(64);
    list.free(a);
    void* c = list.allocate(32); // needs 64 of the 96: 32 left, not split
    EXPECT_EQ(c, a);
    // The whole 96-byte block was handed out, so the payload reads 64, not 32.
    EXPECT_EQ(list.getPayloadSize(c), 64u);
    EXPECT_TRUE(list.validate().empty());
    list.free(b);
    list.free(c);
    EXPECT_EQ(list.getFreeBlocks(), 1u);
    EXPECT_EQ(list.getUsedBytes(), 0u);
}

TEST(MemoryList, ExhaustionReturnsNullAndReallocateKeepsData)
{
    Heap heap(512);
    MemoryList& list = heap.list;
    EXPECT_EQ(list.allocate(1000), nullptr);
    char* p = static_cast<char*>(list.allocate(20));
    // 20 bytes: the 19 letters plus the terminator, so the string checks below work.
    std::memcpy(p, "abcdefghijklmnopqrs", 20);
    char* q = static_cast<char*>(list.reallocate(p, 200));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "abcdefghijklmnopqrs");
    EXPECT_EQ(list.reallocate(q, 5000), nullptr); // the old block stays
    EXPECT_STREQ(q, "abcdefghijklmnopqrs");
    // Shrinking keeps only the first 4 bytes, with no terminator, so memcmp is used.
    char* r = static_cast<char*>(list.reallocate(q, 4));
    EXPECT_EQ(std::memcmp(r, "abcd", 4), 0);
    list.free(r);
    // Freeing null is accepted and changes no totals.
    list.free(nullptr);
    EXPECT_EQ(list.getUsedBytes(), 0u);
    EXPECT_EQ(list.getFreeBlocks(), 1u);
}

// A decoder-like pattern of many sizes, both directions and random frees: the
// heap stays consistent, returns to one free block and never hands out
// overlapping payloads.
TEST(MemoryList, RandomWorkloadStaysConsistentAndReusesSpace)
{
    Heap heap(256 * 1024);
    MemoryList& list = heap.list;
    // A fixed seed makes every run take the same steps.
    std::mt19937 random(12345);
    struct Live
    {
        unsigned char* data;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    size_t total = 0;
    for (int step = 0; step < 3000; ++step)
    {
        // Two steps in three allocate, and every step allocates while nothing is live.
        if (live.empty() || random() % 3 != 0)
        {
            // Mostly 1 to 300 bytes; about one request in eight goes up to 20000.
            size_t size = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
            uint32_t flags = random() % 2;
            auto* data = static_cast<unsigned char*>(list.allocate(size, flags));
            // Failure under pressure is allowed; the step is skipped.
            if (!data)
                continue;
            // Filling each payload with its own byte makes any overlap show up as a changed byte
            // when the block is checked before freeing.
            unsigned char fill = static_cast<unsigned char>(random());
            std::memset(data, fill, size);
            live.push_back({data, size, fill});
            total += size;
        }
        else
        {
            size_t index = random() % live.size();
            Live victim = live[index];
            for (size_t i = 0; i < victim.size; ++i)
                ASSERT_EQ(victim.data[i], victim.fill);
            list.free(victim.data);
            live.erase(live.begin() + index);
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(list.validate().empty()) << list.validate();
        }
    }
    EXPECT_GT(total, 256u * 1024u); // more than the heap holds: freed space was reused
    for (const Live& block : live)
    {
        for (size_t i = 0; i < block.size; ++i)
            ASSERT_EQ(block.data[i], block.fill);
        list.free(block.data);
    }
    EXPECT_TRUE(list.validate().empty());
    EXPECT_EQ(list.getFreeBlocks(), 1u);
    EXPECT_EQ(list.getUsedBytes(), 0u);
    EXPECT_EQ(list.getFreeBytes(), 256u * 1024u);
}

TEST(MemoryList, ValidateReportsBrokenLinks)
{
    Heap heap(1024);
    MemoryList& list = heap.list;
    void* a = list.allocate(40);
    list.allocate(40);
    // Point the first block's next link outside the heap.
    uintptr_t* header = reinterpret_cast<uintptr_t*>(static_cast<char*>(a) - 32);
    uintptr_t saved = header[0];
    // Word 0 of the header is the next link with two flag bits at the bottom; the flags are kept
    // and the link is aimed past the 1024-byte arena.
    header[0] = (saved & 3) | (reinterpret_cast<uintptr_t>(heap.begin()) + 4096);
    EXPECT_EQ(list.validate(), "Head of memory list is invalid");
    header[0] = saved;
    EXPECT_TRUE(list.validate().empty());

    // Break the second block's back link.
    uintptr_t* second = reinterpret_cast<uintptr_t*>(saved & ~uintptr_t(3));
    second[1] = 0;
    // The report starts from the last block that checked out, the 96-byte first block.
    EXPECT_EQ(list.validate().rfind("Last good link: 96 bytes at ", 0), 0u) << list.validate();
    // No file and line were recorded for the allocation, so the report shows placeholders.
    EXPECT_NE(list.validate().find("from file <N/A>, line 0"), std::string::npos);
}

TEST(MemoryListDeathTest, FreeingABlockTwiceIsFatal)
{
    Heap heap(1024);
    void* a = heap.list.allocate(40);
    heap.list.allocate(40);
    heap.list.free(a);
    // The second free ends the process with exit code 1; the death test runs it in a child
    // process.
    EXPECT_EXIT(heap.list.free(a), testing::ExitedWithCode(1), "");
}

// A decoder's life, over and over in one 1 MB heap: long-lived tables, a peak of
// about 710 KB in blocks of mixed sizes with short-lived scratch in between, then
// everything freed. Freed space must come back each time.
TEST(MemoryList, RepeatedDecoderLifetimesFitAgainAndAgain)
{
    Heap heap(1024 * 1024);
    MemoryList& list = heap.list;
    for (int round = 0; round < 40; ++round)
    {
        std::vector<void*> kept;
        size_t keptBytes = 0;
        // The starting size grows by 37 bytes each round, so each round has a different block
        // pattern.
        size_t size = 1000 + size_t(round) * 37;
        while (keptBytes < 710 * 1024)
        {
            // Scratch from the top, then a kept block from the bottom, then the scratch is freed:
            // short-lived blocks interleave with long-lived ones.
            void* scratch = list.allocate(size / 2, MemoryList::kFromTop);
            ASSERT_NE(scratch, nullptr) << "round " << round;
            void* block = list.allocate(size);
            ASSERT_NE(block, nullptr) << "round " << round;
            list.free(scratch);
            kept.push_back(block);
            keptBytes += size;
            // Keeps sizes mixed and bounded: 1000 becomes 1000 + 4096 + 333 = 5429, then 5429 +
            // 4096 + 1809 = 11334.
            size = size % 40000 + 4096 + size / 3;
        }
        // Free every other block first, then the rest.
        for (size_t i = 0; i < kept.size(); i += 2)
            list.free(kept[i]);
        for (size_t i = 1; i < kept.size(); i += 2)
            list.free(kept[i]);
        ASSERT_EQ(list.getUsedBytes(), 0u);
        ASSERT_EQ(list.getFreeBlocks(), 1u);
    }
    EXPECT_TRUE(list.validate().empty());
}
