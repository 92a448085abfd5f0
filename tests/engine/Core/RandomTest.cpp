/*
 * Pins the generator's output and its edge cases. It checks the first values from the default
 * state and how the global generator is seeded. It also checks that degenerate ranges take no
 * step, that upper bounds are never reached, and how floats convert at the lowest and highest raw
 * values.
 */
#include "engine/Core/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace Zentrel;

TEST(Random, FirstValuesFromTheDefaultState)
{
    Random random;
    EXPECT_EQ(random.next(), 90064290u);
    EXPECT_EQ(random.next(), 2156338950u);
    EXPECT_EQ(random.next(), 1643407616u);
    EXPECT_EQ(random.next(), 2031409285u);
}

TEST(Random, GlobalGeneratorAndSeeding)
{
    seedRandom(0);
    EXPECT_EQ(randomInt(10), 0); // 90064290 mod 10
    Random expected;
    expected.next();
    // randomInt advanced the global state by exactly one step, so the state matches a default
    // generator stepped once.
    EXPECT_EQ(globalRandom().z, expected.z);

    // Seeds 123456789 and 0 lead to the same state, so their streams are identical.
    seedRandom(123456789);
    Random a = globalRandom();
    seedRandom(0);
    Random b = globalRandom();
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.next(), b.next());

    // A nonzero seed becomes z directly, while w goes back to its default.
    seedRandom(5);
    EXPECT_EQ(globalRandom().z, 5u);
    EXPECT_EQ(globalRandom().w, Random::kDefaultW);
}

TEST(Random, DegenerateRangesTakeNoStep)
{
    Random random;
    // Empty or inverted ranges return 0 or their lower bound without advancing the state, as the
    // unchanged z and w show.
    EXPECT_EQ(random.nextInt(0), 0);
    EXPECT_EQ(random.nextInt(-5), 0);
    EXPECT_EQ(random.nextIntRange(3, 3), 3);
    EXPECT_EQ(random.nextIntRange(4, 1), 4);
    EXPECT_EQ(random.z, Random::kDefaultZ);
    EXPECT_EQ(random.w, Random::kDefaultW);
}

TEST(Random, RangesExcludeTheirUpperBound)
{
    Random random;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        // Over [-2, 2) only -2, -1, 0 and 1 can come out, and 2000 draws hit all four.
        const int v = random.nextIntRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 1);
        seen.insert(v);
        const float f = random.nextFloatRange(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LT(f, 2.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // The full span: min + x mod (max - min) in unsigned arithmetic.
    const int v = random.nextIntRange(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
}

TEST(Random, FloatConversionsAtTheExtremes)
{
    // States whose next step yields x = 0 and x = 0xFFFFFFFF.
    const Random lowest{0, 0};
    const Random highest{(28566u << 16) | 1u, (11535u << 16) | 3u};
    {
        Random r = highest;
        ASSERT_EQ(r.next(), 0xFFFFFFFFu);
    }

    Random r = lowest;
    // With raw value 0 the signed float sits at its lower end, minus the range, and the plain
    // float at 0.
    EXPECT_EQ(r.nextSignedFloat(3.0f), -3.0f);
    r = lowest;
    EXPECT_EQ(r.nextFloat(5.0f), 0.0f);

    r = highest;
    // The largest raw value still maps below 1 in nextFloat.
    const float f = r.nextFloat(1.0f);
    EXPECT_LT(f, 1.0f);
    EXPECT_FLOAT_EQ(f, 0.9999998f);
    r = highest;
    // nextFloatRange stays under its upper bound even at the largest raw value.
    EXPECT_EQ(r.nextFloatRange(2.0f, 3.0f) < 3.0f, true);
    r = highest;
    EXPECT_EQ(r.nextSignedFloat(2.0f), 2.0f); // g rounds to exactly 1
}
