// The game's window: a native window whose back buffer is a render target at
// the client size. Its message handler (on the window's thread) publishes the
// window's state through three slots exchanged atomically; the owning thread's
// per-frame check consumes the latest state and acts on close and Alt+Enter
// requests, which are counted so that none is lost between two frames.
//
// The window joins the graphics context of the thread that creates it: the engine
// frame presents it, and the first window of a thread is the context's default target.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/MessagePump.h"
#include "engine/Win/HwndHostThread.h"
#include "engine/Win/MessageSystem.h"
#include "engine/Win/Window.h"
#include "engine/gfx/Display.h"
#include "engine/gfx/FrameWindow.h"
#include "engine/gfx/Texture.h"
#include "platform/gpu/Gpu.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zentrel::Gfx {

namespace gpu = platform::gpu;

struct WindowParams
{
    std::string title;
    int32_t x = -1; // negative: the system's default
    int32_t y = -1;
    int32_t width = -1; // negative: the system's default
    int32_t height = -1;
    bool resizable = false;
    bool allowOddSizes = false;
    bool altEnterSwitchesMode = true;
    bool fullscreen = false;
    // Where and at which mode full screen runs: the monitor (none: the one holding
    // the window) and the mode (unset: the desktop's).
    MonitorRef monitor;
    DisplayMode fullscreenMode;
    // Without a hosting thread the window lives on the creating thread, whose message
    // pump runs its handler; with one, the window's jobs run on the process's
    // window-hosting thread and the caller waits for each.
    bool noHostingThread = false;
};

struct WindowPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

struct WindowSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The mouse relative to the centre of the client area, y pointing up.
struct MousePosition
{
    float x = 0.0f;
    float y = 0.0f;
};

struct WindowState
{
    uint32_t width = 0;
    uint32_t height = 0;
    float widthF = 0.0f;
    float heightF = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
    bool fullscreen = false;
    // The mode full screen is entered with (unset: the desktop's).
    DisplayMode fullscreenMode;
    // Where the window returns to when it leaves full screen.
    WindowPoint windowedPosition;
    WindowSize windowedSize;
    bool minimized = false;
    bool minimizedOutOfFullscreen = false;
    uint32_t closeCount = 0;
    uint32_t altEnterCount = 0;
    bool mouseInside = false;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    float refreshRate = 0.0f; // 0 when the display does not say
};

class Context;

class Window : public FrameWindow
{
public:
    // Set-1 scan code of the Enter key, as key messages carry it.
    static constexpr uint64_t kEnterKey = 0x1C;

    // No message channel: the window's input reaches no input device.
    static constexpr uint32_t kNoChannel = 0xFFFFFFFF;

    // Creates the window on the calling thread, whose message pump runs its
    // handler and its per-frame check. `device` is the process's device (the one the
    // thread's graphics context draws with). The window's input and focus messages go
    // out on the message channel of `windowId`, where the input devices listen.
    static std::shared_ptr<Window> create(const gpu::DevicePtr& device, const WindowParams& params,
                                          uint32_t windowId = kNoChannel);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The latest state the owning thread has consumed, and the queries over it.
    const WindowState& state() const { return m_owned; }
    bool isFullscreen() const { return m_owned.fullscreen; }
    bool isWindowed() const { return !m_owned.fullscreen; }
    bool isMinimized() const { return m_owned.minimized; }
    uint32_t getWidth() const { return m_owned.width; }
    uint32_t getHeight() const { return m_owned.height; }
    float getWidthF() const { return m_owned.widthF; }
    float getHeightF() const { return m_owned.heightF; }
    WindowPoint getPosition() const { return {m_owned.x, m_owned.y}; }
    const WindowSize& getWindowedSize() const { return m_owned.windowedSize; }
    const DisplayMode& getFullscreenMode() const { return m_owned.fullscreenMode; }
    bool isMouseInside() const { return m_owned.mouseInside; }
    MousePosition getMousePosition() const { return {float(m_owned.mouseX), float(m_owned.mouseY)}; }
    // Requests seen by the last per-frame check.
    bool isModeSwitchRequested() const { return m_modeSwitchRequested; }
    // What the engine frame asks of the window.
    float getRefreshRate() override { return m_owned.refreshRate; }
    // Shows the back buffer, waiting for `interval` vertical blanks where the display can.
    void present(uint32_t interval) override;
    bool isCloseRequested() override { return m_closeRequested; }
    bool isRegistered() override;
    bool isForeground() override;
    RenderTarget* getBackBuffer() override { return m_colourTarget.get(); }
    DepthTarget* getDepthTarget() override { return m_depthTarget.get(); }
    // Makes this window's targets the default targets of its thread's context (the
    // creating thread's; call it there).
    void bindAsDefaultTarget();

    // Attempts to enter full screen that the display refused (the window stays windowed).
    uint32_t refusedFullscreenCount() const { return m_refusedFullscreen; }
    // The id of the thread the window's jobs and messages run on.
    uint32_t getWindowThreadId() const { return m_windowThreadId; }

    // The back buffer: a colour target at the client size (at least 1 x 1).
    const gpu::Texture2DPtr& backBuffer() const { return m_backBuffer; }
    const gpu::RenderTargetViewPtr& backBufferView() const { return m_backBufferView; }

    // Full screen on the monitor (none: the one holding the window) at the output's
    // closest mode to the given one; a mode equal to the desktop's, or an unset one,
    // keeps the desktop's mode. Nothing when already full screen at an equal mode. A
    // display that cannot switch now leaves the window windowed.
    void setFullscreen(const MonitorRef& monitor, const DisplayMode& mode);
    // Full screen on the monitor holding the window at the stored full-screen mode.
    void setFullscreen();
    void setWindowed(int32_t x, int32_t y, uint32_t width, uint32_t height);
    void restoreWindowed();

    // The per-frame check (also run by the owning thread's pump).
    void frameCheck();

    platform::WindowHandle handle() const { return m_native ? m_native->getHandle() : platform::kNoWindow; }

private:
    Window() = default;
    int64_t handleMessage(const std::shared_ptr<Win::Window>& window, uint32_t message, uint64_t wParam, int64_t lParam);
    void refreshState();
    void updateRefreshRate();
    // Runs a job on the window's thread (at once without a hosting thread), then
    // takes the state it published.
    void runJob(const std::function<void()>& job);
    void createJob(const WindowParams& params, uint32_t windowId);
    void shutdownJob();
    // Full screen on the window's thread; a refusal leaves the window windowed.
    void enterFullscreen(const MonitorRef& monitor, const DisplayMode& mode);
    void windowedJob(int32_t x, int32_t y, uint32_t width, uint32_t height);
    void publish();
    void consume();
    void resizeBuffers();
    static void pumpCallback(void* object);

    gpu::DevicePtr m_device;
    std::shared_ptr<Win::Window> m_native;
    MessageSystem::Broadcaster m_broadcaster;
    WindowParams m_params;
    gpu::Texture2DPtr m_backBuffer;
    gpu::RenderTargetViewPtr m_backBufferView;
    IntrusivePtr<RenderTarget> m_colourTarget;
    IntrusivePtr<DepthTarget> m_depthTarget;
    Context* m_context = nullptr; // one counted reference while joined

    // Working state of the window's thread, and the owning thread's copy.
    WindowState m_working;
    WindowState m_owned;
    struct Slot
    {
        WindowState state;
        std::atomic<bool> full{false};
    };
    Slot m_slots[3];
    uint32_t m_writeIndex = 0;
    std::atomic<uint32_t> m_sharedIndex{1};
    uint32_t m_readIndex = 2;

    HwndHostThread_impl* m_host = nullptr; // one reference, null without a hosting thread
    uint32_t m_windowThreadId = 0;
    uint32_t m_lastAltEnter = 0;
    uint32_t m_lastClose = 0;
    bool m_closeRequested = false;
    bool m_modeSwitchRequested = false;
    uint32_t m_refusedFullscreen = 0;
    PumpCallback m_pumpCallback;
    bool m_pumpAcquired = false;
};

} // namespace Zentrel::Gfx
