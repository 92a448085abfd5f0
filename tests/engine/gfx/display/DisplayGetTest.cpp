// The windows of the display registry, by window id.
#include "engine/gfx/Context.h"
#include "engine/gfx/Display.h"
#include "engine/gfx/SwapChainWindow.h"
#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

using namespace Zentrel::Gfx;

namespace
{

WindowParams params(int32_t width, int32_t height)
{
    WindowParams p;
    p.title = "Display test";
    p.width = width;
    p.height = height;
    p.noHostingThread = true;
    return p;
}

} // namespace

TEST(DisplayGetTest, OneWindowPerIdWhileItIsHeld)
{
    platform::gpu::selectHeadlessDisplay();
    Context::Ref context;
    auto first = Display::get(0, params(64, 48));
    ASSERT_TRUE(first);
    // The second request's parameters do not matter: the window exists.
    auto again = Display::get(0, params(320, 200));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->state().width, 64u);
    auto other = Display::get(1, params(32, 32));
    EXPECT_NE(other, first);
    EXPECT_EQ(other->state().width, 32u);
    EXPECT_EQ(context->windows().size(), 2u);

    // Once every holder lets go, the id makes a new window.
    const platform::WindowHandle handle = first->handle();
    first.reset();
    again.reset();
    EXPECT_FALSE(platform::isWindow(handle));
    auto fresh = Display::get(0, params(80, 60));
    EXPECT_NE(fresh->handle(), handle);
    EXPECT_EQ(fresh->state().width, 80u);
}
