/*
 * Checks the bubble, fog, smoke and spark emitters through the shared effects fixture, which
 * builds emitters on the main plane and advances the world with step(). The tests read live
 * counts, particle lives, positions, velocities, alphas and depths, mostly through
 * forEachParticle. The kFollowers table lets the lifecycle tests run the same checks over all five
 * follower kinds, each built around a followed Drawable. After an emitter goes, the global
 * particle count is checked to show that its particles were handed back.
 */
#include "game/effects/BubbleEmitter.h"
#include "game/effects/FogEmitter.h"
#include "game/effects/SmokeEmitter.h"
#include "game/effects/SparkEmitter.h"
#include "game/world/AutoStart.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{

class EmittersTest : public effects_test::EffectsTest
{
protected:
    // A plain Drawable at (x, y) on the main plane for an emitter to follow; tests kill it or move
    // it to drive the emitter's follow logic.
    Drawable* object(float x, float y) { return new Drawable(main, {x, y}, nullptr, 0, 1.0f); }

    template <typename Effect>
    static std::vector<int> lives(Effect& effect)
    {
        std::vector<int> out;
        // Lives are collected in the emitter's own iteration order, so a test can tell which slot
        // a particle holds after another was retired.
        effect.forEachParticle([&](auto& r) { out.push_back(r.life); });
        return out;
    }

    // A map of water cells in rows [0, 5) under a water level high above.
    void flood()
    {
        Tilemap& map = makeMap(20, 20);
        // Columns [0, 20) and rows [0, 5) become water, so an object at y 12 is dry until a test
        // moves it to y 2.
        fillCells(map, 0, 20, 0, 5, kTile_Water);
        world->waterLevel = 100.0f;
    }
};

using Maker = std::function<ParticleEffectBase*(Plane*, Drawable* follow)>;
// Each entry builds an emitter that follows the Drawable it is given, and stopsInWater is what the
// water test expects of it. The two fog entries differ only in the seventh constructor argument (0
// for ground fog, 1 for water fog), and that alone decides whether water stops them.
const struct
{
    const char* name;
    Maker make;
    bool stopsInWater;
} kFollowers[] = {
    {"bubbles",
     [](Plane* p, Drawable* f) { return new BubbleEmitter(p, f, 0, 0, 0, 0, {0.25f, 0.125f}, 0, 0, 0.25f, 0.5f); },
     false},
    {"ground fog", [](Plane* p, Drawable* f) { return new FogEmitter(p, f, 0, 0, 0xFFFFFF, 0.0f, 0, 0); }, true},
    {"water fog", [](Plane* p, Drawable* f) { return new FogEmitter(p, f, 0, 0, 0xFFFFFF, 0.0f, 1, 0); }, false},
    {"smoke",
     [](Plane* p, Drawable* f) { return new SmokeEmitter(p, f, 0, 0, {0.04f, 0.04f}, 40, 0, 80, 0, 1.0f, 0); },
     true},
    {"sparks", [](Plane* p, Drawable* f) { return new SparkEmitter(p, f, 0, 0, 0xFFFFFF, 0.0f, 2, true); }, true},
};

} // namespace

TEST_F(EmittersTest, AnEmitterWhoseObjectGoesStopsAndRemovesItselfOnceItsParticlesHaveDied)
{
    for (const auto& follower : kFollowers)
    {
        SCOPED_TRACE(follower.name);
        Drawable* followed = object(5, 12);
        ParticleEffectBase* emitter = follower.make(main, followed);
        // Thirty ticks give every kind live particles before its object is killed.
        step(30);
        ASSERT_GT(emitter->getLiveCount(), 0u);
        followed->kill();
        step();
        // Killing the followed object does not remove the emitter on the next tick; it stays while
        // its particles live.
        ASSERT_TRUE(alive(emitter));
        // No new particle once stopped: the count only falls until the emitter goes.
        uint16_t left = emitter->getLiveCount();
        // The 300-step cap keeps the loop bounded if the emitter never goes; the EXPECT_FALSE
        // below then fails.
        for (int i = 0; i < 300 && alive(emitter); ++i)
        {
            EXPECT_LE(emitter->getLiveCount(), left);
            left = emitter->getLiveCount();
            step();
        }
        EXPECT_FALSE(alive(emitter));
        // Zero here means the removed emitter gave all of its particles back to the global count.
        EXPECT_EQ(Global::getParticleCount(), 0);
    }
}

TEST_F(EmittersTest, ANullObjectStopsTheEmitterAtItsFirstTick)
{
    for (const auto& follower : kFollowers)
    {
        SCOPED_TRACE(follower.name);
        // A null follow target, unlike a killed one, removes the emitter after one tick, even
        // though it never had particles to wait for.
        ParticleEffectBase* emitter = follower.make(main, nullptr);
        step();
        EXPECT_FALSE(alive(emitter));
    }
}

TEST_F(EmittersTest, WaterStopsSmokeSparksAndGroundFogButNotBubblesOrWaterFog)
{
    flood();
    for (const auto& follower : kFollowers)
    {
        SCOPED_TRACE(follower.name);
        Drawable* followed = object(5, 12);
        ParticleEffectBase* emitter = follower.make(main, followed);
        step(20);
        // y 2 lies in the water rows [0, 5) that flood() filled, while y 12 was dry.
        followed->setPosition({5, 2}); // carried under water
        for (int i = 0; i < 400 && alive(emitter); ++i)
            step();
        // A kind that stops must be gone within 400 ticks, and a kind that does not stop must
        // still be alive after them.
        EXPECT_EQ(alive(emitter), !follower.stopsInWater);
        followed->kill();
    }
}

TEST_F(EmittersTest, FollowingMovesTheEmitterButNotItsParticles)
{
    Drawable* followed = object(5, 12);
    // The offset (1, 2) puts the emitter at x 5 + 1 = 6 straight away. Zero velocity keeps each
    // particle where it was made.
    auto* smoke = new SmokeEmitter(main, followed, 1.0f, 2.0f, {0.0f, 0.0f}, 10, 0, 80, 0, 1.0f, 0);
    EXPECT_EQ(smoke->getPosition().x, 6.0f);
    step();
    ASSERT_EQ(smoke->getLiveCount(), 1u);
    followed->setPosition({8, 12});
    step();
    // Moving the object by +3 to x 8 moves the emitter to 8 + 1 = 9 by the next tick.
    EXPECT_EQ(smoke->getPosition().x, 9.0f);
    std::vector<float> roomX;
    // r.x is relative to the emitter, so for the first particle's room x to stay at 6 its stored x
    // must have gone from 0 to -3 when the emitter moved by +3.
    smoke->forEachParticle([&](EmitterParticle& r) { roomX.push_back(r.x + smoke->getPosition().x); });
    // The first (no velocity) stayed where it was made; the second starts at the emitter.
    EXPECT_EQ(roomX, (std::vector<float>{6.0f, 9.0f}));
}

TEST_F(EmittersTest, AtTheLimitTheShortestLivedParticleMakesRoomForANewOne)
{
    // The limit is 3 and one particle is made each tick, so three steps fill it.
    auto* smoke = new SmokeEmitter(main, {5, 12}, {0.0f, 0.0f}, 3, 0, 80, 0, 1.0f);
    step(3);
    ASSERT_EQ(smoke->getLiveCount(), 3u);
    std::vector<EmitterParticle*> made;
    smoke->forEachParticle([&](EmitterParticle& r) { made.push_back(&r); });
    // The next tick lowers these lives to 49, 19 and 19, leaving a tie for the shortest.
    made[0]->life = 50, made[1]->life = 20, made[2]->life = 20;
    step();
    // Lives fell by one; the first of the two 19s went, the oldest took its slot, and
    // a new particle came at the back.
    const std::vector<int> after = lives(*smoke);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], 49);
    EXPECT_EQ(after[1], 19);
    // The new particle's life is at least 80.
    EXPECT_GE(after[2], 80);
    // One particle was retired and one made, so the global count stays at 3.
    EXPECT_EQ(Global::getParticleCount(), 3);

    // No life below 255: nothing is retired and nothing made.
    smoke->forEachParticle([](EmitterParticle& r) { r.life = 0; }); // 255 after this tick's step
    step();
    EXPECT_EQ(lives(*smoke), (std::vector<int>{255, 255, 255}));
}

TEST_F(EmittersTest, AFullBudgetMakesAnEmitterGiveUpItsOwnShortestLivedParticle)
{
    auto* smoke = new SmokeEmitter(main, {5, 12}, {0.0f, 0.0f}, 10, 0, 80, 0, 1.0f);
    step(2);
    ASSERT_EQ(smoke->getLiveCount(), 2u);
    // Sets the global count to 100, which this test treats as the full budget; the emitter makes
    // room by retiring one of its own particles.
    setParticleCount(100); // 2 of them this emitter's
    step();
    // One of its own retired, one made.
    EXPECT_EQ(smoke->getLiveCount(), 2u);
    EXPECT_EQ(Global::getParticleCount(), 100);
    // At 101 the count is over the budget.
    setParticleCount(101);
    step();
    EXPECT_EQ(smoke->getLiveCount(), 2u); // above the budget nothing is made or evicted
}

TEST_F(EmittersTest, SparksBounceByTheColumnsAndRowsTheyCrossed)
{
    Tilemap& map = makeMap(20, 20);
    fillCells(map, 10, 11, 10, 11, kTile_Block);
    // Positions are relative to the emitter at (5, 5). In the first case room x goes 9.8 → 10.2
    // into block column 10 and stays in row 10, so only vx flips and is scaled by 0.75. The
    // diagonal case crosses one column and one row, so both components flip.
    const struct
    {
        float previousX, previousY, x, y; // relative to the emitter at (5, 5)
        float vxSign, vySign;
    } cases[] = {
        {4.8f, 5.5f, 5.2f, 5.5f, -0.75f, 1.0f},  // one column, no row
        {5.5f, 4.8f, 5.5f, 5.2f, 1.0f, -0.75f},  // one row, no column
        {4.8f, 4.8f, 5.2f, 5.2f, -0.75f, -0.75f}, // diagonal: as many of each
    };
    Drawable* followed = object(5, 5);
    auto* sparks = new SparkEmitter(main, followed, 0, 0, 0xFFFFFF, 0.0f, 0, false);
    step();
    ASSERT_EQ(sparks->getLiveCount(), 1u);
    for (const auto& c : cases)
    {
        // The trace values are -6.5, 9.25 and -8.25, one for each case.
        SCOPED_TRACE(c.vxSign * 10 + c.vySign);
        SparkParticle* spark = nullptr;
        sparks->forEachParticle([&](SparkParticle& r) { spark = &r; });
        // One bounce left and a life of 90 keep the spark alive through the tick.
        spark->extra.bounces = 1;
        spark->life = 90;
        spark->extra.previousX = c.previousX, spark->extra.previousY = c.previousY;
        spark->vx = 0.1f, spark->vy = 0.1f;
        // Starting one velocity step back, with gravity zeroed next, puts the spark exactly at
        // (c.x, c.y) after one step.
        spark->x = c.x - 0.1f, spark->y = c.y - 0.1f;
        sparks->gravity = 0.0f;
        // A long spawn timer means no second particle is made, so forEachParticle keeps returning
        // the same spark.
        sparks->spawnTimer = 10;
        step();
        EXPECT_FLOAT_EQ(spark->vx, 0.1f * c.vxSign);
        EXPECT_FLOAT_EQ(spark->vy, 0.1f * c.vySign);
        // After the bounce, previousX has caught up with the current x.
        EXPECT_FLOAT_EQ(spark->extra.previousX, spark->x);
    }
}

TEST_F(EmittersTest, BubblesOutOfTheWaterBurstAfterOneTickAndComeNoSoonerThanTheMinimum)
{
    Drawable* followed = object(5, 12);
    // The spawn rate is 0, and the next check expects the timer to be raised to the minimum of 7.
    auto* bubbles = new BubbleEmitter(main, followed, 0, 0, 0, 7, {0.25f, 0.125f}, 0, 0, 0.25f, 0.5f);
    step();
    ASSERT_EQ(bubbles->getLiveCount(), 1u);
    EXPECT_EQ(bubbles->spawnTimer, 7); // rate 0 raised to the minimum
    // A bubble made out of water starts at alpha 127 and is drawn as one quad.
    EXPECT_EQ(bubbles->getParticles().getData()[0].alpha, 127);
    EXPECT_EQ(drawnQuads(*bubbles), 1u);
    step();
    // Out of the water it is gone after one more tick.
    EXPECT_EQ(bubbles->getLiveCount(), 0u);
    EXPECT_TRUE(alive(bubbles)); // out of the water the emitter goes on

    flood();
    followed->setPosition({5, 2});
    // The object is now under water; the loop waits up to 20 ticks for the next bubble.
    for (int i = 0; i < 20 && bubbles->getLiveCount() == 0; ++i)
        step();
    ASSERT_EQ(bubbles->getLiveCount(), 1u);
    step(7);
    ASSERT_EQ(bubbles->getLiveCount(), 1u);
    // Bubbles start at life 240 (see the newborn below), so 7 ticks later this one reads 233.
    EXPECT_EQ(lives(*bubbles)[0], 233);
    // The alpha grows with age: (240 - 233) * 32 = 224.
    bubbles->forEachParticle([](EmitterParticle& r) { EXPECT_EQ(r.alpha, (240 - 233) * 32); });
    step();
    ASSERT_EQ(lives(*bubbles), (std::vector<int>{232, 240}));
    std::vector<int> alphas;
    bubbles->forEachParticle([&](EmitterParticle& r) { alphas.push_back(r.alpha); });
    // One tick later (240 - 232) * 32 = 256, which reads 255, so the alpha is capped. The bubble
    // born this tick, 8 ticks after the last, reads 127.
    EXPECT_EQ(alphas, (std::vector<int>{255, 127}));

    bubbles->stop();
    for (int i = 0; i < 300 && alive(bubbles); ++i)
        step();
    // After stop() the emitter makes no more bubbles and removes itself once the last one has
    // died.
    EXPECT_FALSE(alive(bubbles));
}

TEST_F(EmittersTest, GroundFogStopsSidewaysAtAWallHalfATileAheadAndKeepsRising)
{
    Tilemap& map = makeMap(20, 20);
    fillCells(map, 0, 20, 0, 5, kTile_Block); // ground, top at 5
    fillCells(map, 8, 9, 5, 20, kTile_Block); // wall at x = 8
    // The fog starts at (7.6, 5.1): just above the ground top at 5 and 0.4 left of the wall at x
    // 8.
    auto* fog = new FogEmitter(main, {7.6f, 5.1f}, 0xFFFFFF, 0.05f, 0, -1);
    fog->sink = 0.001f;
    // With these settings a free particle's vy is exactly -sink and nothing drifts sideways.
    fog->spread = 0.0f;
    step();
    ASSERT_EQ(fog->getLiveCount(), 1u);
    EmitterParticle* made = nullptr;
    fog->forEachParticle([&](EmitterParticle& p) { made = &p; });
    EmitterParticle& r = *made;
    r.vx = 0.05f;
    // A long spawn timer keeps r the only particle.
    fog->spawnTimer = 50;
    step();
    EXPECT_EQ(r.vx, 0.0f); // (7.65 + 0.5, 5.35) is in the wall
    EXPECT_FLOAT_EQ(r.vy, -0.001f);
    r.y = -0.2f; // into the ground: lifts off
    step();
    // Below the ground the particle's vertical speed becomes a fixed rise of 0.01, whatever the
    // sink.
    EXPECT_EQ(r.vy, 0.01f);

    fog->stop();
    r.life = 1;
    // A life of 1 ends on this step, but the emitter goes only on the step after.
    step(); // its last particle dies
    EXPECT_TRUE(alive(fog));
    step();
    EXPECT_FALSE(alive(fog));
}

TEST_F(EmittersTest, PlacedFogAndSmokeTakeTheirSettingsFromTheRecord)
{
    // The record's p0 to p3 become baseLife, randomLife, maxAlpha and interval, and areaSize[0]
    // becomes growth. Sink, spread and mode come out as the fixed values checked below, not from
    // the record.
    AutoStart& fogRecord = AutoStart::create(*world, kEntityType_FogEmitter, 3, 4, World::kMainPlane, false);
    fogRecord.p0 = 160, fogRecord.p1 = 80, fogRecord.p2 = 99, fogRecord.p3 = 5;
    fogRecord.areaSize[0] = 0.999f;
    fogRecord.tint = 0x203040;
    FogEmitter* fog = FogEmitter::fromRecord(main, fogRecord);
    EXPECT_EQ(fog->baseLife, 160);
    EXPECT_EQ(fog->randomLife, 80);
    EXPECT_EQ(fog->maxAlpha, 99);
    EXPECT_EQ(fog->interval, 5);
    EXPECT_EQ(fog->growth, 0.999f);
    EXPECT_EQ(fog->sink, 0.001f);
    EXPECT_EQ(fog->spread, 0.03125f);
    EXPECT_EQ(fog->mode, 0);
    EXPECT_EQ(fog->getParticleVisible().getDepth(), int32_t(World::depthToSortKey(main->getDepth())) - 1);

    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        float scale;
        uint16_t count;
        uint8_t baseLife;
    } cases[] = {
        {1.0f, 1.0f, 40, 80},
        {0.5f, 0.5f, 20, 40},
        {std::nanf(""), 1.0f, 40, 80},
        {inf, 1.0f, 40, 80},
        {-2.0f, 1.0f, 40, 80},
        {0.0f, 1.0f, 40, 80},
        {1e30f, 1e30f, 65535, 255},
        {0.01f, 0.01f, 0, 0}, // makes nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        AutoStart& record = AutoStart::create(*world, kEntityType_SmokeEmitter, 3, 4, World::kMainPlane, false);
        record.areaSize[0] = c.value;
        record.tint = 0x102030;
        SmokeEmitter* smoke = SmokeEmitter::fromRecord(main, record);
        EXPECT_EQ(smoke->scale, c.scale);
        EXPECT_EQ(smoke->limit, c.count);
        EXPECT_EQ(smoke->baseLife, c.baseLife);
        EXPECT_EQ(smoke->interval, 7);
        EXPECT_EQ(smoke->getSpawnRecord(), &record);
        EXPECT_EQ(smoke->getParticleVisible().getDepth(), SmokeEmitter::kMainPlaneDepth);
        step(3);
        // Even at a scale of 1e30 each particle's scale stays finite.
        smoke->forEachParticle([](EmitterParticle& r) { EXPECT_TRUE(std::isfinite(r.scale)); });
        EXPECT_EQ(drawnQuads(*smoke) > 0, c.count > 0);
        if (c.count)
        {
            // The low 24 bits of the drawn colour carry the record's tint.
            EXPECT_EQ(smoke->getRenderer().getBatches()[0].vertices[0].colour & 0xFFFFFFu, 0x102030u);
        }
        smoke->kill();
        // The emitter is killed and a step run so that the next case starts with none left.
        step();
    }
}

TEST_F(EmittersTest, DepthsFollowTheObjectAndSmokeTakesANewOne)
{
    Drawable* followed = object(5, 12);
    followed->setDepth(5000.0f);
    // The object's depth of 5000 is the base for each emitter below.
    const int32_t at = int32_t(followed->getDepth());
    auto* bubbles = new BubbleEmitter(main, followed, 0, 0, 30, 5, {0, 0}, 0, 0, 0.25f, 0.5f);
    auto* smoke = new SmokeEmitter(main, followed, 0, 0, {0, 0}, 40, 7, 80, 7, 1.0f, 3);
    auto* sparks = new SparkEmitter(main, followed, 0, 0, 0xFFFFFF, 0, 2, true);
    EXPECT_EQ(bubbles->getParticleVisible().getDepth(), at - 1);
    // Smoke adds its last constructor argument (3) to the bubbles' depth of at - 1. Sparks sit at
    // at + 2, the 2 being their seventh argument.
    EXPECT_EQ(smoke->getParticleVisible().getDepth(), at - 1 + 3);
    EXPECT_EQ(sparks->getParticleVisible().getDepth(), at + 2);
    smoke->setDepth(-7);
    // An explicit setDepth replaces the depth that came from the followed object.
    EXPECT_EQ(smoke->getParticleVisible().getDepth(), -7);
    // A kind without a texture draws plain quads from one cell.
    EXPECT_EQ(smoke->cells, 1);
}

TEST_F(EmittersTest, BubblesComeEveryRateTicksOnAverageOrAfterTheAlternativeRateByChance)
{
    const struct
    {
        uint8_t altChance;
        int mostTimer, meanLow, meanHigh;
    } cases[] = {{0, 7, 2, 5}, {1, 199, 70, 130}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.altChance));
        Drawable* followed = object(5, 12);
        auto* bubbles = new BubbleEmitter(main, followed, 0, 0, 4, 0, {0, 0}, c.altChance, 100, 0.25f, 0.5f);
        std::vector<int> timers;
        // Sampling stops at 40 timers or 3000 ticks, whichever comes first.
        for (int i = 0; i < 3000 && timers.size() < 40; ++i)
        {
            step();
            // The timer is read only on the tick a bubble is born, when it is the only one and its
            // life is still kLife.
            if (bubbles->getLiveCount() == 1 && bubbles->getParticles().getCount() == 1 &&
                lives(*bubbles)[0] == BubbleEmitter::kLife)
                timers.push_back(bubbles->spawnTimer);
        }
        ASSERT_GE(timers.size(), 20u);
        EXPECT_LE(*std::max_element(timers.begin(), timers.end()), c.mostTimer);
        const float mean = float(std::accumulate(timers.begin(), timers.end(), 0)) / float(timers.size());
        EXPECT_GE(mean, float(c.meanLow));
        EXPECT_LE(mean, float(c.meanHigh));
        followed->kill();
        bubbles->kill();
        step();
    }
}
