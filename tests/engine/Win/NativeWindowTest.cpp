/*
 * Tests `Window_impl::create`, which builds a native window from `CreateParams` and hands it out
 * as a `shared_ptr<Window>`. `creationHandler` sees messages during creation, and `setHandler`
 * installs a handler for later messages that receives the owning pointer and can fall back to
 * `callOriginalProc`. Dropping the last pointer destroys the native window, and the handler keeps
 * it alive while it runs. Further cases cover sizes, visibility, subclassing a registered class,
 * refused creation, closing through the message pump, style-name text and first-icon lookup.
 */
#include "engine/Win/Window.h"

#include "engine/Core/Exception.h"
#include "engine/Core/MessagePump.h"
#include "platform/ExeResources.h"
#include "platform/Events.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace Zentrel::Win;
using platform::WindowHandle;

// Default 640 x 480 at (10, 20); a size of -1 is used below to ask for the platform default.
Window::CreateParams params(int32_t width = 640, int32_t height = 480)
{
    Window::CreateParams p;
    p.title = "Test";
    p.width = width;
    p.height = height;
    p.x = 10;
    p.y = 20;
    return p;
}

TEST(NativeWindow, HandlerSeesMessagesAndCreationHandlerSeesCreation)
{
    std::vector<uint32_t> creation;
    std::vector<uint32_t> handled;
    auto p = params();
    // Receives the messages sent before `create` returns, `WM_NCCREATE` then `WM_CREATE`, and lets
    // default processing accept them.
    p.creationHandler = [&](WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
        creation.push_back(message);
        return platform::defWindowProc(window, message, wParam, lParam);
    };
    std::shared_ptr<Window> window;
    Window_impl::create(window, p);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getState(), Window_impl::kStateLive);
    EXPECT_EQ(creation, (std::vector<uint32_t>{platform::WM_NCCREATE, platform::WM_CREATE}));

    window->setHandler([&](const std::shared_ptr<Window>& self, uint32_t message, uint64_t wParam, int64_t lParam) {
        handled.push_back(message);
        // `WM_USER` is answered with 77 by the handler itself, and other messages go to the
        // original procedure.
        return message == platform::WM_USER ? 77 : self->callOriginalProc(message, wParam, lParam);
    });
    EXPECT_EQ(window->sendMessage(platform::WM_USER, 0, 0), 77);
    EXPECT_EQ(handled, (std::vector<uint32_t>{platform::WM_USER}));

    const WindowHandle handle = window->getHandle();
    // Dropping the only pointer destroys the native window; `handled` staying at 1 shows
    // destruction messages are not passed to the handler.
    window.reset();
    EXPECT_FALSE(platform::isWindow(handle));
    EXPECT_EQ(handled.size(), 1u); // destruction messages no longer reach the handler
}

TEST(NativeWindow, EmptyHandlerLeavesDefaultProcessing)
{
    std::shared_ptr<Window> window;
    Window_impl::create(window, params());
    // With no handler, `WM_USER` gets the default result 0, and default `WM_CLOSE` handling
    // destroys the native window while the `Window` object lives on.
    EXPECT_EQ(window->sendMessage(platform::WM_USER, 0, 0), 0);
    window->sendMessage(platform::WM_CLOSE, 0, 0); // default processing destroys it
    EXPECT_FALSE(platform::isWindow(window->getHandle()));
}

TEST(NativeWindow, TheHandlerKeepsTheWindowAliveWhileItRuns)
{
    std::shared_ptr<Window> window;
    Window_impl::create(window, params());
    const WindowHandle handle = window->getHandle();
    bool aliveInside = false;
    // The handler drops the test's only pointer during `WM_USER`. The handle is still valid inside
    // the handler and gone once `sendMessage` returns.
    window->setHandler([&](const std::shared_ptr<Window>&, uint32_t message, uint64_t, int64_t) -> int64_t {
        if (message == platform::WM_USER)
        {
            window.reset(); // the owner lets go while the message is handled
            aliveInside = platform::isWindow(handle);
        }
        return 0;
    });
    platform::sendMessage(handle, platform::WM_USER, 0, 0);
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(platform::isWindow(handle));
}

TEST(NativeWindow, SizesFramesAndPositions)
{
    std::shared_ptr<Window> window;
    // A -1 size takes the platform default, and `getClientSize` accepts null for either output.
    Window_impl::create(window, params(-1, -1));
    uint32_t width = 0, height = 0;
    window->getClientSize(&width, nullptr);
    window->getClientSize(nullptr, &height);
    EXPECT_EQ(width, uint32_t(platform::kDefaultWidth));
    EXPECT_EQ(height, uint32_t(platform::kDefaultHeight));

    // The frame adds 8 + 8 = 16 to the width and 31 + 8 = 39 to the height, so a 1280 x 720 client
    // area gives a 1296 x 759 window.
    platform::setWindowFrame(window->getHandle(), {8, 31, 8, 8}); // a 16 x 39 frame
    window->setClientSize(1280, 720);
    platform::Rect rect;
    ASSERT_TRUE(platform::getWindowRect(window->getHandle(), rect));
    EXPECT_EQ(rect.right - rect.left, 1296);
    EXPECT_EQ(rect.bottom - rect.top, 759);
    window->getClientSize(&width, &height);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);

    window->setPosition(100, 50);
    int32_t x = 0, y = 0;
    window->getPositionInParent(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    window->show();
    EXPECT_TRUE(platform::isWindowVisible(window->getHandle()));
    window->hide();
    EXPECT_FALSE(platform::isWindowVisible(window->getHandle()));

    {
        // Transitions stay disabled only for the scope of `disable`, and are enabled again when it
        // ends.
        ScopedTransitionsDisable disable(window->getHandle());
        EXPECT_TRUE(platform::getTransitionsDisabled(window->getHandle()));
    }
    EXPECT_FALSE(platform::getTransitionsDisabled(window->getHandle()));
}

int64_t namedClassProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return message == platform::WM_USER ? 5 : platform::defWindowProc(window, message, wParam, lParam);
}

TEST(NativeWindow, WindowsOfANamedClassAreSubclassed)
{
    const uint16_t atom = platform::registerClass({"NativeWindowNamed", namedClassProc, 0});
    auto p = params();
    p.className = "NativeWindowNamed";
    std::shared_ptr<Window> window;
    Window_impl::create(window, p);
    // Naming a registered class makes a subclassed window. With no handler, `WM_USER` reaches the
    // class procedure (5); with a handler that adds 1 to the original result, it gives 6.
    EXPECT_EQ(window->getKind(), Window_impl::kKindSubclassed);
    EXPECT_EQ(window->sendMessage(platform::WM_USER, 0, 0), 5); // no handler: the class's procedure
    window->setHandler([](const std::shared_ptr<Window>& self, uint32_t message, uint64_t wParam, int64_t lParam) {
        return self->callOriginalProc(message, wParam, lParam) + 1;
    });
    EXPECT_EQ(window->sendMessage(platform::WM_USER, 0, 0), 6);
    window.reset();
    // The class unregisters only after its last window is gone.
    EXPECT_TRUE(platform::unregisterClass(atom));

    // An unknown class name makes `create` throw the creation failure message.
    p.className = "NoSuchClass";
    try
    {
        Window_impl::create(window, p);
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "CreateWindowEx() failed");
    }
}

TEST(NativeWindow, ARefusedCreationRaises)
{
    auto p = params();
    p.creationHandler = [](WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) -> int64_t {
        // Returning -1 from `WM_CREATE` refuses creation. `create` then throws, leaves `window`
        // empty, and the window count shows nothing was left behind.
        return message == platform::WM_CREATE ? -1 : platform::defWindowProc(window, message, wParam, lParam);
    };
    std::shared_ptr<Window> window;
    const size_t before = platform::windowCount();
    EXPECT_THROW(Window_impl::create(window, p), Zentrel::Exception);
    EXPECT_FALSE(window);
    EXPECT_EQ(platform::windowCount(), before);
}

TEST(NativeWindow, CloseRequestEndsThePump)
{
    std::shared_ptr<Window> window;
    Window_impl::create(window, params());
    std::vector<uint32_t> seen;
    window->setHandler([&](const std::shared_ptr<Window>& self, uint32_t message, uint64_t wParam, int64_t lParam) {
        seen.push_back(message);
        if (message == platform::WM_CLOSE)
        {
            Zentrel::postQuitMessage(4);
            return int64_t(0);
        }
        return self->callOriginalProc(message, wParam, lParam);
    });
    // A key press and a close event are queued in that order. The handler answers `WM_CLOSE` by
    // posting quit code 4, so `pump` leaves by throwing `ThreadCancellation` with exit code 4
    // instead of returning.
    platform::registerRawKeyboardInput();
    ASSERT_TRUE(platform::pushKey(window->getHandle(), 0x1E, true));
    ASSERT_TRUE(platform::pushWindowEvent(window->getHandle(), platform::WindowEventKind::Close));
    Zentrel::MessagePump* context = Zentrel::MessagePump::acquireThreadContext();
    try
    {
        Zentrel::MessagePump::pump(context);
        ADD_FAILURE() << "the pump went on";
    }
    catch (const Zentrel::ThreadCancellation& cancellation)
    {
        EXPECT_EQ(cancellation.exitCode, 4);
    }
    // The window still exists afterwards because the handler never passed `WM_CLOSE` on to default
    // processing.
    Zentrel::MessagePump::releaseThreadContext();
    EXPECT_EQ(seen, (std::vector<uint32_t>{platform::WM_INPUT, platform::WM_KEYDOWN, platform::WM_CLOSE}));
    EXPECT_TRUE(platform::isWindow(window->getHandle()));
}

TEST(NativeWindow, StyleNames)
{
    // Names are joined by single spaces in the order shown, with window styles before extended
    // styles, and zero styles give an empty string.
    EXPECT_EQ(getStyleNames(0x10CF0000, 0x00000008),
              "WS_VISIBLE WS_BORDER WS_DLGFRAME WS_SYSMENU WS_THICKFRAME WS_MINIMIZEBOX WS_MAXIMIZEBOX WS_EX_TOPMOST");
    EXPECT_EQ(getStyleNames(0, 0), "");
}

} // namespace

namespace
{

TEST(NativeWindow, ANormalStartMakesNoThrowAwayWindow)
{
    // Without a maximised startup show command, `create` makes exactly one native window.
    const uint64_t before = platform::windowsCreated();
    std::shared_ptr<Window> window;
    Window_impl::create(window, params());
    EXPECT_EQ(platform::windowsCreated() - before, 1u);
}

} // namespace

TEST(NativeWindow, TheFirstIconGroupIsTheProgramsIcon)
{
    // With the program's own resources, the first icon is the one named `MAINICON`.
    const platform::IconHandle builtIn = loadFirstIcon();
    EXPECT_EQ(builtIn, platform::loadIcon("MAINICON"));
    EXPECT_NE(builtIn, platform::kNoIcon);

    // Builds an icon blob: an 8-byte header holding `side` twice, then `side` * `side` * 4 bytes
    // of 0xFF, for example 8 + 16 bytes when `side` is 2.
    auto icon = [](uint8_t side) {
        std::vector<uint8_t> bytes = {'I', 'C', 'O', 'N', side, 0, side, 0};
        bytes.resize(bytes.size() + size_t(side) * side * 4, 0xFF);
        return bytes;
    };
    const std::vector<uint8_t> first = icon(2), second = icon(3);
    const platform::ExeResource entries[] = {
        {"c5e39879", "c5e39879", first.data(), first.size()},
        {platform::kGroupIconType, "Zebra", first.data(), first.size()},
        {platform::kGroupIconType, "Aardvark", second.data(), second.size()},
    };
    // The first entry is not a group icon and is skipped. Of the two group icons, `Zebra` (2 x 2)
    // comes first in the table, though `Aardvark` would come first by name.
    const platform::ExeResourceTable previous = platform::setExeResourceTable({entries, 3});
    const platform::IconHandle loaded = loadFirstIcon();
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(platform::getIconSize(loaded, width, height));
    EXPECT_EQ(width, 2u); // table order, not name order

    // A table holding only the non-icon entry gives `kNoIcon`, and the saved table is then put
    // back.
    platform::setExeResourceTable({entries, 1});
    EXPECT_EQ(loadFirstIcon(), platform::kNoIcon);
    platform::setExeResourceTable(previous);
}
