#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "tests/game/bosses/TankFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using boss_test::TestTank;

// The room has no conversation manager: every conversation of the scene is over as
// soon as it starts, as when the player skips each one.
class TankOutroTest : public boss_test::TankTest
{
protected:
    TankOutroTest() { showCamera(); }

    // The defeated tank at the outro's step 5, the outro driver out and standing.
    TestTank& defeated()
    {
        TestTank& t = fightingTank();
        t.deathPosition = {boss_test::kTankX - 3.0f, boss_test::kFloorY + 1.0f};
        t.setState(Collidable::kStateKilled, false);
        frame(2);
        EXPECT_EQ(t.getState(), Boss::kStageDefeated);
        t.hideBody();
        t.deathStep = TankBoss::kStepReward;
        Transition::set(1.0f, 1.0f);
        return t;
    }

    // Frames until the outro leaves its step; the limit + 1 when it never does.
    int framesInStep(int32_t step, int limit = 3000)
    {
        return framesUntil(limit, [&] {
            Transition::step(1.0f / 60.0f);
            return tank->deathStep != step;
        });
    }

    float markerX(int i) const { return world->levelMarkers[size_t(i)].x; }
};

} // namespace

TEST_F(TankOutroTest, TheFadeOutLastsAtLeast100TicksBeforeTheReward)
{
    TestTank& t = defeated();
    Transition::setDuration(0.05f); // faster than the wait
    int frames = 0;
    while (t.deathStep == TankBoss::kStepReward && frames < 1000)
    {
        frame();
        Transition::step(1.0f / 60.0f);
        ++frames;
        if (frames < 100)
        {
            EXPECT_EQ(t.ondrel, nullptr) << frames;
        }
    }
    EXPECT_GE(frames, 100);
    EXPECT_EQ(t.deathStep, TankBoss::kStepPreFriends);
    ASSERT_NE(t.ondrel, nullptr);
    EXPECT_EQ(t.ondrel->getAlpha(), 0.0f) << "hidden through the first conversation";
    EXPECT_EQ(t.guardA->getPosition().x, markerX(0) - 1.5f);
    EXPECT_EQ(world->scriptedFade, 0);
}

TEST_F(TankOutroTest, SkippedConversationsDoNotSkipTheWalking)
{
    TestTank& t = defeated();
    Transition::setDuration(0.05f);
    ASSERT_LE(framesInStep(TankBoss::kStepReward), 3000);
    ASSERT_LE(framesInStep(TankBoss::kStepPreFriends), 3000);
    ASSERT_EQ(t.deathStep, TankBoss::kStepPlaces);

    // The friends walk from marker 3 to their places at 0.09375 a tick.
    const int places = framesInStep(TankBoss::kStepPlaces);
    EXPECT_GE(float(places), (markerX(7) - markerX(3) - 0.1f) / 0.09375f);
    ASSERT_EQ(t.deathStep, TankBoss::kStepGuards);
    EXPECT_NEAR(t.ondrel->getPosition().x, markerX(4), 0.1f);
    EXPECT_NEAR(t.turvik->getPosition().x, markerX(5), 0.1f);
    EXPECT_NEAR(t.mayor->getPosition().x, markerX(7), 0.1f);
    EXPECT_EQ(t.tobbin->getPosition().x, markerX(6) - 0.35f);

    // Both guards stand within 0.1 of their posts before the treasure talk.
    const int guards = framesInStep(TankBoss::kStepGuards);
    EXPECT_GE(float(guards), (markerX(0) - markerX(1) - 0.1f) / 0.0625f);
    ASSERT_EQ(t.deathStep, TankBoss::kStepTreasure);
    EXPECT_NEAR(t.guardA->getPosition().x, markerX(2), 0.1f);
    EXPECT_NEAR(t.guardB->getPosition().x, markerX(1), 0.1f);

    // The guards leave until 10 from marker 0; the driver walks until 10 from it.
    for (const int32_t step : {TankBoss::kStepTreasure, TankBoss::kStepThanks})
    {
        heroine->setState(0, false);
        ASSERT_LE(framesInStep(step), 3000);
    }
    ASSERT_EQ(t.deathStep, TankBoss::kStepGuardsOut);
    ASSERT_LE(framesInStep(TankBoss::kStepGuardsOut), 3000);
    EXPECT_LE(std::fabs(t.guardB->getPosition().x - markerX(0)), 10.0f);
    ASSERT_LE(framesInStep(TankBoss::kStepDriverOut), 3000);
    ASSERT_EQ(t.deathStep, TankBoss::kStepTobbinOut);

    // Tobbin, the Mayor, Turvik and Ondrel leave in turn; each step waits for its walker.
    ASSERT_LE(framesInStep(TankBoss::kStepTobbinOut), 3000);
    ASSERT_EQ(t.deathStep, TankBoss::kStepMayorOut);
    const float mayorFrom = t.mayor->getPosition().x;
    const int mayor = framesInStep(TankBoss::kStepMayorOut);
    EXPECT_GE(float(mayor), (mayorFrom - markerX(3) - 0.2f) / 0.0625f);
    EXPECT_EQ(t.mayor, nullptr) << "killed at the entrance";
    ASSERT_LE(framesInStep(TankBoss::kStepTurvikOut), 3000);
    ASSERT_LE(framesInStep(TankBoss::kStepOndrelOut), 3000);
    EXPECT_EQ(t.ondrel, nullptr);
    ASSERT_EQ(t.deathStep, TankBoss::kStepLament);
    frame(3);
    EXPECT_EQ(t.getState(), Boss::kStageExit);
    EXPECT_EQ(t.exitWait, 0);
    frame(3);
    EXPECT_STREQ(world->warp.level, "LHI_02");
}

TEST_F(TankOutroTest, TheItemGetPoseHoldsTheThanks)
{
    TestTank& t = defeated();
    t.deathStep = TankBoss::kStepThanks;
    heroine->setState(44, false);
    frame(30);
    EXPECT_EQ(t.deathStep, TankBoss::kStepThanks);
    EXPECT_EQ(t.outroFlags & TankBoss::kOutroTalkStarted, 0);
    heroine->setState(0, false);
    frame();
    EXPECT_EQ(t.deathStep, TankBoss::kStepGuardsOut);
}

TEST_F(TankOutroTest, ADriverAlreadyNearTheGateStartsTobbinsTalkTheSameTick)
{
    for (const float fromGate : {9.5f, 12.0f})
    {
        SCOPED_TRACE(fromGate);
        TestTank& t = defeated();
        frame();
        t.deathStep = TankBoss::kStepDriverOut;
        ASSERT_NE(t.driver, nullptr);
        t.driver->setPosition({markerX(0) - fromGate, boss_test::kFloorY});
        frame();
        EXPECT_NE(t.outroFlags & TankBoss::kOutroDriverSent, 0);
        EXPECT_EQ(t.deathStep == TankBoss::kStepTobbinOut, fromGate < 10.0f);
        EXPECT_EQ(heroine->getFacing() < 0.0f, fromGate < 10.0f);
        t.kill();
        frame();
        heroine->setFacing(1.0f);
        world->cutsceneCount = 0;
    }
}
