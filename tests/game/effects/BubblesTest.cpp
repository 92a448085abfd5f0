#include "game/effects/Bubbles.h"
#include "tests/game/effects/TerrainFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class BubblesTest : public effects_test::TerrainTest
{
protected:
    // A pool four tiles deep over a block floor, 12 wide.
    void usePool()
    {
        useMap({
            "############",
            "#..........#",
            "#wwwwwwwwww#",
            "#wwwwwwwwww#",
            "#wwwwwwwwww#",
            "#wwwwwwwwww#",
            "############",
        });
    }

    // Steps n ticks, letting the emitter try a site every tick.
    void stepEager(Bubbles& b, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            b.countdown = 0;
            step();
        }
    }
};

} // namespace

TEST_F(BubblesTest, WithoutWaterOverAListedFloorNoBubbleEverAppears)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows; // empty: no map at all
    };
    const Case cases[] = {
        {"no collision map", {}},
        {"water over water, no floor in reach", {"wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww",
                                                 "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww", "wwwwwwwwww"}},
        {"a floor with air above", {"..........", "..........", "..........", "##########"}},
        // The pool is the map's top row, which is never sampled.
        {"water in the top row only", {"wwwwwwwwww", "##########"}},
    };
    for (const Case& c : cases)
    {
        if (!c.rows.empty())
            useMap(c.rows);
        auto* b = new Bubbles(main, 5.0f, 1.0f, nullptr, 1, 0);
        stepEager(*b, 300);
        EXPECT_EQ(b->getLiveCount(), 0) << c.what;
        b->kill();
        step();
    }
}

TEST_F(BubblesTest, StartsAtWholeTilesWithItsRangeAndCountdown)
{
    auto* b = new Bubbles(main, 5.75f, 2.5f, nullptr, 60, 255);
    EXPECT_EQ(b->getPosition().x, 5.0f);
    EXPECT_EQ(b->getPosition().y, 2.0f);
    EXPECT_EQ(b->range, 16.0f);
    EXPECT_EQ(b->countdown, 60);
    EXPECT_EQ(b->entityType, kEntityType_Bubbles);
    auto* small = new Bubbles(main, 5.0f, 2.0f, nullptr, 60, 3);
    EXPECT_EQ(small->range, 2.0f) << "at least two tiles";
}

TEST_F(BubblesTest, BubblesAppearInTheMapAboveTheFloorAndNeverMoreThanTen)
{
    usePool();
    // At the map's left edge: half the square lies outside the map.
    auto* b = new Bubbles(main, 1.0f, 3.0f, nullptr, 1, 63);
    uint16_t most = 0;
    for (int i = 0; i < 400; ++i)
    {
        stepEager(*b, 1);
        most = std::max(most, b->getLiveCount());
        b->forEachParticle([&](BubbleParticle& p) {
            // Spawned at dy + 0.5 over a sample point a quarter tile either side in the map.
            EXPECT_GE(1.0f + p.x, 0.0f);
            EXPECT_LT(1.0f + p.x, 12.0f);
            EXPECT_GT(3.0f + p.y, 1.0f) << "above the floor row";
        });
    }
    EXPECT_EQ(most, Bubbles::kCapacity);
}

TEST_F(BubblesTest, ABubbleFadesInRisesAndBurstsAtOnceAtTheSurface)
{
    usePool();
    auto* b = new Bubbles(main, 6.0f, 2.0f, nullptr, 255, 31);
    std::vector<uint8_t> alphas;
    std::vector<float> heights;
    b->countdown = 0;
    for (int i = 0; i < 300 && alphas.size() < 200; ++i)
    {
        step();
        if (b->getLiveCount() == 0 && !alphas.empty())
            break;
        if (b->getLiveCount() == 1)
        {
            b->countdown = 1000;
            b->forEachParticle([&](BubbleParticle& p) {
                alphas.push_back(p.alpha);
                heights.push_back(p.y);
            });
        }
    }
    ASSERT_GE(alphas.size(), 9u);
    // New at alpha 0; the first walk runs in the tick after the spawn.
    EXPECT_EQ(alphas[0], 0);
    EXPECT_EQ(alphas[1], 32);
    EXPECT_EQ(alphas[8], 255) << "faded in over eight ticks";
    EXPECT_EQ(alphas.back(), 255) << "it bursts without fading";
    EXPECT_EQ(b->getLiveCount(), 0);
    EXPECT_GT(heights.back(), heights.front());
    EXPECT_LE(2.0f + heights.back(), 5.5f) << "gone once it leaves the water at y 5";
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LE(heights[i] - heights[i - 1], 0.0401f) << "rising at most 0.04 a tick";
}
