/*
 * A native window whose back buffer, render target and depth target follow its client size, and
 * whose state moves from the window's thread to its owner through three slots. Its jobs (creation,
 * full screen, windowed, shutdown) run through runJob, on the process's shared hosting thread or
 * at once on the caller; each ends with consume, so the owner sees what the job published.
 * handleMessage runs on the window's thread: it updates m_working, publishes it and forwards input
 * to the broadcaster. frameCheck, run by the owner's pump, consumes the latest state and turns
 * changed close and Alt+Enter counts into requests. The hosting thread is counted by users and
 * dropped with the last one.
 */
#include "engine/gfx/SwapChainWindow.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Context.h"

#include <algorithm>
#include <cmath>

namespace Zentrel::Gfx {

namespace {

constexpr uint32_t kCaptionStyle = 0x00CA0000; // caption, system menu, minimise box

constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_SYSDEADCHAR = 0x0107;
constexpr uint32_t WM_UNICHAR = 0x0109;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_TOUCH = 0x0240;
constexpr uint32_t WM_HOTKEY = 0x0312;
constexpr uint32_t WM_APPCOMMAND = 0x0319;

// The messages the input devices listen to on the window's channel.
bool isBroadcast(uint32_t message)
{
    // Beyond the listed messages, two inclusive ranges count: WM_KEYFIRST through WM_SYSDEADCHAR,
    // and WM_MOUSEMOVE through WM_MOUSEWHEEL.
    switch (message)
    {
    case platform::WM_MOVE:
    case platform::WM_SIZE:
    case platform::WM_ACTIVATE:
    case platform::WM_SETFOCUS:
    case platform::WM_KILLFOCUS:
    case WM_WINDOWPOSCHANGED:
    case platform::WM_INPUT:
    case WM_UNICHAR:
    case WM_CAPTURECHANGED:
    case WM_DROPFILES:
    case WM_TOUCH:
    case WM_HOTKEY:
    case WM_APPCOMMAND:
    case platform::WM_MOUSELEAVE: return true;
    default:
        return (message >= WM_KEYFIRST && message <= WM_SYSDEADCHAR) ||
               (message >= platform::WM_MOUSEMOVE && message <= platform::WM_MOUSEWHEEL);
    }
}

} // namespace

namespace {

// The process's window-hosting thread, made on first use and ended with its last user.
struct HostHolder
{
    CriticalSection lock;
    HwndHostThread_impl* host = nullptr;
    // Windows holding the host; each acquireHost is matched by one releaseHost.
    uint32_t users = 0;
};

HostHolder& hostHolder()
{
    static auto* holder = new HostHolder; // outlives the statics that may still hold windows
    return *holder;
}

HwndHostThread_impl* acquireHost()
{
    HostHolder& holder = hostHolder();
    CriticalSectionLock lock(&holder.lock);
    // The first user creates the host and later users add a reference, all under the lock, so two
    // windows created at once share one host.
    if (!holder.host)
        HwndHostThread_impl::create(holder.host);
    else
        holder.host->addRef();
    ++holder.users;
    return holder.host;
}

void releaseHost(HwndHostThread_impl* host)
{
    HostHolder& holder = hostHolder();
    CriticalSectionLock lock(&holder.lock);
    // The pointer is cleared when the last user leaves, so the next acquire creates a new host;
    // the reference is released in every case.
    if (--holder.users == 0)
        holder.host = nullptr;
    host->release();
}

} // namespace

std::shared_ptr<Window> Window::create(const gpu::DevicePtr& device, const WindowParams& params, uint32_t windowId)
{
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Window> window(new Window());
    window->m_device = device;
    window->m_params = params;
    // The creating thread is the window's thread unless a hosting thread takes over on the next
    // lines.
    window->m_windowThreadId = getCurrentThreadId();
    if (!params.noHostingThread)
    {
        window->m_host = acquireHost();
        window->m_windowThreadId = window->m_host->getThreadId();
    }
    Window* self = window.get();
    // params is captured by reference; runJob finishes the job before it returns, so the reference
    // is still valid.
    window->runJob([self, &params, windowId] { self->createJob(params, windowId); });

    MessagePump::acquireThreadContext();
    // Recorded so the destructor releases the pump context only when it was acquired.
    window->m_pumpAcquired = true;
    window->m_pumpCallback.set(&Window::pumpCallback, self);

    // Join the thread's graphics context with its drawing modules; the first window
    // there is its default target.
    window->m_context = Context::addThreadReference();
    window->m_context->acquireModules();
    // Checked before addWindow, which would otherwise make the list never empty.
    const bool first = window->m_context->windows().empty();
    window->m_context->addWindow(self);
    if (first)
        window->m_context->bindWindowTarget(self);
    return window;
}

void Window::createJob(const WindowParams& params, uint32_t windowId)
{
    Win::Window::CreateParams native;
    native.style = params.resizable ? platform::WS_OVERLAPPEDWINDOW : kCaptionStyle;
    native.title = params.title;
    native.x = params.x;
    native.y = params.y;
    native.width = params.width;
    native.height = params.height;
    Win::Window_impl::create(m_native, native);

    // The program's icon, both big and small.
    const auto icon = static_cast<int64_t>(Win::loadFirstIcon());
    m_native->sendMessage(platform::WM_SETICON, platform::ICON_BIG, icon);
    m_native->sendMessage(platform::WM_SETICON, platform::ICON_SMALL, icon);

    uint32_t clientWidth = 0, clientHeight = 0;
    m_native->getClientSize(&clientWidth, &clientHeight);
    // A negative requested size keeps the client size the system chose.
    uint32_t wantedWidth = params.width >= 0 ? uint32_t(params.width) : clientWidth;
    uint32_t wantedHeight = params.height >= 0 ? uint32_t(params.height) : clientHeight;
    if (!params.allowOddSizes)
    {
        // Clearing the low bit rounds down to even: 801 x 601 becomes 800 x 600.
        wantedWidth &= ~1u;
        wantedHeight &= ~1u;
    }
    if (wantedWidth != clientWidth || wantedHeight != clientHeight)
        m_native->setClientSize(wantedWidth, wantedHeight);

    m_native->setHandler([this](const std::shared_ptr<Win::Window>& window, uint32_t message, uint64_t wParam,
                                int64_t lParam) { return handleMessage(window, message, wParam, lParam); });
    // Without a channel no broadcaster is attached and input reaches no device.
    if (windowId != kNoChannel)
        m_broadcaster.attach(windowId, handle());
    m_native->show();
    refreshState();
    // Taken from the size and position refreshState just read, so restoreWindowed returns to where
    // the window first appeared.
    m_working.windowedSize = {m_working.width, m_working.height};
    m_working.windowedPosition = {m_working.x, m_working.y};
    m_working.fullscreenMode = params.fullscreenMode;
    resizeBuffers();
    if (params.fullscreen)
        enterFullscreen(params.monitor, params.fullscreenMode);
    // Its publish is the last of the job; the consume in runJob then hands the whole initial state
    // to the owner.
    updateRefreshRate();
}

Window::~Window()
{
    // Teardown order: leave the context, stop the pump callback, run the shutdown job, then
    // release the host last, because runJob still needs m_host.
    if (m_context)
    {
        m_context->removeWindow(this);
        m_context = nullptr;
        Context::releaseThreadReference();
    }
    // Cleared before the pump context is released so frameCheck cannot reach a window being
    // destroyed.
    m_pumpCallback.set(nullptr, nullptr);
    if (m_pumpAcquired)
        MessagePump::releaseThreadContext();
    try
    {
        runJob([this] { shutdownJob(); });
    }
    catch (const std::exception&)
    {
        // A hosting thread that cannot run the job any more: the window goes with it.
    }
    if (m_host)
        releaseHost(m_host);
}

void Window::shutdownJob()
{
    // Detached first, so no input goes out while the native window is being taken down.
    m_broadcaster.detach();
    if (!m_native)
        return;
    // The handler captures this, so it is removed before the native window goes.
    m_native->setHandler(nullptr);
    // A full-screen window is hidden and leaves full screen before it is destroyed.
    if (m_working.fullscreen)
    {
        platform::showWindow(handle(), platform::SW_HIDE);
        platform::setWindowFullscreen(handle(), false);
    }
    m_native.reset();
}

void Window::runJob(const std::function<void()>& job)
{
    if (m_host)
        m_host->invoke(job);
    else
        job();
    // Runs on the calling thread after the job, so m_owned already shows any state the job
    // published.
    consume();
}

void Window::pumpCallback(void* object)
{
    static_cast<Window*>(object)->frameCheck();
}

void Window::publish()
{
    // The writer fills its own slot and marks it full, then swaps it for the shared one: with
    // write 0, shared 1, read 2, afterwards shared is 0 and write is 1.
    Slot& slot = m_slots[m_writeIndex];
    slot.state = m_working;
    slot.full.store(true, std::memory_order_release);
    m_writeIndex = m_sharedIndex.exchange(m_writeIndex, std::memory_order_acq_rel);
    // A slot handed back still full was never consumed: its older state is dropped.
    m_slots[m_writeIndex].full.store(false, std::memory_order_relaxed);
}

void Window::consume()
{
    // The reader swaps its slot for the shared one; a full slot is newer state, and an empty one
    // means nothing was published since the last consume.
    m_readIndex = m_sharedIndex.exchange(m_readIndex, std::memory_order_acq_rel);
    Slot& slot = m_slots[m_readIndex];
    if (slot.full.load(std::memory_order_acquire))
    {
        m_owned = slot.state;
        // Emptied so that getting this slot back in a later exchange is read as nothing new.
        slot.full.store(false, std::memory_order_relaxed);
    }
}

namespace {

// Displays that report 59 or 61 Hz for a nominal 60 Hz count as 60.
float snapRefreshRate(float rate)
{
    // A report of 59.94 Hz becomes 60; 75 Hz is kept.
    return rate > 59.0f && rate < 61.0f ? 60.0f : rate;
}

} // namespace

void Window::updateRefreshRate()
{
    m_working.refreshRate = snapRefreshRate(platform::getWindowRefreshRate(handle()));
    publish();
}

void Window::refreshState()
{
    uint32_t width = 0, height = 0;
    m_native->getClientSize(&width, &height);
    m_working.width = width;
    m_working.height = height;
    m_working.widthF = float(width);
    m_working.heightF = float(height);
    m_native->getPositionInParent(&m_working.x, &m_working.y);
    m_working.minimized = platform::isWindowMinimized(handle());
    // The flag from leaving full screen on focus loss is dropped once the window is no longer
    // minimised.
    if (!m_working.minimized)
        m_working.minimizedOutOfFullscreen = false;
    publish();
}

void Window::resizeBuffers()
{
    // Never below 1 x 1: a 0 x 600 client area gets a 1 x 600 back buffer.
    const uint32_t width = std::max(1u, m_working.width);
    const uint32_t height = std::max(1u, m_working.height);
    // An unchanged size keeps the existing targets.
    if (m_backBuffer && m_backBuffer->desc().width == width && m_backBuffer->desc().height == height)
        return;
    gpu::Texture2DPtr texture;
    checkGpu(m_device->createTexture2D({width, height, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default,
                                        gpu::kBindRenderTarget | gpu::kBindShaderResource},
                                       nullptr, &texture),
             "Window : IDXGISwapChain::ResizeBuffers() failed");
    gpu::RenderTargetViewPtr view;
    checkGpu(m_device->createRenderTargetView(texture, &view), "Window : IDXGISwapChain::ResizeBuffers() failed");
    m_backBuffer = std::move(texture);
    m_backBufferView = std::move(view);
    // A new colour target wraps each new back buffer.
    m_colourTarget = RenderTarget::create(m_backBuffer);
    // A window without a client area has no depth target.
    if (m_working.width == 0 || m_working.height == 0)
        m_depthTarget = IntrusivePtr<DepthTarget>();
    else if (!m_depthTarget)
        m_depthTarget = DepthTarget::create(width, height);
    else if (m_depthTarget->getWidth() != width || m_depthTarget->getHeight() != height)
        m_depthTarget->init(width, height);
}

void Window::present(uint32_t interval)
{
    // Nothing is shown before the first back buffer exists; a failed present throws on the thread
    // that ran it.
    if (!m_backBuffer)
        return;
    auto presentJob = [this, interval] {
        const gpu::Result result = m_device->present(platform::getSdlWindow(handle()), m_backBuffer, interval);
        if (gpu::failed(result))
            throwDxException("Window : IDXGISwapChain::Present() failed!", result);
    };
    if (m_host)
        m_host->invoke(presentJob);
    else
        presentJob();
}

bool Window::isRegistered()
{
    return platform::isWindow(handle());
}

bool Window::isForeground()
{
    // Asks whether the process, not this window, is in the foreground.
    return platform::isProcessInForeground();
}

void Window::bindAsDefaultTarget()
{
    // The window belongs to the context of the thread that created it.
    if (m_context)
        m_context->bindWindowTarget(this);
}

// Runs on the window's thread and changes only m_working, which reaches the owner through publish.
int64_t Window::handleMessage(const std::shared_ptr<Win::Window>& native, uint32_t message, uint64_t wParam,
                              int64_t lParam)
{
    // Alt+Enter switches the mode and goes no further.
    const bool altEnter =
        message == platform::WM_SYSKEYDOWN && wParam == kEnterKey && m_params.altEnterSwitchesMode;
    // Input goes to the devices before local handling, except an Alt+Enter that switches the mode.
    if (isBroadcast(message) && !altEnter)
        m_broadcaster.broadcast(message, wParam, lParam);

    switch (message)
    {
    case platform::WM_SIZE:
        refreshState();
        resizeBuffers();
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_CLOSE:
        // The window stays: the frame loop ends the program when it sees the request.
        ++m_working.closeCount;
        publish();
        return 0;
    case platform::WM_KILLFOCUS:
        if (m_working.fullscreen)
        {
            // Losing the focus in full screen leaves it and minimises the window; the
            // window returns to full screen when it gets the focus back.
            if (platform::setWindowFullscreen(handle(), false))
                m_working.fullscreen = false;
            platform::minimizeWindow(handle());
            m_working.minimized = true;
            m_working.minimizedOutOfFullscreen = true;
            refreshState();
            resizeBuffers();
            // Returns without the original procedure so the system does no further focus handling
            // for this message.
            return 0;
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_SETFOCUS:
        if (m_working.minimizedOutOfFullscreen)
        {
            platform::restoreWindow(handle());
            refreshState();
            m_working.minimizedOutOfFullscreen = false;
            // Goes back to full screen at the stored mode, on the monitor now holding the window.
            enterFullscreen(MonitorRef(), m_working.fullscreenMode);
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_SYSKEYDOWN:
        if (altEnter)
        {
            // Counting rather than flagging means two presses before one frameCheck still give a
            // request.
            ++m_working.altEnterCount;
            publish();
            return 0;
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_MOUSEMOVE:
        m_working.mouseInside = true;
        // The low and high 16 bits are signed client coordinates. With an 800 x 600 client area,
        // (500, 100) gives mouseX 100 and mouseY 200.
        m_working.mouseX = int32_t(int16_t(lParam & 0xFFFF)) - int32_t(m_working.width / 2);
        m_working.mouseY = int32_t(m_working.height / 2) - int32_t(int16_t((lParam >> 16) & 0xFFFF));
        publish();
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_MOUSELEAVE:
        m_working.mouseInside = false;
        publish();
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_MOVE:
        refreshState();
        return native->callOriginalProc(message, wParam, lParam);
    default:
        return native->callOriginalProc(message, wParam, lParam);
    }
}

void Window::frameCheck()
{
    consume();
    // A request is any count changed since the last check: two closes between frames give one
    // close request.
    m_modeSwitchRequested = m_owned.altEnterCount != m_lastAltEnter;
    m_lastAltEnter = m_owned.altEnterCount;
    m_closeRequested = m_owned.closeCount != m_lastClose;
    m_lastClose = m_owned.closeCount;
    if (m_modeSwitchRequested && m_params.altEnterSwitchesMode)
    {
        // The switch runs as a job on the window's thread through restoreWindowed or
        // setFullscreen.
        if (m_owned.fullscreen)
            restoreWindowed();
        else
            setFullscreen();
    }
}

void Window::enterFullscreen(const MonitorRef& monitor, const DisplayMode& mode)
{
    // Already full screen at an equal mode: nothing changes and nothing is published.
    if (m_working.fullscreen && m_working.fullscreenMode == mode)
        return;
    platform::FullscreenRequest request;
    if (mode.isSet())
    {
        // The output's closest mode; one equal to its desktop's keeps the desktop.
        std::shared_ptr<Output> output;
        if (monitor)
            output = monitor->getOutput();
        else
        {
            // With no monitor given, the display holding the window is used; a negative index
            // leaves no output, which throws below.
            const int display = platform::getWindowDisplayIndex(handle());
            output = display >= 0 ? getSystemAdapter()->enumOutputs(uint32_t(display)) : nullptr;
        }
        DisplayMode closest;
        if (!output || !output->findClosestMatchingMode(mode.width, mode.height, mode.refreshRate, closest))
            throwDxException(DxException("Window : IDXGIOutput::FindClosestMatchingMode() failed"));
        DisplayMode desktop;
        // The desktop's mode counts as equal when the sizes match and the rates round to the same
        // value, or either rate is 0. Only a mode unlike the desktop's asks for exclusive full
        // screen.
        const bool isDesktop = output->getDesktopMode(desktop) && desktop.width == closest.width &&
                               desktop.height == closest.height &&
                               (desktop.refreshRate == 0.0f || closest.refreshRate == 0.0f ||
                                std::lround(desktop.refreshRate) == std::lround(closest.refreshRate));
        request.display = output->getDisplayIndex();
        request.exclusive = !isDesktop;
        request.width = closest.width;
        request.height = closest.height;
        // A negative rounded rate is clamped to 0.
        request.refreshRate = uint32_t(std::max(0L, std::lround(closest.refreshRate)));
    }
    else if (monitor && monitor->getOutput())
        request.display = monitor->getOutput()->getDisplayIndex();

    // With an unset mode the request keeps its defaults, apart from the monitor's display when one
    // is given.
    if (!platform::setWindowFullscreen(handle(), true, request))
    {
        // A display that cannot switch now is not a failure: the window quietly stays
        // windowed.
        ++m_refusedFullscreen;
        refreshState();
        return;
    }
    // State changes only after the platform accepted the switch.
    m_working.fullscreen = true;
    m_working.fullscreenMode = mode;
    refreshState();
    resizeBuffers();
    updateRefreshRate();
}

void Window::setFullscreen(const MonitorRef& monitor, const DisplayMode& mode)
{
    // monitor and mode are captured by reference; runJob waits for the job, so both outlive it.
    runJob([this, &monitor, &mode] { enterFullscreen(monitor, mode); });
}

void Window::setFullscreen()
{
    runJob([this] { enterFullscreen(MonitorRef(), m_working.fullscreenMode); });
}

void Window::windowedJob(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    // The platform is called only when the window is full screen or its size differs; the position
    // is set every time.
    if (m_working.fullscreen || m_working.width != width || m_working.height != height)
    {
        if (m_working.fullscreen)
        {
            platform::setWindowFullscreen(handle(), false);
            m_working.fullscreen = false;
        }
        m_native->setClientSize(width, height);
    }
    // Stored so that a later restoreWindowed returns here.
    m_working.windowedPosition = {x, y};
    m_working.windowedSize = {width, height};
    m_native->setPosition(x, y);
    refreshState();
    resizeBuffers();
}

void Window::setWindowed(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    // Captures the arguments by value.
    runJob([=, this] { windowedJob(x, y, width, height); });
}

void Window::restoreWindowed()
{
    runJob([this] {
        // Copied before windowedJob overwrites the stored position and size.
        const WindowPoint at = m_working.windowedPosition;
        const WindowSize size = m_working.windowedSize;
        windowedJob(at.x, at.y, size.width, size.height);
    });
}

} // namespace Zentrel::Gfx
