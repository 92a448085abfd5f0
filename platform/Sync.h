// Waitable objects of the platform layer: manual-reset events and counting
// semaphores over a mutex and a condition variable, with time-outs and with an
// alertable form that also wakes for the calling thread's asynchronous calls.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform
{

// A time-out in milliseconds that never expires.
inline constexpr uint32_t kInfinite = 0xffffffffu;

enum class WaitResult
{
    Signaled, // the object was ready (and, for a semaphore, one count was taken)
    TimedOut,
    Alerted, // an alertable wait ran asynchronous calls of the thread instead
    MessageQueued, // an alertable wait that wakes for messages found one queued
};

// Something a thread can wait for. The state is guarded by `mutex`; every change
// that may make the object ready notifies `ready` (all waiters).
class Waitable
{
public:
    Waitable() = default;
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;
    virtual ~Waitable() = default;

    // Waits until the object is ready or the time-out passes.
    WaitResult wait(uint32_t timeoutMs);

    std::mutex mutex;
    std::condition_variable ready;

    // Called with `mutex` held.
    virtual bool isReadyLocked() const = 0;
    // Called with `mutex` held once a wait has seen the object ready.
    virtual void consumeLocked() {}
};

// A manual-reset event: stays set until reset.
class Event final : public Waitable
{
public:
    explicit Event(bool initialState = false) : m_set(initialState) {}

    void set();
    void reset();
    bool isSet();

    bool isReadyLocked() const override { return m_set; }

private:
    bool m_set;
};

// A counting semaphore; waiting takes one count.
class Semaphore final : public Waitable
{
public:
    explicit Semaphore(uint32_t initialCount = 0, uint32_t maximumCount = 0x7fffffffu)
        : m_count(initialCount), m_maximum(maximumCount)
    {
    }

    // Adds `count`; false (and nothing added) when the maximum would be passed.
    // The count before the release goes to `previous` when asked.
    bool release(uint32_t count, uint32_t* previous = nullptr);
    uint32_t count();

    bool isReadyLocked() const override { return m_count > 0; }
    void consumeLocked() override { --m_count; }

private:
    uint32_t m_count;
    uint32_t m_maximum;
};

// Waits for the object (null: for nothing but the alerts) while running the
// calling thread's queued asynchronous calls: when any ran, returns Alerted.
// With `wakeOnMessage` a message in the thread's queue also ends the wait
// (MessageQueued).
WaitResult waitAlertable(Waitable* object, uint32_t timeoutMs, bool wakeOnMessage = false);

} // namespace platform
