// The per-thread message pump: once per frame a thread that owns windows or input
// devices empties its message queue, dispatching each message to its window, and
// then gives every registered per-thread callback a turn. The quit message ends the
// pumping thread through ThreadCancellation carrying the quit code.
//
// Windows plug in through platform/MessageQueue.h: setWindowProcedureLookup (the
// procedure of a window id), setWindowThreadLookup (the thread that owns a window,
// for posting), setMessageTranslator and setSystemEventSource (run at the start of
// every pump).
#pragma once

#include "engine/Core/ExitHook.h"
#include "engine/Core/Sync.h"

#include <cstddef>
#include <cstdint>

namespace Zentrel
{

class PumpCallback;

// The pump context of one thread.
class MessagePump
{
public:
    // The calling thread's context, built on first use, with one more reference.
    static MessagePump* acquireThreadContext();
    // The calling thread's context with one more reference, or null when it has none.
    static MessagePump* getThreadContext();
    // Drops one reference of the calling thread's context; the last one destroys it.
    static void releaseThreadContext();

    // Dispatches every queued message of the calling thread, then runs the
    // context's callbacks (none with a null context). The quit message throws
    // ThreadCancellation with its code; messages queued before it are dispatched
    // first, the callbacks do not run. An exception from a window procedure or a
    // callback leaves at once; what remains waits for the next call.
    static void pump(MessagePump* context);

    // Always false: quitting ends the pumping thread through ThreadCancellation, so
    // other threads are never told to stop by this.
    static bool isQuitRequested();

    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    size_t callbackCount() const;

private:
    friend class PumpCallback;

    PumpCallback* m_first = nullptr;
    PumpCallback* m_last = nullptr;
    PumpCallback* m_next = nullptr; // the callback that runs next in a pass
    bool m_inPass = false;
    ExitHook m_exitHook;
};

// A per-thread callback of the pump, registered while its function is not null.
// Registering and unregistering happen on the thread that owns the pump context;
// a registered callback holds one reference on it.
class PumpCallback
{
public:
    using Function = void (*)(void* object);

    PumpCallback() = default;
    PumpCallback(Function function, void* object) { set(function, object); }
    ~PumpCallback() { set(nullptr, nullptr); }
    PumpCallback(const PumpCallback&) = delete;
    PumpCallback& operator=(const PumpCallback&) = delete;

    // A callback registered during a pass runs in that pass; one unregistered
    // during a pass (itself or any other) is skipped from then on.
    void set(Function function, void* object);
    bool isRegistered() const { return m_function != nullptr; }

private:
    friend class MessagePump;

    MessagePump* m_context = nullptr;
    PumpCallback* m_next = nullptr;
    PumpCallback* m_prev = nullptr;
    Function m_function = nullptr;
    void* m_object = nullptr;
};

// Message ids the engine itself uses.
inline constexpr uint32_t kMessageQuit = 0x0012;
inline constexpr uint32_t kMessageUser = 0x0400;

// Appends a message to a thread's queue; false when no live thread has the id.
bool postThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam);
// Appends the quit message with the code to the calling thread's queue.
void postQuitMessage(int32_t exitCode);
// Waits until the calling thread has a message queued (Signaled), queued
// asynchronous calls have run (Alerted) or the time-out passes.
WaitStatus waitForMessages(uint32_t timeoutMs);

} // namespace Zentrel
