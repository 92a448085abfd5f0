/*
 * Keeps each thread's queue in its ThreadState and routes every post there. Thread posts find the
 * state by id; window posts first ask the registered owner lookup for the owning thread. Readers
 * pop under the same mutex that posters append under. The four hooks sit in atomics so they can be
 * swapped while other threads post or dispatch.
 */
#include "platform/MessageQueue.h"
#include "platform/ThreadState.h"

#include <atomic>

namespace platform
{
namespace
{

// Each hook is null until registered; every use loads it once and checks for null before calling.
std::atomic<WindowProcedureLookup> g_procedureLookup{nullptr};
std::atomic<WindowThreadLookup> g_threadLookup{nullptr};
std::atomic<MessageTranslator> g_translator{nullptr};
std::atomic<SystemEventSource> g_eventSource{nullptr};

void append(detail::ThreadState& state, const Message& message)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    state.messages.push_back(message);
    // pendingMessages is set to the queue length after every change, here and in peekMessage,
    // always while the mutex is held.
    state.pendingMessages = static_cast<uint32_t>(state.messages.size());
    detail::alertLocked(state);
}

} // namespace

bool postThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam)
{
    detail::currentThreadState(); // the calling thread can always post to itself
    std::shared_ptr<detail::ThreadState> state = detail::findThreadState(threadId);
    if (!state)
        return false;
    append(*state, Message{0, message, wParam, lParam});
    return true;
}

bool postMessage(WindowId window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    WindowThreadLookup lookup = g_threadLookup.load();
    // Window 0 is a thread message and never has an owner, so it is refused without calling the
    // lookup; an owner of 0 means the window is unknown.
    const uint32_t owner = lookup && window != 0 ? lookup(window) : 0;
    if (owner == 0)
        return false;
    std::shared_ptr<detail::ThreadState> state = detail::findThreadState(owner);
    if (!state)
        return false;
    append(*state, Message{window, message, wParam, lParam});
    return true;
}

void postQuitMessage(int32_t exitCode)
{
    // The exit code is widened through uint32_t so a negative code keeps its 32 bits instead of
    // being sign-extended: -1 gives wParam 0xFFFFFFFF.
    append(detail::currentThreadState(),
           Message{0, kMessageQuit, static_cast<uint64_t>(static_cast<uint32_t>(exitCode)), 0});
}

bool peekMessage(Message& out)
{
    detail::ThreadState& state = detail::currentThreadState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.messages.empty())
        return false;
    out = state.messages.front();
    state.messages.pop_front();
    state.pendingMessages = static_cast<uint32_t>(state.messages.size());
    return true;
}

size_t pendingMessageCount()
{
    detail::ThreadState& state = detail::currentThreadState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.messages.size();
}

void setWindowProcedureLookup(WindowProcedureLookup lookup)
{
    g_procedureLookup = lookup;
}

void setWindowThreadLookup(WindowThreadLookup lookup)
{
    g_threadLookup = lookup;
}

void setMessageTranslator(MessageTranslator translator)
{
    g_translator = translator;
}

void setSystemEventSource(SystemEventSource source)
{
    g_eventSource = source;
}

void pumpSystemEvents()
{
    // The hook is loaded once, so a concurrent re-registration cannot change it between the check
    // and the call.
    if (SystemEventSource source = g_eventSource.load())
        source();
}

void translateMessage(const Message& message)
{
    if (MessageTranslator translator = g_translator.load())
        translator(message);
}

int64_t dispatchMessage(const Message& message)
{
    WindowProcedureLookup lookup = g_procedureLookup.load();
    if (message.window == 0 || !lookup)
        return 0;
    WindowProcedure procedure = lookup(message.window);
    return procedure ? procedure(message.window, message.message, message.wParam, message.lParam) : 0;
}

} // namespace platform
