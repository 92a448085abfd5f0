#include "engine/Core/SystemTime.h"
#include "engine/Core/ExitHook.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Zentrel
{

namespace
{
std::atomic<bool> g_stepped{false};
std::atomic<uint32_t> g_holds{0};

// The stepped clock's moves and the waits on it: a wait checks the clock and the
// standstills under the lock, and every move or standstill wakes the waits. Made on
// first use and never destroyed: the exit hooks run after static destructors have
// begun, and a worker may still wait on it then.
struct SteppedWaits
{
    std::mutex lock;
    std::condition_variable moved;
    uint32_t standstills = 0; // under lock
    bool exiting = false;     // under lock: a normal exit has begun
    ExitHook exitHook;        // registered while time is stepped
};

SteppedWaits& steppedWaits()
{
    static SteppedWaits* const waits = new SteppedWaits;
    return *waits;
}

// From the exit's begin on, no frame moves the clock again.
void beginSteppedExit(void*)
{
    SteppedWaits& waits = steppedWaits();
    {
        std::lock_guard<std::mutex> guard(waits.lock);
        waits.exiting = true;
    }
    waits.moved.notify_all();
}

bool steppedExitDone(void*)
{
    return true;
}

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
    SteppedWaits& waits = steppedWaits();
    {
        std::lock_guard<std::mutex> guard(waits.lock);
        if (g_stepped.exchange(true))
            return;
        platform::setTestClock(platform::performanceCounter());
        waits.exiting = false;
    }
    waits.exitHook.set(&beginSteppedExit, &steppedExitDone, nullptr);
}

void stopSteppedTime()
{
    SteppedWaits& waits = steppedWaits();
    {
        std::lock_guard<std::mutex> guard(waits.lock);
        if (!g_stepped.exchange(false))
            return;
        platform::clearTestClock();
    }
    waits.moved.notify_all();
    waits.exitHook.clear();
}

bool isTimeStepped()
{
    return g_stepped.load();
}

void stepTime(int64_t nanoseconds)
{
    if (!g_stepped.load())
        return;
    SteppedWaits& waits = steppedWaits();
    {
        std::lock_guard<std::mutex> guard(waits.lock);
        if (g_stepped.load())
            platform::advanceTestClock(nanoseconds);
    }
    waits.moved.notify_all();
}

void sleepOnClock(uint32_t milliseconds)
{
    if (!g_stepped.load())
    {
        platform::sleepMilliseconds(milliseconds);
        return;
    }
    SteppedWaits& waits = steppedWaits();
    std::unique_lock<std::mutex> lock(waits.lock);
    const int64_t end = platform::performanceCounter() + int64_t{milliseconds} * 1000000;
    // Stopped time ends the wait: the real clock has nothing to do with the stepped one.
    while (g_stepped.load())
    {
        const int64_t now = platform::performanceCounter();
        if (now >= end)
            return;
        if (waits.standstills != 0 || waits.exiting)
        {
            // No frame will move the clock while this waits: the time passes as it would
            // in play, while the stepping thread waits or the program ends.
            platform::advanceTestClock(end - now);
            return;
        }
        waits.moved.wait(lock);
    }
}

SteppedTimeStandstill::SteppedTimeStandstill()
{
    SteppedWaits& waits = steppedWaits();
    {
        std::lock_guard<std::mutex> guard(waits.lock);
        ++waits.standstills;
    }
    waits.moved.notify_all();
}

SteppedTimeStandstill::~SteppedTimeStandstill()
{
    SteppedWaits& waits = steppedWaits();
    std::lock_guard<std::mutex> guard(waits.lock);
    --waits.standstills;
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
