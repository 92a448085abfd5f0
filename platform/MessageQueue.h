// Per-thread message queues: posting to a thread or to a window appends in order,
// peeking pops in order (the quit message keeps its place, so messages posted
// before it come out first), and dispatching hands a message to its window's
// procedure. The window code plugs in through three registrations: which thread
// owns a window, which procedure handles it, and how system events become messages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{

using WindowId = uint64_t; // 0 = no window (a thread message)

struct Message
{
    WindowId window = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

inline constexpr uint32_t kMessageNull = 0x0000;
inline constexpr uint32_t kMessageQuit = 0x0012;
inline constexpr uint32_t kMessageUser = 0x0400;
inline constexpr uint32_t kMessageApp = 0x8000;

// Appends to the thread's queue; false when no live thread has the id.
bool postThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam);
// Appends to the queue of the thread that owns the window; false when the window is
// unknown (or no owner lookup is registered).
bool postMessage(WindowId window, uint32_t message, uint64_t wParam, int64_t lParam);
// Appends the quit message with the exit code to the calling thread's queue.
void postQuitMessage(int32_t exitCode);

// Pops the oldest message of the calling thread's queue; false when it is empty.
bool peekMessage(Message& out);
// Messages waiting in the calling thread's queue.
size_t pendingMessageCount();

// The procedure of a window: gets every message dispatched to it.
using WindowProcedure = int64_t (*)(WindowId window, uint32_t message, uint64_t wParam, int64_t lParam);
// Finds the procedure of a window, null when the window is unknown.
using WindowProcedureLookup = WindowProcedure (*)(WindowId window);
// Finds the thread that owns a window, 0 when the window is unknown.
using WindowThreadLookup = uint32_t (*)(WindowId window);
// Turns messages into further messages (key strokes into characters); may post.
using MessageTranslator = void (*)(const Message& message);
// Moves pending system events into the calling thread's queue.
using SystemEventSource = void (*)();

void setWindowProcedureLookup(WindowProcedureLookup lookup);
void setWindowThreadLookup(WindowThreadLookup lookup);
void setMessageTranslator(MessageTranslator translator);
void setSystemEventSource(SystemEventSource source);

// Calls the registered system event source, if any.
void pumpSystemEvents();
// Calls the registered translator, if any.
void translateMessage(const Message& message);
// Calls the window's procedure and returns its result; a thread message or a
// message for an unknown window is dropped (result 0).
int64_t dispatchMessage(const Message& message);

} // namespace platform
