/*
 * Drives Window on a headless display through the platform layer. Tests usually create windows
 * without a hosting thread, push synthetic events, and call pump() so the window handles them on
 * the test thread; state() then reflects what that pump consumed. Full-screen requests pass
 * through the setFullscreenTest hook, which records them and grants or refuses them. Each test
 * that installs the hook clears it again, either directly or through FullscreenRecorder's
 * destructor. One GPU device, created per suite, backs every window's back buffer.
 */
#include "engine/gfx/SwapChainWindow.h"

#include "engine/Core/MessagePump.h"
#include "engine/Win/Window.h"
#include "platform/Events.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zentrel::Gfx;
namespace gpu = platform::gpu;

namespace {

class SwapChainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!s_device)
        {
            // The headless display has to be selected before the device is created.
            gpu::selectHeadlessDisplay();
            ASSERT_EQ(gpu::Device::create(&s_device), gpu::kOk);
        }
    }
    // The device, and the video subsystem it holds, go with the suite.
    static void TearDownTestSuite() { s_device.reset(); }

    std::shared_ptr<Window> make(WindowParams params = {})
    {
        // A negative width means no size was given, and it becomes 320 x 200.
        if (params.width < 0)
        {
            params.width = 320;
            params.height = 200;
        }
        params.title = "Window test";
        // With no hosting thread, events are handled only when the test calls pump.
        params.noHostingThread = true;
        return Window::create(s_device, params);
    }

    static void pump()
    {
        // The thread's message context is acquired and released around each pump.
        Zentrel::MessagePump* context = Zentrel::MessagePump::acquireThreadContext();
        Zentrel::MessagePump::pump(context);
        Zentrel::MessagePump::releaseThreadContext();
    }

    static inline gpu::DevicePtr s_device;
};

} // namespace

TEST_F(SwapChainWindowTest, BackBufferMatchesTheEvenClientSize)
{
    WindowParams params;
    // An odd client size is rounded down to even, so 1281 x 721 becomes 1280 x 720, and the back
    // buffer follows.
    params.width = 1281;
    params.height = 721;
    auto window = make(params);
    EXPECT_EQ(window->state().width, 1280u);
    EXPECT_EQ(window->state().height, 720u);
    ASSERT_TRUE(window->backBuffer());
    EXPECT_EQ(window->backBuffer()->desc().width, 1280u);
    EXPECT_EQ(window->backBuffer()->desc().height, 720u);
    EXPECT_FALSE(window->state().fullscreen);
    // A windowed window reports a refresh rate of 0.
    EXPECT_EQ(window->state().refreshRate, 0.0f);
}

TEST_F(SwapChainWindowTest, TheWindowShowsTheProgramsIcon)
{
    auto window = make();
    const platform::IconHandle icon = Zentrel::Win::loadFirstIcon();
    ASSERT_NE(icon, platform::kNoIcon);
    // Both the big and the small icon are the program's first icon.
    EXPECT_EQ(platform::sendMessage(window->handle(), platform::WM_GETICON, platform::ICON_BIG, 0), int64_t(icon));
    EXPECT_EQ(platform::sendMessage(window->handle(), platform::WM_GETICON, platform::ICON_SMALL, 0), int64_t(icon));
}

TEST_F(SwapChainWindowTest, TwoClosesBetweenFramesAreOneRequestAndTheWindowStays)
{
    auto window = make();
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Close));
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Close));
    // Nothing is seen until the pump consumes the events.
    EXPECT_FALSE(window->isCloseRequested());
    pump();
    EXPECT_TRUE(window->isCloseRequested());
    // Both closes are counted, yet they make one request.
    EXPECT_EQ(window->state().closeCount, 2u);
    pump();
    // The request lasts for one pump only, and the window is never destroyed by it.
    EXPECT_FALSE(window->isCloseRequested());
    EXPECT_TRUE(platform::isWindow(window->handle()));
}

TEST_F(SwapChainWindowTest, ResizeReallocatesTheBackBuffer)
{
    WindowParams params;
    params.resizable = true;
    params.width = 320;
    params.height = 200;
    auto window = make(params);
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Resized, 640, 360));
    pump();
    EXPECT_EQ(window->state().width, 640u);
    EXPECT_EQ(window->state().height, 360u);
    EXPECT_EQ(window->backBuffer()->desc().width, 640u);
    EXPECT_EQ(window->backBuffer()->desc().height, 360u);
    // A zero size still leaves a 1 x 1 back buffer.
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Resized, 0, 0));
    pump();
    // The state keeps the zero width while the back buffer is clamped to 1 x 1.
    EXPECT_EQ(window->state().width, 0u);
    EXPECT_EQ(window->backBuffer()->desc().width, 1u);
    EXPECT_EQ(window->backBuffer()->desc().height, 1u);
}

TEST_F(SwapChainWindowTest, AltEnterAsksForFullScreenWhichQuietlyStaysWindowed)
{
    // The display is not currently available for full screen.
    std::vector<bool> asked;
    platform::setFullscreenTest([&asked](platform::WindowHandle, bool fullscreen, const platform::FullscreenRequest&) {
        asked.push_back(fullscreen);
        // Returning false refuses the switch.
        return false;
    });
    auto window = make();
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    pump();
    EXPECT_TRUE(window->isModeSwitchRequested());
    EXPECT_EQ(window->state().altEnterCount, 1u);
    // The refusal is counted and the window keeps its windowed size of 320.
    EXPECT_EQ(window->refusedFullscreenCount(), 1u);
    EXPECT_FALSE(window->state().fullscreen);
    EXPECT_EQ(window->state().width, 320u);
    pump();
    EXPECT_FALSE(window->isModeSwitchRequested());
    // Enter without Alt is an ordinary key.
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true));
    pump();
    EXPECT_FALSE(window->isModeSwitchRequested());
    platform::setFullscreenTest({});
    // Only the Alt+Enter reached the hook; the plain Enter asked nothing.
    EXPECT_EQ(asked, std::vector<bool>{true});
}

TEST_F(SwapChainWindowTest, AltEnterSwitchesIntoFullScreenAndBackToTheWindowedPlace)
{
    std::vector<bool> asked;
    platform::setFullscreenTest([&asked](platform::WindowHandle, bool fullscreen, const platform::FullscreenRequest&) {
        asked.push_back(fullscreen);
        return true;
    });
    auto window = make();
    // Records the windowed place so leaving full screen can restore 300 x 180.
    window->setWindowed(30, 40, 300, 180);
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    pump();
    EXPECT_TRUE(window->state().fullscreen);
    EXPECT_TRUE(platform::isWindowFullscreen(window->handle()));
    EXPECT_EQ(window->refusedFullscreenCount(), 0u);
    window->setFullscreen(); // already there: nothing asked
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    pump();
    EXPECT_FALSE(window->state().fullscreen);
    EXPECT_FALSE(platform::isWindowFullscreen(window->handle()));
    EXPECT_EQ(window->state().width, 300u);
    EXPECT_EQ(window->state().height, 180u);
    EXPECT_EQ(window->backBuffer()->desc().width, 300u);
    platform::setFullscreenTest({});
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(SwapChainWindowTest, LosingTheFocusInFullScreenMinimisesUntilTheFocusReturns)
{
    // This hook grants every request.
    platform::setFullscreenTest([](platform::WindowHandle, bool, const platform::FullscreenRequest&) { return true; });
    WindowParams params;
    params.fullscreen = true;
    auto window = make(params);
    ASSERT_TRUE(window->state().fullscreen);

    // Losing the focus in full screen leaves full screen and minimises. minimizedOutOfFullscreen
    // marks that regaining the focus should return to full screen.
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::FocusLost));
    pump();
    EXPECT_FALSE(window->state().fullscreen);
    EXPECT_TRUE(window->state().minimized);
    EXPECT_TRUE(window->state().minimizedOutOfFullscreen);
    EXPECT_TRUE(platform::isWindowMinimized(window->handle()));

    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::FocusGained));
    pump();
    EXPECT_TRUE(window->state().fullscreen);
    EXPECT_FALSE(window->state().minimized);
    EXPECT_FALSE(window->state().minimizedOutOfFullscreen);
    EXPECT_FALSE(platform::isWindowMinimized(window->handle()));

    // Losing the focus while windowed changes nothing.
    window->restoreWindowed();
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::FocusLost));
    pump();
    EXPECT_FALSE(window->state().minimized);
    platform::setFullscreenTest({});
}

TEST_F(SwapChainWindowTest, AltEnterPassesOnWhenSwitchingIsOff)
{
    WindowParams params;
    // With switching off, Alt+Enter is neither counted nor sent as a request.
    params.altEnterSwitchesMode = false;
    auto window = make(params);
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    pump();
    EXPECT_EQ(window->state().altEnterCount, 0u);
    EXPECT_EQ(window->refusedFullscreenCount(), 0u);
}

TEST_F(SwapChainWindowTest, WindowedSizeAndPositionAreKept)
{
    auto window = make();
    window->setWindowed(40, 50, 400, 300);
    EXPECT_EQ(window->state().width, 400u);
    EXPECT_EQ(window->state().height, 300u);
    EXPECT_EQ(window->backBuffer()->desc().width, 400u);
    window->setWindowed(0, 0, 200, 100);
    // restoreWindowed uses the latest setWindowed size, 200, not the earlier 400.
    window->restoreWindowed();
    EXPECT_EQ(window->state().width, 200u);
}

namespace {

struct ChannelRecorder
{
    static constexpr uint32_t kChannel = 0x2B;

    // Attaches record to the window channel with this object as its context, so the recorder must
    // outlive the attachment.
    ChannelRecorder() { listener.attach(kChannel, {&ChannelRecorder::record, this}); }
    static void record(void* self, const Zentrel::MessageSystem::WindowState&, uint32_t message, uint64_t wParam,
                       int64_t)
    {
        // Only key messages from WM_KEYDOWN through WM_SYSKEYUP are kept.
        if (message >= platform::WM_KEYDOWN && message <= platform::WM_SYSKEYUP)
            static_cast<ChannelRecorder*>(self)->keys.push_back({message, wParam});
    }

    Zentrel::MessageSystem::Listener listener;
    std::vector<std::pair<uint32_t, uint64_t>> keys;
};

} // namespace

TEST_F(SwapChainWindowTest, KeysGoOutOnTheWindowsChannelExceptAltEnter)
{
    constexpr uint64_t kKeyA = 0x1E;
    ChannelRecorder recorder;
    WindowParams params;
    params.width = 320;
    params.height = 200;
    params.noHostingThread = true;
    // The third argument puts this window on the recorder's channel.
    auto window = Window::create(s_device, params, ChannelRecorder::kChannel);
    ASSERT_TRUE(platform::pushKey(window->handle(), kKeyA, true));
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    ASSERT_TRUE(platform::pushKey(window->handle(), kKeyA, false));
    pump();
    // The Alt+Enter is handled by the window and is not forwarded; only A down and A up go out.
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {{platform::WM_KEYDOWN, kKeyA},
                                                                 {platform::WM_KEYUP, kKeyA}};
    EXPECT_EQ(recorder.keys, expected);
    EXPECT_EQ(window->state().altEnterCount, 1u);

    // A window without a channel, or one that is gone, reaches nobody.
    window.reset();
    // make passes no channel, so this key reaches no listener.
    auto other = make();
    ASSERT_TRUE(platform::pushKey(other->handle(), kKeyA, true));
    pump();
    EXPECT_EQ(recorder.keys, expected);
}

namespace {

// Records what full screen asks of the display, which grants it.
struct FullscreenRecorder
{
    // Records every request and grants it. The destructor clears the hook, so the recorder's
    // lifetime bounds the hook.
    FullscreenRecorder()
    {
        platform::setFullscreenTest([this](platform::WindowHandle, bool fullscreen,
                                           const platform::FullscreenRequest& request) {
            asked.push_back({fullscreen, request});
            return true;
        });
    }
    ~FullscreenRecorder() { platform::setFullscreenTest({}); }

    std::vector<std::pair<bool, platform::FullscreenRequest>> asked;
};

// A monitor whose desktop runs 1920 x 1080 at 60 Hz.
MonitorRef testMonitor(std::vector<DisplayMode> modes = {DisplayMode::make(1280, 720, 60, 1),
                                                         DisplayMode::make(1280, 720, 75, 1),
                                                         DisplayMode::make(1920, 1080, 60, 1)})
{
    // The output and the monitor both report a desktop of 1920 x 1080.
    return MonitorRef(new Monitor(std::make_shared<FixedOutput>("Test screen", 1920, 1080, std::move(modes)),
                                  "Test screen", 1920.0f, 1080.0f));
}

} // namespace

TEST_F(SwapChainWindowTest, FullScreenSwitchesToTheChosenModeAndBackToTheWindowedPlace)
{
    FullscreenRecorder recorder;
    auto window = make();
    window->setWindowed(30, 40, 300, 180);
    const MonitorRef monitor = testMonitor();
    const DisplayMode small = DisplayMode::make(1280, 720, 75, 1);

    // 1280 x 720 at 75 Hz is in the mode list, so the request is exclusive and carries that size
    // and rate.
    window->setFullscreen(monitor, small);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_TRUE(recorder.asked[0].first);
    const platform::FullscreenRequest& request = recorder.asked[0].second;
    EXPECT_TRUE(request.exclusive);
    EXPECT_EQ(request.width, 1280u);
    EXPECT_EQ(request.height, 720u);
    EXPECT_EQ(request.refreshRate, 75u);
    EXPECT_GE(request.display, 0); // the display holding the window
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_FALSE(window->isWindowed());
    EXPECT_EQ(window->getFullscreenMode(), small);
    platform::FullscreenRequest applied;
    ASSERT_TRUE(platform::getWindowFullscreenRequest(window->handle(), applied));
    EXPECT_TRUE(applied.exclusive);
    EXPECT_EQ(applied.width, 1280u);

    // Asking again for the current mode sends no request.
    window->setFullscreen(monitor, small); // already there
    EXPECT_EQ(recorder.asked.size(), 1u);

    window->restoreWindowed();
    ASSERT_EQ(recorder.asked.size(), 2u);
    EXPECT_FALSE(recorder.asked[1].first);
    EXPECT_TRUE(window->isWindowed());
    // Once windowed, the window holds no full-screen request.
    EXPECT_FALSE(platform::getWindowFullscreenRequest(window->handle(), applied));
    EXPECT_EQ(window->getWindowedSize().width, 300u);
    EXPECT_EQ(window->getWindowedSize().height, 180u);
    EXPECT_EQ(window->getWidth(), 300u);
    EXPECT_EQ(window->getHeight(), 180u);
    EXPECT_EQ(window->backBuffer()->desc().width, 300u);
    // The stored mode stays for the next Alt+Enter.
    EXPECT_EQ(window->getFullscreenMode(), small);
}

TEST_F(SwapChainWindowTest, TheDesktopsModeOrNoModeKeepsDesktopFullScreen)
{
    const MonitorRef monitor = testMonitor();
    // 1920 x 1080 at 60 is the desktop's own mode, and an empty mode or the unlisted 1600 x 900
    // match it too, so those stay non-exclusive with width 0. 1280 x 720 with no refresh rate and
    // the unlisted 1024 x 600 both go exclusive at 1280 wide.
    const struct
    {
        DisplayMode asked;
        bool exclusive;
        uint32_t width;
    } cases[] = {
        {DisplayMode::make(1920, 1080, 60, 1), false, 0},
        {DisplayMode(), false, 0},
        {DisplayMode::make(1600, 900, 60, 1), false, 0}, // closest: the desktop's own
        {DisplayMode::make(1280, 720, 0, 0), true, 1280},
        {DisplayMode::make(1024, 600, 60, 1), true, 1280},
    };
    FullscreenRecorder recorder;
    auto window = make();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked.width);
        recorder.asked.clear();
        window->setFullscreen(monitor, c.asked);
        ASSERT_EQ(recorder.asked.size(), 1u);
        EXPECT_EQ(recorder.asked[0].second.exclusive, c.exclusive);
        EXPECT_EQ(recorder.asked[0].second.width, c.width);
        // The stored mode is the one asked for, not the one that was matched.
        EXPECT_EQ(window->getFullscreenMode(), c.asked);
        // Returning to windowed between cases makes each switch a fresh one that asks exactly
        // once.
        window->restoreWindowed();
    }
}

TEST_F(SwapChainWindowTest, AnOutputWithoutModesFailsTheSwitch)
{
    FullscreenRecorder recorder;
    auto window = make();
    // With no modes the switch throws before asking anything and leaves the window windowed.
    EXPECT_THROW(window->setFullscreen(testMonitor({}), DisplayMode::make(1280, 720, 60, 1)), Zentrel::DxException);
    EXPECT_TRUE(recorder.asked.empty());
    EXPECT_TRUE(window->isWindowed());
}

TEST_F(SwapChainWindowTest, QueriesAnswerFromTheConsumedState)
{
    auto window = make();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->getWidthF(), 320.0f);
    EXPECT_EQ(window->getHeightF(), 200.0f);
    EXPECT_EQ(window->getPosition().x, window->state().x);
    EXPECT_FALSE(window->isMouseInside());
    ASSERT_TRUE(platform::pushMouseMove(window->handle(), 170, 90));
    pump();
    EXPECT_TRUE(window->isMouseInside());
    // The mouse is at (170, 90) with rows from the top. Relative to the centre (160, 100) with y
    // up, that gives x = 170 - 160 = 10 and y = 100 - 90 = 10.
    EXPECT_EQ(window->getMousePosition().x, 10.0f); // from the centre (160, 100), y up
    EXPECT_EQ(window->getMousePosition().y, 10.0f);
}

TEST_F(SwapChainWindowTest, WithTheHostingThreadJobsRunThereAndFailuresComeBack)
{
    WindowParams params;
    params.title = "Hosted";
    params.width = 320;
    params.height = 200;
    // Without noHostingThread the window lives on a hosting thread instead of the test thread.
    auto window = Window::create(s_device, params);
    auto other = Window::create(s_device, params);
    EXPECT_NE(window->getWindowThreadId(), Zentrel::getCurrentThreadId());
    EXPECT_EQ(other->getWindowThreadId(), window->getWindowThreadId()); // one hosting thread
    EXPECT_EQ(platform::getWindowThreadId(window->handle()), window->getWindowThreadId());
    EXPECT_EQ(window->getWidth(), 320u);

    // The call returns only after the job runs, so the width read next is already 240.
    window->setWindowed(10, 20, 240, 160); // the state is taken after the job
    EXPECT_EQ(window->getWidth(), 240u);
    EXPECT_EQ(window->getWindowedSize().height, 160u);
    EXPECT_EQ(window->backBuffer()->desc().width, 240u);

    FullscreenRecorder recorder;
    window->setFullscreen(testMonitor(), DisplayMode::make(1280, 720, 60, 1));
    EXPECT_TRUE(window->isFullscreen());
    // A failure inside the hosted job is thrown back on the calling thread.
    EXPECT_THROW(window->setFullscreen(testMonitor({}), DisplayMode::make(800, 600, 60, 1)), Zentrel::Exception);
    window.reset();
    other.reset();
}
