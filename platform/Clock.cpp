/*
 * Reads CLOCK_MONOTONIC in nanoseconds unless a test clock has been set, in which case both
 * counters return the stored value. The CPU-time readers always use the real per-process and
 * per-thread clocks.
 */
#include "platform/Clock.h"

#include <atomic>
#include <time.h>

namespace platform
{
namespace
{

std::atomic<bool> g_testClockSet{false};
std::atomic<int64_t> g_testClock{0};

} // namespace

int64_t performanceCounter()
{
    if (g_testClockSet.load())
        return g_testClock.load();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kPerformanceFrequency + now.tv_nsec;
}

uint32_t tickCount()
{
    // Dividing by 1,000,000 turns nanoseconds into milliseconds; the 32-bit cast wraps, so after
    // about 49.7 days the count starts again at 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(performanceCounter() / 1000000));
}

void setTestClock(int64_t nanoseconds)
{
    // The value is stored before the flag, so a reader that sees the flag set also sees this
    // value.
    g_testClock = nanoseconds;
    g_testClockSet = true;
}

void advanceTestClock(int64_t nanoseconds)
{
    // Only moves the stored value; readings change only while setTestClock's flag is set.
    g_testClock += nanoseconds;
}

void clearTestClock()
{
    g_testClockSet = false;
}

namespace
{

int64_t cpuClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * kPerformanceFrequency + now.tv_nsec;
}

} // namespace

int64_t processCpuTime()
{
    return cpuClock(CLOCK_PROCESS_CPUTIME_ID);
}

int64_t threadCpuTime()
{
    return cpuClock(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace platform
