// The clocks: the performance counter (nanoseconds of a monotonic clock, frequency
// 1e9) and the tick count (milliseconds, wrapping at 2^32). Tests replace both with
// a manual clock.
#pragma once

#include <cstdint>

namespace Zentrel
{

int64_t getPerformanceCounter();
int64_t getPerformanceFrequency();
uint32_t getTickCount();

// While it lives, both clocks read a manual time that only advance moves.
class ScopedTestClock
{
public:
    explicit ScopedTestClock(int64_t startNanoseconds = 0);
    ~ScopedTestClock();
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;

    void advance(int64_t nanoseconds);
    void advanceMilliseconds(int64_t milliseconds) { advance(milliseconds * 1000000); }
    void set(int64_t nanoseconds);
};

} // namespace Zentrel
