// A native window for the graphics window: it routes every message to one
// handler that the owner supplies and offers the size, position and visibility
// operations the graphics window needs. Windows are shared; the native window is
// destroyed with the last reference. Everything runs on the window's own thread.
#pragma once

#include "engine/Core/Lifetime.h"
#include "platform/Icon.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zentrel::Win
{

class Window;

using Handler = std::function<int64_t(const std::shared_ptr<Window>& window, uint32_t message, uint64_t wParam,
                                      int64_t lParam)>;
using CreationHandler =
    std::function<int64_t(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)>;

class Window_impl
{
public:
    struct CreateParams
    {
        uint32_t style = 0;
        uint32_t extendedStyle = 0;
        std::string className; // empty: the engine's own class
        std::string title;
        int32_t x = -1; // negative: the system's default
        int32_t y = -1;
        int32_t width = -1;
        int32_t height = -1;
        platform::WindowHandle parent = platform::kNoWindow;
        void* menu = nullptr;
        void* instance = nullptr;
        void* createParam = nullptr;
        CreationHandler creationHandler; // sees the messages that arrive during creation
        Handler handler;
    };

    // Creates the native window and its shared handle. Raises "CreateWindowEx() failed",
    // "SetProp() failed" or "::SetWindowLongPtr() failed".
    static void create(std::shared_ptr<Window>& out, const CreateParams& params);

    ~Window_impl();

    static constexpr uint32_t kKindEngineClass = 0;
    static constexpr uint32_t kKindSubclassed = 1;
    static constexpr uint32_t kStateCreating = 0;
    static constexpr uint32_t kStateLive = 1;
    static constexpr uint32_t kStateDetached = 2;

private:
    friend class Window;
    struct EngineClass;
    struct CreationContext;

    static SingularResourceRef<EngineClass, 0>& engineClass();
    static int64_t firstMessageProc(platform::WindowHandle, uint32_t, uint64_t, int64_t);
    static int64_t creationTimeProc(platform::WindowHandle, uint32_t, uint64_t, int64_t);
    static int64_t engineProc(platform::WindowHandle, uint32_t, uint64_t, int64_t);
    static int64_t subclassProc(platform::WindowHandle, uint32_t, uint64_t, int64_t);
    static int64_t terminalProc(platform::WindowHandle, uint32_t, uint64_t, int64_t);
    int64_t handle(uint32_t message, uint64_t wParam, int64_t lParam);

    platform::WindowHandle m_window = platform::kNoWindow;
    std::weak_ptr<Window> m_self;
    uint32_t m_kind = kKindEngineClass;
    uint32_t m_state = kStateCreating;
    Handler m_handler;
    platform::WindowProc m_baseProc = nullptr;
    bool m_holdsClass = false;
};

class Window
{
public:
    using CreateParams = Window_impl::CreateParams;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setHandler(Handler handler);
    // Default processing for the handler: the window's original procedure.
    int64_t callOriginalProc(uint32_t message, uint64_t wParam, int64_t lParam);
    int64_t sendMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    void show();
    void hide();
    // Either pointer may be null.
    void getClientSize(uint32_t* width, uint32_t* height);
    // Adds the frame around the client area.
    void clientToWindowSize(uint32_t& width, uint32_t& height);
    // Raises "SetWindowPos() failed.  %s\n".
    void setClientSize(uint32_t width, uint32_t height);
    void setPosition(int32_t x, int32_t y);
    // The window's top-left corner in its parent's client coordinates (the screen's without a parent).
    void getPositionInParent(int32_t* x, int32_t* y);

    platform::WindowHandle getHandle() const { return m_impl.m_window; }
    uint32_t getState() const { return m_impl.m_state; }
    uint32_t getKind() const { return m_impl.m_kind; }

private:
    friend class Window_impl;
    Window_impl m_impl;
};

// Turns the desktop's window transitions off for its lifetime (around switches
// between windowed and full screen).
class ScopedTransitionsDisable
{
public:
    explicit ScopedTransitionsDisable(platform::WindowHandle window);
    ~ScopedTransitionsDisable();
    ScopedTransitionsDisable(const ScopedTransitionsDisable&) = delete;
    ScopedTransitionsDisable& operator=(const ScopedTransitionsDisable&) = delete;

private:
    platform::WindowHandle m_window;
};

// The names of the set style bits, separated by single spaces (for traces).
std::string getStyleNames(uint32_t style, uint32_t extendedStyle);

// The program's first icon group, loaded; kNoIcon when the program has none.
platform::IconHandle loadFirstIcon();

} // namespace Zentrel::Win
