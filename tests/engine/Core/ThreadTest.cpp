/*
 * Checks the Thread wrapper over platform threads. It starts plain, low-level and lambda bodies,
 * then covers waiting and joining with exit codes, thread names and priorities. It also covers
 * restarting and destroying objects whose thread still runs, detaching, cancellation and escaping
 * exceptions. Many tests hold the body at a Gate, so the caller can inspect the running thread
 * before letting it finish. join and tryJoin keep the exit code and clear the id, while wait only
 * hands the code out.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Zentrel;

namespace
{

constexpr uint32_t kThreadWait = 10000; // a bound that a working test never reaches

// Two manual-reset signals: the body sets entered on arrival, then waits for the test to set open.
struct Gate
{
    Signal open;
    Signal entered;
};

uint32_t waitAtGate(void* argument)
{
    auto* gate = static_cast<Gate*>(argument);
    gate->entered.set();
    // Returns 7 when the gate opened in time and 99 when the wait gave up, so the exit code tells
    // which happened.
    return gate->open.wait(kThreadWait) ? 7 : 99;
}

} // namespace

TEST(Thread, AnEmptyObjectWaitsAtOnce)
{
    Thread thread;
    uint32_t code = 123;
    // An object with no thread counts as already finished and leaves the code untouched.
    EXPECT_TRUE(thread.wait(0, &code));
    EXPECT_EQ(code, 123u);
    EXPECT_TRUE(thread.tryJoin());
    EXPECT_EQ(thread.getId(), 0u);
    EXPECT_FALSE(thread.isCurrent());
}

TEST(Thread, RunsThePlainBodyAndKeepsItsExitCode)
{
    Gate gate;
    Thread thread;
    thread.startFunction(&waitAtGate, &gate);
    ASSERT_TRUE(gate.entered.wait(kThreadWait));
    const uint32_t id = thread.getId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, getCurrentThreadId());
    EXPECT_FALSE(thread.isCurrent());

    EXPECT_FALSE(thread.tryJoin()); // still running: the handle stays
    EXPECT_TRUE(thread.hasThread());
    EXPECT_EQ(thread.getId(), id);

    gate.open.set();
    // join waits for the end, keeps the exit code and drops the thread, so the id reads 0
    // afterwards.
    thread.join();
    EXPECT_EQ(thread.exitCode(), 7u);
    EXPECT_FALSE(thread.hasThread());
    EXPECT_EQ(thread.getId(), 0u);
}

TEST(Thread, WaitHandsOutTheExitCode)
{
    Gate gate;
    // The gate opens before the start, so the body returns 7 without waiting.
    gate.open.set();
    Thread thread;
    thread.startFunction(&waitAtGate, &gate);
    uint32_t code = 0;
    EXPECT_TRUE(thread.wait(kThreadWait, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(thread.exitCode(), 0u); // only join and tryJoin keep it
}

TEST(Thread, TheNameIsVisibleWhileTheThreadRuns)
{
    Gate gate;
    Thread thread;
    Thread::Params params;
    params.name = "Volume Loader Thread";
    thread.startFunction(&waitAtGate, &gate, params);
    ASSERT_TRUE(gate.entered.wait(kThreadWait));
    // The engine keeps the full name, while the system name is cut to 15 characters.
    EXPECT_EQ(getThreadName(thread.getId()), "Volume Loader Thread");
    EXPECT_EQ(platform::systemThreadName(thread.getId()), "Volume Loader T");
    gate.open.set();
    thread.join();
}

// Unnamed threads get one default name from start and another from startLowLevel.
TEST(Thread, DefaultNames)
{
    std::string plain;
    std::string lowLevel;
    Thread thread;
    thread.start([&] { plain = getThreadName(getCurrentThreadId()); });
    thread.join();
    // startLowLevel takes a plain function, its argument and a stack size, here 64 KiB, and reuses
    // the object after the first join.
    Thread::startLowLevel(
        thread,
        [](void* out) -> uint32_t {
            *static_cast<std::string*>(out) = getThreadName(getCurrentThreadId());
            return 3;
        },
        &lowLevel, 64 * 1024);
    thread.join();
    EXPECT_EQ(plain, "KX Thread");
    EXPECT_EQ(lowLevel, "KX Low Level Thread");
    EXPECT_EQ(thread.exitCode(), 3u);
}

TEST(Thread, IsCurrentOnlyOnItsOwnRunningThread)
{
    Thread thread;
    bool insideBody = false;
    // isCurrent compares against the calling thread, so it is true only inside the body.
    thread.start([&] { insideBody = thread.isCurrent(); });
    thread.join();
    EXPECT_TRUE(insideBody);
    EXPECT_FALSE(thread.isCurrent());
}

TEST(Thread, TheBodyRunsAtTheRequestedPriorityBelowTheCreators)
{
    const int32_t before = getCurrentThreadPriority();
    // The creator is raised to the highest priority first, so the body's lower priority shows the
    // request was applied and not inherited.
    setCurrentThreadPriority(kThreadPriorityHighest);
    int32_t bodyPriority = 99;
    Thread thread;
    Thread::Params params;
    params.priority = kThreadPriorityLowest;
    thread.start([&] { bodyPriority = getCurrentThreadPriority(); }, params);
    thread.join();
    // Restored so that later tests run at the old priority.
    setCurrentThreadPriority(before);
    EXPECT_EQ(bodyPriority, kThreadPriorityLowest);
}

TEST(Thread, TheBodyRunsAtARequestedPriorityAboveTheCreators)
{
    int32_t bodyPriority = 99;
    Thread thread;
    Thread::Params params;
    params.priority = kThreadPriorityAboveNormal;
    // This request lies above the creator's priority, and the creator stays where it is.
    thread.start([&] { bodyPriority = getCurrentThreadPriority(); }, params);
    thread.join();
    EXPECT_EQ(bodyPriority, kThreadPriorityAboveNormal);
}

TEST(Thread, StartingAgainWaitsForTheFirstBody)
{
    Thread thread;
    Signal gate;
    std::atomic<bool> firstDone{false};
    bool firstDoneWhenSecondRan = false;
    // The first body keeps yielding after the gate, so a second start that did not wait would see
    // firstDone still false.
    thread.start([&] {
        gate.wait(kThreadWait);
        for (int i = 0; i < 1000; ++i)
            sleepZero();
        firstDone = true;
    });
    gate.set();
    // start on an object whose thread still runs first waits for that thread to end.
    thread.start([&] { firstDoneWhenSecondRan = firstDone; });
    thread.join();
    EXPECT_TRUE(firstDoneWhenSecondRan);
}

TEST(Thread, DestroyingWaitsForTheThread)
{
    std::atomic<bool> done{false};
    Signal gate;
    {
        Thread thread;
        thread.start([&] {
            gate.wait(kThreadWait);
            for (int i = 0; i < 1000; ++i)
                sleepZero();
            done = true;
        });
        // Leaving the scope destroys the object, which waits for the body, so done is true only if
        // it did.
        gate.set();
    }
    EXPECT_TRUE(done);
}

TEST(Thread, ADetachedThreadOutlivesItsObject)
{
    struct Shared
    {
        Signal gate;
        Signal finished;
        std::atomic<bool> sawGate{false};
    };
    auto shared = std::make_shared<Shared>();
    {
        Thread thread;
        // The body holds its own share of the state, because it outlives the object.
        thread.start([shared] {
            shared->sawGate = shared->gate.wait(kThreadWait);
            shared->finished.set();
        });
        // detach drops the object's hold on the thread, so it reports no thread and no id, and its
        // destructor does not wait.
        thread.detach();
        EXPECT_FALSE(thread.hasThread());
        EXPECT_EQ(thread.getId(), 0u);
    } // must not wait: the thread is still at its gate
    shared->gate.set();
    ASSERT_TRUE(shared->finished.wait(kThreadWait));
    EXPECT_TRUE(shared->sawGate);
}

TEST(Thread, DetachRacesTheEndOfTheThreadSafely)
{
    // Half the threads end before their object detaches, half while it does; every
    // one must end on its own and leave nothing registered behind it.
    constexpr int kRounds = 50;
    // Atomic because each detached thread writes its slot while the test thread reads it.
    std::atomic<uint32_t> ids[kRounds] = {};
    std::atomic<int> finished{0};
    for (int round = 0; round < kRounds; ++round)
    {
        auto thread = std::make_unique<Thread>();
        thread->start([&ids, &finished, round] {
            ids[round] = getCurrentThreadId();
            ++finished;
        });
        const uint32_t id = thread->getId();
        ASSERT_NE(id, 0u);
        // Odd rounds yield once before detaching, so the thread has more time to end; even rounds
        // detach at once.
        if (round % 2)
            sleepZero();
        thread->detach();
        EXPECT_FALSE(thread->hasThread());
        // The object goes right away, and the loop below waits for the thread to record its own
        // id.
        thread.reset();
        // The object may go first: the thread still ends as itself.
        for (int i = 0; i < 1000000 && ids[round] == 0; ++i)
            sleepZero();
        EXPECT_EQ(ids[round], id);
    }
    // A thread that has ended leaves no name registered for its id.
    auto anyRegistered = [&] {
        for (const auto& id : ids)
            if (!platform::threadName(id).empty())
                return true;
        return false;
    };
    // Waits until every body has run and every name is gone, within a bound so a failure cannot
    // hang.
    for (int i = 0; i < 1000000 && (finished < kRounds || anyRegistered()); ++i)
        sleepZero();
    EXPECT_EQ(finished, kRounds);
    EXPECT_FALSE(anyRegistered());
}

TEST(Thread, CancellationEndsTheThreadWithItsCode)
{
    Thread thread;
    // Throwing ThreadCancellation ends the body, and its value becomes the exit code.
    thread.start([] { throw ThreadCancellation{5}; });
    thread.join();
    EXPECT_EQ(thread.exitCode(), 5u);
}

TEST(Thread, AnEmptyBodyIsRefusedByTheCaller)
{
    Thread thread;
    // The empty function is rejected on the caller's thread, before any thread exists.
    EXPECT_THROW(thread.start(std::function<void()>()), std::bad_function_call);
    EXPECT_FALSE(thread.hasThread());
}

TEST(Thread, ServiceBodiesCatchEverything)
{
    // Each case gives what runCatchingEverything returns and the text it writes. A normal return
    // gives true and no text, and an engine exception gives false with its message. Cancellation
    // names its code, and anything else gives a fixed text.
    const struct
    {
        std::function<void()> body;
        bool returned;
        const char* failure;
    } cases[] = {
        {[] {}, true, ""},
        {[] { throwException("Volume read failed"); }, false, "Volume read failed"},
        {[] { throw ThreadCancellation{2}; }, false, "Thread cancelled (2)"},
        {[] { throw 17; }, false, "Unknown exception"},
    };
    for (const auto& testCase : cases)
    {
        std::string failure;
        bool returned = !testCase.returned;
        Thread thread;
        thread.start([&] { returned = runCatchingEverything(testCase.body, failure); });
        thread.join();
        EXPECT_EQ(returned, testCase.returned) << testCase.failure;
        EXPECT_EQ(failure, testCase.failure);
    }
}

TEST(ThreadDeathTest, AnEscapingExceptionIsAFatalErrorNamingTheThread)
{
    // The threadsafe style runs the statement in a freshly started copy of the test binary instead
    // of forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exception escaping the body is fatal, and the message names the thread and gives the
    // exception text.
    EXPECT_DEATH(
        {
            Thread thread;
            Thread::Params params;
            params.name = "Cloud File Worker";
            thread.start([] { throw std::runtime_error("disk on fire"); }, params);
            thread.join();
        },
        "Unhandled exception in thread \"Cloud File Worker\": disk on fire");
}
