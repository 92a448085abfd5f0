/*
 * Checks the synchronization layer: manual-reset signals, counting semaphores and their upper
 * limit, and failures on closed handles. It covers reentrant critical sections, the lock that
 * switches between them, spin locks on a plain word, and the atomic helpers' return values. It
 * also checks asynchronous calls, which run only inside an alertable wait on the target thread.
 * Failures surface as errors whose text starts with the failing system call's name, and errorOf
 * captures that text. Every started thread is joined before its test returns, because the lambdas
 * capture locals by reference.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace Zentrel;
using zentrel_test::errorOf;

namespace
{

// A bound that a passing test never reaches; it only keeps a broken test from hanging.
constexpr uint32_t kLongWait = 10000;

} // namespace

TEST(Signal, IsManualReset)
{
    Signal signal;
    EXPECT_FALSE(signal.isSet());
    // A zero timeout polls the state without blocking.
    EXPECT_FALSE(waitHandle(signal, 0));
    signal.set();
    EXPECT_TRUE(waitHandle(signal, 0));
    EXPECT_TRUE(waitHandle(signal, 0)); // stays set
    waitHandle(signal);
    signal.reset();
    // After reset, even a short wait times out.
    EXPECT_FALSE(signal.wait(1));

    // The constructor flag starts the signal in the set state.
    Signal initiallySet(true);
    EXPECT_TRUE(initiallySet.wait(0));
}

TEST(Signal, OneSetReleasesEveryWaiter)
{
    Signal go;
    Semaphore released;
    Thread threads[3];
    for (Thread& thread : threads)
        thread.start([&] {
            // Each thread releases the semaphore only if its wait succeeded, so a missed wake-up
            // shows as a failed wait below.
            if (go.wait(kLongWait))
                released.release();
        });
    go.set();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(released.wait(kLongWait));
    for (Thread& thread : threads)
        thread.join();
}

TEST(Semaphore, CountsReleasesAndTimesOut)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.release(2);
    // release(2) adds two counts at once, and each successful wait takes one.
    EXPECT_EQ(semaphore.count(), 2u);
    EXPECT_TRUE(waitHandle(semaphore, 0));
    waitHandle(semaphore);
    EXPECT_FALSE(waitHandle(semaphore, 1));
}

TEST(Semaphore, ReleasesFromAnotherThreadWakeTheWaiter)
{
    Semaphore semaphore;
    Thread thread;
    thread.start([&] {
        for (int i = 0; i < 100; ++i)
            semaphore.release();
    });
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(semaphore.wait(kLongWait));
    thread.join();
    EXPECT_EQ(semaphore.count(), 0u);
}

TEST(Semaphore, PassingTheMaximumIsAFailure)
{
    Semaphore semaphore;
    // 0x7fffffff is the largest count: the second release reaches it exactly, and the third one
    // fails.
    semaphore.release(0x7ffffffeu);
    semaphore.release(1);
    EXPECT_EQ(errorOf([&] { semaphore.release(1); }).rfind("ReleaseSemaphore() failed - ", 0), 0u);
    // The failed release leaves the count at the maximum.
    EXPECT_EQ(semaphore.count(), 0x7fffffffu);
}

TEST(Handles, WaitingOnAClosedHandleIsAFailure)
{
    Signal signal(true);
    // After closeHandle, a wait is reported as a failure and not as a timeout or a set state.
    closeHandle(signal);
    EXPECT_EQ(errorOf([&] { waitHandle(signal); }).rfind("WaitForSingleObject() failed - ", 0), 0u);
    Semaphore semaphore;
    closeHandle(semaphore);
    EXPECT_EQ(errorOf([&] { waitHandle(semaphore, 0); }).rfind("WaitForSingleObject() failed - ", 0), 0u);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    CriticalSection section;
    // The same thread enters twice, so it takes two leaves before another thread can get the
    // section.
    section.enter();
    section.enter();
    bool otherGotIt = true;
    Thread thread;
    thread.start([&] {
        otherGotIt = section.tryEnter();
        if (otherGotIt)
            section.leave();
    });
    thread.join();
    EXPECT_FALSE(otherGotIt);
    section.leave();
    section.leave();
    thread.start([&] {
        otherGotIt = section.tryEnter();
        if (otherGotIt)
            section.leave();
    });
    thread.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(CriticalSectionLock, SwitchesAndLeavesEarly)
{
    CriticalSection first;
    CriticalSection second;
    // Probes from a second thread, because tryEnter on the owning thread would succeed through
    // reentrancy.
    auto freeForOthers = [](CriticalSection& section) {
        bool free = false;
        Thread thread;
        thread.start([&] {
            free = section.tryEnter();
            if (free)
                section.leave();
        });
        thread.join();
        return free;
    };

    CriticalSectionLock lock(&first);
    EXPECT_EQ(lock.held(), &first);
    // Switching to the section already held does not enter it again, so one leave frees it when
    // switching away.
    lock.switchTo(&first); // the same section: still held once
    EXPECT_FALSE(freeForOthers(first));
    lock.switchTo(&second);
    EXPECT_TRUE(freeForOthers(first));
    EXPECT_FALSE(freeForOthers(second));
    lock.leave();
    EXPECT_EQ(lock.held(), nullptr);
    EXPECT_TRUE(freeForOthers(second));

    // A lock made on null holds nothing, and switchTo then simply enters the new section.
    CriticalSectionLock none(nullptr);
    none.switchTo(&first);
    EXPECT_FALSE(freeForOthers(first));
}

TEST(SpinLock, GuardsASharedCounter)
{
    uint32_t word = 0;
    uint64_t counter = 0;
    Thread threads[4];
    for (Thread& thread : threads)
        thread.start([&] {
            for (int i = 0; i < 20000; ++i)
            {
                // The word is passed by reference here and by pointer in the next test; both forms
                // guard a plain word.
                SpinLockGuard guard(word);
                ++counter;
            }
        });
    for (Thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000u);
    // The word is back to 0 once every guard has left.
    EXPECT_EQ(word, 0u);
}

TEST(SpinLock, IsNotReentrant)
{
    uint32_t word = 0;
    {
        SpinLockGuard guard(&word);
        // A held spin lock stores 1 in its word.
        EXPECT_EQ(word, 1u);
        // A second acquire fails even on the owning thread, unlike a critical section.
        EXPECT_FALSE(spinLockTryAcquire(word));
    }
    EXPECT_TRUE(spinLockTryAcquire(word));
    spinLockRelease(word);
    EXPECT_EQ(word, 0u);
}

TEST(Atomics, ReturnValues)
{
    uint32_t value = 5;
    // Increment and decrement return the new value, while exchange returns the old one.
    EXPECT_EQ(atomicIncrement(value), 6u);
    EXPECT_EQ(atomicDecrement(value), 5u);
    EXPECT_EQ(atomicExchange(value, 9u), 5u);
    atomicAdd(value, 10u);
    EXPECT_EQ(value, 19u);
    atomicSub(value, 4u);
    EXPECT_EQ(value, 15u);
    uint32_t zero = 0;
    // Decrementing 0 wraps to the largest unsigned value.
    EXPECT_EQ(atomicDecrement(zero), 0xffffffffu);
    int32_t signedValue = 0;
    EXPECT_EQ(atomicDecrement(signedValue), -1);
    // The arguments are target, new value and comparand. It returns the value it found, -1, which
    // matched, so 4 was stored.
    EXPECT_EQ(atomicCompareExchange(signedValue, 4, -1), -1);
    EXPECT_EQ(signedValue, 4);
}

TEST(Atomics, CountsFromManyThreads)
{
    // Each iteration adds a net one, so 4 threads times 20000 give 80000 only if no update is
    // lost.
    uint32_t count = 0;
    Thread threads[4];
    for (Thread& thread : threads)
        thread.start([&] {
            for (int i = 0; i < 20000; ++i)
            {
                atomicIncrement(count);
                atomicIncrement(count);
                atomicDecrement(count);
            }
        });
    for (Thread& thread : threads)
        thread.join();
    EXPECT_EQ(count, 80000u);
}

TEST(AsyncCalls, RunOnTheTargetThreadInItsAlertableWait)
{
    // Static because the callback is a capture-free lambda passed as a plain function, and atomic
    // because another thread writes it.
    static std::atomic<uint32_t> ranOn{0};
    ranOn = 0;
    Signal waiting;
    Signal never;
    WaitStatus status = WaitStatus::Signaled;
    Thread thread;
    thread.start([&] {
        waiting.set();
        status = waitAlertable(never, kLongWait);
    });
    // The call is queued once the thread has started, and it runs when that thread enters its
    // alertable wait.
    ASSERT_TRUE(waiting.wait(kLongWait));
    ASSERT_TRUE(queueAsyncCall(
        thread.getId(), [](uintptr_t) { ranOn = getCurrentThreadId(); }, 0));
    const uint32_t id = thread.getId();
    thread.join();
    // The queued call cuts the wait short, so the result is Alerted and not a timeout or Signaled.
    EXPECT_EQ(status, WaitStatus::Alerted);
    EXPECT_EQ(ranOn.load(), id);
}

TEST(AsyncCalls, WaitForAnAlertableSleepAndRunInOrder)
{
    static std::vector<uintptr_t> ran;
    ran.clear();
    // With nothing queued, a zero sleep just times out.
    EXPECT_EQ(sleepAlertable(0), WaitStatus::TimedOut);
    queueAsyncCall(getCurrentThreadId(), [](uintptr_t value) { ran.push_back(value); }, 1);
    queueAsyncCall(getCurrentThreadId(), [](uintptr_t value) { ran.push_back(value); }, 2);
    EXPECT_TRUE(ran.empty()); // nothing runs outside an alertable wait
    // One alertable sleep runs both queued calls in queue order and returns Alerted.
    EXPECT_EQ(sleepAlertable(kLongWait), WaitStatus::Alerted);
    EXPECT_EQ(ran, (std::vector<uintptr_t>{1, 2}));

    Semaphore semaphore;
    semaphore.release();
    // Without queued calls an alertable wait acts like a plain one: it takes the single count,
    // then times out.
    EXPECT_EQ(waitAlertable(semaphore, 0), WaitStatus::Signaled);
    EXPECT_EQ(waitAlertable(semaphore, 0), WaitStatus::TimedOut);
}

TEST(AsyncCalls, AnUnknownThreadIsRefused)
{
    // No thread has this id, so queueAsyncCall returns false.
    EXPECT_FALSE(queueAsyncCall(0xfffffff0u, [](uintptr_t) {}, 0));
}
