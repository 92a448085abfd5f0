/*
 * Tests the per-thread DataStack of aligned, last-in-first-out scratch allocations and the
 * ScratchArray wrapper over it. Each push is aligned as requested and popped in reverse order.
 * When the depth returns to 0 the stack starts again at its base, which is why the first test
 * asserts depth 0 on entry. resizeLast moves the top of the newest push, and ScratchArray pushes
 * on construction and pops at scope end. Overflow, too many pushes, or a pop without a push ends
 * the process with exit code 1.
 */
#include "engine/Core/DataStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace Zentrel;

TEST(DataStack, PushesAlignAndPopsReturnToBase)
{
    ASSERT_EQ(DataStack::getDepth(), 0u);
    EXPECT_EQ(DataStack::getAvailable(4), DataStack::kCapacity);

    auto* first = static_cast<unsigned char*>(DataStack::push(10, 4));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 4, 0u);
    auto* second = static_cast<unsigned char*>(DataStack::push(10, 16));
    // The first multiple of 16 at or after the end of the first push.
    uintptr_t expected = (reinterpret_cast<uintptr_t>(first) + 10 + 15) & ~uintptr_t(15);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second), expected);
    EXPECT_EQ(DataStack::getDepth(), 2u);
    std::memset(first, 1, 10);
    std::memset(second, 2, 10);

    // Pops go newest first.
    DataStack::pop(second);
    DataStack::pop(first);
    EXPECT_EQ(DataStack::getDepth(), 0u);

    // The stack was freed and is rebuilt; the first push lands at its base again
    // (the base is 16-aligned, so nothing is wasted before it).
    EXPECT_EQ(DataStack::getAvailable(4), DataStack::kCapacity);
    void* again = DataStack::push(100, 4);
    EXPECT_EQ(DataStack::getAvailable(4), DataStack::kCapacity - 100);
    DataStack::pop(again);
}

TEST(DataStack, ResizeLastMovesTheTop)
{
    // Taking everything leaves no room for another push until resizeLast shrinks the top.
    auto* a = static_cast<char*>(DataStack::push(DataStack::getAvailable(8), 8)); // take everything
    EXPECT_EQ(DataStack::getAvailable(1), 0u);
    DataStack::resizeLast(a, 64);
    EXPECT_EQ(DataStack::getAvailable(1), DataStack::kCapacity - 64);
    void* b = DataStack::push(8, 8);
    // The next push starts right where the shrunk block ends; a+64 is already 8-aligned because a
    // is.
    EXPECT_EQ(static_cast<char*>(b), a + 64);
    DataStack::pop(b);
    DataStack::pop(a);
    EXPECT_EQ(DataStack::getDepth(), 0u);
}

TEST(DataStack, ScratchArrayPopsAtScopeEnd)
{
    {
        // Each ScratchArray is one push, so the nesting gives a depth of 2, then 1, then 0.
        ScratchArray<uint32_t> outer(8);
        for (size_t i = 0; i < outer.size(); ++i)
            outer[i] = uint32_t(i);
        {
            ScratchArray<double> inner(4);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(inner.data()) % alignof(double), 0u);
            EXPECT_EQ(DataStack::getDepth(), 2u);
            inner.resize(2);
            EXPECT_EQ(inner.size(), 2u);
        }
        EXPECT_EQ(DataStack::getDepth(), 1u);
        // Popping inner leaves outer's contents intact.
        EXPECT_EQ(outer[7], 7u);
    }
    EXPECT_EQ(DataStack::getDepth(), 0u);
}

TEST(DataStack, EachThreadHasItsOwnStack)
{
    // The main thread holds 1000 bytes while the other thread runs, so a shared stack would show
    // in that thread's available count.
    void* mine = DataStack::push(1000, 4);
    size_t otherAvailable = 0;
    uint32_t otherDepth = 99;
    std::thread other([&] {
        void* theirs = DataStack::push(12, 4);
        otherAvailable = DataStack::getAvailable(4);
        DataStack::pop(theirs);
        otherDepth = DataStack::getDepth();
    });
    other.join();
    // Only the other thread's own 12 bytes were in use on its stack.
    EXPECT_EQ(otherAvailable, DataStack::kCapacity - 12);
    EXPECT_EQ(otherDepth, 0u);
    EXPECT_EQ(DataStack::getAvailable(4), DataStack::kCapacity - 1000);
    DataStack::pop(mine);
}

TEST(DataStackDeathTest, LimitsAreFatal)
{
    // Past the end.
    EXPECT_EXIT(DataStack::push(DataStack::kCapacity + 1, 4), testing::ExitedWithCode(1), "");
    // A 33rd outstanding push.
    EXPECT_EXIT(
        {
            for (uint32_t i = 0; i <= DataStack::kMaxPushes; ++i)
                DataStack::push(1, 1);
        },
        testing::ExitedWithCode(1), "");
    // A pop without a push.
    EXPECT_EXIT(DataStack::pop(nullptr), testing::ExitedWithCode(1), "");
}
