/*
 * Keeps a process-wide registry of per-thread state keyed by ids counted from 1, creates pthreads
 * that wait at a start gate, and delivers asynchronous calls queued to a thread. State is made
 * lazily by currentThreadState for threads started elsewhere, or by createThreadSuspended before
 * the thread exists, so a name or priority set while it waits is applied once resumeThread opens
 * the gate. Each ThreadRecord is shared by the handle and the running thread and is freed by
 * whichever releases last; its end is a Waitable that waitThread and alertable waits use.
 */
#include "platform/Thread.h"
#include "platform/ThreadState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>

namespace platform
{
namespace detail
{
namespace
{

struct Registry
{
    std::mutex mutex;
    // Shared pointers keep a state found by findThreadState alive for the caller after its thread
    // retires the entry.
    std::unordered_map<uint32_t, std::shared_ptr<ThreadState>> threads;
    std::atomic<uint32_t> nextId{1};
};

// Never destroyed: threads may still end while the process exits.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

// A thread_local holder whose destructor removes the entry when the thread exits, including
// threads started outside this file.
struct CurrentThread
{
    std::shared_ptr<ThreadState> state;
    ~CurrentThread() { retire(); }

    void retire()
    {
        if (!state)
            return;
        Registry& all = registry();
        std::lock_guard<std::mutex> lock(all.mutex);
        all.threads.erase(state->id);
        state.reset();
    }
};

thread_local CurrentThread t_current;
thread_local uint64_t t_yields = 0;

// Lower nice means higher priority: priority 2 gives clamp(-10) = -10, priority -1 gives 5, -15 or
// below gives 19, 15 or above gives -15.
int niceValueFor(int priority)
{
    if (priority <= -15)
        return 19;
    if (priority >= 15)
        return -15;
    return std::clamp(-5 * priority, -10, 10);
}

// Best effort: lowering works for everyone, raising needs privilege.
void applyPriority(int systemId, int priority)
{
    // A system id of 0 would make setpriority address the calling process, so it is skipped until
    // the id is known.
    if (systemId != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), niceValueFor(priority));
}

} // namespace

std::shared_ptr<ThreadState> createThreadState()
{
    auto state = std::make_shared<ThreadState>();
    Registry& all = registry();
    state->id = all.nextId.fetch_add(1);
    std::lock_guard<std::mutex> lock(all.mutex);
    all.threads[state->id] = state;
    return state;
}

ThreadState& currentThreadState()
{
    if (!t_current.state)
    {
        t_current.state = createThreadState();
        t_current.state->systemId = static_cast<int>(gettid());
    }
    return *t_current.state;
}

// Run first in threadMain, so the state registered by createThreadSuspended becomes this thread's
// and gets its system id.
void adoptThreadState(std::shared_ptr<ThreadState> state)
{
    state->systemId = static_cast<int>(gettid());
    t_current.state = std::move(state);
}

void unregisterThreadState(uint32_t id)
{
    Registry& all = registry();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.threads.erase(id);
}

void retireCurrentThreadState()
{
    t_current.retire();
}

std::shared_ptr<ThreadState> findThreadState(uint32_t id)
{
    Registry& all = registry();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto found = all.threads.find(id);
    return found == all.threads.end() ? nullptr : found->second;
}

// Called with state.mutex held. It wakes a null-object alertable wait, and a wait on an object
// through that object's mutex; their predicates see pendingCalls. waitAlertable never holds both
// mutexes at once.
void alertLocked(ThreadState& state)
{
    state.wake.notify_all();
    if (state.waitingOn)
    {
        std::lock_guard<std::mutex> lock(state.waitingOn->mutex);
        state.waitingOn->ready.notify_all();
    }
}

// The atomic check skips the lock when nothing is queued. Calls are swapped out under the lock and
// run without it, so a call may queue another, which then waits for the next run.
bool runPendingCalls(ThreadState& state)
{
    if (state.pendingCalls.load() == 0)
        return false;
    std::vector<PendingCall> calls;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        calls.swap(state.calls);
        state.pendingCalls = 0;
    }
    for (const PendingCall& pending : calls)
        pending.call(pending.argument);
    return !calls.empty();
}

} // namespace detail

namespace
{

class ThreadEnd final : public Waitable
{
public:
    bool isReadyLocked() const override { return ended; }
    bool ended = false;
    uint32_t exitCode = 0;
};

} // namespace

struct ThreadRecord
{
    std::shared_ptr<detail::ThreadState> state;
    pthread_t thread{};
    ThreadEntry entry = nullptr;
    void* argument = nullptr;
    Event gate;
    ThreadEnd end;
    // closeThread drops the handle's reference and threadMain the thread's; the record is deleted
    // at zero.
    std::atomic<int> references{2}; // the handle and the running thread

    void release()
    {
        if (references.fetch_sub(1) == 1)
            delete this;
    }
};

namespace
{

void* threadMain(void* argument)
{
    auto* record = static_cast<ThreadRecord*>(argument);
    detail::adoptThreadState(record->state);
    // Blocks until resumeThread; the manual-reset event stays set, so a resume before this point
    // is not lost.
    record->gate.wait(kInfinite);
    int priority;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(record->state->mutex);
        priority = record->state->priority;
        name = record->state->name;
    }
    if (!name.empty())
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    if (priority != 0)
        detail::applyPriority(record->state->systemId, priority);

    const uint32_t code = record->entry(record->argument);

    // What SDL keeps for the thread (its error text) goes with it.
    SDL_TLSCleanup();
    // Retired before the end is marked, so once a waiter sees the thread ended its id no longer
    // resolves.
    detail::retireCurrentThreadState();
    {
        std::lock_guard<std::mutex> lock(record->end.mutex);
        record->end.ended = true;
        record->end.exitCode = code;
        record->end.ready.notify_all();
    }
    record->release();
    return nullptr;
}

size_t roundStackSize(size_t requested)
{
    if (requested == 0)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    // Raised to at least PTHREAD_STACK_MIN, then rounded up to whole pages: 100000 bytes with
    // 4096-byte pages becomes 25 pages, 102400.
    size_t size = std::max(requested, static_cast<size_t>(PTHREAD_STACK_MIN));
    return (size + pageSize - 1) / pageSize * pageSize;
}

} // namespace

ThreadHandle createThreadSuspended(size_t stackSize, ThreadEntry entry, void* argument, int& error)
{
    auto* record = new ThreadRecord;
    record->entry = entry;
    record->argument = argument;
    record->state = detail::createThreadState();
    {
        // A new thread starts at its creator's priority.
        std::lock_guard<std::mutex> lock(record->state->mutex);
        // Read from the creating thread's own state.
        record->state->priority = currentThreadPriority();
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    error = 0;
    if (const size_t size = roundStackSize(stackSize))
        error = pthread_attr_setstacksize(&attributes, size);
    if (error == 0)
        error = pthread_create(&record->thread, &attributes, threadMain, record);
    pthread_attr_destroy(&attributes);
    // The state was already registered, so its id is removed; no thread holds the record, so it is
    // deleted directly.
    if (error != 0)
    {
        detail::unregisterThreadState(record->state->id);
        delete record;
        return nullptr;
    }
    return record;
}

void resumeThread(ThreadHandle thread)
{
    thread->gate.set();
}

uint32_t threadId(ThreadHandle thread)
{
    return thread->state->id;
}

WaitResult waitThread(ThreadHandle thread, uint32_t timeoutMs)
{
    return thread->end.wait(timeoutMs);
}

Waitable& threadWaitable(ThreadHandle thread)
{
    return thread->end;
}

bool threadExitCode(ThreadHandle thread, uint32_t& code)
{
    std::lock_guard<std::mutex> lock(thread->end.mutex);
    if (!thread->end.ended)
        return false;
    code = thread->end.exitCode;
    return true;
}

void closeThread(ThreadHandle thread)
{
    bool ended;
    {
        std::lock_guard<std::mutex> lock(thread->end.mutex);
        ended = thread->end.ended;
    }
    // An ended thread only has its last clean-up left: reap it now.
    if (ended)
        pthread_join(thread->thread, nullptr);
    else
        pthread_detach(thread->thread);
    thread->release();
}

size_t currentThreadStackSize()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

size_t minimumThreadStackSize()
{
    // The smallest accepted size: PTHREAD_STACK_MIN rounded up to a page.
    return roundStackSize(1);
}

uint32_t currentThreadId()
{
    return detail::currentThreadState().id;
}

bool setThreadName(uint32_t id, const std::string& name)
{
    auto state = detail::findThreadState(id);
    if (!state)
        return false;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->name = name;
    }
    // The system keeps 15 bytes; it takes names of threads that run (or wait at
    // their start gate, which also means they run).
    const int systemId = state->systemId.load();
    // The system id is 0 until the thread adopts its state; then threadMain applies the stored
    // name after the gate.
    if (systemId != 0)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", systemId);
        if (FILE* file = std::fopen(path, "w"))
        {
            std::fwrite(name.data(), 1, std::min<size_t>(name.size(), 15), file);
            std::fclose(file);
        }
    }
    return true;
}

std::string threadName(uint32_t id)
{
    auto state = detail::findThreadState(id);
    if (!state)
        return {};
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->name;
}

std::string systemThreadName(uint32_t id)
{
    auto state = detail::findThreadState(id);
    if (!state || state->systemId.load() == 0)
        return {};
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", state->systemId.load());
    std::string name;
    if (FILE* file = std::fopen(path, "r"))
    {
        char buffer[32] = {};
        if (std::fgets(buffer, sizeof buffer, file))
            name = buffer;
        std::fclose(file);
    }
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

bool setThreadPriority(uint32_t id, int priority)
{
    auto state = detail::findThreadState(id);
    if (!state)
        return false;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->priority = priority;
    }
    // Another thread's priority is only stored here; it is applied to the system thread only by
    // the thread itself or at its start in threadMain.
    if (id == currentThreadId())
        detail::applyPriority(state->systemId, priority);
    return true;
}

int threadPriority(uint32_t id)
{
    auto state = detail::findThreadState(id);
    if (!state)
        return 0;
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->priority;
}

int currentThreadPriority()
{
    detail::ThreadState& state = detail::currentThreadState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.priority;
}

void yieldThread()
{
    ++detail::t_yields;
    sched_yield();
}

uint64_t threadYieldCount()
{
    return detail::t_yields;
}

void sleepMilliseconds(uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        yieldThread();
        return;
    }
    // nanosleep writes the time left into rest, so a sleep cut short by a signal resumes for only
    // the remainder.
    timespec rest{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR)
    {
    }
}

bool queueAsyncCall(uint32_t threadId, AsyncCall call, uintptr_t argument)
{
    auto state = detail::findThreadState(threadId);
    if (!state)
        return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    state->calls.push_back({call, argument});
    // Mirrors the list size under the lock, so the lock-free check in runPendingCalls and the
    // alerted predicates see the new call.
    state->pendingCalls = static_cast<uint32_t>(state->calls.size());
    detail::alertLocked(*state);
    return true;
}

} // namespace platform
