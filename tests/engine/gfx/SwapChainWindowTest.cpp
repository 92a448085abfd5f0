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
            gpu::selectHeadlessDisplay();
            ASSERT_EQ(gpu::Device::create(&s_device), gpu::kOk);
        }
    }

    std::shared_ptr<Window> make(WindowParams params = {})
    {
        if (params.width < 0)
        {
            params.width = 320;
            params.height = 200;
        }
        params.title = "Window test";
        return Window::create(s_device, params);
    }

    static void pump()
    {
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
    params.width = 1281;
    params.height = 721;
    auto window = make(params);
    EXPECT_EQ(window->state().width, 1280u);
    EXPECT_EQ(window->state().height, 720u);
    ASSERT_TRUE(window->backBuffer());
    EXPECT_EQ(window->backBuffer()->desc().width, 1280u);
    EXPECT_EQ(window->backBuffer()->desc().height, 720u);
    EXPECT_FALSE(window->state().fullscreen);
    EXPECT_EQ(window->state().refreshRate, 0.0f);
}

TEST_F(SwapChainWindowTest, TheWindowShowsTheProgramsIcon)
{
    auto window = make();
    const platform::IconHandle icon = Zentrel::Win::loadFirstIcon();
    ASSERT_NE(icon, platform::kNoIcon);
    EXPECT_EQ(platform::sendMessage(window->handle(), platform::WM_GETICON, platform::ICON_BIG, 0), int64_t(icon));
    EXPECT_EQ(platform::sendMessage(window->handle(), platform::WM_GETICON, platform::ICON_SMALL, 0), int64_t(icon));
}

TEST_F(SwapChainWindowTest, TwoClosesBetweenFramesAreOneRequestAndTheWindowStays)
{
    auto window = make();
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Close));
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Close));
    EXPECT_FALSE(window->isCloseRequested());
    pump();
    EXPECT_TRUE(window->isCloseRequested());
    EXPECT_EQ(window->state().closeCount, 2u);
    pump();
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
    EXPECT_EQ(window->state().width, 0u);
    EXPECT_EQ(window->backBuffer()->desc().width, 1u);
    EXPECT_EQ(window->backBuffer()->desc().height, 1u);
}

TEST_F(SwapChainWindowTest, AltEnterAsksForFullScreenWhichQuietlyStaysWindowed)
{
    // The display is not currently available for full screen.
    std::vector<bool> asked;
    platform::setFullscreenTest([&asked](platform::WindowHandle, bool fullscreen) {
        asked.push_back(fullscreen);
        return false;
    });
    auto window = make();
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    pump();
    EXPECT_TRUE(window->isModeSwitchRequested());
    EXPECT_EQ(window->state().altEnterCount, 1u);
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
    EXPECT_EQ(asked, std::vector<bool>{true});
}

TEST_F(SwapChainWindowTest, AltEnterSwitchesIntoFullScreenAndBackToTheWindowedPlace)
{
    std::vector<bool> asked;
    platform::setFullscreenTest([&asked](platform::WindowHandle, bool fullscreen) {
        asked.push_back(fullscreen);
        return true;
    });
    auto window = make();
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
    platform::setFullscreenTest([](platform::WindowHandle, bool) { return true; });
    WindowParams params;
    params.fullscreen = true;
    auto window = make(params);
    ASSERT_TRUE(window->state().fullscreen);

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
    window->restoreWindowed();
    EXPECT_EQ(window->state().width, 200u);
}

namespace {

struct ChannelRecorder
{
    static constexpr uint32_t kChannel = 0x2B;

    ChannelRecorder() { listener.attach(kChannel, {&ChannelRecorder::record, this}); }
    static void record(void* self, const Zentrel::MessageSystem::WindowState&, uint32_t message, uint64_t wParam,
                       int64_t)
    {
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
    auto window = Window::create(s_device, params, ChannelRecorder::kChannel);
    ASSERT_TRUE(platform::pushKey(window->handle(), kKeyA, true));
    ASSERT_TRUE(platform::pushKey(window->handle(), Window::kEnterKey, true, false, true));
    ASSERT_TRUE(platform::pushKey(window->handle(), kKeyA, false));
    pump();
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {{platform::WM_KEYDOWN, kKeyA},
                                                                 {platform::WM_KEYUP, kKeyA}};
    EXPECT_EQ(recorder.keys, expected);
    EXPECT_EQ(window->state().altEnterCount, 1u);

    // A window without a channel, or one that is gone, reaches nobody.
    window.reset();
    auto other = make();
    ASSERT_TRUE(platform::pushKey(other->handle(), kKeyA, true));
    pump();
    EXPECT_EQ(recorder.keys, expected);
}
