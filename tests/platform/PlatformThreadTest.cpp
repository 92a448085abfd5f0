/*
 * Exercises the platform thread layer. Threads created suspended run only once resumed, and they
 * report their ids, exit codes, stack sizes and starting priority. A per-id registry of names and
 * priorities outlives a closed handle but not the thread itself. Semaphore limits are checked, as
 * are alertable waits that a message posted to the waiting thread's queue can end. Most tests
 * follow one order: create suspended, resume, meet the worker on an Event, release it, wait on the
 * handle, then close it.
 */
#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <thread>

#include <atomic>
#include <cstring>
#include <string>

namespace
{

// Timeout for waits that are expected to succeed. A timeout of 0 elsewhere only polls, so a
// TimedOut result from it shows the event or thread is not yet signaled.
constexpr uint32_t kLongWait = 10000;

// Shared between a test and waitAtGate. entered tells the test the worker is running, open
// releases the worker, and id holds the worker's own view of its thread id.
struct Probe
{
    platform::Event entered;
    platform::Event open;
    std::atomic<uint32_t> id{0};
    size_t stackBytesUsed = 0;
};

// Thread body. It stores its id before setting entered, so a test may read id once entered is
// signaled. It then blocks on open and returns 11 as a recognisable exit code.
uint32_t waitAtGate(void* argument)
{
    auto* probe = static_cast<Probe*>(argument);
    probe->id = platform::currentThreadId();
    probe->entered.set();
    probe->open.wait(kLongWait);
    return 11;
}

} // namespace

TEST(PlatformThread, HeldAtTheStartGateUntilResumed)
{
    Probe probe;
    int error = -1;
    platform::ThreadHandle thread = platform::createThreadSuspended(0, &waitAtGate, &probe, error);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(error, 0);
    // A zero-timeout wait that times out shows the suspended thread has not started its body.
    EXPECT_EQ(probe.entered.wait(0), platform::WaitResult::TimedOut);
    uint32_t code = 0;
    // No exit code is available while the thread has not ended.
    EXPECT_FALSE(platform::threadExitCode(thread, code));

    platform::resumeThread(thread);
    ASSERT_EQ(probe.entered.wait(kLongWait), platform::WaitResult::Signaled);
    // The id seen inside the thread must match the id read through its handle.
    EXPECT_EQ(probe.id.load(), platform::threadId(thread));
    // The worker is still blocked on open, so its handle is not yet signaled.
    EXPECT_EQ(platform::waitThread(thread, 0), platform::WaitResult::TimedOut);
    probe.open.set();
    EXPECT_EQ(platform::waitThread(thread, kLongWait), platform::WaitResult::Signaled);
    ASSERT_TRUE(platform::threadExitCode(thread, code));
    EXPECT_EQ(code, 11u);
    platform::closeThread(thread);
}

TEST(PlatformThread, StackSizesAreHonouredAndRoundedUp)
{
    const size_t minimum = platform::minimumThreadStackSize();
    ASSERT_GT(minimum, 0u);
    // Each request must yield at least atLeast bytes. A request of 1 is raised to the minimum, and
    // larger requests are kept.
    const struct
    {
        size_t requested;
        size_t atLeast;
    } cases[] = {{1, minimum}, {minimum + 1, minimum + 1}, {1 << 20, 1 << 20}};
    for (const auto& testCase : cases)
    {
        // A lambda passed as a plain function pointer cannot capture, so the size the thread sees
        // travels through a static.
        static size_t seen;
        seen = 0;
        int error = -1;
        platform::ThreadHandle thread = platform::createThreadSuspended(
            testCase.requested,
            [](void*) -> uint32_t {
                seen = platform::currentThreadStackSize();
                return 0;
            },
            nullptr, error);
        ASSERT_NE(thread, nullptr);
        platform::resumeThread(thread);
        EXPECT_EQ(platform::waitThread(thread, kLongWait), platform::WaitResult::Signaled);
        platform::closeThread(thread);
        EXPECT_GE(seen, testCase.atLeast) << testCase.requested;
        // Rounding up may add less than two minimum sizes. For a request of 1, the reported size
        // must fall in [minimum, 3 * minimum).
        EXPECT_LT(seen, testCase.atLeast + 2 * minimum) << testCase.requested;
    }
}

TEST(PlatformThread, AClosedHandleLetsTheThreadRunOn)
{
    // Allocated on the heap because the thread still uses it after its handle closes. It is freed
    // only once the thread is seen to be gone.
    auto* probe = new Probe;
    int error = 0;
    platform::ThreadHandle thread = platform::createThreadSuspended(0, &waitAtGate, probe, error);
    ASSERT_NE(thread, nullptr);
    platform::resumeThread(thread);
    ASSERT_EQ(probe->entered.wait(kLongWait), platform::WaitResult::Signaled);
    platform::closeThread(thread);
    // Closing the handle leaves the thread's registry entry, so its name can still be read by id.
    EXPECT_EQ(platform::threadName(probe->id), ""); // unnamed but alive
    EXPECT_TRUE(platform::setThreadName(probe->id, "still running after close"));
    EXPECT_EQ(platform::threadName(probe->id), "still running after close");
    // The name held by the system keeps only the first 15 characters of the registered name.
    EXPECT_EQ(platform::systemThreadName(probe->id), "still running a");
    // Let it finish; its state leaves the registry when it ends.
    const uint32_t id = probe->id;
    probe->open.set();
    // Renaming succeeds only while the thread's entry is registered, so this loop polls, within a
    // bound, until the ended thread drops out.
    for (int i = 0; i < 1000000 && platform::setThreadName(id, "x"); ++i)
        platform::yieldThread();
    EXPECT_FALSE(platform::setThreadName(id, "x"));
    delete probe;
}

TEST(PlatformThread, IdsAreNeverZeroAndUnknownIdsAreRefused)
{
    const uint32_t mine = platform::currentThreadId();
    EXPECT_NE(mine, 0u);
    // Another thread has its own id, the same on every call there.
    uint32_t first = 0, second = 0;
    // A thread started by the standard library rather than the platform layer still gets a nonzero
    // id of its own.
    std::thread other([&] {
        first = platform::currentThreadId();
        second = platform::currentThreadId();
    });
    other.join();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, mine);
    EXPECT_EQ(second, first);
    EXPECT_EQ(platform::currentThreadId(), mine);
    // Id 0 never names a thread, so every per-id call refuses it.
    EXPECT_FALSE(platform::setThreadName(0, "nobody"));
    EXPECT_FALSE(platform::setThreadPriority(0, 1));
    EXPECT_EQ(platform::threadName(0), "");
    EXPECT_FALSE(platform::postThreadMessage(0, platform::kMessageUser, 0, 0));
}

TEST(PlatformThread, PrioritiesAreRecordedEvenWithoutPrivilege)
{
    const int before = platform::currentThreadPriority();
    // The value is recorded and read back even where the system would not apply it.
    EXPECT_TRUE(platform::setThreadPriority(platform::currentThreadId(), 15));
    EXPECT_EQ(platform::currentThreadPriority(), 15);
    EXPECT_EQ(platform::threadPriority(platform::currentThreadId()), 15);
    // Restores the starting priority so later tests are unaffected.
    platform::setThreadPriority(platform::currentThreadId(), before);
}

TEST(PlatformSync, SemaphoreRespectsItsMaximum)
{
    // Starts at count 1 with a maximum of 3.
    platform::Semaphore semaphore(1, 3);
    uint32_t previous = 0;
    EXPECT_TRUE(semaphore.release(2, &previous));
    EXPECT_EQ(previous, 1u);
    // Releasing past the maximum fails and leaves the count unchanged, yet still reports the
    // current count through previous.
    EXPECT_FALSE(semaphore.release(1, &previous));
    EXPECT_EQ(previous, 3u);
    EXPECT_EQ(semaphore.count(), 3u);
}

TEST(PlatformSync, AnAlertableWaitEndsForAMessageWhenAsked)
{
    platform::Event never;
    // With an empty queue and a 0 timeout, the wait times out even though messages are allowed to
    // end it.
    EXPECT_EQ(platform::waitAlertable(&never, 0, true), platform::WaitResult::TimedOut);
    ASSERT_TRUE(platform::postThreadMessage(platform::currentThreadId(), platform::kMessageUser, 1, 2));
    // With the message flag false, the queued message does not end the wait.
    EXPECT_EQ(platform::waitAlertable(&never, 0, false), platform::WaitResult::TimedOut);
    // With no event given, only a message can end this wait, and one is already queued.
    EXPECT_EQ(platform::waitAlertable(nullptr, kLongWait, true), platform::WaitResult::MessageQueued);
    platform::Event set(true);
    // A set event ends the wait as Signaled. The message stays queued for peekMessage.
    EXPECT_EQ(platform::waitAlertable(&set, kLongWait, false), platform::WaitResult::Signaled);
    platform::Message message;
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::kMessageUser);
    // The second peek finds nothing, so the first peek removed the one posted message.
    EXPECT_FALSE(platform::peekMessage(message));
}

TEST(PlatformSync, AMessagePostedFromAnotherThreadWakesTheWaiter)
{
    // Lives on the test's stack. The worker's result and message are read only after waitThread
    // sees the worker end.
    struct Shared
    {
        platform::Event ready;
        std::atomic<uint32_t> id{0};
        platform::WaitResult result = platform::WaitResult::TimedOut;
        platform::Message message;
    } shared;
    int error = 0;
    platform::ThreadHandle thread = platform::createThreadSuspended(
        0,
        [](void* argument) -> uint32_t {
            auto* shared = static_cast<Shared*>(argument);
            // The id is stored before ready is set, so the test posts to the right thread.
            shared->id = platform::currentThreadId();
            shared->ready.set();
            // No event is given, so only a message posted to this thread's id can end the wait
            // early.
            shared->result = platform::waitAlertable(nullptr, kLongWait, true);
            platform::peekMessage(shared->message);
            return 0;
        },
        &shared, error);
    ASSERT_NE(thread, nullptr);
    platform::resumeThread(thread);
    ASSERT_EQ(shared.ready.wait(kLongWait), platform::WaitResult::Signaled);
    EXPECT_TRUE(platform::postThreadMessage(shared.id, platform::kMessageApp + 1, 7, -7));
    EXPECT_EQ(platform::waitThread(thread, kLongWait), platform::WaitResult::Signaled);
    platform::closeThread(thread);
    EXPECT_EQ(shared.result, platform::WaitResult::MessageQueued);
    EXPECT_EQ(shared.message.message, platform::kMessageApp + 1);
    EXPECT_EQ(shared.message.wParam, 7u);
    EXPECT_EQ(shared.message.lParam, -7);
}

TEST(PlatformThread, ANewThreadStartsAtItsCreatorsPriority)
{
    const int before = platform::currentThreadPriority();
    // Lowered before creation so the new thread's priority can be told apart from the default.
    platform::setThreadPriority(platform::currentThreadId(), 1);
    Probe probe;
    // open is set in advance so the worker returns as soon as it is resumed.
    probe.open.set();
    int error = 0;
    platform::ThreadHandle thread = platform::createThreadSuspended(0, &waitAtGate, &probe, error);
    // Restored before the check, so the assertion below shows the thread kept the priority it was
    // created with.
    platform::setThreadPriority(platform::currentThreadId(), before);
    ASSERT_NE(thread, nullptr);
    // Read while the thread is still suspended, so the value was fixed at creation.
    EXPECT_EQ(platform::threadPriority(platform::threadId(thread)), 1);
    platform::resumeThread(thread);
    EXPECT_EQ(platform::waitThread(thread, kLongWait), platform::WaitResult::Signaled);
    platform::closeThread(thread);
}
