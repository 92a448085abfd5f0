#include "engine/Core/SystemTime.h"
#include "platform/Clock.h"

namespace Zentrel
{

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

} // namespace Zentrel
