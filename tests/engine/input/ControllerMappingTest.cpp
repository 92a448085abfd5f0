/*
 * Checks ControllerMapping. The static map turns a raw ControllerRecord into axis values and a
 * button mask. apply feeds records frame by frame into the mapping's ButtonBank and takes a
 * foreground flag. The tests cover stick dead zones, stick direction bits with hysteresis and
 * trigger thresholds. They also cover when held buttons count as pressed after becoming usable,
 * after the background and after reconnection.
 */
#include "engine/input/ControllerMapping.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel;

// Scales a stick position in -1..1 to the signed 16-bit range, with 32767 as full deflection.
ControllerRecord stick(float leftX, float leftY = 0.0f)
{
    ControllerRecord record;
    record.connected = 1;
    record.leftX = static_cast<int16_t>(leftX * 32767.0f);
    record.leftY = static_cast<int16_t>(leftY * 32767.0f);
    return record;
}

// The stick position (after the dead zone) that a raw value gives.
float mapped(float raw)
{
    ControllerAxes axes;
    ControllerMapping::map(stick(raw), 0, axes);
    return axes.values[0];
}

TEST(ControllerMapping, StickBitsHaveHysteresis)
{
    // Raw values whose mapped positions are 0.45 and 0.55.
    float at045 = 0.0f, at055 = 0.0f;
    // Steps raw values by 0.0005 and records the first one whose mapped position reaches each
    // threshold, so the test does not rest on the dead zone's exact size.
    for (float raw = 0.0f; raw < 1.0f; raw += 0.0005f)
    {
        if (at045 == 0.0f && mapped(raw) >= 0.45f)
            at045 = raw;
        if (at055 == 0.0f && mapped(raw) >= 0.55f)
            at055 = raw;
    }
    // From rest, 0.45 is not enough to set the bit, while 0.55 sets it. Once set, 0.45 keeps it,
    // and only a drop to 0.2 clears it.
    ControllerMapping fromRest;
    fromRest.apply(stick(0), true);
    fromRest.apply(stick(at045), true);
    EXPECT_EQ(fromRest.bank().getDownMask() & kLeftStickRight, 0u);

    ControllerMapping pushed;
    pushed.apply(stick(0), true);
    pushed.apply(stick(at055), true);
    EXPECT_EQ(pushed.bank().getPressedMask(), kLeftStickRight);
    pushed.apply(stick(at045), true);
    EXPECT_EQ(pushed.bank().getDownMask(), kLeftStickRight);
    pushed.apply(stick(0.2f), true);
    EXPECT_EQ(pushed.bank().getReleasedMask(), kLeftStickRight);

    ControllerMapping down;
    // The first frame points down. After moving to the left only the left bit remains, so the down
    // bit clears when the stick moves away.
    down.apply(stick(0, -0.9f), true);
    down.apply(stick(-0.9f, 0), true);
    EXPECT_EQ(down.bank().getDownMask(), kLeftStickLeft);
}

TEST(ControllerMapping, DeadZonesAndTriggers)
{
    ControllerRecord record;
    record.connected = 1;
    // 7000 out of 32767 is about 0.21 of full deflection.
    record.leftX = 7000; // inside the left dead zone
    record.rightX = -32768;
    record.leftTrigger = 29;
    record.rightTrigger = 255;
    record.buttons = 0xFFFF;
    ControllerAxes axes;
    // Axis 2 follows rightX, and axes 4 and 5 follow the left and right triggers. A left trigger
    // of 29 maps to 0 and sets no trigger bit, while a full right trigger maps to 1.
    const uint32_t mask = ControllerMapping::map(record, 0, axes);
    EXPECT_EQ(axes.values[0], 0.0f);
    EXPECT_NEAR(axes.values[2], -1.0f, 1e-4f);
    EXPECT_EQ(axes.values[4], 0.0f);
    EXPECT_NEAR(axes.values[5], 1.0f, 1e-6f);
    EXPECT_EQ(mask, 0xF3FFu | kRightStickLeft | kRightTriggerPulled);
}

TEST(ControllerMapping, ButtonEdgesForegroundAndReconnection)
{
    ControllerRecord a;
    a.connected = 1;
    a.buttons = 0x1000;
    ControllerMapping mapping;

    // Held when the controller becomes usable: no press.
    mapping.apply(a, true);
    EXPECT_EQ(mapping.bank().getDownMask(), 0x1000u);
    EXPECT_EQ(mapping.bank().getPressedMask(), 0u);

    // In the background everything reads up; back in front, held buttons do not press.
    mapping.apply(a, false);
    EXPECT_EQ(mapping.bank().getDownMask(), 0u);
    EXPECT_EQ(mapping.bank().getReleasedMask(), 0x1000u);
    mapping.apply(a, true);
    EXPECT_EQ(mapping.bank().getDownMask(), 0x1000u);
    EXPECT_EQ(mapping.bank().getPressedMask(), 0u);

    // Unplugged and plugged in again in the foreground: held buttons press.
    mapping.apply(ControllerRecord{}, true);
    EXPECT_EQ(mapping.bank().getDownMask(), 0u);
    mapping.apply(a, true);
    EXPECT_EQ(mapping.bank().getPressedMask(), 0x1000u);
    a.buttons = 0;
    mapping.apply(a, true);
    EXPECT_EQ(mapping.bank().getReleasedMask(), 0x1000u);
}

} // namespace
