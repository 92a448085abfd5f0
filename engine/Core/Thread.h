// Engine threads: starting returns once the new thread runs; the object can be
// joined, waited on with a time-out, or detached so that the thread outlives it.
#pragma once

#include "engine/Core/Sync.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{
struct ThreadRecord;
} // namespace platform

namespace Zentrel
{

// Logical thread priorities.
inline constexpr int32_t kThreadPriorityIdle = -15;
inline constexpr int32_t kThreadPriorityLowest = -2;
inline constexpr int32_t kThreadPriorityBelowNormal = -1;
inline constexpr int32_t kThreadPriorityNormal = 0;
inline constexpr int32_t kThreadPriorityAboveNormal = 1;
inline constexpr int32_t kThreadPriorityHighest = 2;
inline constexpr int32_t kThreadPriorityTimeCritical = 15;

struct ThreadParams
{
    int32_t priority = 0;
    uint32_t stackSize = 0; // 0 = the default
    const char* name = "KX Thread";
};

// The parameters of the engine's service threads; the stack size is passed beside them.
struct LowLevelThreadParams
{
    int32_t priority = 0;
    const char* name = "KX Low Level Thread";
};

class Thread
{
public:
    using Params = ThreadParams;
    using LowLevelParams = LowLevelThreadParams;

    // A plain body: its result is the thread's exit code.
    using Function = uint32_t (*)(void* argument);

    Thread() = default;
    // Waits without limit for the thread to end.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Join a thread this object still holds, then start the body on a new thread;
    // return once it runs. The exit code of a callable body is 0. An empty body
    // raises std::bad_function_call here. Failures raise "CreateThread() failed - %s"
    // and "SetThreadPriority() failed - %s".
    void start(std::function<void()> body, const Params& params = Params());
    void startFunction(Function function, void* argument, const Params& params = Params());
    static void startLowLevel(Thread& thread, Function function, void* argument, uint32_t stackSize,
                              const LowLevelParams& params = LowLevelParams());

    // With no thread, true at once. Else waits for it: when it has ended stores its
    // exit code (when asked), lets go of it and returns true; false on time-out.
    bool wait(uint32_t timeoutMs, uint32_t* exitCode = nullptr);
    // wait without limit, keeping the exit code.
    void join();
    // wait with time-out 0, keeping the exit code.
    bool tryJoin();
    // Lets go of the thread without waiting; it may outlive this object.
    void detach();

    // True only on this object's own thread while it runs.
    bool isCurrent() const;
    // The thread id, 0 without a thread.
    uint32_t getId() const;
    // The exit code kept by join and tryJoin.
    uint32_t exitCode() const { return m_exitCode; }
    bool hasThread() const { return m_handle != nullptr; }

private:
    struct StartRecord;
    struct RunningRecord;

    void startImpl(StartRecord& record, const Params& params);
    static uint32_t entry(void* startRecord);

    platform::ThreadRecord* m_handle = nullptr;
    uint32_t m_exitCode = 0;
    mutable uint32_t m_spinLock = 0;
    RunningRecord* m_running = nullptr;
};

// Runs a service thread's body, catching every exception: nothing may leave a
// thread. False when something was caught, with its text in `failure` for the
// service's failure path ("Unknown exception" when it is no std::exception, and
// "Thread cancelled (%d)" for a cancellation).
bool runCatchingEverything(const std::function<void()>& body, std::string& failure);

// Names a thread for debuggers and tools; the full name is kept, the system gets
// the first 15 bytes.
void setThreadName(uint32_t threadId, const char* name);
// The name given to the thread, empty when none.
std::string getThreadName(uint32_t threadId);
uint32_t getCurrentThreadId();
int32_t getCurrentThreadPriority();
// Records the priority and applies it as far as the system allows.
void setCurrentThreadPriority(int32_t priority);

} // namespace Zentrel
