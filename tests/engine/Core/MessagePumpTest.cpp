/*
 * Tests the per-thread message pump. It covers delivery of queued window messages to a procedure
 * found through a lookup hook, quit messages and their codes, translation, moving in system
 * events, and exceptions from procedures. It also covers the pump's callback list, which callbacks
 * may change during a pass. The procedure and callbacks append to g_log, and each test compares
 * the log with the expected order. SetUp installs the procedure lookup. TearDown clears every
 * hook, drains the queue and checks that no pump context was left alive.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/MessagePump.h"
#include "engine/Core/Thread.h"
#include "engine/Core/ThreadContext.h"
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zentrel;

namespace
{

// Wait limit passed to waitForMessages and Signal::wait.
constexpr uint32_t kPumpWait = 10000;
// The one window the lookup gives a procedure for.
constexpr platform::WindowId kWindow = 77;

std::vector<std::string> g_log;

// Logs each delivered message; user messages appear as 1024 plus their offset, so kMessageUser + 1
// shows as 1025. Message kMessageUser + 9 throws, to test how the pump lets exceptions through.
int64_t recordingProcedure(platform::WindowId window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    g_log.push_back("window " + std::to_string(window) + " message " + std::to_string(message) + " " +
                    std::to_string(wParam));
    if (message == kMessageUser + 9)
        throw std::runtime_error("procedure failed");
    return 0;
}

platform::WindowProcedure lookupProcedure(platform::WindowId window)
{
    return window == kWindow ? &recordingProcedure : nullptr;
}

class MessagePumpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        platform::setWindowProcedureLookup(&lookupProcedure);
    }

    // Hooks are global, so each is cleared for the next test; leftover messages are drained so
    // they cannot reach a later test.
    void TearDown() override
    {
        platform::setWindowProcedureLookup(nullptr);
        platform::setWindowThreadLookup(nullptr);
        platform::setMessageTranslator(nullptr);
        platform::setSystemEventSource(nullptr);
        platform::Message message;
        while (platform::peekMessage(message))
        {
        }
        EXPECT_EQ(MessagePump::getThreadContext(), nullptr) << "a test left the pump context alive";
    }

    static void postToWindow(uint32_t message, uint64_t wParam)
    {
        g_log.reserve(16);
        // Reports the calling thread as owner of every window, so posts to kWindow land in this
        // thread's queue.
        platform::WindowThreadLookup owner = [](platform::WindowId) { return getCurrentThreadId(); };
        platform::setWindowThreadLookup(owner);
        ASSERT_TRUE(platform::postMessage(kWindow, message, wParam, 0));
    }

    // Pumps once; the quit code, or -1 when the pump returned.
    static int pumpOnce(MessagePump* context)
    {
        // A quit surfaces as a ThreadCancellation carrying the exit code.
        try
        {
            MessagePump::pump(context);
        }
        catch (const ThreadCancellation& cancellation)
        {
            return cancellation.exitCode;
        }
        return -1;
    }
};

struct Named
{
    std::string name;
    // Actions logCallback takes when called: unregister one callback, register another with an
    // object, or throw.
    PumpCallback* toRemove = nullptr;
    PumpCallback* toAdd = nullptr;
    Named* toAddObject = nullptr;
    bool throws = false;
};

void logCallback(void* object)
{
    auto* named = static_cast<Named*>(object);
    g_log.push_back("callback " + named->name);
    if (named->toRemove)
        named->toRemove->set(nullptr, nullptr);
    if (named->toAdd)
        named->toAdd->set(&logCallback, named->toAddObject);
    if (named->throws)
        throw std::runtime_error("callback failed");
}

} // namespace

TEST_F(MessagePumpTest, QuitComesAfterTheMessagesQueuedBeforeIt)
{
    Named a{"a"};
    PumpCallback callback(&logCallback, &a);
    MessagePump* context = MessagePump::acquireThreadContext();

    postToWindow(kMessageUser + 1, 10);
    postQuitMessage(3);
    postToWindow(kMessageUser + 2, 20);
    // The pass stops at the quit: the message before it is delivered, the one after stays queued,
    // and no callbacks run.
    EXPECT_EQ(pumpOnce(context), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"window 77 message 1025 10"})); // no callbacks

    g_log.clear();
    EXPECT_EQ(pumpOnce(context), -1); // the message behind the quit waited for this call
    // The next pass delivers the message left behind the quit, then runs the callbacks.
    EXPECT_EQ(g_log, (std::vector<std::string>{"window 77 message 1026 20", "callback a"}));
    MessagePump::releaseThreadContext();
}

TEST_F(MessagePumpTest, PostedQuitCarriesTheCodeThroughAThreadMessage)
{
    ASSERT_TRUE(postThreadMessage(getCurrentThreadId(), kMessageQuit, 0xfffffffeu, 0));
    // The code travels in wParam; 0xfffffffe read back as an int exit code is -2.
    EXPECT_EQ(pumpOnce(nullptr), -2);
}

TEST_F(MessagePumpTest, ThreadMessagesAreDroppedAndEveryMessageIsTranslatedFirst)
{
    platform::setMessageTranslator([](const platform::Message& message) {
        g_log.push_back("translate " + std::to_string(message.message));
    });
    ASSERT_TRUE(postThreadMessage(getCurrentThreadId(), kMessageUser + 5, 0, 0));
    postToWindow(kMessageUser + 6, 1);
    EXPECT_EQ(pumpOnce(nullptr), -1);
    // Both messages are translated; only the window message is dispatched, the thread message is
    // dropped, and both leave the queue.
    EXPECT_EQ(g_log, (std::vector<std::string>{"translate 1029", "translate 1030", "window 77 message 1030 1"}));
    EXPECT_EQ(platform::pendingMessageCount(), 0u);
}

TEST_F(MessagePumpTest, SystemEventsAreMovedInAtTheStartOfEachPump)
{
    // The source posts when the pump starts, and the same pass delivers what it posted.
    platform::setSystemEventSource([] { postToWindow(kMessageUser + 3, 5); });
    EXPECT_EQ(pumpOnce(nullptr), -1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"window 77 message 1027 5"}));
}

TEST_F(MessagePumpTest, AProcedureThatThrowsLeavesTheRestForTheNextCall)
{
    postToWindow(kMessageUser + 9, 1);
    postToWindow(kMessageUser + 1, 2);
    EXPECT_THROW(MessagePump::pump(nullptr), std::runtime_error);
    // The exception leaves the pump after the first message, so the second is still queued for the
    // next call.
    EXPECT_EQ(platform::pendingMessageCount(), 1u);
    EXPECT_EQ(pumpOnce(nullptr), -1);
    EXPECT_EQ(g_log.back(), "window 77 message 1025 2");
}

TEST_F(MessagePumpTest, CallbacksMayUnregisterThemselvesOrOthersDuringAPass)
{
    Named a{"a"}, b{"b"}, c{"c"}, d{"d"};
    PumpCallback cbA, cbB, cbC, cbD;
    a.toRemove = &cbA; // itself
    // c has not run yet when b removes it, so it is skipped; d still runs, and the count falls
    // from 4 to 2.
    b.toRemove = &cbC; // the one after it
    cbA.set(&logCallback, &a);
    cbB.set(&logCallback, &b);
    cbC.set(&logCallback, &c);
    cbD.set(&logCallback, &d);
    MessagePump* context = MessagePump::acquireThreadContext();
    EXPECT_EQ(context->callbackCount(), 4u);
    pumpOnce(context);
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback a", "callback b", "callback d"}));
    EXPECT_FALSE(cbA.isRegistered());
    EXPECT_FALSE(cbC.isRegistered());
    EXPECT_EQ(context->callbackCount(), 2u);
    MessagePump::releaseThreadContext();
}

TEST_F(MessagePumpTest, ACallbackRegisteredDuringAPassRunsInIt)
{
    Named late{"late"};
    PumpCallback lateCallback;
    // a registers lateCallback during the pass, and late runs later in that same pass.
    Named a{"a", nullptr, &lateCallback, &late};
    PumpCallback cbA(&logCallback, &a);
    // A registered callback already built the context, so getThreadContext finds one; the release
    // at the end gives back the reference it took.
    MessagePump* context = MessagePump::getThreadContext();
    ASSERT_NE(context, nullptr);
    pumpOnce(context);
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback a", "callback late"}));
    MessagePump::releaseThreadContext();
}

TEST_F(MessagePumpTest, ACallbackThatThrowsLeavesThePassAtOnce)
{
    Named a{"a"}, b{"b"};
    a.throws = true;
    PumpCallback cbA(&logCallback, &a);
    PumpCallback cbB(&logCallback, &b);
    MessagePump* context = MessagePump::acquireThreadContext();
    EXPECT_THROW(MessagePump::pump(context), std::runtime_error);
    // The throw ends the pass before b runs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback a"}));
    a.throws = false;
    pumpOnce(context);
    // Once a stops throwing, the next pass runs a and then b.
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback a", "callback a", "callback b"}));
    MessagePump::releaseThreadContext();
}

TEST_F(MessagePumpTest, TheContextLivesWhileCallbacksAreRegistered)
{
    EXPECT_EQ(MessagePump::getThreadContext(), nullptr);
    EXPECT_FALSE(MessagePump::isQuitRequested());
    EXPECT_EQ(MessagePump::getThreadContext(), nullptr); // asking built nothing
    Named a{"a"}, b{"b"};
    {
        PumpCallback cbA(&logCallback, &a);
        PumpCallback cbB(&logCallback, &b);
        MessagePump* context = MessagePump::getThreadContext();
        ASSERT_NE(context, nullptr);
        EXPECT_FALSE(MessagePump::isQuitRequested());
        MessagePump::releaseThreadContext();
        // cbB stays registered, so the context survives cbA's removal and keeps the same address.
        cbB.set(&logCallback, &a); // re-setting a registered callback keeps one reference
        cbA.set(nullptr, nullptr);
        EXPECT_EQ(MessagePump::getThreadContext(), context);
        MessagePump::releaseThreadContext();
    }
    // With both callbacks gone, the context no longer exists.
    EXPECT_EQ(MessagePump::getThreadContext(), nullptr);
}

TEST_F(MessagePumpTest, CallbacksThatUnregisterEverythingDoNotEndThePassEarly)
{
    Named a{"a"}, b{"b"};
    PumpCallback cbA, cbB;
    a.toRemove = &cbA;
    b.toRemove = &cbB;
    cbA.set(&logCallback, &a);
    cbB.set(&logCallback, &b);
    // The context exists because callbacks are registered; both callbacks unregister themselves,
    // yet b still runs in the pass.
    pumpOnce(MessagePump::getThreadContext()); // a borrowed reference, released below
    MessagePump::releaseThreadContext();
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback a", "callback b"}));
}

TEST_F(MessagePumpTest, APumpingThreadEndsWithTheQuitCode)
{
    Signal ready;
    Thread thread;
    thread.start([&] {
        MessagePump* context = MessagePump::acquireThreadContext();
        struct Release
        {
            // Releases the context when the quit's ThreadCancellation unwinds the endless loop.
            ~Release() { MessagePump::releaseThreadContext(); }
        } release;
        ready.set();
        for (;;)
        {
            waitForMessages(kPumpWait);
            MessagePump::pump(context);
        }
    });
    ASSERT_TRUE(ready.wait(kPumpWait));
    ASSERT_TRUE(postThreadMessage(thread.getId(), kMessageUser, 0, 0));
    ASSERT_TRUE(postThreadMessage(thread.getId(), kMessageQuit, 4, 0));
    thread.join();
    // The user message is handled first; the quit then ends the thread with its code, 4.
    EXPECT_EQ(thread.exitCode(), 4u);
}

namespace
{

struct Tracked
{
    static inline int built = 0;
    static inline int destroyed = 0;
    Tracked() { ++built; }
    ~Tracked() { ++destroyed; }
};

} // namespace

TEST(ThreadLocalHolder, BuildsOnFirstUseAndDestroysAtTheLastRelease)
{
    Tracked::built = Tracked::destroyed = 0;
    // thread_local: each thread has its own holder, so the other thread below sees nothing built.
    static thread_local ThreadLocalHolder<Tracked> holder;
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(holder.refCount(), 0u);
    Tracked* first = holder.acquire();
    EXPECT_EQ(holder.owner(), getCurrentThreadId());
    EXPECT_EQ(holder.get(), first);
    // After one acquire the count reads 2, so two releases are needed before it is destroyed.
    EXPECT_EQ(holder.refCount(), 2u);

    bool otherThreadSawNone = false;
    Thread thread;
    thread.start([&] { otherThreadSawNone = holder.get() == nullptr; });
    thread.join();
    EXPECT_TRUE(otherThreadSawNone);

    holder.release();
    EXPECT_EQ(Tracked::destroyed, 0);
    holder.release();
    EXPECT_EQ(Tracked::destroyed, 1);
    // The owner is cleared to 0 once the object is destroyed.
    EXPECT_EQ(holder.owner(), 0u);
    holder.release(); // one too many is ignored
    // The extra release did nothing; the next acquire builds a second instance, and its release
    // destroys it.
    holder.acquire();
    holder.release();
    EXPECT_EQ(Tracked::built, 2);
    EXPECT_EQ(Tracked::destroyed, 2);
}
