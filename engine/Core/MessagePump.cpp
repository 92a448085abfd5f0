/*
 * Each thread's pump context lives in a thread-local holder that hands out counted references.
 * pump drains the platform queue and then walks the context's callbacks. PumpCallback::set links
 * or unlinks a callback while keeping the pass cursor m_next valid. The free functions forward to
 * the platform layer.
 */
#include "engine/Core/MessagePump.h"
#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/ThreadContext.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"

// The engine's ids are passed to the platform layer unchanged, so they must equal its own.
static_assert(Zentrel::kMessageQuit == platform::kMessageQuit);
static_assert(Zentrel::kMessageUser == platform::kMessageUser);

namespace Zentrel
{
namespace
{

// One holder per thread; acquire, get and release below each act on the calling thread's holder
// only.
constinit thread_local ThreadLocalHolder<MessagePump> t_pumpContext;

} // namespace

MessagePump* MessagePump::acquireThreadContext()
{
    return t_pumpContext.acquire();
}

MessagePump* MessagePump::getThreadContext()
{
    return t_pumpContext.get();
}

void MessagePump::releaseThreadContext()
{
    t_pumpContext.release();
}

MessagePump::MessagePump()
{
    // Nothing to finish at exit, but the context takes part like every thread's.
    m_exitHook.set(nullptr, [](void*) { return true; }, this);
}

MessagePump::~MessagePump() = default;

size_t MessagePump::callbackCount() const
{
    size_t count = 0;
    for (const PumpCallback* callback = m_first; callback; callback = callback->m_next)
        ++count;
    return count;
}

void MessagePump::pump(MessagePump* context)
{
    platform::pumpSystemEvents();
    platform::Message message;
    while (platform::peekMessage(message))
    {
        // The quit code travels as the low 32 bits of wParam, reread as signed, so 0xFFFFFFFF
        // becomes -1.
        if (message.message == platform::kMessageQuit)
            throw ThreadCancellation{static_cast<int32_t>(static_cast<uint32_t>(message.wParam))};
        platform::translateMessage(message);
        platform::dispatchMessage(message);
    }

    if (!context)
        return;
    // The pass holds a reference, so that callbacks which unregister themselves
    // cannot destroy the context under it.
    const bool counted = context == t_pumpContext.instance() && t_pumpContext.get();
    // counted is true only for this thread's own context when get found it, since get adds the
    // reference that PassEnd drops; PassEnd runs on a normal end and on an exception alike.
    struct PassEnd
    {
        MessagePump* context;
        bool counted;
        ~PassEnd()
        {
            context->m_inPass = false;
            context->m_next = nullptr;
            if (counted)
                releaseThreadContext();
        }
    } passEnd{context, counted};
    context->m_inPass = true;
    for (PumpCallback* callback = context->m_first; callback; callback = context->m_next)
    {
        // The successor is saved before the call, so set can move this cursor when that successor
        // is unlinked during the call.
        context->m_next = callback->m_next;
        callback->m_function(callback->m_object);
    }
}

bool MessagePump::isQuitRequested()
{
    // getThreadContext adds a reference, so it is dropped at once.
    if (getThreadContext())
        releaseThreadContext();
    return false;
}

void PumpCallback::set(Function function, void* object)
{
    if (!m_function && function)
    {
        MessagePump* context = MessagePump::acquireThreadContext();
        m_context = context;
        listAppend(context->m_first, context->m_last, this, &PumpCallback::m_next, &PumpCallback::m_prev);
        // Appended behind the running callback: it still runs in this pass.
        if (context->m_inPass && !context->m_next)
            context->m_next = this;
    }
    else if (m_function && !function)
    {
        MessagePump* context = m_context;
        // Unlinking the callback a pass runs next moves the pass on to the one after it.
        if (context->m_next == this)
            context->m_next = m_next;
        listRemove(context->m_first, context->m_last, this, &PumpCallback::m_next, &PumpCallback::m_prev);
        m_next = m_prev = nullptr;
        m_context = nullptr;
        MessagePump::releaseThreadContext();
    }
    m_function = function;
    m_object = object;
}

bool postThreadMessage(uint32_t threadId, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return platform::postThreadMessage(threadId, message, wParam, lParam);
}

void postQuitMessage(int32_t exitCode)
{
    platform::postQuitMessage(exitCode);
}

WaitStatus waitForMessages(uint32_t timeoutMs)
{
    switch (platform::waitAlertable(nullptr, timeoutMs, true))
    {
    case platform::WaitResult::MessageQueued:
        return WaitStatus::Signaled;
    case platform::WaitResult::Alerted:
        return WaitStatus::Alerted;
    default:
        return WaitStatus::TimedOut;
    }
}

} // namespace Zentrel
