// Waits on the stepped clock when no frame moves it: while the stepping thread waits
// for another thread, and once a normal exit has begun.
#include "engine/Core/ExitHook.h"
#include "engine/Core/SystemTime.h"
#include "tests/support/SteppedTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

constexpr int64_t kSteppedWaitMs = 500;

} // namespace

TEST(SteppedTimeWait, AtExitAClockWaitEndsWithTheClockMovedToItsEnd)
{
    const zentrel_test::ScopedSteppedTime stepped;
    const int64_t start = Zentrel::getPerformanceCounter();
    std::thread exitRunner;
    EXPECT_TRUE(zentrel_test::endsInTime([&] {
        // The exit begins while the wait runs, or before it starts.
        exitRunner = std::thread([] { Zentrel::runExitHooks(); });
        Zentrel::sleepOnClock(kSteppedWaitMs);
    }));
    exitRunner.join();
    EXPECT_EQ(Zentrel::getPerformanceCounter() - start, kSteppedWaitMs * 1000000);
}

TEST(SteppedTimeWait, WhileTheSteppingThreadStandsStillAClockWaitEndsAtItsEnd)
{
    const zentrel_test::ScopedSteppedTime stepped;
    const int64_t start = Zentrel::getPerformanceCounter();
    std::thread waiter([] { Zentrel::sleepOnClock(kSteppedWaitMs); });
    EXPECT_TRUE(zentrel_test::endsInTime([&] {
        const Zentrel::SteppedTimeStandstill standstill;
        waiter.join();
    }));
    const int64_t waited = Zentrel::getPerformanceCounter() - start;
    EXPECT_EQ(waited, kSteppedWaitMs * 1000000);

    // After the standstill only the frames move the clock again: a wait ends on a frame.
    constexpr int64_t kFrame = 16666667;
    std::atomic<bool> ended{false};
    std::thread next([&] {
        Zentrel::sleepOnClock(1);
        ended = true;
    });
    while (!ended)
    {
        Zentrel::stepTime(kFrame);
        std::this_thread::yield();
    }
    next.join();
    const int64_t framesTime = Zentrel::getPerformanceCounter() - start - waited;
    EXPECT_GT(framesTime, 0);
    EXPECT_EQ(framesTime % kFrame, 0);
}
