/*
 * Creates native windows and routes their messages to a Window's handler. With no class name, the
 * window uses an engine class registered once under a generated name. create() hands a
 * CreationContext to that class's first-message procedure under a creation lock; until
 * createWindow returns, messages go to params.creationHandler, and after that engineProc takes
 * over with the Window_impl as window data. With a class name, the window is made first and then
 * subclassed: its Window_impl is stored in a window property and its original procedure is kept as
 * the base. The destructor reroutes the procedure before destroying the window, and the Window
 * methods wrap platform calls on the stored handle.
 */
#include "engine/Win/Window.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "engine/Core/Sync.h"
#include "platform/Clock.h"
#include "platform/ExeResources.h"
#include "platform/System.h"

namespace Zentrel::Win
{
namespace
{

// This property holds the Window_impl of a subclassed window; subclassProc and terminalProc read
// it back.
constexpr const char* kOwnedProperty = "ZentrelWindow_Owned";
// These flags let setClientSize only resize and setPosition only move, leaving z-order and
// activation alone.
constexpr uint32_t kSizeFlags = platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE |
                                platform::SWP_NOOWNERZORDER; // 0x216
constexpr uint32_t kMoveFlags = platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE |
                                platform::SWP_NOOWNERZORDER; // 0x215

int32_t orDefault(int32_t value)
{
    // Any negative value asks the system for its default. For example, -1 becomes CW_USEDEFAULT,
    // while 0 stays 0.
    return value < 0 ? platform::CW_USEDEFAULT : value;
}

} // namespace

// What a window being made hands to its first message.
struct Window_impl::CreationContext
{
    // The impl receives the handle on the first message, params supplies creationHandler, and
    // failed tells create() why createWindow returned no window.
    Window_impl* impl = nullptr;
    const CreateParams* params = nullptr;
    bool failed = false;
};

// The engine's window class with the slot that hands a window's creation context to
// its first message; the creation lock serialises creation across threads.
struct Window_impl::EngineClass
{
    uint16_t atom = 0;
    CriticalSection creationLock;
    // This points at a stack-local context in create() only while that create() holds
    // creationLock; lockHeld records whether the lock is still held.
    CreationContext* handOver = nullptr;
    bool lockHeld = false;

    EngineClass()
    {
        // The first registration in the process uses up a start-up request to show
        // maximised on a throw-away window, so that the game's window is not maximised.
        static bool s_firstRegistration = true;
        if (s_firstRegistration)
        {
            s_firstRegistration = false;
            if (platform::getStartupShowCommand() == platform::SW_SHOWMAXIMIZED)
            {
                platform::CreateWindowInfo info;
                info.extendedStyle = 0x300;
                info.className = platform::kStaticClassName;
                info.style = platform::WS_OVERLAPPEDWINDOW;
                info.parent = platform::kMessageOnlyParent;
                const platform::WindowHandle throwAway = platform::createWindow(info);
                if (throwAway != platform::kNoWindow)
                {
                    platform::showWindow(throwAway, platform::SW_SHOWNORMAL);
                    platform::destroyWindow(throwAway);
                }
            }
        }
        // Registration is retried under a new name until it succeeds. Each name comes from the low
        // 32 bits of the performance counter; for example, 0x0001a2b3 gives
        // "ZentrelWindow0001a2b3".
        while (atom == 0)
        {
            const uint32_t stamp = static_cast<uint32_t>(platform::performanceCounter());
            atom = platform::registerClass(
                {format("ZentrelWindow%08x", stamp), &Window_impl::firstMessageProc, platform::CS_DBLCLKS});
        }
    }
    ~EngineClass() { platform::unregisterClass(atom); }
};

SingularResourceRef<Window_impl::EngineClass, 0>& Window_impl::engineClass()
{
    static SingularResourceRef<EngineClass, 0> holder;
    return holder;
}

int64_t Window_impl::firstMessageProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    // Both paths that find the class built release it afterwards, balancing the reference this
    // lookup holds.
    EngineClass* cls = engineClass().getIfBuilt();
    CreationContext* context = cls ? cls->handOver : nullptr;
    // No context means the window was not made by create(), or the hand-over was already taken, so
    // the default procedure handles the message.
    if (!context)
    {
        if (cls)
            engineClass().release();
        return platform::defWindowProc(window, message, wParam, lParam);
    }
    // The slot is cleared and the lock left here, so the next creation can start while this window
    // is still being built. lockHeld stops create() from leaving the lock a second time.
    cls->handOver = nullptr;
    if (cls->lockHeld)
    {
        cls->lockHeld = false;
        cls->creationLock.leave();
    }
    engineClass().release();

    // The error code is cleared first because success of the two calls below is judged only by it.
    platform::setLastErrorCode(0);
    platform::setWindowData(window, context);
    context->impl->m_window = window;
    // From here on, creation-time messages reach creationTimeProc through the context stored as
    // window data.
    platform::setWindowProc(window, &Window_impl::creationTimeProc);
    if (platform::lastErrorCode() != 0)
    {
        // Refuse the creation; create() reports it.
        context->failed = true;
        return 0;
    }
    return creationTimeProc(window, message, wParam, lParam);
}

int64_t Window_impl::creationTimeProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    // During creation the window data is the CreationContext. create() replaces it with the
    // Window_impl before returning, so the stack context is not reached afterwards.
    auto* context = static_cast<CreationContext*>(platform::getWindowData(window));
    if (context && context->params->creationHandler)
        return context->params->creationHandler(window, message, wParam, lParam);
    return platform::defWindowProc(window, message, wParam, lParam);
}

int64_t Window_impl::handle(uint32_t message, uint64_t wParam, int64_t lParam)
{
    std::shared_ptr<Window> strong = m_self.lock(); // keeps the window alive while its handler runs
    if (m_handler && strong)
        return m_handler(strong, message, wParam, lParam);
    // Without a handler, or once the last shared_ptr to the Window is gone, the message goes to
    // the base procedure. That is the default procedure for engine windows and the class's own
    // procedure for subclassed ones.
    return platform::callWindowProc(m_baseProc, m_window, message, wParam, lParam);
}

int64_t Window_impl::engineProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (auto* impl = static_cast<Window_impl*>(platform::getWindowData(window)))
        return impl->handle(message, wParam, lParam);
    return platform::defWindowProc(window, message, wParam, lParam);
}

int64_t Window_impl::subclassProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (auto* impl = static_cast<Window_impl*>(platform::getProp(window, kOwnedProperty)))
        return impl->handle(message, wParam, lParam);
    return platform::defWindowProc(window, message, wParam, lParam);
}

int64_t Window_impl::terminalProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    // This is installed by the destructor, so messages sent while a subclassed window is destroyed
    // bypass the handler and reach the original procedure.
    if (auto* impl = static_cast<Window_impl*>(platform::getProp(window, kOwnedProperty)))
        return platform::callWindowProc(impl->m_baseProc, window, message, wParam, lParam);
    return platform::defWindowProc(window, message, wParam, lParam);
}

void Window_impl::create(std::shared_ptr<Window>& out, const CreateParams& params)
{
    platform::CreateWindowInfo info;
    info.extendedStyle = params.extendedStyle;
    info.title = params.title;
    info.style = params.style;
    info.x = orDefault(params.x);
    info.y = orDefault(params.y);
    info.width = orDefault(params.width);
    info.height = orDefault(params.height);
    info.parent = params.parent;
    info.createParam = params.createParam;

    if (params.className.empty())
    {
        auto window = std::make_shared<Window>();
        Window_impl& impl = window->m_impl;
        EngineClass* cls = engineClass().acquire();
        // m_holdsClass makes the destructor release the class reference, including when creation
        // fails below.
        impl.m_holdsClass = true;
        impl.m_self = window;
        impl.m_kind = kKindEngineClass;
        impl.m_state = kStateCreating;
        impl.m_handler = params.handler;
        impl.m_baseProc = &platform::defWindowProc;

        CreationContext context{&impl, &params, false};
        cls->creationLock.enter();
        cls->lockHeld = true;
        cls->handOver = &context;
        info.classAtom = cls->atom;
        const platform::WindowHandle handle = platform::createWindow(info);
        // The first message normally takes the context and leaves the lock.
        cls->handOver = nullptr;
        if (cls->lockHeld)
        {
            cls->lockHeld = false;
            cls->creationLock.leave();
        }
        if (handle == platform::kNoWindow)
        {
            // With no handle, the destructor of the discarded Window skips destruction and only
            // releases the class.
            impl.m_window = platform::kNoWindow;
            if (context.failed)
                throwException("::SetWindowLongPtr() failed");
            throwException("CreateWindowEx() failed");
        }
        // This replaces the CreationContext pointer with the impl before the context goes out of
        // scope, and switches routing to engineProc.
        platform::setWindowData(handle, &impl);
        platform::setWindowProc(handle, &Window_impl::engineProc);
        impl.m_state = kStateLive;
        out = std::move(window);
        return;
    }

    info.className = params.className;
    const platform::WindowHandle handle = platform::createWindow(info);
    if (handle == platform::kNoWindow)
        throwException("CreateWindowEx() failed");
    auto window = std::make_shared<Window>();
    Window_impl& impl = window->m_impl;
    // The window is made before the impl is linked to it, so a failed property store destroys the
    // window directly.
    if (!platform::setProp(handle, kOwnedProperty, &impl))
    {
        platform::destroyWindow(handle);
        throwException("SetProp() failed");
    }
    impl.m_window = handle;
    impl.m_self = window;
    impl.m_kind = kKindSubclassed;
    impl.m_state = kStateLive;
    impl.m_handler = params.handler;
    platform::setLastErrorCode(0);
    // setWindowProc returns the previous procedure, which becomes the base that handle() and
    // callOriginalProc call.
    impl.m_baseProc = platform::setWindowProc(handle, &Window_impl::subclassProc);
    if (platform::lastErrorCode() != 0 || !impl.m_baseProc)
        throwException("::SetWindowLongPtr() failed"); // the window goes with `window`
    out = std::move(window);
}

Window_impl::~Window_impl()
{
    if (m_window != platform::kNoWindow)
    {
        // Engine windows go back to the default procedure with no data, so messages during
        // destroyWindow never reach this object.
        if (m_kind == kKindEngineClass)
        {
            platform::setWindowProc(m_window, &platform::defWindowProc);
            platform::setWindowData(m_window, nullptr);
        }
        else
            platform::setWindowProc(m_window, &Window_impl::terminalProc);
        m_state = kStateDetached;
        platform::destroyWindow(m_window);
        m_window = platform::kNoWindow;
    }
    if (m_holdsClass)
        engineClass().release();
}

void Window::setHandler(Handler handler)
{
    // The handler is replaced at once; the next message handled goes to the new one.
    m_impl.m_handler = std::move(handler);
}

int64_t Window::callOriginalProc(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // This calls the base procedure directly, skipping the handler, so a handler can defer to the
    // window's own behaviour.
    return platform::callWindowProc(m_impl.m_baseProc, m_impl.m_window, message, wParam, lParam);
}

int64_t Window::sendMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    return platform::sendMessage(m_impl.m_window, message, wParam, lParam);
}

void Window::show()
{
    platform::showWindow(m_impl.m_window, platform::SW_SHOWNORMAL);
}

void Window::hide()
{
    platform::showWindow(m_impl.m_window, platform::SW_HIDE);
}

void Window::getClientSize(uint32_t* width, uint32_t* height)
{
    platform::Rect rect;
    // A failed query reports zero for both sizes. A null pointer skips that output.
    if (!platform::getClientRect(m_impl.m_window, rect))
        rect = {};
    if (width)
        *width = static_cast<uint32_t>(rect.right - rect.left);
    if (height)
        *height = static_cast<uint32_t>(rect.bottom - rect.top);
}

void Window::clientToWindowSize(uint32_t& width, uint32_t& height)
{
    platform::Rect client, outer;
    if (!platform::getClientRect(m_impl.m_window, client) || !platform::getWindowRect(m_impl.m_window, outer))
        return;
    // This adds the frame size. For example, a client area of 800x600 inside an outer rect of
    // 816x639 turns a request of 1024x768 into 1040x807. If either query fails, both values stay
    // as given.
    width += static_cast<uint32_t>((outer.right - outer.left) - (client.right - client.left));
    height += static_cast<uint32_t>((outer.bottom - outer.top) - (client.bottom - client.top));
}

void Window::setClientSize(uint32_t width, uint32_t height)
{
    clientToWindowSize(width, height);
    // The zero position is ignored because kSizeFlags carries no-move.
    if (!platform::setWindowPos(m_impl.m_window, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                kSizeFlags))
    {
        std::string reason;
        throwExceptionf("SetWindowPos() failed.  %s\n", lastErrorMessage(reason).c_str());
    }
}

void Window::setPosition(int32_t x, int32_t y)
{
    // The zero size is ignored because kMoveFlags carries no-size.
    if (!platform::setWindowPos(m_impl.m_window, x, y, 0, 0, kMoveFlags))
    {
        std::string reason;
        throwExceptionf("SetWindowPos() failed.  %s\n", lastErrorMessage(reason).c_str());
    }
}

void Window::getPositionInParent(int32_t* x, int32_t* y)
{
    platform::Rect rect;
    if (!platform::getWindowRect(m_impl.m_window, rect))
        rect = {};
    int32_t originX = 0, originY = 0;
    const platform::WindowHandle parent = platform::getParent(m_impl.m_window);
    // The window rect is subtracted from the parent's client origin to give parent coordinates.
    // For example, a window at (300,200) under a client origin of (250,170) gives (50,30). Without
    // a parent the origin stays (0,0), so the result is the window rect's own position.
    if (parent != platform::kNoWindow)
        platform::getClientOrigin(parent, originX, originY);
    if (x)
        *x = rect.left - originX;
    if (y)
        *y = rect.top - originY;
}

ScopedTransitionsDisable::ScopedTransitionsDisable(platform::WindowHandle window) : m_window(window)
{
    // Transitions are disabled for the object's lifetime; the destructor re-enables them whatever
    // their earlier setting was.
    platform::setTransitionsDisabled(m_window, true);
}

ScopedTransitionsDisable::~ScopedTransitionsDisable()
{
    platform::setTransitionsDisabled(m_window, false);
}

std::string getStyleNames(uint32_t style, uint32_t extendedStyle)
{
    static const struct
    {
        bool extended;
        uint32_t bit;
        const char* name;
    } kStyles[] = {
        {false, 0x80000000, "WS_POPUP"},         {false, 0x40000000, "WS_CHILD"},
        {false, 0x20000000, "WS_MINIMIZE"},      {false, 0x10000000, "WS_VISIBLE"},
        {false, 0x08000000, "WS_DISABLED"},      {false, 0x04000000, "WS_CLIPSIBLINGS"},
        {false, 0x02000000, "WS_CLIPCHILDREN"},  {false, 0x01000000, "WS_MAXIMIZE"},
        {false, 0x00800000, "WS_BORDER"},        {false, 0x00400000, "WS_DLGFRAME"},
        {false, 0x00200000, "WS_VSCROLL"},       {false, 0x00100000, "WS_HSCROLL"},
        {false, 0x00080000, "WS_SYSMENU"},       {false, 0x00040000, "WS_THICKFRAME"},
        {false, 0x00020000, "WS_MINIMIZEBOX"},   {false, 0x00010000, "WS_MAXIMIZEBOX"},
        {true, 0x00000001, "WS_EX_DLGMODALFRAME"}, {true, 0x00000004, "WS_EX_NOPARENTNOTIFY"},
        {true, 0x00000008, "WS_EX_TOPMOST"},     {true, 0x00000010, "WS_EX_ACCEPTFILES"},
        {true, 0x00000020, "WS_EX_TRANSPARENT"}, {true, 0x00000040, "WS_EX_MDICHILD"},
        {true, 0x00000080, "WS_EX_TOOLWINDOW"},  {true, 0x00000100, "WS_EX_WINDOWEDGE"},
        {true, 0x00000200, "WS_EX_CLIENTEDGE"},  {true, 0x00000400, "WS_EX_CONTEXTHELP"},
        {true, 0x00001000, "WS_EX_RIGHT"},       {true, 0x00002000, "WS_EX_RTLREADING"},
        {true, 0x00004000, "WS_EX_LEFTSCROLLBAR"}, {true, 0x00010000, "WS_EX_CONTROLPARENT"},
        {true, 0x00020000, "WS_EX_STATICEDGE"},  {true, 0x00040000, "WS_EX_APPWINDOW"},
        {true, 0x00080000, "WS_EX_LAYERED"},     {true, 0x00100000, "WS_EX_NOINHERITLAYOUT"},
        {true, 0x00400000, "WS_EX_LAYOUTRTL"},   {true, 0x02000000, "WS_EX_COMPOSITED"},
        {true, 0x08000000, "WS_EX_NOACTIVATE"},
    };
    std::string names;
    // Names follow table order and are joined by single spaces, and bits not in the table are
    // ignored. For example, style 0x10080000 gives "WS_VISIBLE WS_SYSMENU", and no matching bits
    // give an empty string.
    for (const auto& entry : kStyles)
    {
        if (((entry.extended ? extendedStyle : style) & entry.bit) == 0)
            continue;
        if (!names.empty())
            names += ' ';
        names += entry.name;
    }
    return names;
}

platform::IconHandle loadFirstIcon()
{
    // Takes the first group-icon resource in the executable and loads it by name, or returns
    // kNoIcon when there is none.
    const platform::ExeResource* group = platform::firstExeResource(platform::kGroupIconType);
    return group ? platform::loadIcon(group->name) : platform::kNoIcon;
}

} // namespace Zentrel::Win
