/*
 * Tests the weather effects EmberEffect, SandEffect and SnowEffect, and WeatherStrength, which
 * turns a view position into a strength. WeatherStrength is checked on its own: its linear rise
 * across a room, an optional kept maximum, and sanitise() holding input to 0..16. The effect tests
 * run on the EffectsTest fixture and step the world. They read each effect's particle ring buffer,
 * its rates and its gust and lull counters, plus the globals Global::getCalmTimer and
 * getFrameCountdown, through which sand effects in one room share their wind. allFinite() checks
 * that no particle's plane position or velocity has become NaN or infinite.
 */
#include "game/effects/EmberEffect.h"
#include "game/effects/SandEffect.h"
#include "game/effects/SnowEffect.h"
#include "game/player/Tavessa.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{

using WeatherEffectTest = effects_test::EffectsTest;

// The view of these tests stays centred on the layer's origin.
constexpr float kViewX = 0.0f;
// The bounds below are offsets added to these view coordinates.
constexpr float kViewY = 0.0f;

bool allFinite(WeatherEffect& effect)
{
    // Starts true, so an effect with no live particles passes. After the first non-finite value,
    // && skips the remaining checks.
    bool finite = true;
    effect.forEachParticle([&](WeatherParticle& p) {
        finite = finite && std::isfinite(p.planeX) && std::isfinite(p.planeY) && std::isfinite(p.vx) &&
                 std::isfinite(p.vy);
    });
    return finite;
}

} // namespace

TEST(WeatherStrength, RisesLinearlyAcrossTheRoomAndKeepsItsMaximumWhenAsked)
{
    struct Case
    {
        float viewX;
        float expected;
        float expectedKept;
    };
    // From 0 at the left end to 1 at the right end of a room 65 tiles wide: the view
    // centre runs from 12.5 to 52.5.
    WeatherStrength plain{0.0f, 1.0f, false, 0.0f};
    // kept differs from plain only in its third field and is expected to keep the highest strength
    // seen so far. The case order therefore matters: after 52.5 gives 1.0, the later views at 32.5
    // and 12.5 still give 1.0.
    WeatherStrength kept{0.0f, 1.0f, true, 0.0f};
    for (const Case& c : {Case{12.5f, 0.0f, 0.0f}, Case{22.5f, 0.25f, 0.25f}, Case{52.5f, 1.0f, 1.0f},
                          Case{32.5f, 0.5f, 1.0f}, Case{12.5f, 0.0f, 1.0f}})
    {
        // Worked example: between centres 12.5 and 52.5 the strength is (viewX − 12.5) / 40, so
        // 22.5 gives 10 / 40 = 0.25.
        EXPECT_FLOAT_EQ(plain.current(c.viewX, 65.0f), c.expected) << c.viewX;
        EXPECT_FLOAT_EQ(kept.current(c.viewX, 65.0f), c.expectedKept) << c.viewX;
    }
    // A room no wider than a view: the mean of the two.
    WeatherStrength narrow{0.2f, 0.6f, false, 0.0f};
    // 25 tiles is exactly one view wide, so there is no range to interpolate over and the view x
    // of 100 plays no part: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_FLOAT_EQ(narrow.current(100.0f, 25.0f), 0.4f);
    // A view beyond the room's end stays within 0..16.
    WeatherStrength steep{0.0f, 16.0f, false, 0.0f};
    // A view far past either end would give a value outside 0..16; it is expected to be held to 16
    // and 0, and a NaN view to give 0.
    EXPECT_EQ(steep.current(1000.0f, 30.0f), 16.0f);
    EXPECT_EQ(steep.current(-1000.0f, 30.0f), 0.0f);
    EXPECT_EQ(steep.current(NAN, 30.0f), 0.0f);
}

TEST(WeatherStrength, StrengthsThatAreNotFiniteAreZeroAndTheRestHeldTo0To16)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float in;
        float out;
    };
    // NaN and both infinities become 0. 1e30 is finite and is held to 16, −3 is held to 0, and
    // values inside the range pass unchanged.
    for (const Case& c : {Case{NAN, 0.0f}, Case{inf, 0.0f}, Case{-inf, 0.0f}, Case{1e30f, 16.0f},
                          Case{-3.0f, 0.0f}, Case{0.25f, 0.25f}, Case{16.0f, 16.0f}})
        EXPECT_EQ(WeatherStrength::sanitise(c.in), c.out) << c.in;
}

TEST_F(WeatherEffectTest, TheParticleVisibleIsNeverCulledAndDrawsAtTheLayersDepth)
{
    // The depth is set before the effect is built, and its particle visible is expected to carry
    // the sort key of that depth.
    main->setDepth(2.5f);
    auto* embers = new EmberEffect(main, {0.0f, 0.0f}, nullptr);
    // A radius of float max is expected so that distance never culls the visible.
    EXPECT_EQ(embers->getParticleVisible().getRadius(), std::numeric_limits<float>::max());
    EXPECT_EQ(embers->getParticleVisible().getDepth(), int32_t(World::depthToSortKey(2.5f)));
    EXPECT_EQ(embers->getWeatherPlane(), main);
}

TEST_F(WeatherEffectTest, AnEmberComesEverySecondTickLives10To49TicksAndFadesOverItsLast31)
{
    auto* embers = new EmberEffect(main, {0.0f, 0.0f}, nullptr);
    std::set<int> lives;
    // A change in the ring buffer's tail after a step marks a new ember.
    uint32_t tail = embers->getParticles().getTail();
    int spawns = 0;
    for (int i = 0; i < 400; ++i)
    {
        step();
        if (embers->getParticles().getTail() != tail)
        {
            ++spawns;
            EXPECT_EQ(i % 2, 0) << "on every second tick";
            tail = embers->getParticles().getTail();
            // The newest particle sits just behind the tail. Adding kCapacity before the modulo
            // wraps a tail of 0 to slot kCapacity − 1 instead of going negative.
            const WeatherParticle& newest =
                embers->getParticles().getData()[(tail + EmberEffect::kCapacity - 1) % EmberEffect::kCapacity];
            // Walked once already in the tick that made it.
            lives.insert(newest.life + 1);
            // A new ember starts within 12.5 tiles either side of kViewX, with 0.1 of slack.
            EXPECT_GE(newest.planeX, kViewX - 12.5f - 0.1f);
            EXPECT_LE(newest.planeX, kViewX + 12.5f + 0.1f);
            EXPECT_GE(newest.vy, 0.02f - 1e-6f) << "embers rise";
        }
        EXPECT_LE(embers->getLiveCount(), EmberEffect::kCapacity);
        embers->forEachParticle([](WeatherParticle& p) {
            // Worked example: with 30 ticks of life left, alpha is 30 × 8 = 240.
            if (p.life < 31)
            {
                EXPECT_EQ(p.alpha, p.life * 8);
            }
            // Every ember's x is expected to equal its plane x.
            EXPECT_EQ(p.x, p.planeX);
        });
    }
    // 400 ticks hold 200 even ticks, so more than 80 spawns shows the every-second-tick pace
    // holding for much of the run.
    EXPECT_GT(spawns, 80) << "one every second tick while fewer than eight live";
    // The shortest and longest lives seen are expected to be exactly 10 and 49.
    EXPECT_EQ(*lives.begin(), 10);
    EXPECT_EQ(*lives.rbegin(), 49);
}

TEST_F(WeatherEffectTest, EmbersAndSandTakePartInTheBudgetButSnowDoesNot)
{
    // A global count of 100 leaves no budget, so effects that use it spawn nothing.
    setParticleCount(100);
    auto* embers = new EmberEffect(main, {0.0f, 0.0f}, nullptr);
    auto* sand = new SandEffect(main, {0.0f, 0.0f}, nullptr, 1.0f, 1.0f, false);
    auto* snow = new SnowEffect(main, {0.0f, 0.0f}, nullptr, 1.0f, 1.0f, false);
    step(10);
    EXPECT_EQ(embers->getLiveCount(), 0);
    EXPECT_EQ(sand->getLiveCount(), 0);
    // Snow is expected to have particles regardless of the full budget.
    EXPECT_GT(snow->getParticles().getCount(), 0u);
    EXPECT_EQ(Global::getParticleCount(), 100);
    snow->kill();
    step();
    // Snow took nothing from the budget, so killing it gives nothing back and the count stays 100.
    EXPECT_EQ(Global::getParticleCount(), 100) << "snow gives nothing back";
}

TEST_F(WeatherEffectTest, SandAtStrengthZeroComesEvery30TicksWithGustsAndLullsSharedByTheRoom)
{
    auto* sand = new SandEffect(main, {0.0f, 0.0f}, nullptr, 0.0f, 0.0f, false);
    // twin stands in the same room and is expected to read the gust sand published rather than
    // draw its own.
    auto* twin = new SandEffect(main, {0.0f, 0.0f}, nullptr, 0.0f, 0.0f, false);
    step();
    EXPECT_TRUE(sand->started);
    EXPECT_EQ(sand->getParticles().getTail(), 1u) << "a fill of one particle";
    const uint8_t gust = sand->gustTicks;
    // Published as drawn; the effect has already counted its first gust tick.
    EXPECT_GE(gust, 29);
    EXPECT_LE(gust, 209);
    // Worked example: a draw of 100 is published as 100, while gustTicks already reads 99.
    EXPECT_EQ(Global::getCalmTimer(), gust + 1);
    EXPECT_EQ(Global::getFrameCountdown(), 0);
    EXPECT_EQ(twin->gustTicks, gust) << "the second effect reads the published gust";

    // After the first tick, the accumulator holds one tick's worth of the minimum rate, which is
    // the rate used at strength 0.
    EXPECT_FLOAT_EQ(sand->accumulator, WeatherEffect::kMinimumRate);
    // Rate 1/30: a particle every 30 ticks, or at once when none is alive.
    step(29);
    // The 29 steps bring the total to 30 ticks, enough for the accumulator to reach 1, spawn a
    // particle and drop back near 0.
    EXPECT_GE(sand->getParticles().getTail(), 2u);
    EXPECT_LT(sand->accumulator, 0.1f);
    EXPECT_FLOAT_EQ(sand->rate, WeatherEffect::kMinimumRate);

    // The gust blows, then a lull follows.
    float strongest = 0.0f;
    int ticks = 0;
    // Waits, at most 300 ticks, for the gust count to run out, tracking the strongest gust seen.
    while (sand->gustTicks != 0 && ticks++ < 300)
    {
        step();
        strongest = std::max(strongest, sand->gust);
    }
    ASSERT_EQ(sand->gustTicks, 0);
    EXPECT_GT(strongest, 0.0f);
    const uint8_t lull = sand->lullTicks;
    EXPECT_GE(lull, 1);
    EXPECT_LE(lull, 254);
    // When the lull starts, its length is published as the frame countdown and the calm timer goes
    // to 0, so the twin follows the same lull.
    EXPECT_EQ(Global::getFrameCountdown(), lull);
    EXPECT_EQ(Global::getCalmTimer(), 0);
    EXPECT_EQ(twin->lullTicks, lull);
    // The decay is checked only for lulls longer than 1 tick. Worked example: a gust of 0.5 falls
    // to 0.495 in one lull tick.
    if (lull > 1)
    {
        const float before = sand->gust;
        step();
        EXPECT_FLOAT_EQ(sand->gust, before * 0.99f) << "the wind dies down in a lull";
    }
}

TEST_F(WeatherEffectTest, SandLeavingTheViewByTheLeftIsRetiredAtOnce)
{
    auto* sand = new SandEffect(main, {0.0f, 0.0f}, nullptr, 1.0f, 1.0f, false);
    for (int i = 0; i < 300; ++i)
    {
        step();
        sand->forEachParticle([](WeatherParticle& p) {
            // 13.125 and 7.875 are the distances allowed past the view to the left and below. A
            // particle beyond them would mean it outlived its exit.
            EXPECT_GE(p.planeX, kViewX - 13.125f);
            EXPECT_GE(p.planeY, kViewY - 7.875f);
        });
    }
    // At least one live particle shows the sand kept coming while old particles were retired.
    EXPECT_GT(sand->getLiveCount(), 0);
}

TEST_F(WeatherEffectTest, SnowCreatedOnTheFirstFrameFillsTheViewOneFrameLater)
{
    auto* snow = new SnowEffect(main, {0.0f, 0.0f}, nullptr, 1.0f, 1.0f, false);
    step();
    EXPECT_FALSE(snow->started);
    // On the first frame only one flake exists; the fill comes on the next step.
    EXPECT_EQ(snow->getParticles().getCount(), 1u) << "only the first flake";
    step();
    EXPECT_TRUE(snow->started);
    // 1 + trunc(9 x 1) flakes of the fill, less those already gone by the left, and
    // the next flake at once since the fill is not counted.
    EXPECT_GE(snow->getParticles().getCount(), 8u);
    EXPECT_LE(snow->getParticles().getCount(), 12u);
}

TEST_F(WeatherEffectTest, SnowOverAFallingHeroineStartsLowerAndFallsFaster)
{
    struct Case
    {
        float heroineVy;
        float top;  // where a flake above the view starts
        float drag; // added to every flake's fall
    };
    // Falling at −0.5, she adds a quarter of that speed, −0.125, to every flake, and flakes start
    // 5.625 lower, at kViewY + 3.375. At −0.2 there is no drag and flakes start at kViewY + 9.
    for (const Case& c : {Case{-0.5f, kViewY + 9.0f - 5.625f, -0.125f}, Case{-0.2f, kViewY + 9.0f, 0.0f}})
    {
        int tops = 0;
        // Forty seeds give forty different first flakes, so both start places get tried.
        for (int32_t seed = 1; seed <= 40; ++seed)
        {
            // A room on its first frame: no fill yet, so its one flake is the first one.
            world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
            world->setPlaneAt(World::kMainPlane, std::make_unique<Plane>(world.get(), World::kMainPlane));
            main = world->getMainPlane();
            auto* heroine = new Tavessa(*world, main, 0.0f, 0.0f);
            // With gravity off, her vertical velocity stays at the value set, so the drag is the
            // same on every step.
            heroine->disableGravity();
            heroine->setVelocityY(c.heroineVy);
            world->setPlayer(heroine);
            Zentrel::seedRandom(seed);
            auto* snow = new SnowEffect(main, {0.0f, 0.0f}, nullptr, 0.0f, 0.0f, false);
            step();
            if (snow->getParticles().getCount() == 0)
                continue; // started right of the view, below it, and gone at once
            ASSERT_EQ(snow->getParticles().getCount(), 1u);
            const WeatherParticle& flake = snow->getParticles().getData()[0];
            // Undoing one step of motion gives where the flake was made: its position minus vx,
            // and minus vy plus the drag.
            const float startX = flake.planeX - flake.vx;
            const float startY = flake.planeY - (flake.vy + c.drag);
            // A flake made at the right edge, x + 15.000001, may start anywhere in the 18 tiles
            // below the top line. Any other flake starts on the top line itself.
            if (std::fabs(startX - (kViewX + 15.000001f)) < 1e-4f)
            {
                EXPECT_GE(startY, c.top - 18.0f - 1e-4f);
                EXPECT_LT(startY, c.top + 1e-4f);
            }
            else
            {
                EXPECT_NEAR(startY, c.top, 1e-4f) << c.heroineVy;
                ++tops;
            }
            // Every flake falls by its own speed plus a quarter of hers when she falls fast.
            const float y = flake.planeY;
            const float vy = flake.vy;
            step();
            // Slot 0 is checked only when it still holds a flake with the same vy as before the
            // step.
            if (snow->getParticles().getCount() > 0 && snow->getParticles().getData()[0].vy == vy)
            {
                EXPECT_NEAR(snow->getParticles().getData()[0].planeY - y, vy + c.drag, 1e-5f);
            }
        }
        // More than five top starts shows the exact-top check ran on enough seeds to count.
        EXPECT_GT(tops, 5);
    }
}

TEST_F(WeatherEffectTest, SnowAtStrength16RunsLongWithinItsBufferAndBadStrengthsStayFinite)
{
    // 16 is the top of the range sanitise() allows.
    auto* strong = new SnowEffect(main, {0.0f, 0.0f}, nullptr, 16.0f, 16.0f, true);
    for (int i = 0; i < 2000; ++i)
    {
        step();
        // ASSERT stops at the first tick that overflows, and the message reports that tick.
        ASSERT_LE(strong->getParticles().getCount(), SnowEffect::kCapacity) << i;
        ASSERT_LE(strong->getLiveCount(), SnowEffect::kCapacity) << i;
    }
    EXPECT_TRUE(allFinite(*strong));
    strong->kill();
    step();

    // sanitise() maps these three to 0, 16 and 0. Over 300 ticks, none of them may leak NaN or
    // infinity into strengths, rates or particles.
    for (float bad : {NAN, 1e30f, std::numeric_limits<float>::infinity()})
    {
        auto* snow = new SnowEffect(main, {0.0f, 0.0f}, nullptr, bad, bad, false);
        // Sand gets the bad value only as its second strength, with 0.5 as the first.
        auto* sand = new SandEffect(main, {0.0f, 0.0f}, nullptr, 0.5f, bad, true);
        step(300);
        EXPECT_TRUE(std::isfinite(snow->currentStrength()));
        EXPECT_TRUE(std::isfinite(snow->rate));
        EXPECT_TRUE(std::isfinite(sand->rate));
        EXPECT_TRUE(allFinite(*snow)) << bad;
        EXPECT_TRUE(allFinite(*sand)) << bad;
        snow->kill();
        sand->kill();
        step();
    }
}
