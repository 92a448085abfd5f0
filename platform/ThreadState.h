// Internal to the platform layer: what it keeps for every thread it has seen.
#pragma once

#include "platform/MessageQueue.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::detail
{

struct PendingCall
{
    AsyncCall call;
    uintptr_t argument;
};

struct ThreadState
{
    uint32_t id = 0;
    std::atomic<int> systemId{0}; // the kernel's thread id once the thread runs

    // Guards everything below; taken before any Waitable's mutex, never after.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Message> messages;
    std::vector<PendingCall> calls;
    std::atomic<uint32_t> pendingCalls{0};
    std::atomic<uint32_t> pendingMessages{0};
    Waitable* waitingOn = nullptr;
    std::string name;
    int priority = 0;
};

// A new state with a fresh id, registered at once.
std::shared_ptr<ThreadState> createThreadState();
// The calling thread's state, made and registered on first use.
ThreadState& currentThreadState();
// Makes `state` the calling thread's state (a thread made by createThreadSuspended).
void adoptThreadState(std::shared_ptr<ThreadState> state);
// Removes the calling thread's state from the registry: it ends.
void retireCurrentThreadState();
void unregisterThreadState(uint32_t id);
std::shared_ptr<ThreadState> findThreadState(uint32_t id);

// With state.mutex held: wakes the thread from any wait that its alerts end.
void alertLocked(ThreadState& state);

// Runs and removes the calling thread's queued calls; true when any ran.
bool runPendingCalls(ThreadState& state);

} // namespace platform::detail
