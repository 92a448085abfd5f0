// Threads of the platform layer over pthreads: created held at a start gate and
// released by resumeThread, with exit codes, timed waits, a name registry of our
// own, recorded priorities, zero-length sleeps and asynchronous procedure calls.
#pragma once

#include "platform/Sync.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

struct ThreadRecord;
using ThreadHandle = ThreadRecord*;
using ThreadEntry = uint32_t (*)(void* argument);

// Creates a thread that waits at its start gate until resumeThread. The stack size
// is rounded up to the system minimum and to whole pages (0 = the default). Null
// on failure, with the system error number in `error`.
ThreadHandle createThreadSuspended(size_t stackSize, ThreadEntry entry, void* argument, int& error);
void resumeThread(ThreadHandle thread);
uint32_t threadId(ThreadHandle thread);
// Waits for the thread to end. Also usable through waitAlertable(threadWaitable()).
WaitResult waitThread(ThreadHandle thread, uint32_t timeoutMs);
Waitable& threadWaitable(ThreadHandle thread);
// The exit code once the thread has ended; false while it runs.
bool threadExitCode(ThreadHandle thread, uint32_t& code);
// Gives up the handle; a thread still running goes on without it.
void closeThread(ThreadHandle thread);

// The calling thread's stack size in bytes (0 when the system cannot tell), and
// the smallest stack a thread can have.
size_t currentThreadStackSize();
size_t minimumThreadStackSize();

// Ids are never 0; every thread (also ones not made here) gets one on first use.
uint32_t currentThreadId();

// The full name is kept in our registry while the thread lives; the system's name
// gets the first 15 bytes. False when no live thread has the id.
bool setThreadName(uint32_t id, const std::string& name);
// The registered name, empty when none.
std::string threadName(uint32_t id);
// The name the system knows (at most 15 bytes), empty when unknown.
std::string systemThreadName(uint32_t id);

// Priorities are the logical values the engine uses (-15 idle ... 15 time critical).
// They are recorded and applied best-effort: lack of privilege is not a failure.
bool setThreadPriority(uint32_t id, int priority);
int threadPriority(uint32_t id);
int currentThreadPriority();

// A zero-length sleep: gives the rest of the time slice away.
void yieldThread();
// Zero-length sleeps taken by the calling thread so far (tests watch it).
uint64_t threadYieldCount();
void sleepMilliseconds(uint32_t milliseconds);

// Queues a call for the thread; it runs on that thread in its next alertable wait.
// False when no live thread has the id.
using AsyncCall = void (*)(uintptr_t argument);
bool queueAsyncCall(uint32_t threadId, AsyncCall call, uintptr_t argument);

} // namespace platform
