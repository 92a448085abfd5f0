/*
 * Checks Timer against a ScopedTestClock that the test moves forward by hand. A timer counts
 * elapsed seconds while it runs and holds its value while paused. A repeated pause or resume
 * changes nothing, and restart sets the count back to zero without changing whether the timer
 * runs.
 */
#include "engine/Core/Timer.h"

#include "engine/Core/SystemTime.h"

#include <gtest/gtest.h>

using namespace Zentrel;

TEST(Timer, RunsPausesAndResumesOnTheTickCount)
{
    // The clock value is in nanoseconds: 5'000'000'000 ns is the 5000 ms noted.
    ScopedTestClock clock(5'000'000'000); // 5000 ms
    Timer timer;
    EXPECT_TRUE(timer.isRunning());
    clock.advanceMilliseconds(1500);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.5f);
    timer.pause();
    clock.advanceMilliseconds(10000);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.5f);
    timer.pause(); // no effect while paused
    timer.resume();
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.5f);
    clock.advanceMilliseconds(250);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.75f);
    timer.resume(); // no effect while running
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.75f);
    timer.restart();
    EXPECT_FLOAT_EQ(timer.getSeconds(), 0.0f);
}

TEST(Timer, NotRunningReportsZeroUntilResumed)
{
    ScopedTestClock clock(123'000'000);
    Timer timer(false);
    EXPECT_FALSE(timer.isRunning());
    clock.advanceMilliseconds(700);
    EXPECT_EQ(timer.getSeconds(), 0.0f);
    timer.resume();
    clock.advanceMilliseconds(300);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 0.3f);

    // Restarting a paused timer keeps it paused, at 0.
    timer.pause();
    clock.advanceMilliseconds(400);
    timer.restart();
    EXPECT_EQ(timer.getSeconds(), 0.0f);
    clock.advanceMilliseconds(400);
    timer.resume();
    clock.advanceMilliseconds(100);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 0.1f);
}

TEST(Timer, SurvivesTheTickCountWrap)
{
    ScopedTestClock clock((int64_t(0xFFFFFFFFu) - 499) * 1'000'000); // 500 ms before the wrap
    Timer timer;
    clock.advanceMilliseconds(1200);
    // The start tick 0xFFFFFFFF - 499 plus 1200 is 2^32 + 700, so the 32-bit tick count now reads
    // 700. The timer must still report 1.2 s across the wrap.
    EXPECT_LT(getTickCount(), 1000u);
    EXPECT_FLOAT_EQ(timer.getSeconds(), 1.2f);
}
