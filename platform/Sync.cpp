/*
 * Implements waiting on events and semaphores, each a mutex plus a condition variable, and an
 * alertable wait that also serves the calling thread's queued asynchronous calls and messages. A
 * plain wait blocks on the object's condition variable and, once the object is ready, lets it
 * consume (a semaphore takes one count). The alertable wait loops. It first runs pending calls,
 * then blocks on the thread's own wake condition, or on the object's after recording the object as
 * the thread's waitingOn, so that alertLocked can notify that object too.
 */
#include "platform/Sync.h"
#include "platform/ThreadState.h"

#include <chrono>

namespace platform
{
namespace
{

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(uint32_t timeoutMs)
{
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

} // namespace

WaitResult Waitable::wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    auto isReady = [this] { return isReadyLocked(); };
    if (timeoutMs == kInfinite)
        ready.wait(lock, isReady);
    else if (!ready.wait_until(lock, deadlineAfter(timeoutMs), isReady))
        return WaitResult::TimedOut;
    consumeLocked();
    return WaitResult::Signaled;
}

void Event::set()
{
    std::lock_guard<std::mutex> lock(mutex);
    m_set = true;
    ready.notify_all();
}

void Event::reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    m_set = false;
}

bool Event::isSet()
{
    std::lock_guard<std::mutex> lock(mutex);
    return m_set;
}

bool Semaphore::release(uint32_t count, uint32_t* previous)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (previous)
        *previous = m_count;
    // Written as a subtraction so m_count + count cannot wrap: maximum 10, count 8, release 3
    // gives 3 > 2, refused with nothing added.
    if (count > m_maximum - m_count)
        return false;
    m_count += count;
    // One new count can satisfy only one waiter; a larger release wakes all, and each rechecks
    // under the lock. A release of zero notifies no one.
    if (count == 1)
        ready.notify_one();
    else if (count > 1)
        ready.notify_all();
    return true;
}

uint32_t Semaphore::count()
{
    std::lock_guard<std::mutex> lock(mutex);
    return m_count;
}

WaitResult waitAlertable(Waitable* object, uint32_t timeoutMs, bool wakeOnMessage)
{
    detail::ThreadState& state = detail::currentThreadState();
    const bool forever = timeoutMs == kInfinite;
    const Clock::time_point deadline = forever ? Clock::time_point::max() : deadlineAfter(timeoutMs);
    // Reads only atomics, so it can be evaluated under either the thread's mutex or the object's
    // mutex.
    auto alerted = [&] {
        return state.pendingCalls.load() > 0 || (wakeOnMessage && state.pendingMessages.load() > 0);
    };

    for (;;)
    {
        if (detail::runPendingCalls(state))
            return WaitResult::Alerted;
        if (wakeOnMessage && state.pendingMessages.load() > 0)
            return WaitResult::MessageQueued;

        if (!object)
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            if (forever)
                state.wake.wait(lock, alerted);
            else if (!state.wake.wait_until(lock, deadline, alerted))
                return WaitResult::TimedOut;
            continue;
        }

        {
            // Set under the thread's mutex, the lock queueAsyncCall holds while alerting, so any
            // call queued after this point also notifies the object's condition variable.
            std::lock_guard<std::mutex> lock(state.mutex);
            state.waitingOn = object;
        }
        bool signaled = false;
        bool timedOut = false;
        {
            std::unique_lock<std::mutex> lock(object->mutex);
            auto done = [&] { return object->isReadyLocked() || alerted(); };
            if (forever)
                object->ready.wait(lock, done);
            else
                timedOut = !object->ready.wait_until(lock, deadline, done);
            // Rechecked because done may have ended the wait for an alert; a ready object is taken
            // even when an alert came too, so Signaled wins and the calls run at the next
            // alertable wait.
            if (object->isReadyLocked())
            {
                object->consumeLocked();
                signaled = true;
            }
        }
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.waitingOn = nullptr;
        }
        if (signaled)
            return WaitResult::Signaled;
        if (timedOut)
            return WaitResult::TimedOut;
    }
}

} // namespace platform
