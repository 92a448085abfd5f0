// Stepped time for the length of a test, and a bounded wait for work that waits on the
// stepped clock: a test of a wait that never ends fails instead of hanging.
#pragma once

#include "engine/Core/SystemTime.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace zentrel_test
{

struct ScopedSteppedTime
{
    ScopedSteppedTime() { Zentrel::startSteppedTime(); }
    ~ScopedSteppedTime() { Zentrel::stopSteppedTime(); }
    ScopedSteppedTime(const ScopedSteppedTime&) = delete;
    ScopedSteppedTime& operator=(const ScopedSteppedTime&) = delete;
};

// Runs the work on a thread of its own: true when it ended within ten seconds. When it
// did not, stepped time is stopped, which ends every wait on the stepped clock, and the
// thread is joined all the same.
inline bool endsInTime(const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    std::future<void> ended = task.get_future();
    std::thread thread(std::move(task));
    const bool inTime = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!inTime)
        Zentrel::stopSteppedTime();
    thread.join();
    return inTime;
}

} // namespace zentrel_test
