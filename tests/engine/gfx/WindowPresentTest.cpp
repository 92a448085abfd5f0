// The engine frame presents the game window: what the thread drew reaches the window.
#include "engine/Core/Exception.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Display.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/SwapChainWindow.h"
#include "platform/Events.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Zentrel::Gfx;
namespace gpu = platform::gpu;

namespace
{

class WindowPresentTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { gpu::selectHeadlessDisplay(); }

    WindowPresentTest()
    {
        FrameHooks hooks;
        hooks.sleepZero = [](void*) {};
        hooks.foregroundIsCurrentThread = [](void*) { return true; };
        setFrameHooks(hooks);
    }
    ~WindowPresentTest() override { setFrameHooks({}); }

    std::shared_ptr<Window> make(int32_t width, int32_t height)
    {
        WindowParams params;
        params.title = "Present test";
        params.width = width;
        params.height = height;
        params.noHostingThread = true;
        return Window::create(m_device->getDevice(), params);
    }

    // The RGBA bytes of one pixel of what the window shows, rows from the top.
    uint32_t shown(const Window& window, uint32_t x, uint32_t y)
    {
        std::vector<uint8_t> pixels;
        EXPECT_EQ(m_device->getDevice()->readWindowPixels(platform::getSdlWindow(window.handle()), x, y, 1, 1,
                                                          &pixels),
                  gpu::kOk);
        if (pixels.size() != 4) return 0xDEADBEEF;
        return uint32_t(pixels[0]) << 24 | uint32_t(pixels[1]) << 16 | uint32_t(pixels[2]) << 8 | pixels[3];
    }

    Zentrel::Gfx::DeviceRef m_device;
    Context::Ref m_context;
};

} // namespace

TEST_F(WindowPresentTest, TheFrameShowsWhatTheThreadDrewInTheWindow)
{
    auto window = make(64, 48);
    ASSERT_EQ(m_context->windows().size(), 1u);
    EXPECT_EQ(m_context->windows().front(), window.get());
    ASSERT_NE(window->getBackBuffer(), nullptr);
    ASSERT_NE(window->getDepthTarget(), nullptr);
    EXPECT_EQ(window->getDepthTarget()->getWidth(), 64u);
    // The first window of the thread is where drawing goes.
    EXPECT_EQ(m_context->boundColour(), window->getBackBuffer());
    EXPECT_EQ(getTargetWidthF(), 64.0f);

    const uint64_t presents = m_device->getDevice()->presentCount();
    clear(0x20C040);
    nextFrame();
    EXPECT_EQ(m_device->getDevice()->presentCount(), presents + 1);
    for (auto [x, y] : {std::pair{0u, 0u}, std::pair{63u, 0u}, std::pair{0u, 47u}, std::pair{63u, 47u}})
        EXPECT_EQ(shown(*window, x, y), 0x20C040FFu) << x << "," << y;

    // The next frame opens with a black clear of the window's back buffer.
    nextFrame();
    EXPECT_EQ(m_device->getDevice()->presentCount(), presents + 2);
    EXPECT_EQ(shown(*window, 10, 10), 0x000000FFu);
}

TEST_F(WindowPresentTest, EveryWindowOfTheThreadIsPresentedAndLeavesOnDestruction)
{
    auto first = make(32, 32);
    auto second = make(16, 16);
    ASSERT_EQ(m_context->windows().size(), 2u);
    EXPECT_EQ(m_context->boundColour(), first->getBackBuffer());

    // The second window drawn into through its target, the first through the default.
    clear(0xFF0000);
    {
        BindTargetScope target(second->getBackBuffer(), second->getDepthTarget());
        clear(0x0000FF);
    }
    const uint64_t presents = m_device->getDevice()->presentCount();
    nextFrame();
    EXPECT_EQ(m_device->getDevice()->presentCount(), presents + 2);
    EXPECT_EQ(shown(*first, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(shown(*second, 5, 5), 0x0000FFFFu);

    // The second window made the default target: the frame's opening clear goes there.
    second->bindAsDefaultTarget();
    EXPECT_EQ(m_context->boundColour(), second->getBackBuffer());
    EXPECT_EQ(getTargetWidthF(), 16.0f);

    second.reset();
    ASSERT_EQ(m_context->windows().size(), 1u);
    nextFrame();
    EXPECT_EQ(m_context->boundColour(), first->getBackBuffer());
    first.reset();
    EXPECT_TRUE(m_context->windows().empty());
    nextFrame();
    EXPECT_EQ(m_context->boundColour(), nullptr);
}

TEST_F(WindowPresentTest, ClosingTheRegisteredWindowEndsTheProgramInTheNextFrame)
{
    WindowParams params;
    params.title = "Close test";
    params.width = 32;
    params.height = 32;
    params.noHostingThread = true;
    auto window = Display::get(0, params);
    nextFrame();
    // The frame's pump sees the close; the next frame posts the quit message before
    // its pump, which ends the program.
    ASSERT_TRUE(platform::pushWindowEvent(window->handle(), platform::WindowEventKind::Close));
    nextFrame();
    EXPECT_TRUE(window->isCloseRequested());
    EXPECT_TRUE(platform::isWindow(window->handle()));
    try
    {
        nextFrame();
        ADD_FAILURE() << "the program did not end";
    }
    catch (const Zentrel::ThreadCancellation& cancellation)
    {
        EXPECT_EQ(cancellation.exitCode, 0);
    }
    EXPECT_TRUE(platform::isWindow(window->handle())); // closing never destroys it
}
