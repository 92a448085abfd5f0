// Window message channels: a window's handler broadcasts the messages of interest
// on a numbered channel; input devices listen on the same number without ever
// seeing the window. Listeners are called on the window's thread with the
// channel lock held.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <string>

namespace Zentrel
{

class MessageSystem
{
public:
    static constexpr uint32_t kFreshId = 0xFFFFFFFF;
    static constexpr uint32_t kFirstFreshId = 0x80000000;

    struct WindowState
    {
        platform::WindowHandle window = platform::kNoWindow;
        int32_t x = 0;
        int32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    struct Delegate
    {
        void (*function)(void* object, const WindowState& state, uint32_t message, uint64_t wParam,
                         int64_t lParam) = nullptr;
        void* object = nullptr;
    };

    class Channel;

    // The channel of the id with one more reference, or a new one. kFreshId asks for
    // a new channel with the smallest free id from kFirstFreshId, written back.
    static Channel* getChannel(uint32_t& id);
    // Drops one reference; the last one removes the channel.
    static void releaseChannel(Channel* channel);
    static uint32_t getChannelId(const Channel* channel);

    // Whether the process-wide state exists (it lives while any channel does).
    static bool isBuilt();

    // The system's touch registration; null where the system has none (here, by
    // default). Tests install recording functions; they are read when the state is built.
    using RegisterTouchFunction = bool (*)(platform::WindowHandle window, uint32_t flags);
    using UnregisterTouchFunction = bool (*)(platform::WindowHandle window);
    static void setTouchFunctions(RegisterTouchFunction registerTouch, UnregisterTouchFunction unregisterTouch);

    // The name of a message number for traces, "??? (%04x)" when unknown.
    static std::string getMessageName(uint32_t message);

    class Broadcaster
    {
    public:
        Broadcaster() = default;
        ~Broadcaster();
        Broadcaster(const Broadcaster&) = delete;
        Broadcaster& operator=(const Broadcaster&) = delete;

        // Becomes the broadcaster of the id for the window. Raises "Attempt to assign
        // multiple broadcasters to window id %u" when the channel has another one.
        void attach(uint32_t id, platform::WindowHandle window);
        void detach();
        // Hands the message to every listener (WM_MOVE and WM_SIZE update the state first).
        void broadcast(uint32_t message, uint64_t wParam, int64_t lParam);
        // The channel's id, kFreshId when detached.
        uint32_t getWindowId() const;
        WindowState getWindowState() const;

    private:
        friend class MessageSystem;
        Channel* m_channel = nullptr;
        WindowState m_state;
    };

    class Listener
    {
    public:
        Listener() = default;
        ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        void attach(uint32_t id, Delegate delegate);
        void detach();
        void setTouch(bool wantsTouch, uint32_t flags);
        bool isAttached() const { return m_channel != nullptr; }
        // The window state of the channel's broadcaster (zero without one).
        WindowState getWindowState() const;

    private:
        friend class MessageSystem;
        Channel* m_channel = nullptr;
        Listener* m_next = nullptr;
        Listener* m_prev = nullptr;
        Delegate m_delegate;
        bool m_wantsTouch = false;
        uint32_t m_touchFlags = 0;
    };

private:
    static void updateTouch(Channel* channel);
};

} // namespace Zentrel
