/*
 * Keeps a process-wide map from window id to reference-counted channels, each linking at most one
 * Broadcaster to a list of Listeners. getChannel finds or creates a channel under the map lock,
 * and releaseChannel removes it when its count reaches zero; every live channel also holds a
 * reference on the shared state, so the state lives while any channel does. A Broadcaster records
 * its window's position and size and hands each message to the listeners under the channel lock.
 * Touch registration is recomputed from the listeners whenever one attaches, detaches or changes
 * its touch request.
 */
#include "engine/Win/MessageSystem.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/Sync.h"

#include <atomic>
#include <map>

namespace Zentrel
{

// The count starts at 1 for the getChannel call that creates the channel. The lock guards the
// broadcaster pointer, the listener list and reads of the broadcaster's window state.
class MessageSystem::Channel
{
public:
    uint32_t id = 0;
    uint32_t refCount = 1;
    CriticalSection lock;
    Broadcaster* broadcaster = nullptr;
    Listener* first = nullptr;
    Listener* last = nullptr;
};

namespace
{

// These can be set at any time, but State copies them only when it is built, so a change reaches
// the system only once the state is next built.
std::atomic<MessageSystem::RegisterTouchFunction> g_registerTouch{nullptr};
std::atomic<MessageSystem::UnregisterTouchFunction> g_unregisterTouch{nullptr};

struct State
{
    CriticalSection lock;
    std::map<uint32_t, MessageSystem::Channel*> channels;
    MessageSystem::RegisterTouchFunction registerTouch = g_registerTouch.load();
    MessageSystem::UnregisterTouchFunction unregisterTouch = g_unregisterTouch.load();
};

// Each live channel holds one reference on it, taken in getChannel and dropped in releaseChannel.
SingularResourceRef<State, 0> g_state;

} // namespace

bool MessageSystem::isBuilt()
{
    return g_state.isBuilt();
}

void MessageSystem::setTouchFunctions(RegisterTouchFunction registerTouch, UnregisterTouchFunction unregisterTouch)
{
    g_registerTouch.store(registerTouch);
    g_unregisterTouch.store(unregisterTouch);
}

MessageSystem::Channel* MessageSystem::getChannel(uint32_t& id)
{
    SingularResourceRef<State, 0>::Ref state(g_state);
    CriticalSectionLock guard(state->lock);
    // An id found in the map only gains a reference. An id that is not kFreshId and not in the map
    // gets a new channel under that same id.
    if (id != kFreshId)
    {
        auto it = state->channels.find(id);
        if (it != state->channels.end())
        {
            atomicIncrement(it->second->refCount);
            return it->second;
        }
    }
    else
    {
        // Probes upward from kFirstFreshId. For example, with 0x80000000 and 0x80000001 taken, the
        // id becomes 0x80000002 and is written back through the reference. It throws only when
        // every id up to kFreshId - 1 is taken.
        uint32_t candidate = kFirstFreshId;
        while (state->channels.count(candidate))
        {
            if (candidate == kFreshId - 1)
                throwException("No free window id");
            ++candidate;
        }
        id = candidate;
    }
    Channel* channel = new Channel;
    channel->id = id;
    state->channels.emplace(id, channel);
    g_state.acquire(); // every channel holds the state
    return channel;
}

void MessageSystem::releaseChannel(Channel* channel)
{
    if (!channel)
        return;
    // Counts above 1 drop without the map lock; the last reference goes under it, so
    // that a lookup (which counts under the same lock) can never revive a channel
    // that is being freed.
    for (;;)
    {
        uint32_t count = atomicLoad(channel->refCount);
        if (count > 1)
        {
            // A failed exchange means another thread changed the count, so the loop rereads it and
            // retries.
            if (atomicCompareExchange(channel->refCount, count - 1, count) == count)
                return;
            continue;
        }
        State* state = g_state.getIfBuilt();
        bool freed = false;
        {
            CriticalSectionLock guard(state->lock);
            // A getChannel on another thread may have counted the channel up between the load and
            // taking the lock. In that case the decrement stays above zero and the channel
            // survives.
            if (atomicDecrement(channel->refCount) == 0)
            {
                state->channels.erase(channel->id);
                freed = true;
            }
        }
        if (freed)
        {
            // The channel is already out of the map, so deleting it outside the lock cannot race
            // with a lookup.
            delete channel;
            g_state.release(); // the channel's reference
        }
        g_state.release(); // the one taken above
        return;
    }
}

uint32_t MessageSystem::getChannelId(const Channel* channel)
{
    return channel ? channel->id : kFreshId;
}

void MessageSystem::updateTouch(Channel* channel)
{
    // Touch is requested when any listener wants it and withdrawn otherwise, using the flags of
    // the last listener in the list. Nothing happens without a broadcaster, since the window
    // handle comes from it. Callers hold the channel lock.
    Broadcaster* broadcaster = channel->broadcaster;
    if (!broadcaster)
        return;
    bool wants = false;
    uint32_t flags = 0;
    for (Listener* listener = channel->first; listener; listener = listener->m_next)
    {
        wants = wants || listener->m_wantsTouch;
        flags = listener->m_touchFlags;
    }
    SingularResourceRef<State, 0>::Ref state = SingularResourceRef<State, 0>::Ref::ifBuilt(g_state);
    // If the state is already gone, there is no registration to change.
    if (!state)
        return;
    if (wants)
    {
        if (state->registerTouch)
            state->registerTouch(broadcaster->m_state.window, flags);
    }
    else if (state->unregisterTouch)
        state->unregisterTouch(broadcaster->m_state.window);
}

// Broadcaster

MessageSystem::Broadcaster::~Broadcaster()
{
    detach();
}

void MessageSystem::Broadcaster::attach(uint32_t id, platform::WindowHandle window)
{
    // The id is taken by value, so a kFreshId request makes a new channel whose number is read
    // back through getWindowId. Attaching again to the channel already held drops only the extra
    // reference.
    Channel* channel = getChannel(id);
    if (channel == m_channel)
    {
        releaseChannel(channel);
        return;
    }
    {
        CriticalSectionLock guard(channel->lock);
        if (channel->broadcaster)
        {
            // The lock is left before the extra reference is dropped, so releaseChannel runs with
            // no channel lock held.
            guard.leave();
            releaseChannel(channel);
            throwExceptionf("Attempt to assign multiple broadcasters to window id %u", id);
        }
        channel->broadcaster = this;
    }
    // Leave the previous channel before taking the new one over.
    Channel* previous = m_channel;
    if (previous)
    {
        CriticalSectionLock guard(previous->lock);
        // The previous channel is cleared only if this object is still its broadcaster.
        if (previous->broadcaster == this)
            previous->broadcaster = nullptr;
    }
    CriticalSectionLock guard(channel->lock);
    m_channel = channel;
    platform::Rect rect;
    // A failing rect query leaves a zero-size state at the origin.
    if (!platform::getClientRect(window, rect))
        rect = {};
    m_state.window = window;
    m_state.x = rect.left;
    m_state.y = rect.top;
    // For example, a client rect with left 0 and right 800 gives a width of 800.
    m_state.width = static_cast<uint32_t>(rect.right - rect.left);
    m_state.height = static_cast<uint32_t>(rect.bottom - rect.top);
    updateTouch(channel);
    guard.leave();
    // The old channel's reference is dropped only after the new channel's lock is left. A null
    // previous channel is returned from at once.
    releaseChannel(previous);
}

void MessageSystem::Broadcaster::detach()
{
    Channel* channel = m_channel;
    if (!channel)
        return;
    {
        CriticalSectionLock guard(channel->lock);
        if (channel->broadcaster == this)
            channel->broadcaster = nullptr;
        m_channel = nullptr;
    }
    releaseChannel(channel);
    // The state is reset so that getWindowState reads zero after detaching.
    m_state = WindowState{};
}

void MessageSystem::Broadcaster::broadcast(uint32_t message, uint64_t wParam, int64_t lParam)
{
    Channel* channel = m_channel;
    if (!channel)
        return;
    CriticalSectionLock guard(channel->lock);
    if (message == platform::WM_MOVE)
    {
        // The low and high words are read as signed. For example, lParam 0xFFF60014 gives x = 20
        // and y = -10.
        m_state.x = static_cast<int16_t>(lParam & 0xFFFF);
        m_state.y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    }
    else if (message == platform::WM_SIZE)
    {
        // The size words are unsigned. For example, lParam 0x01E00280 gives width 640 and height
        // 480.
        m_state.width = static_cast<uint32_t>(lParam & 0xFFFF);
        m_state.height = static_cast<uint32_t>((lParam >> 16) & 0xFFFF);
    }
    for (Listener* listener = channel->first; listener;)
    {
        Listener* next = listener->m_next; // a delegate may detach its own listener
        // Listeners attached without a function stay in the list but are skipped.
        if (listener->m_delegate.function)
            listener->m_delegate.function(listener->m_delegate.object, m_state, message, wParam, lParam);
        listener = next;
    }
}

uint32_t MessageSystem::Broadcaster::getWindowId() const
{
    return getChannelId(m_channel);
}

MessageSystem::WindowState MessageSystem::Broadcaster::getWindowState() const
{
    return m_state;
}

// Listener

MessageSystem::Listener::~Listener()
{
    detach();
}

void MessageSystem::Listener::attach(uint32_t id, Delegate delegate)
{
    // Detaching first keeps a listener in at most one channel's list.
    detach();
    Channel* channel = getChannel(id);
    CriticalSectionLock guard(channel->lock);
    m_channel = channel;
    // Appending at the tail makes listeners run in attach order.
    listAppend(channel->first, channel->last, this, &Listener::m_next, &Listener::m_prev);
    m_delegate = delegate;
    updateTouch(channel);
}

void MessageSystem::Listener::detach()
{
    Channel* channel = m_channel;
    if (!channel)
        return;
    {
        CriticalSectionLock guard(channel->lock);
        listRemove(channel->first, channel->last, this, &Listener::m_next, &Listener::m_prev);
        // The links are cleared so a detached listener holds no pointers into the list.
        m_next = m_prev = nullptr;
        m_channel = nullptr;
        updateTouch(channel);
    }
    releaseChannel(channel);
    m_delegate = Delegate{};
}

void MessageSystem::Listener::setTouch(bool wantsTouch, uint32_t flags)
{
    // An unchanged request skips the system call. A detached listener still stores the values, and
    // they take effect through updateTouch on its next attach.
    if (wantsTouch == m_wantsTouch && flags == m_touchFlags)
        return;
    m_wantsTouch = wantsTouch;
    m_touchFlags = flags;
    if (Channel* channel = m_channel)
    {
        CriticalSectionLock guard(channel->lock);
        updateTouch(channel);
    }
}

MessageSystem::WindowState MessageSystem::Listener::getWindowState() const
{
    Channel* channel = m_channel;
    if (!channel)
        return {};
    CriticalSectionLock guard(channel->lock);
    // The state is copied under the channel lock, so a concurrent WM_MOVE or WM_SIZE broadcast
    // cannot change it midway.
    return channel->broadcaster ? channel->broadcaster->m_state : WindowState{};
}

std::string MessageSystem::getMessageName(uint32_t message)
{
    static const struct
    {
        uint32_t number;
        const char* name;
    } kNames[] = {
        {0x0000, "WM_NULL"},         {0x0001, "WM_CREATE"},        {0x0002, "WM_DESTROY"},
        {0x0003, "WM_MOVE"},         {0x0005, "WM_SIZE"},          {0x0006, "WM_ACTIVATE"},
        {0x0007, "WM_SETFOCUS"},     {0x0008, "WM_KILLFOCUS"},     {0x000A, "WM_ENABLE"},
        {0x000F, "WM_PAINT"},        {0x0010, "WM_CLOSE"},         {0x0012, "WM_QUIT"},
        {0x0014, "WM_ERASEBKGND"},   {0x0018, "WM_SHOWWINDOW"},    {0x001C, "WM_ACTIVATEAPP"},
        {0x0020, "WM_SETCURSOR"},    {0x0024, "WM_GETMINMAXINFO"}, {0x0046, "WM_WINDOWPOSCHANGING"},
        {0x0047, "WM_WINDOWPOSCHANGED"}, {0x0081, "WM_NCCREATE"},  {0x0082, "WM_NCDESTROY"},
        {0x0083, "WM_NCCALCSIZE"},   {0x0084, "WM_NCHITTEST"},     {0x00FF, "WM_INPUT"},
        {0x0100, "WM_KEYDOWN"},      {0x0101, "WM_KEYUP"},         {0x0102, "WM_CHAR"},
        {0x0104, "WM_SYSKEYDOWN"},   {0x0105, "WM_SYSKEYUP"},      {0x0112, "WM_SYSCOMMAND"},
        {0x0200, "WM_MOUSEMOVE"},    {0x0201, "WM_LBUTTONDOWN"},   {0x0202, "WM_LBUTTONUP"},
        {0x0203, "WM_LBUTTONDBLCLK"}, {0x0204, "WM_RBUTTONDOWN"},  {0x0205, "WM_RBUTTONUP"},
        {0x0206, "WM_RBUTTONDBLCLK"}, {0x0207, "WM_MBUTTONDOWN"},  {0x0208, "WM_MBUTTONUP"},
        {0x0209, "WM_MBUTTONDBLCLK"}, {0x020A, "WM_MOUSEWHEEL"},   {0x0214, "WM_SIZING"},
        {0x0216, "WM_MOVING"},       {0x0231, "WM_ENTERSIZEMOVE"}, {0x0232, "WM_EXITSIZEMOVE"},
        {0x0240, "WM_TOUCH"},        {0x02A3, "WM_MOUSELEAVE"},    {0x0400, "WM_USER"},
    };
    for (const auto& entry : kNames)
        if (entry.number == message)
            return entry.name;
    return format("??? (%04x)", message);
}

} // namespace Zentrel
