/*
 * Tests the DeathPitEffect mist: its first wisp during the warm-up, gated ticks that depend on the
 * effect's id, the cap on particles in the room, and how each wisp rises, wavers and fades over
 * its 120 ticks. frameWhere moves the global frame count so the next run lands on a gated or an
 * ungated tick.
 */
#include "game/effects/DeathPitEffect.h"
#include "tests/game/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class DeathPitEffectTest : public effects_test::EffectsTest
{
protected:
    // Moves the global frame count on to the next frame for which gated is true.
    static void frameWhere(bool gated, const DeathPitEffect& pit)
    {
        // Ticks come in cycles of (id & 3) + 1 frames, and only a frame count that divides evenly
        // is ungated; e.g. id 2 gives 3, so counts 3 and 6 are ungated and 4 and 5 are gated.
        const uint32_t every = (pit.getId() & 3u) + 1u;
        // Advances the frame count until its gated state equals the request.
        while ((Global::getFrameCount() % every != 0) != gated)
            Global::incrementFrameCount();
    }
};

} // namespace

TEST_F(DeathPitEffectTest, AFirstCountdownOfZeroSpawnsAtTheFirstUngatedTick)
{
    // Ids 1 and 2 are gated on two and three frames of four.
    for (int i = 0; i < 2; ++i)
    {
        auto* pit = new DeathPitEffect(main, 4.0f, 2.0f, nullptr);
        // The effect is built at y = 2.0 and placed at 3.5.
        EXPECT_EQ(pit->getPosition().y, 3.5f) << "the mist rises from 1.5 tiles up";
        pit->spawnCountdown = 0;
        // An id that is a multiple of 4 gives a cycle of 1, which is never gated, so the gated
        // check is skipped.
        if (pit->getId() % 4 != 0)
        {
            frameWhere(true, *pit);
            // The process runs directly, without step, so the frame count chosen by frameWhere
            // stays the same for this run.
            world->getProcess()->run();
            EXPECT_EQ(pit->getLiveCount(), 0) << "a gated tick during the warm-up";
            EXPECT_EQ(pit->warmUp, 20u);
        }
        frameWhere(false, *pit);
        world->getProcess()->run();
        ASSERT_EQ(pit->getLiveCount(), 1);
        // The warm-up counts down only on ungated ticks, from 20 to 19 here.
        EXPECT_EQ(pit->warmUp, 19u);
        EXPECT_GE(pit->spawnCountdown, 60);
        EXPECT_LT(pit->spawnCountdown, 120);
        pit->forEachParticle([](MistParticle& p) {
            EXPECT_EQ(p.life, 119);
            // Integer maths: 119 * 255 / 120 = 252.
            EXPECT_EQ(p.alpha, 119 * 255 / 120);
            EXPECT_EQ(p.scale, 1.2f);
            EXPECT_GE(p.y, -1.5f + 0.02f);
        });
        pit->kill();
        step();
    }
}

TEST_F(DeathPitEffectTest, NoWispIsAddedWhile25ParticlesLiveInTheRoom)
{
    auto* pit = new DeathPitEffect(main, 4.0f, 2.0f, nullptr);
    // With 25 particles in the room, no wisp appears in 300 steps; at 24, one can.
    setParticleCount(25);
    pit->spawnCountdown = 0;
    step(300);
    EXPECT_EQ(pit->getLiveCount(), 0);
    setParticleCount(24);
    step(300);
    EXPECT_GT(pit->getLiveCount(), 0);
}

TEST_F(DeathPitEffectTest, WispsRiseWaverAndFadeOverTheirLife)
{
    auto* pit = new DeathPitEffect(main, 4.0f, 2.0f, nullptr);
    pit->spawnCountdown = 0;
    pit->warmUp = 0;
    step();
    ASSERT_EQ(pit->getLiveCount(), 1);
    pit->spawnCountdown = 1000;
    float startY = 0.0f;
    pit->forEachParticle([&](MistParticle& p) { startY = p.y; });
    step(100);
    pit->forEachParticle([&](MistParticle& p) {
        // A wisp rises at least 0.02 per tick.
        EXPECT_GT(p.y, startY + 100 * 0.02f - 1e-3f);
        EXPECT_NE(p.vx, 0.0f);
        EXPECT_EQ(p.alpha, p.life * 255 / 120);
    });
    step(19);
    // The first step, then 100 and 19 more, add up to the 120 ticks of a wisp's life.
    EXPECT_EQ(pit->getLiveCount(), 0) << "gone after 120 ticks";
    EXPECT_EQ(Global::getParticleCount(), 0);
}
