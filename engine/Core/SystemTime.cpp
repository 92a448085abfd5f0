#include "engine/Core/SystemTime.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <atomic>

namespace Zentrel
{

namespace
{
std::atomic<bool> g_stepped{false};
std::atomic<uint32_t> g_holds{0};
} // namespace

int64_t getPerformanceCounter()
{
    return platform::performanceCounter();
}

int64_t getPerformanceFrequency()
{
    return platform::kPerformanceFrequency;
}

uint32_t getTickCount()
{
    return platform::tickCount();
}

ScopedTestClock::ScopedTestClock(int64_t startNanoseconds)
{
    platform::setTestClock(startNanoseconds);
}

ScopedTestClock::~ScopedTestClock()
{
    platform::clearTestClock();
}

void ScopedTestClock::advance(int64_t nanoseconds)
{
    platform::advanceTestClock(nanoseconds);
}

void ScopedTestClock::set(int64_t nanoseconds)
{
    platform::setTestClock(nanoseconds);
}

void startSteppedTime()
{
    if (g_stepped.exchange(true))
        return;
    platform::setTestClock(platform::performanceCounter());
}

void stopSteppedTime()
{
    if (g_stepped.exchange(false))
        platform::clearTestClock();
}

bool isTimeStepped()
{
    return g_stepped.load();
}

void stepTime(int64_t nanoseconds)
{
    if (g_stepped.load())
        platform::advanceTestClock(nanoseconds);
}

void sleepOnClock(uint32_t milliseconds)
{
    if (!g_stepped.load())
    {
        platform::sleepMilliseconds(milliseconds);
        return;
    }
    const uint32_t start = getTickCount();
    while (g_stepped.load() && getTickCount() - start < milliseconds)
        platform::sleepMilliseconds(1);
}

SteppedTimeHold::SteppedTimeHold()
{
    ++g_holds;
}

SteppedTimeHold::~SteppedTimeHold()
{
    --g_holds;
}

bool SteppedTimeHold::isHeld()
{
    return g_holds.load() != 0;
}

} // namespace Zentrel
