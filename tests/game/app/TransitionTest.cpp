/*
 * Drives the process-wide fade directly with fixed time steps. From the state that create() gives,
 * it checks how fast the level moves and when it counts as settled or faded out. It also checks
 * that hold skips one update, how the level becomes a cover alpha, and how frames spent fully
 * visible are counted. Each test calls create() first, because the fade keeps its state between
 * tests.
 */
#include "game/app/Transition.h"

#include <gtest/gtest.h>

namespace
{

// One step of a 60 Hz frame.
constexpr float kFrame = 1.0f / 60.0f;

} // namespace

TEST(Transition, FadeOutTakesAboutThirtyFramesAndSettlesOnTheSecondFrameAtZero)
{
    Transition::create();
    EXPECT_TRUE(Transition::isSettled());
    Transition::fadeOut();
    EXPECT_TRUE(Transition::isFadingOut());
    EXPECT_FALSE(Transition::isSettled());
    int updates = 0;
    // The cap of 100 steps ends the loop even if the level never reaches zero.
    while (Transition::getLevel() > 0.0f && updates < 100)
    {
        Transition::step(kFrame);
        ++updates;
    }
    // About 30 steps of 1/60 s means the default fade from 1 to 0 lasts about half a second.
    EXPECT_NEAR(updates, 30, 1);
    EXPECT_TRUE(Transition::isSettled()) << "at its target at once";
    EXPECT_FALSE(Transition::isFadedOut()) << "faded out only on the second frame there";
    // The second step at zero is what reports the fade as faded out.
    Transition::step(kFrame);
    EXPECT_TRUE(Transition::isFadedOut());
    EXPECT_EQ(Transition::coverAlpha(), 255);

    Transition::fadeIn();
    EXPECT_TRUE(Transition::isFadingIn());
    EXPECT_FALSE(Transition::isFadedOut());
}

TEST(Transition, HoldFreezesExactlyOneUpdate)
{
    Transition::create();
    Transition::fadeOut();
    // Hold swallows only the next step: the level stays at 1 and then starts falling.
    Transition::hold();
    Transition::step(kFrame);
    EXPECT_EQ(Transition::getLevel(), 1.0f);
    Transition::step(kFrame);
    EXPECT_LT(Transition::getLevel(), 1.0f);
}

TEST(Transition, CoverAlphaAndVisibleFrames)
{
    Transition::create();
    Transition::setColour(0xFF00FF);
    EXPECT_EQ(Transition::coverAlpha(), 0); // fully visible draws nothing
    Transition::step(kFrame);
    Transition::step(kFrame);
    EXPECT_TRUE(Transition::isFullyVisible());
    // Each step taken while fully visible adds one to the count.
    EXPECT_EQ(Transition::getVisibleFrames(), 2u);

    Transition::set(0.5f, 0.5f);
    for (int i = 0; i < 10; ++i)
        Transition::step(kFrame);
    EXPECT_EQ(Transition::coverAlpha(), 127);
    EXPECT_FALSE(Transition::isFading());
    EXPECT_TRUE(Transition::isSettled()) << "settled at a level between the ends";
    // The count drops to zero once the level is below fully visible.
    EXPECT_EQ(Transition::getVisibleFrames(), 0u);

    Transition::setDuration(0.25f);
    Transition::fadeIn();
    Transition::step(0.1f);
    // The level moves by step / duration: 0.5 + 0.1 / 0.25 = 0.9.
    EXPECT_FLOAT_EQ(Transition::getLevel(), 0.9f);
    EXPECT_EQ(Transition::getVisibleFrames(), 0u); // still fading
}
