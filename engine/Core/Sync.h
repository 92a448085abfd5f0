// Signals, semaphores, critical sections, the engine's spin lock and atomic counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

namespace platform
{
class Event;
class Semaphore;
} // namespace platform

namespace Zentrel
{

// A time-out in milliseconds that never expires.
inline constexpr uint32_t kWaitForever = 0xffffffffu;

enum class WaitStatus
{
    Signaled,
    TimedOut,
    Alerted, // an alertable wait ran the thread's queued asynchronous calls instead
};

// A manual-reset event: once set it stays set, releasing every waiter, until reset.
class Signal
{
public:
    explicit Signal(bool initialState = false);
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // True when set within the time-out.
    bool wait(uint32_t timeoutMs) const;

    platform::Event* handle() const { return m_event.get(); }
    void close();

private:
    std::unique_ptr<platform::Event> m_event;
};

// A counting semaphore starting at 0 with the maximum 0x7fffffff.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Raises "ReleaseSemaphore() failed - %s" when the maximum would be passed.
    void release(uint32_t count = 1);
    // True when a count was taken within the time-out.
    bool wait(uint32_t timeoutMs);
    uint32_t count() const;

    platform::Semaphore* handle() const { return m_semaphore.get(); }
    void close();

private:
    std::unique_ptr<platform::Semaphore> m_semaphore;
};

// Waits without limit. A closed handle raises "WaitForSingleObject() failed - %s".
void waitHandle(const Signal& signal);
void waitHandle(Semaphore& semaphore);
// Waits at most the time-out; false when it passed.
bool waitHandle(const Signal& signal, uint32_t timeoutMs);
bool waitHandle(Semaphore& semaphore, uint32_t timeoutMs);
void closeHandle(Signal& signal);
void closeHandle(Semaphore& semaphore);

// Asynchronous procedure calls: queued for a thread, run on it by its next alertable
// wait. queueAsyncCall is false when no live thread has the id.
using AsyncCall = void (*)(uintptr_t argument);
bool queueAsyncCall(uint32_t threadId, AsyncCall call, uintptr_t argument);
WaitStatus waitAlertable(const Signal& signal, uint32_t timeoutMs);
WaitStatus waitAlertable(Semaphore& semaphore, uint32_t timeoutMs);
// Sleeps until the time-out passes or queued calls have run.
WaitStatus sleepAlertable(uint32_t timeoutMs);

// A zero-length sleep: gives the rest of the time slice to another thread.
void sleepZero();
void sleepMilliseconds(uint32_t milliseconds);

// Re-entrant for the thread that holds it.
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { m_mutex.lock(); }
    bool tryEnter() { return m_mutex.try_lock(); }
    void leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds at most one critical section.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection* section = nullptr) : m_held(section)
    {
        if (m_held)
            m_held->enter();
    }
    explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(&section) {}
    ~CriticalSectionLock() { leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    // Leaves the held section when it is another one, then holds the new one (null:
    // holds nothing).
    void switchTo(CriticalSection* section)
    {
        if (section == m_held)
            return;
        leave();
        m_held = section;
        if (m_held)
            m_held->enter();
    }
    // Leaves the held section early.
    void leave()
    {
        if (m_held)
            m_held->leave();
        m_held = nullptr;
    }
    CriticalSection* held() const { return m_held; }

private:
    CriticalSection* m_held;
};

// Atomic counts over plain integers; every operation is a full barrier.
template <typename T>
T atomicIncrement(T& value)
{
    static_assert(std::is_integral_v<T>);
    return std::atomic_ref<T>(value).fetch_add(1) + 1;
}

template <typename T>
T atomicDecrement(T& value)
{
    static_assert(std::is_integral_v<T>);
    return std::atomic_ref<T>(value).fetch_sub(1) - 1;
}

// Returns the old value.
template <typename T>
T atomicExchange(T& value, T newValue)
{
    return std::atomic_ref<T>(value).exchange(newValue);
}

template <typename T>
T atomicCompareExchange(T& value, T newValue, T expected)
{
    std::atomic_ref<T>(value).compare_exchange_strong(expected, newValue);
    return expected;
}

template <typename T>
void atomicAdd(T& value, T amount)
{
    std::atomic_ref<T>(value).fetch_add(amount);
}

template <typename T>
void atomicSub(T& value, T amount)
{
    std::atomic_ref<T>(value).fetch_sub(amount);
}

template <typename T>
T atomicLoad(const T& value)
{
    return std::atomic_ref<T>(const_cast<T&>(value)).load();
}

template <typename T>
void atomicStore(T& value, T newValue)
{
    std::atomic_ref<T>(value).store(newValue);
}

// The spin lock: any u32 word, 0 = free, 1 = held. Not fair, not re-entrant; for
// short sections only. Acquiring tries 50 exchanges, then sleeps for zero
// milliseconds and tries again, without end.
void spinLockAcquire(uint32_t& word);
bool spinLockTryAcquire(uint32_t& word);
void spinLockRelease(uint32_t& word);

class SpinLockGuard
{
public:
    explicit SpinLockGuard(uint32_t& word) : m_word(&word) { spinLockAcquire(word); }
    explicit SpinLockGuard(uint32_t* word) : SpinLockGuard(*word) {}
    ~SpinLockGuard() { spinLockRelease(*m_word); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    uint32_t* m_word;
};

} // namespace Zentrel
