/*
 * Wraps platform events and semaphores as Signal and Semaphore and turns their failures into
 * engine exceptions. Every wait goes through waitOn or waitAlertableOn, which map
 * platform::WaitResult to a bool or WaitStatus. After close the object is held as a null pointer:
 * set, reset, release and waits then throw, while isSet and count report false and 0. The spin
 * lock works on a plain word through std::atomic_ref.
 */
#include "engine/Core/Sync.h"
#include "engine/Core/Exception.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <cerrno>

namespace Zentrel
{
namespace
{

[[noreturn]] void raiseWaitFailure()
{
    throwExceptionf("WaitForSingleObject() failed - %s", win32ErrorMessage(EBADF).c_str());
}

bool waitOn(platform::Waitable* object, uint32_t timeoutMs)
{
    if (!object)
        raiseWaitFailure();
    // Only Signaled and TimedOut are expected; any other result throws.
    switch (object->wait(timeoutMs))
    {
    case platform::WaitResult::Signaled:
        return true;
    case platform::WaitResult::TimedOut:
        return false;
    default:
        throwException("WaitForSingleObject() failed unexpectedly");
    }
}

WaitStatus waitAlertableOn(platform::Waitable* object, uint32_t timeoutMs)
{
    if (!object)
        raiseWaitFailure();
    // Unlike waitOn, an alerted wait is reported, not thrown.
    switch (platform::waitAlertable(object, timeoutMs))
    {
    case platform::WaitResult::Signaled:
        return WaitStatus::Signaled;
    case platform::WaitResult::TimedOut:
        return WaitStatus::TimedOut;
    case platform::WaitResult::Alerted:
        return WaitStatus::Alerted;
    default:
        break;
    }
    throwException("WaitForSingleObject() failed unexpectedly");
}

} // namespace

Signal::Signal(bool initialState) : m_event(std::make_unique<platform::Event>(initialState)) {}

Signal::~Signal() = default;

void Signal::set()
{
    if (!m_event)
        throwExceptionf("SetEvent() failed - %s", win32ErrorMessage(EBADF).c_str());
    m_event->set();
}

void Signal::reset()
{
    if (!m_event)
        throwExceptionf("ResetEvent() failed - %s", win32ErrorMessage(EBADF).c_str());
    m_event->reset();
}

bool Signal::isSet() const
{
    return m_event && m_event->isSet();
}

bool Signal::wait(uint32_t timeoutMs) const
{
    return waitOn(m_event.get(), timeoutMs);
}

void Signal::close()
{
    m_event.reset();
}

Semaphore::Semaphore() : m_semaphore(std::make_unique<platform::Semaphore>(0, 0x7fffffffu)) {}

Semaphore::~Semaphore() = default;

void Semaphore::release(uint32_t count)
{
    if (!m_semaphore)
        throwExceptionf("ReleaseSemaphore() failed - %s", win32ErrorMessage(EBADF).c_str());
    // A false release, such as one that would pass the maximum, is reported with EOVERFLOW's text.
    if (!m_semaphore->release(count))
        throwExceptionf("ReleaseSemaphore() failed - %s", win32ErrorMessage(EOVERFLOW).c_str());
}

bool Semaphore::wait(uint32_t timeoutMs)
{
    return waitOn(m_semaphore.get(), timeoutMs);
}

uint32_t Semaphore::count() const
{
    return m_semaphore ? m_semaphore->count() : 0;
}

void Semaphore::close()
{
    m_semaphore.reset();
}

void waitHandle(const Signal& signal)
{
    waitOn(signal.handle(), kWaitForever);
}

void waitHandle(Semaphore& semaphore)
{
    waitOn(semaphore.handle(), kWaitForever);
}

bool waitHandle(const Signal& signal, uint32_t timeoutMs)
{
    return waitOn(signal.handle(), timeoutMs);
}

bool waitHandle(Semaphore& semaphore, uint32_t timeoutMs)
{
    return waitOn(semaphore.handle(), timeoutMs);
}

void closeHandle(Signal& signal)
{
    signal.close();
}

void closeHandle(Semaphore& semaphore)
{
    semaphore.close();
}

bool queueAsyncCall(uint32_t threadId, AsyncCall call, uintptr_t argument)
{
    return platform::queueAsyncCall(threadId, call, argument);
}

WaitStatus waitAlertable(const Signal& signal, uint32_t timeoutMs)
{
    return waitAlertableOn(signal.handle(), timeoutMs);
}

WaitStatus waitAlertable(Semaphore& semaphore, uint32_t timeoutMs)
{
    return waitAlertableOn(semaphore.handle(), timeoutMs);
}

WaitStatus sleepAlertable(uint32_t timeoutMs)
{
    // A null object makes the alertable wait a plain sleep; any result other than Alerted is
    // reported as TimedOut.
    return platform::waitAlertable(nullptr, timeoutMs) == platform::WaitResult::Alerted ? WaitStatus::Alerted
                                                                                           : WaitStatus::TimedOut;
}

void sleepZero()
{
    platform::yieldThread();
}

void sleepMilliseconds(uint32_t milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

void spinLockAcquire(uint32_t& word)
{
    std::atomic_ref<uint32_t> lock(word);
    for (;;)
    {
        // Fifty exchanges are tried before giving up the time slice, bounding busy spinning
        // between yields.
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            // exchange returns the previous value, so 0 means this thread turned the word from
            // free to held.
            if (lock.exchange(1) == 0)
                return;
        }
        sleepZero();
    }
}

bool spinLockTryAcquire(uint32_t& word)
{
    // One exchange only: true when the word was free and is now held by the caller.
    return std::atomic_ref<uint32_t>(word).exchange(1) == 0;
}

void spinLockRelease(uint32_t& word)
{
    // Writes 0 unconditionally; nothing checks that the caller holds the lock.
    std::atomic_ref<uint32_t>(word).exchange(0);
}

} // namespace Zentrel
