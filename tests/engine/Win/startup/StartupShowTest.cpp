#include "engine/Win/Window.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel::Win;

// Runs alone in its binary: the first class registration of the process is part of the test.
TEST(StartupShow, AMaximisedStartIsUsedUpOnceOnAThrowAwayWindow)
{
    platform::setStartupShowCommand(platform::SW_SHOWMAXIMIZED);
    Window::CreateParams params;
    const uint64_t before = platform::windowsCreated();
    std::shared_ptr<Window> window;
    Window_impl::create(window, params);
    EXPECT_EQ(platform::windowsCreated() - before, 2u); // the throw-away window and ours
    EXPECT_EQ(platform::windowCount(), 1u);
    window.reset();

    // Later registrations (the class went with the last window) make none.
    const uint64_t again = platform::windowsCreated();
    Window_impl::create(window, params);
    EXPECT_EQ(platform::windowsCreated() - again, 1u);
    platform::setStartupShowCommand(platform::SW_SHOWNORMAL);
}

} // namespace
