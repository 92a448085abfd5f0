#include "engine/gfx/SwapChainWindow.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Context.h"

#include <algorithm>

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

std::shared_ptr<Window> Window::create(const gpu::DevicePtr& device, const WindowParams& params, uint32_t windowId)
{
    std::shared_ptr<Window> window(new Window());
    window->m_device = device;
    window->m_params = params;

    Win::Window::CreateParams native;
    native.style = params.resizable ? platform::WS_OVERLAPPEDWINDOW : kCaptionStyle;
    native.title = params.title;
    native.x = params.x;
    native.y = params.y;
    native.width = params.width;
    native.height = params.height;
    Win::Window_impl::create(window->m_native, native);

    // The program's icon, both big and small.
    const auto icon = static_cast<int64_t>(Win::loadFirstIcon());
    window->m_native->sendMessage(platform::WM_SETICON, platform::ICON_BIG, icon);
    window->m_native->sendMessage(platform::WM_SETICON, platform::ICON_SMALL, icon);

    uint32_t clientWidth = 0, clientHeight = 0;
    window->m_native->getClientSize(&clientWidth, &clientHeight);
    uint32_t wantedWidth = params.width >= 0 ? uint32_t(params.width) : clientWidth;
    uint32_t wantedHeight = params.height >= 0 ? uint32_t(params.height) : clientHeight;
    if (!params.allowOddSizes)
    {
        wantedWidth &= ~1u;
        wantedHeight &= ~1u;
    }
    if (wantedWidth != clientWidth || wantedHeight != clientHeight)
        window->m_native->setClientSize(wantedWidth, wantedHeight);

    Window* self = window.get();
    window->m_native->setHandler([self](const std::shared_ptr<Win::Window>& native, uint32_t message, uint64_t wParam,
                                        int64_t lParam) { return self->handleMessage(native, message, wParam, lParam); });
    if (windowId != kNoChannel)
        window->m_broadcaster.attach(windowId, window->handle());
    window->m_native->show();
    window->refreshState();
    window->m_windowedWidth = window->m_working.width;
    window->m_windowedHeight = window->m_working.height;
    window->m_windowedX = window->m_working.x;
    window->m_windowedY = window->m_working.y;
    window->resizeBuffers();
    if (params.fullscreen)
        window->setFullscreen();
    window->updateRefreshRate();
    window->consume();

    MessagePump::acquireThreadContext();
    window->m_pumpAcquired = true;
    window->m_pumpCallback.set(&Window::pumpCallback, self);

    // Join the thread's graphics context with its drawing modules; the first window
    // there is its default target.
    window->m_context = Context::addThreadReference();
    window->m_context->acquireModules();
    const bool first = window->m_context->windows().empty();
    window->m_context->addWindow(self);
    if (first)
        window->m_context->bindWindowTarget(self);
    return window;
}

Window::~Window()
{
    if (m_context)
    {
        m_context->removeWindow(this);
        m_context = nullptr;
        Context::releaseThreadReference();
    }
    m_pumpCallback.set(nullptr, nullptr);
    if (m_pumpAcquired)
        MessagePump::releaseThreadContext();
    m_broadcaster.detach();
    if (m_native)
        m_native->setHandler(nullptr);
}

void Window::pumpCallback(void* object)
{
    static_cast<Window*>(object)->frameCheck();
}

void Window::publish()
{
    Slot& slot = m_slots[m_writeIndex];
    slot.state = m_working;
    slot.full.store(true, std::memory_order_release);
    m_writeIndex = m_sharedIndex.exchange(m_writeIndex, std::memory_order_acq_rel);
    // A slot handed back still full was never consumed: its older state is dropped.
    m_slots[m_writeIndex].full.store(false, std::memory_order_relaxed);
}

void Window::consume()
{
    m_readIndex = m_sharedIndex.exchange(m_readIndex, std::memory_order_acq_rel);
    Slot& slot = m_slots[m_readIndex];
    if (slot.full.load(std::memory_order_acquire))
    {
        m_owned = slot.state;
        slot.full.store(false, std::memory_order_relaxed);
    }
}

namespace {

// Displays that report 59 or 61 Hz for a nominal 60 Hz count as 60.
float snapRefreshRate(float rate)
{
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
    if (!m_working.minimized)
        m_working.minimizedOutOfFullscreen = false;
    publish();
}

void Window::resizeBuffers()
{
    const uint32_t width = std::max(1u, m_working.width);
    const uint32_t height = std::max(1u, m_working.height);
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
    if (!m_backBuffer)
        return;
    const gpu::Result result = m_device->present(platform::getSdlWindow(handle()), m_backBuffer, interval);
    if (gpu::failed(result))
        throwDxException("Window : IDXGISwapChain::Present() failed!", result);
}

bool Window::isRegistered()
{
    return platform::isWindow(handle());
}

bool Window::isForeground()
{
    return platform::isProcessInForeground();
}

void Window::bindAsDefaultTarget()
{
    // The window belongs to the context of the thread that created it.
    if (m_context)
        m_context->bindWindowTarget(this);
}

int64_t Window::handleMessage(const std::shared_ptr<Win::Window>& native, uint32_t message, uint64_t wParam,
                              int64_t lParam)
{
    // Alt+Enter switches the mode and goes no further.
    const bool altEnter =
        message == platform::WM_SYSKEYDOWN && wParam == kEnterKey && m_params.altEnterSwitchesMode;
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
            return 0;
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_SETFOCUS:
        if (m_working.minimizedOutOfFullscreen)
        {
            platform::restoreWindow(handle());
            refreshState();
            m_working.minimizedOutOfFullscreen = false;
            enterFullscreen();
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_SYSKEYDOWN:
        if (altEnter)
        {
            ++m_working.altEnterCount;
            publish();
            return 0;
        }
        return native->callOriginalProc(message, wParam, lParam);
    case platform::WM_MOUSEMOVE:
        m_working.mouseInside = true;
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
    m_modeSwitchRequested = m_owned.altEnterCount != m_lastAltEnter;
    m_lastAltEnter = m_owned.altEnterCount;
    m_closeRequested = m_owned.closeCount != m_lastClose;
    m_lastClose = m_owned.closeCount;
    if (m_modeSwitchRequested && m_params.altEnterSwitchesMode)
    {
        if (m_owned.fullscreen)
            restoreWindowed();
        else
            setFullscreen();
    }
}

void Window::enterFullscreen()
{
    if (m_working.fullscreen)
        return;
    if (!platform::setWindowFullscreen(handle(), true))
    {
        // A display that cannot switch now is not a failure: the window quietly stays
        // windowed.
        ++m_refusedFullscreen;
        refreshState();
        return;
    }
    m_working.fullscreen = true;
    refreshState();
    resizeBuffers();
    updateRefreshRate();
}

void Window::setFullscreen()
{
    enterFullscreen();
    consume();
}

void Window::setWindowed(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    if (m_working.fullscreen || m_working.width != width || m_working.height != height)
    {
        if (m_working.fullscreen)
        {
            platform::setWindowFullscreen(handle(), false);
            m_working.fullscreen = false;
        }
        m_native->setClientSize(width, height);
    }
    m_windowedX = x;
    m_windowedY = y;
    m_windowedWidth = width;
    m_windowedHeight = height;
    m_native->setPosition(x, y);
    refreshState();
    resizeBuffers();
    consume();
}

void Window::restoreWindowed()
{
    setWindowed(m_windowedX, m_windowedY, m_windowedWidth, m_windowedHeight);
}

} // namespace Zentrel::Gfx
