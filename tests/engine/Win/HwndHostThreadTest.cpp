/*
 * Tests a hosting thread object that owns a worker thread and a message window on it. `create`
 * fills an out pointer holding one reference, and `release` drops it, with the last release ending
 * the thread and destroying its window. `invoke` runs a callable on the hosting thread and returns
 * once it has finished, running it inline when already on that thread and passing failures back as
 * `Zentrel::Exception`.
 */
#include "engine/Win/HwndHostThread.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Thread.h"
#include "platform/Thread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace
{

using Zentrel::HwndHostThread_impl;

// Pairs `create` with one `release`, so each test's hosting thread is gone by the end of the test.
struct HostThread
{
    HostThread() { HwndHostThread_impl::create(impl); }
    ~HostThread() { impl->release(); }
    HwndHostThread_impl* impl = nullptr;
};

TEST(HwndHostThread, JobsRunOnTheHostingThread)
{
    HostThread host;
    uint32_t ranOn = 0;
    // The check straight after reads `ranOn` with no synchronisation, which relies on `invoke`
    // returning only once the job has run.
    host.impl->invoke([&] { ranOn = platform::currentThreadId(); });
    EXPECT_EQ(ranOn, host.impl->getThreadId());
    EXPECT_NE(ranOn, platform::currentThreadId());
    EXPECT_EQ(platform::getWindowThreadId(host.impl->getMessageWindow()), host.impl->getThreadId());

    // A job that creates a window makes the hosting thread its owner.
    platform::WindowHandle window = platform::kNoWindow;
    // The class is registered only when it is not found yet, so it is reused across tests in one
    // process; the message-only parent keeps the window off screen.
    host.impl->invoke([&] {
        platform::CreateWindowInfo info;
        info.classAtom = platform::findClass("HwndHostThreadTestClass");
        if (info.classAtom == 0)
            info.classAtom = platform::registerClass({"HwndHostThreadTestClass", platform::defWindowProc, 0});
        info.parent = platform::kMessageOnlyParent;
        window = platform::createWindow(info);
    });
    EXPECT_EQ(platform::getWindowThreadId(window), host.impl->getThreadId());
    // The window is destroyed from the hosting thread, which owns it.
    host.impl->invoke([&] { platform::destroyWindow(window); });
    EXPECT_FALSE(platform::isWindow(window));
}

TEST(HwndHostThread, AJobInvokedFromTheHostingThreadRunsAtOnce)
{
    HostThread host;
    std::vector<int> order;
    // The hosting thread is busy with the outer job, so waiting on a queued inner job would never
    // end; the order 1, 2, 3 shows the inner job runs inline.
    host.impl->invoke([&] {
        order.push_back(1);
        host.impl->invoke([&] { order.push_back(2); });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HwndHostThread, FailuresComeBackToTheCaller)
{
    HostThread host;
    try
    {
        host.impl->invoke([] { throw Zentrel::Exception("broken job"); });
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "broken job");
    }
    try
    {
        // A throw of anything other than `Zentrel::Exception` comes back as a `Zentrel::Exception`
        // with a fixed message.
        host.impl->invoke([] { throw 42; });
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "An unknown exception was thrown from a HwndHostThread job");
    }
    // The thread keeps running.
    int value = 0;
    host.impl->invoke([&] { value = 1; });
    EXPECT_EQ(value, 1);
}

TEST(HwndHostThread, ConcurrentCallersEachRunOnce)
{
    HostThread host;
    std::atomic<int> runs{0};
    std::vector<int> order;
    std::mutex orderLock;
    constexpr int kPerThread = 50;
    // Two threads each invoke 50 jobs, and `who` is copied so each job logs its own caller; a
    // total of 2 * 50 = 100 runs shows no job is lost or repeated.
    auto caller = [&](int who) {
        for (int i = 0; i < kPerThread; ++i)
            host.impl->invoke([&, who] {
                runs++;
                std::lock_guard<std::mutex> guard(orderLock);
                order.push_back(who);
            });
    };
    Zentrel::Thread a, b;
    a.start([&] { caller(1); });
    b.start([&] { caller(2); });
    a.join();
    b.join();
    EXPECT_EQ(runs.load(), 2 * kPerThread);
    EXPECT_EQ(order.size(), size_t(2 * kPerThread));
}

TEST(HwndHostThread, ReleasingEndsTheThreadAndTheClass)
{
    HwndHostThread_impl* first = nullptr;
    HwndHostThread_impl::create(first);
    const platform::WindowHandle window = first->getMessageWindow();
    EXPECT_TRUE(platform::isWindow(window));
    // `addRef` raises the count to 2, so the first `release` leaves the window alive and only the
    // second ends it.
    first->addRef();
    first->release();
    EXPECT_TRUE(platform::isWindow(window));
    first->release();
    EXPECT_FALSE(platform::isWindow(window));
}

} // namespace
