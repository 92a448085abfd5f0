/*
 * Tests exit hooks, each of which has a begin function that is called once and a poll function
 * that is called until it returns true; runExitHooks drives them. Probe is the shared context
 * passed as void*. begin and poll count their calls and can log them, and begin can register
 * another hook in order to test registration during the begin pass. The tests expect every begin
 * to run before any poll, a yield between rounds, and finished hooks to be skipped by later runs.
 */
#include "engine/Core/ExitHook.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel;

namespace
{

// Both callbacks receive this context; pollsUntilDone sets on which poll call the hook reports
// that it is done.
struct Probe
{
    int begins = 0;
    int polls = 0;
    int pollsUntilDone = 0;
    std::vector<std::string>* log = nullptr;
    std::string name;
    ExitHook* hookToAdd = nullptr;
    Probe* probeToAdd = nullptr;
};

void begin(void* context)
{
    auto* probe = static_cast<Probe*>(context);
    ++probe->begins;
    if (probe->log)
        probe->log->push_back("begin " + probe->name);
    // Registers a second hook from inside a begin call, and that hook's poll is done at once.
    if (probe->hookToAdd)
        probe->hookToAdd->set(&begin, [](void*) { return true; }, probe->probeToAdd);
}

bool poll(void* context)
{
    auto* probe = static_cast<Probe*>(context);
    ++probe->polls;
    if (probe->log)
        probe->log->push_back("poll " + probe->name);
    // The hook is done once the poll count reaches pollsUntilDone, so a value of 3 gives two false
    // results and then true.
    return probe->polls >= probe->pollsUntilDone;
}

} // namespace

TEST(ExitHook, PollsUntilDoneWithZeroLengthSleepsBetweenRounds)
{
    Probe probe;
    probe.pollsUntilDone = 3;
    ExitHook hook;
    hook.set(&begin, &poll, &probe);
    EXPECT_TRUE(hook.isRegistered());

    const uint64_t yieldsBefore = platform::threadYieldCount();
    runExitHooks();
    EXPECT_EQ(probe.begins, 1);
    EXPECT_EQ(probe.polls, 3);
    // Three poll rounds with one yield between each pair give 2 yields, with none after the last
    // round.
    EXPECT_EQ(platform::threadYieldCount() - yieldsBefore, 2u);

    runExitHooks(); // begun and done hooks are left alone
    EXPECT_EQ(probe.begins, 1);
    EXPECT_EQ(probe.polls, 3);
}

TEST(ExitHook, EveryHookBeginsBeforeAnyIsPolled)
{
    std::vector<std::string> log;
    Probe a{.pollsUntilDone = 2, .log = &log, .name = "a"};
    Probe b{.pollsUntilDone = 1, .log = &log, .name = "b"};
    Probe c{.pollsUntilDone = 1, .log = &log, .name = "c"};
    ExitHook hookA, hookB, hookC;
    hookA.set(&begin, &poll, &a);
    hookB.set(nullptr, &poll, &b); // no begin function
    hookC.set(&begin, &poll, &c);
    hookC.clear(); // unregistered: never runs
    EXPECT_FALSE(hookC.isRegistered());
    runExitHooks();
    // b has no begin and c was cleared, so the log shows a's begin first. Round one then polls a
    // and b, and round two polls only a, because b finished on its first poll.
    EXPECT_EQ(log, (std::vector<std::string>{"begin a", "poll a", "poll b", "poll a"}));
}

TEST(ExitHook, AHookRegisteredWhileBeginningAlsoBegins)
{
    Probe late{.pollsUntilDone = 1, .name = "late"};
    ExitHook lateHook;
    Probe first{.pollsUntilDone = 1, .name = "first", .hookToAdd = &lateHook, .probeToAdd = &late};
    ExitHook firstHook;
    firstHook.set(&begin, &poll, &first);
    runExitHooks();
    EXPECT_EQ(first.begins, 1);
    // The hook added during the begin pass also has its begin called in the same run.
    EXPECT_EQ(late.begins, 1);
    EXPECT_TRUE(lateHook.isRegistered());
}

TEST(ExitHook, LetsAServiceThreadFinishBeforeTheExit)
{
    struct Service
    {
        Signal stop;
        Thread thread;
        ExitHook hook;
        bool finished = false;
    } service;
    service.thread.start([&] {
        service.stop.wait(10000);
        service.finished = true;
    });
    // begin signals the thread to stop and poll keeps asking until tryJoin succeeds, so
    // runExitHooks returns only after the thread has ended.
    service.hook.set([](void* context) { static_cast<Service*>(context)->stop.set(); },
                     [](void* context) { return static_cast<Service*>(context)->thread.tryJoin(); }, &service);
    runExitHooks();
    EXPECT_TRUE(service.finished);
    EXPECT_FALSE(service.thread.hasThread());
}
