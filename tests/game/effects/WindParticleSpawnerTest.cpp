/*
 * Tests WindParticleSpawner on TerrainTest maps in which '^' marks updraft cells and y counts up
 * from the bottom map row. updraftStrength() is probed cell by cell, including its random part and
 * cells outside the map. The spawner is then stepped to check its spawn interval and countdown,
 * the global particle budget, how specks rise out of an updraft column, and how the calm event
 * flag stops new specks while the live ones run out.
 */
#include "game/effects/WindParticleSpawner.h"
#include "tests/game/effects/TerrainFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using WindParticleSpawnerTest = effects_test::TerrainTest;

} // namespace

TEST_F(WindParticleSpawnerTest, UpdraftStrengthGrowsWithTheUpdraftCellsAround)
{
    useMap({
        "^.....^^^",
        "......^^^",
        "......^^^",
    });
    auto* wind = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, 9);
    float loneLow = 1.0f, loneHigh = 0.0f, fullHigh = 0.0f;
    // Each call has a random part, so 400 calls are sampled for the lowest and highest values.
    for (int i = 0; i < 400; ++i)
    {
        // The map has three rows and y counts from the bottom, so (0, 2) is the lone '^' at top
        // left, with no other '^' among its neighbours.
        const float lone = wind->updraftStrength(0, 2);
        loneLow = std::min(loneLow, lone);
        loneHigh = std::max(loneHigh, lone);
        // (7, 1) is the centre of the 3 by 3 block, so all nine cells of its neighbourhood are
        // updraft.
        fullHigh = std::max(fullHigh, wind->updraftStrength(7, 1));
    }
    // A lone cell may give between 0.0625 and 0.0625 plus a ninth of 0.1875, about 0.0833. A full
    // block may give at most 0.25.
    EXPECT_GE(loneLow, 0.0625f);
    EXPECT_LE(loneHigh, 0.0625f + 0.1875f / 9.0f);
    EXPECT_GT(loneHigh, 0.08f);
    EXPECT_LE(fullHigh, 0.25f);
    EXPECT_GT(fullHigh, 0.2f);
    // (2, 1) has no '^' within one cell of it, so it gets nothing.
    EXPECT_EQ(wind->updraftStrength(2, 1), 0.0f);
    EXPECT_EQ(wind->updraftStrength(-1, 1), 0.0f) << "outside the map";
}

TEST_F(WindParticleSpawnerTest, WithoutAMapNothingLiftsAndSpecksSink)
{
    auto* wind = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, 24);
    EXPECT_EQ(wind->updraftStrength(1, 1), 0.0f);
    step(5);
    ASSERT_GT(wind->getLiveCount(), 0);
    // With no map, no speck starts in an updraft.
    wind->forEachParticle([](WindParticle& p) { EXPECT_FALSE(p.inUpdraft); });
}

TEST_F(WindParticleSpawnerTest, StrengthSetsTheSpawnIntervalAndTheStartingLift)
{
    struct Case
    {
        uint8_t strength;
        uint8_t interval;
    };
    // Interval is (24 − strength) × 3 stored in a byte. 9 gives 45, 0 gives 72, and 255 gives
    // −693, which wraps to 75.
    for (const Case& c : {Case{0, 72}, Case{24, 0}, Case{9, 45}, Case{255, uint8_t((24 - 255) * 3)}})
    {
        auto* wind = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, c.strength);
        EXPECT_EQ(wind->spawnInterval, c.interval) << int(c.strength);
        // The countdown starts below the interval, and at 0 when the interval is 0.
        EXPECT_LT(wind->spawnCountdown, std::max<int32_t>(1, c.interval));
        wind->kill();
        step();
    }

    // Strength 24: a speck every tick while the budget allows.
    auto* busy = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, 24);
    for (int i = 1; i <= 20; ++i)
    {
        step();
        EXPECT_EQ(busy->getLiveCount(), i);
    }
    // Filling the budget to 100 stops new specks even at strength 24.
    setParticleCount(100);
    const uint16_t before = busy->getLiveCount();
    step();
    EXPECT_EQ(busy->getLiveCount(), before) << "the budget is full";
    busy->kill();
    step();

    // Strength 0: one speck every 73 to 144 ticks.
    setParticleCount(0);
    // The budget is emptied first so the calm spawner is limited only by its interval.
    auto* calm = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, 0);
    std::vector<int> spawnTicks;
    uint8_t phase = calm->nextPhase;
    for (int t = 0; t < 1000; ++t)
    {
        step();
        // A change of nextPhase is taken as the tick a speck was added.
        if (calm->nextPhase != phase)
        {
            phase = calm->nextPhase;
            spawnTicks.push_back(t);
        }
    }
    ASSERT_GE(spawnTicks.size(), 7u);
    for (size_t i = 1; i < spawnTicks.size(); ++i)
    {
        EXPECT_GE(spawnTicks[i] - spawnTicks[i - 1], 73);
        EXPECT_LE(spawnTicks[i] - spawnTicks[i - 1], 144);
    }
}

TEST_F(WindParticleSpawnerTest, SpecksRiseInTheUpdraftAndNeverReEnterIt)
{
    // An updraft column three wide and tall over the spawner.
    useMap({
        "...^^^...",
        "...^^^...",
        "...^^^...",
        "...^^^...",
        "...^^^...",
        "...^^^...",
    });
    // The spawner stands at x 4.5 inside the column, so its first speck starts in the updraft.
    auto* wind = new WindParticleSpawner(main, 4.5f, 1.5f, nullptr, 24);
    step();
    ASSERT_EQ(wind->getLiveCount(), 1);
    float firstY = 0.0f;
    wind->forEachParticle([&](WindParticle& p) {
        EXPECT_TRUE(p.inUpdraft);
        // The starting lift is at least half of 0.0625.
        EXPECT_GE(p.vy, 0.0625f / 2.0f);
        firstY = p.y;
    });
    std::vector<bool> leftBefore;
    for (int i = 0; i < 40; ++i)
    {
        step();
        wind->forEachParticle([&](WindParticle& p) {
            // Only phase-0 particles are followed. leftBefore records, sample by sample, whether
            // such a particle was in the updraft.
            if (p.phase == 0)
            {
                if (!leftBefore.empty() && !leftBefore.back())
                {
                    EXPECT_FALSE(p.inUpdraft) << "a speck that left the updraft stays out";
                }
                leftBefore.push_back(p.inUpdraft);
                if (p.inUpdraft)
                {
                    EXPECT_GT(p.y, firstY);
                }
            }
        });
    }
    // The last sample must be outside the updraft.
    EXPECT_FALSE(leftBefore.back()) << "it rises out of the top of the column";
}

TEST_F(WindParticleSpawnerTest, WhileEventFlag4IsSetNoSpeckIsAddedAndTheOthersFinish)
{
    auto* wind = new WindParticleSpawner(main, 1.0f, 1.0f, nullptr, 24);
    step(10);
    ASSERT_EQ(wind->getLiveCount(), 10);
    world->eventFlags |= WindParticleSpawner::kCalmEventFlag;
    // Specks made over the first ten ticks are all still alive after 45 more steps.
    step(45);
    EXPECT_EQ(wind->getLiveCount(), 10);
    step(15);
    EXPECT_EQ(wind->getLiveCount(), 0) << "their 60 ticks are up";
    world->eventFlags = 0;
    // One step after the flag clears, strength 24 adds a speck again.
    step();
    EXPECT_EQ(wind->getLiveCount(), 1);
}
