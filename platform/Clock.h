// The system clocks: a monotonic performance counter in nanoseconds and a tick
// count in milliseconds. Tests replace both with a manual clock.
#pragma once

#include <cstdint>

namespace platform
{

inline constexpr int64_t kPerformanceFrequency = 1000000000;

// Nanoseconds of CLOCK_MONOTONIC, or of the test clock while it is set.
int64_t performanceCounter();
// Milliseconds of the same clock, wrapping at 2^32.
uint32_t tickCount();

// Processor time in nanoseconds used so far by the whole process and by the calling
// thread (never the test clock).
int64_t processCpuTime();
int64_t threadCpuTime();

// Makes both clocks read `nanoseconds` until cleared; advance moves it on.
void setTestClock(int64_t nanoseconds);
void advanceTestClock(int64_t nanoseconds);
void clearTestClock();

} // namespace platform
