/*
 * Checks TripleBuffer<T>, where a writer publishes values and a reader takes only the newest one
 * not yet taken. take returns false and leaves its argument unchanged when nothing new has
 * arrived.
 */
#include "engine/input/TripleBuffer.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

TEST(TripleBuffer, ReaderGetsTheNewestValueOnce)
{
    Zentrel::TripleBuffer<int> buffer;
    int value = -1;
    EXPECT_FALSE(buffer.take(value));
    buffer.publish(1);
    buffer.publish(2);
    buffer.publish(3);
    ASSERT_TRUE(buffer.take(value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(buffer.take(value));
    EXPECT_EQ(value, 3);
    buffer.publish(4);
    ASSERT_TRUE(buffer.take(value));
    EXPECT_EQ(value, 4);
}

TEST(TripleBuffer, ConcurrentValuesAreWholeAndInOrder)
{
    struct Pair
    {
        uint64_t a = 0, b = 0;
    };
    Zentrel::TripleBuffer<Pair> buffer;
    constexpr uint64_t kCount = 20000;
    // One thread publishes 20000 pairs while this one takes them. Each pair taken must be whole (b
    // = 3a) and newer than the last, though pairs in between may be skipped.
    std::thread writer([&] {
        for (uint64_t i = 1; i <= kCount; ++i)
            buffer.publish({i, i * 3});
    });
    uint64_t last = 0;
    Pair pair;
    // Loops until the final value is seen. Since the newest value is never lost, it always
    // arrives.
    while (last < kCount)
    {
        if (buffer.take(pair))
        {
            ASSERT_EQ(pair.b, pair.a * 3);
            ASSERT_GT(pair.a, last);
            last = pair.a;
        }
    }
    writer.join();
}

} // namespace
