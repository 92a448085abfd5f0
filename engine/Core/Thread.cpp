/*
 * Starts engine threads through the platform layer and keeps track of them. start and
 * startFunction fill a StartRecord on the caller's stack; startImpl creates the thread suspended,
 * sets its priority and name, resumes it and blocks on the record's signal until entry has copied
 * what it needs and linked a RunningRecord into the owner. The owner and the running thread share
 * m_running under two spin locks: detach takes the owner's lock and then the running one, while
 * entry only tries the owner's lock while holding its own, so neither waits on the other forever.
 * wait closes the handle once the thread has ended, and the destructor waits without limit.
 */
#include "engine/Core/Thread.h"
#include "engine/Core/Exception.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string>

namespace Zentrel
{

// Lives on the starting thread's stack until the new thread has signalled that it runs.
struct Thread::StartRecord
{
    Thread* owner = nullptr;
    // Set by entry once it has copied every field; startImpl returns only after that, so nothing
    // may read the record past this point.
    Signal started;
    // The larger of the starter's priority and the requested one, applied before the thread
    // resumes; entry then moves to requestedPriority when the two differ.
    int32_t startPriority = 0;
    int32_t requestedPriority = 0;
    // When set, the thread runs function(argument) and its result is the exit code; otherwise body
    // runs and the code is 0.
    Function function = nullptr;
    void* argument = nullptr;
    std::function<void()> body;
    std::string name;
};

// Lives on the new thread's stack while it runs.
struct Thread::RunningRecord
{
    // Guards owner: entry holds it while trying the owner's lock, and detach takes it inside the
    // owner's lock.
    uint32_t spinLock = 0;
    Thread* owner = nullptr; // null once detached
};

Thread::~Thread()
{
    // A thread still running keeps this destructor blocked; detach first to let it outlive the
    // object.
    wait(kWaitForever);
}

void Thread::start(std::function<void()> body, const Params& params)
{
    if (!body)
        throw std::bad_function_call();
    // A stack record is enough because startImpl does not return until the new thread has
    // signalled.
    StartRecord record;
    record.body = std::move(body);
    startImpl(record, params);
}

void Thread::startFunction(Function function, void* argument, const Params& params)
{
    StartRecord record;
    record.function = function;
    record.argument = argument;
    startImpl(record, params);
}

void Thread::startLowLevel(Thread& thread, Function function, void* argument, uint32_t stackSize,
                           const LowLevelParams& params)
{
    Params full;
    full.priority = params.priority;
    full.stackSize = stackSize;
    full.name = params.name;
    thread.startFunction(function, argument, full);
}

void Thread::startImpl(StartRecord& record, const Params& params)
{
    // Waits for a thread this object still holds, so only one thread belongs to it at a time.
    if (m_handle)
        wait(kWaitForever);

    record.owner = this;
    record.requestedPriority = params.priority;
    // Example: a starter at 2 asking for 0 creates the thread at 2, and entry drops it to 0 once
    // running.
    record.startPriority = std::max(platform::currentThreadPriority(), params.priority);
    record.name = params.name ? params.name : "";

    m_exitCode = 0;
    int error = 0;
    // Created suspended so the priority and the name are in place before any of its code runs.
    platform::ThreadRecord* thread = platform::createThreadSuspended(params.stackSize, &Thread::entry, &record, error);
    if (!thread)
        throwExceptionf("CreateThread() failed - %s", win32ErrorMessage(error).c_str());
    const uint32_t id = platform::threadId(thread);
    if (record.startPriority != 0 && !platform::setThreadPriority(id, record.startPriority))
    {
        platform::closeThread(thread);
        throwExceptionf("SetThreadPriority() failed - %s", win32ErrorMessage(ESRCH).c_str());
    }
    setThreadName(id, record.name.c_str());
    platform::ThreadRecord* previous = m_handle;
    m_handle = thread;
    platform::resumeThread(thread);
    // Blocks until entry calls started.set().
    waitHandle(record.started);
    if (previous)
        platform::closeThread(previous);
}

uint32_t Thread::entry(void* startRecord)
{
    auto& record = *static_cast<StartRecord*>(startRecord);
    const Function function = record.function;
    void* const argument = record.argument;
    // Moved out because the start record disappears once the signal is set.
    std::function<void()> body = std::move(record.body);
    const int32_t startPriority = record.startPriority;
    const int32_t requestedPriority = record.requestedPriority;
    const std::string name = record.name;

    RunningRecord running;
    running.owner = record.owner;
    {
        SpinLockGuard guard(record.owner->m_spinLock);
        // Linked under the owner's lock so that detach and isCurrent see either no record or a
        // complete one.
        record.owner->m_running = &running;
    }
    record.started.set(); // from here on the start record may vanish

    if (startPriority != requestedPriority)
        platform::setThreadPriority(platform::currentThreadId(), requestedPriority);

    // An exception must not leave a thread: it would end the process without a word.
    // Cancellation ends the thread with its code; anything else is a fatal error.
    uint32_t exitCode = 0;
    try
    {
        if (function)
            exitCode = function(argument);
        else
            body();
    }
    catch (const ThreadCancellation& cancellation)
    {
        // The cancellation's code becomes the thread's exit code, cast to unsigned (-1 becomes
        // 0xFFFFFFFF).
        exitCode = static_cast<uint32_t>(cancellation.exitCode);
    }
    catch (const std::exception& exception)
    {
        fatalf("Unhandled exception in thread \"%s\": %s", name.c_str(), exception.what());
    }
    catch (...)
    {
        fatalf("Unhandled exception in thread \"%s\"", name.c_str());
    }
    // Destroys the body's captures here, on this thread, before unlinking.
    body = nullptr;

    // Unlink from the owner; detach takes the owner's lock first and ours second,
    // so we only ever try the owner's lock while holding ours.
    for (;;)
    {
        spinLockAcquire(running.spinLock);
        Thread* owner = running.owner;
        // Null when detach has run: there is nothing left to unlink.
        if (!owner)
            break;
        // On failure both locks are released and the thread yields, letting a detach that holds
        // the owner's lock and waits for ours finish.
        if (spinLockTryAcquire(owner->m_spinLock))
        {
            owner->m_running = nullptr;
            spinLockRelease(owner->m_spinLock);
            break;
        }
        spinLockRelease(running.spinLock);
        sleepZero();
    }
    // Both breaks leave running.spinLock held.
    spinLockRelease(running.spinLock);
    return exitCode;
}

bool Thread::wait(uint32_t timeoutMs, uint32_t* exitCode)
{
    if (!m_handle)
        return true;
    // Any result other than TimedOut or Signaled raises.
    switch (platform::waitThread(m_handle, timeoutMs))
    {
    case platform::WaitResult::TimedOut:
        return false;
    case platform::WaitResult::Signaled:
        break;
    default:
        throwException("WaitForSingleObject() failed unexpectedly");
    }
    uint32_t code = 0;
    if (!platform::threadExitCode(m_handle, code))
        throwExceptionf("GetExitCodeThread() failed - %s", win32ErrorMessage(ESRCH).c_str());
    if (exitCode)
        *exitCode = code;
    // Once the exit code is read the handle is closed, so a later wait returns true at once.
    platform::closeThread(m_handle);
    m_handle = nullptr;
    return true;
}

void Thread::join()
{
    // m_exitCode changes only when the thread has ended.
    wait(kWaitForever, &m_exitCode);
}

bool Thread::tryJoin()
{
    // On a time-out this returns false and m_exitCode keeps its old value.
    return wait(0, &m_exitCode);
}

void Thread::detach()
{
    if (m_handle)
    {
        platform::closeThread(m_handle);
        m_handle = nullptr;
    }
    // Owner's lock first, then the running record's, the order entry relies on.
    SpinLockGuard own(m_spinLock);
    if (RunningRecord* running = m_running)
    {
        SpinLockGuard theirs(running->spinLock);
        running->owner = nullptr;
        m_running = nullptr;
    }
}

bool Thread::isCurrent() const
{
    SpinLockGuard own(m_spinLock);
    // m_running is null once the thread has unlinked or been detached, so a finished or detached
    // thread is never current.
    return m_running && m_handle && platform::threadId(m_handle) == platform::currentThreadId();
}

uint32_t Thread::getId() const
{
    return m_handle ? platform::threadId(m_handle) : 0;
}

bool runCatchingEverything(const std::function<void()>& body, std::string& failure)
{
    try
    {
        body();
        return true;
    }
    catch (const ThreadCancellation& cancellation)
    {
        // Example: a cancellation with exit code 3 gives "Thread cancelled (3)".
        failure = "Thread cancelled (" + std::to_string(cancellation.exitCode) + ")";
    }
    catch (const std::exception& exception)
    {
        failure = exception.what();
    }
    catch (...)
    {
        failure = "Unknown exception";
    }
    return false;
}

void setThreadName(uint32_t threadId, const char* name)
{
    // A null name is passed on as an empty one.
    platform::setThreadName(threadId, name ? name : "");
}

std::string getThreadName(uint32_t threadId)
{
    return platform::threadName(threadId);
}

uint32_t getCurrentThreadId()
{
    return platform::currentThreadId();
}

int32_t getCurrentThreadPriority()
{
    return platform::currentThreadPriority();
}

void setCurrentThreadPriority(int32_t priority)
{
    platform::setThreadPriority(platform::currentThreadId(), priority);
}

} // namespace Zentrel
