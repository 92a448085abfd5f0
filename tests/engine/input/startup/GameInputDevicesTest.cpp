/*
 * Checks the input devices that exist before main runs. All four are present, the controller is on
 * slot 0 and the poller exists. Channel 0, which their listeners hold open, accepts a broadcaster
 * attached with no window and reports window id 0.
 */
#include "engine/Win/MessageSystem.h"
#include "engine/input/Controller.h"

#include <gtest/gtest.h>

namespace
{

TEST(GameInputDevices, MadeBeforeMainOnChannelZeroAndSlotZero)
{
    const Zentrel::GameInputDevices& devices = Zentrel::getGameInputDevices();
    ASSERT_NE(devices.keyboard, nullptr);
    ASSERT_NE(devices.mouse, nullptr);
    ASSERT_NE(devices.touch, nullptr);
    ASSERT_NE(devices.controller, nullptr);
    EXPECT_EQ(devices.controller->getSlot(), 0u);
    EXPECT_TRUE(Zentrel::XInputPoller::exists());
    // Channel 0 exists (held by the three listeners) and takes a broadcaster.
    Zentrel::MessageSystem::Broadcaster broadcaster;
    broadcaster.attach(0, platform::kNoWindow);
    EXPECT_EQ(broadcaster.getWindowId(), 0u);
}

} // namespace
