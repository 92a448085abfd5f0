// The eye blockade: its 2 x 4 cells stamped from whole tiles, the pupil following the
// heroine, melee shutting it for 25 ticks, and only a shot into the open eye
// destroying it, the cells staying until the shrink ends.
#include "game/effects/EnemySummon.h"
#include "game/props/EyeBlockade.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class EyeBlockadeTest : public block_test::BlockTest
{
protected:
    EyeBlockadeTest()
    {
        // Box 2 (the pupil's socket) two tiles wide and four tall over the position.
        writeAnim(EyeBlockade::kAnimFile, {{"Open", 2}, {"Closed", 1}, {"Opening", 3}, {"Pupil", 1}},
                  {box(-16, 16, 64, 0), {}, box(-16, 16, 64, 0)});
        placeHeroine(30.0f, 6.0f);
    }

    EyeBlockade* eye(float x = 10.6f, float y = 5.7f)
    {
        AutoStart& r = record(EyeBlockade::kEntityType, x, y);
        auto* e = new EyeBlockade(main, x, y, &r);
        frame(2);
        return e;
    }
    // Every cell of its 2 x 4 area (columns 9 and 10, rows 5 to 8) holds the code.
    bool area(uint8_t code) const
    {
        for (int32_t row = 5; row <= 8; ++row)
            for (int32_t column = 9; column <= 10; ++column)
                if (cell(column, row) != code)
                    return false;
        return true;
    }
    static HitInfo shot() { return hitOf(1, 2, 0, kEntityType_Bullet); }
    static HitInfo melee() { return hitOf(1, 0, 0, 0); }
};

} // namespace

TEST_F(EyeBlockadeTest, SnapsToWholeTilesAndBlocksTwoColumnsOfFourRows)
{
    EyeBlockade* e = eye();
    EXPECT_EQ(e->getPosition().x, 10.0f);
    EXPECT_EQ(e->getPosition().y, 5.0f);
    EXPECT_TRUE(area(18));
    EXPECT_EQ(cell(8, 5), 0);
    EXPECT_EQ(cell(11, 5), 0);
    EXPECT_EQ(cell(9, 9), 0);
    EXPECT_EQ(e->getState(), EyeBlockade::kStateOpen);
}

TEST_F(EyeBlockadeTest, ShotsWhileClosedOrOpeningDoNothingAndMeleeWhileOpeningRestartsTheClosedTicks)
{
    EyeBlockade* e = eye();
    e->receiveHit(melee());
    frame();
    EXPECT_EQ(e->getState(), EyeBlockade::kStateClosed);
    EXPECT_EQ(e->getClosedTimer(), EyeBlockade::kClosedTicks - 1);
    // A second melee hit while closed does not extend the period.
    frame(5);
    e->receiveHit(melee());
    frame();
    EXPECT_EQ(e->getClosedTimer(), EyeBlockade::kClosedTicks - 7);
    e->receiveHit(shot());
    frame();
    EXPECT_EQ(e->getState(), EyeBlockade::kStateClosed);
    ASSERT_LE(framesUntil(40, [&] { return e->getState() == EyeBlockade::kStateOpening; }), 40);
    frame();
    e->receiveHit(shot());
    frame();
    EXPECT_EQ(e->getState(), EyeBlockade::kStateOpening) << "a shot into the opening eye does nothing";
    e->receiveHit(melee());
    frame();
    EXPECT_EQ(e->getState(), EyeBlockade::kStateClosed);
    EXPECT_EQ(e->getClosedTimer(), EyeBlockade::kClosedTicks - 1);
    ASSERT_LE(framesUntil(80, [&] { return e->getState() == EyeBlockade::kStateOpen; }), 80);
    EXPECT_TRUE(alive(e));
    EXPECT_TRUE(area(18));
}

TEST_F(EyeBlockadeTest, AShotIntoTheOpenEyeShrinksItAndTheCellsStayUntilTheShrinkEnds)
{
    EyeBlockade* e = eye();
    e->receiveHit(shot());
    frame();
    EXPECT_EQ(e->getState(), EyeBlockade::kStateDestroyed);
    int shrinking = 0;
    while (alive(e) && shrinking < 20)
    {
        EXPECT_TRUE(area(18)) << "tick " << shrinking;
        EXPECT_GE(e->getAnimSequencer().getScale(), 0.3f);
        frame();
        ++shrinking;
    }
    EXPECT_FALSE(alive(e));
    EXPECT_GE(shrinking, 7);
    EXPECT_LE(shrinking, 9);
    EXPECT_TRUE(area(0));
}

TEST_F(EyeBlockadeTest, ThePupilLooksTowardHerAndStaysOnTheCentreWhenSheIsOnIt)
{
    EyeBlockade* e = eye(10.0f, 5.0f);
    EnemySummon* pupil = e->getPupil();
    ASSERT_NE(pupil, nullptr);
    // The socket's centre is (10, 7); she stands straight to its right.
    moveHeroine(20.0f, 7.0f);
    frame();
    EXPECT_NEAR(pupil->getPosition().x, 10.8f, 1e-4f);
    EXPECT_NEAR(pupil->getPosition().y, 7.0f, 1e-4f);
    EXPECT_EQ(pupil->getAlpha(), 1.0f);
    moveHeroine(10.0f, 7.0f);
    frame();
    EXPECT_EQ(pupil->getPosition().x, 10.0f);
    EXPECT_EQ(pupil->getPosition().y, 7.0f);
    // Shut, the eye hides its pupil.
    e->receiveHit(melee());
    frame(2);
    EXPECT_EQ(pupil->getAlpha(), 0.0f);
    // Far out of sight the pupil stays: the eye keeps writing to it.
    moveHeroine(58.0f, 28.0f);
    frame(40);
    EXPECT_TRUE(alive(pupil));
}

TEST_F(EyeBlockadeTest, WithThePupilGoneTheEyeStillShutsAndDies)
{
    EyeBlockade* e = eye();
    e->getPupil()->kill();
    frame();
    EXPECT_EQ(e->getPupil(), nullptr);
    e->receiveHit(melee());
    ASSERT_LE(framesUntil(80, [&] { return e->getState() == EyeBlockade::kStateOpen; }), 80);
    frame();
    e->receiveHit(shot());
    EXPECT_LE(framesUntilGone(e, 20), 20);
    EXPECT_TRUE(area(0));
}
