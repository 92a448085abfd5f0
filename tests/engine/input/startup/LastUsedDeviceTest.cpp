// The device the player used last, as a program starts and as input comes: the
// keyboard until a controller is used, the keyboard again once only keys are.
#include "engine/input/LastUsedDevice.h"

#include <gtest/gtest.h>

TEST(LastUsedDeviceTest, AProgramStartsWithTheKeyboardAndFollowsTheDeviceInUse)
{
    using Zentrel::InputDevice;
    EXPECT_EQ(Zentrel::getLastUsedDevice(), InputDevice::Keyboard) << "before any input";
    struct Frame
    {
        bool controller;
        bool keyboard;
        InputDevice after;
    };
    const Frame frames[] = {
        {false, false, InputDevice::Keyboard},  // nothing used: as it was
        {true, false, InputDevice::Controller}, // a pad's button
        {false, false, InputDevice::Controller},
        {false, true, InputDevice::Keyboard},   // a key
        {true, true, InputDevice::Controller},  // both in one frame: the pad
    };
    for (const Frame& frame : frames)
    {
        Zentrel::noteInputDevicesUsed(frame.controller, frame.keyboard);
        EXPECT_EQ(Zentrel::getLastUsedDevice(), frame.after) << frame.controller << frame.keyboard;
    }
    Zentrel::setLastUsedDevice(InputDevice::Keyboard);
}
