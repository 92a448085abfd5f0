/*
 * Drives Keyboard, Mouse and Touch through a window and the message system. Each window message is
 * broadcast on kChannel, where the three devices listen, and MessagePump::pump advances them by
 * one frame. Tests post platform events to the window, pump, then read each device's frame state.
 * The keyboard tests fix the rules for key ids, auto-repeat, focus loss and raw input. The mouse
 * tests cover the centred, y-up position, button masks, leaving the window and wheel notches. The
 * last test shows that mouse messages marked as touch reach neither device.
 */
#include "engine/Core/MessagePump.h"
#include "engine/Win/MessageSystem.h"
#include "engine/Win/Window.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touch.h"
#include "platform/Events.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel;
using platform::WindowEventKind;

// Shared by the devices and the broadcaster, so that window messages reach the devices.
constexpr uint32_t kChannel = 0x1234;

// A game-like window: every message goes out on the channel, then to default processing.
class DevicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        keyboard = new Keyboard(kChannel);
        mouse = new Mouse(kChannel);
        touch = new Touch(kChannel);
        Win::Window::CreateParams params;
        params.width = 640;
        params.height = 480;
        params.handler = [this](const std::shared_ptr<Win::Window>& self, uint32_t message, uint64_t wParam,
                                int64_t lParam) {
            broadcaster.broadcast(message, wParam, lParam);
            // WM_CLOSE returns 0 without default processing. Every other message goes on to the
            // original window procedure.
            return message == platform::WM_CLOSE ? 0 : self->callOriginalProc(message, wParam, lParam);
        };
        Win::Window_impl::create(window, params);
        broadcaster.attach(kChannel, window->getHandle());
        context = MessagePump::acquireThreadContext();
        pump();
    }
    void TearDown() override
    {
        // The final check expects the message system to be gone once the broadcaster, window,
        // devices and pump context have all been released.
        broadcaster.detach();
        window.reset();
        touch->release();
        mouse->release();
        keyboard->release();
        MessagePump::releaseThreadContext();
        EXPECT_FALSE(MessageSystem::isBuilt());
    }
    void pump() { MessagePump::pump(context); }
    void key(uint32_t id, bool down, bool repeat = false)
    {
        // Posts a key event for a key id. repeat marks an auto-repeat message for a key that is
        // already held.
        ASSERT_TRUE(platform::pushKey(window->getHandle(), id, down, repeat));
    }

    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    Touch* touch = nullptr;
    std::shared_ptr<Win::Window> window;
    MessageSystem::Broadcaster broadcaster;
    MessagePump* context = nullptr;
};

TEST_F(DevicesTest, LeftAndRightControlAreDifferentKeys)
{
    // 0x11D and 0x1D are the right and left Ctrl ids, as the key names test shows, and are tracked
    // separately.
    key(0x11D, true);
    pump();
    EXPECT_TRUE(keyboard->isDown(0x11D));
    EXPECT_TRUE(keyboard->wasPressed(0x11D));
    EXPECT_FALSE(keyboard->isDown(0x1D));
    key(0x11D, false);
    key(0x1D, true);
    pump();
    EXPECT_TRUE(keyboard->wasReleased(0x11D));
    EXPECT_TRUE(keyboard->isDown(0x1D));
    // Ids of 512 and up, including 600 and 0xFFFFFFFF, lie outside the key range and read false.
    EXPECT_FALSE(keyboard->isDown(512));
    EXPECT_FALSE(keyboard->wasPressed(0xFFFFFFFF));
    EXPECT_FALSE(keyboard->isPressedOrRepeat(600, 0, 1));
}

TEST_F(DevicesTest, HeldKeysPressOnceThenOnlyRepeat)
{
    key(0x39, true);
    pump();
    EXPECT_TRUE(keyboard->wasPressed(0x39));
    int presses = 0, repeats = 0;
    // Only auto-repeat messages follow the first press, so no second press is seen. The held count
    // equals the frame number, so the delay of 8 and interval of 2 give exactly two hits.
    for (int frame = 2; frame <= 10; ++frame)
    {
        key(0x39, true, true);
        pump();
        presses += keyboard->wasPressed(0x39);
        repeats += keyboard->isPressedOrRepeat(0x39, 8, 2);
    }
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(repeats, 2); // held frames 8 and 10
    EXPECT_TRUE(keyboard->isDown(0x39));
}

TEST_F(DevicesTest, AKeyStruckAndLetGoBetweenTwoPumpsIsPressedThenReleased)
{
    // Down and up both arrive before one pump. The key reads pressed and down for that frame and
    // released on the next, so a short tap is not lost.
    key(0x01, true);
    key(0x01, false);
    pump();
    EXPECT_TRUE(keyboard->wasPressed(0x01));
    EXPECT_TRUE(keyboard->isDown(0x01));
    pump();
    EXPECT_TRUE(keyboard->wasReleased(0x01));
    EXPECT_FALSE(keyboard->isDown(0x01));
    pump();
    EXPECT_FALSE(keyboard->wasPressed(0x01));
    EXPECT_FALSE(keyboard->wasReleased(0x01));
}

TEST_F(DevicesTest, FocusLossReleasesKeysUntilPressedAgain)
{
    key(0x1E, true);
    pump();
    ASSERT_TRUE(keyboard->isDown(0x1E));
    // Focus loss releases every held key.
    ASSERT_TRUE(platform::pushWindowEvent(window->getHandle(), WindowEventKind::FocusLost));
    pump();
    EXPECT_FALSE(keyboard->isDown(0x1E));
    EXPECT_TRUE(keyboard->wasReleased(0x1E));
    key(0x1E, true, true); // still held on return: auto-repeat only
    pump();
    EXPECT_FALSE(keyboard->isDown(0x1E));
    // Only a fresh down after an up makes the key count again.
    key(0x1E, false);
    key(0x1E, true);
    pump();
    EXPECT_TRUE(keyboard->wasPressed(0x1E));
}

TEST_F(DevicesTest, KeysChangeOnlyWithRawInputAndKeyMessageTogether)
{
    // A key message without raw input before it changes nothing.
    broadcaster.broadcast(platform::WM_KEYDOWN, 0x1E, 0x001E0001);
    pump();
    EXPECT_FALSE(keyboard->isDown(0x1E));
    // Raw input for the reserved id 0x100 is ignored.
    broadcaster.broadcast(platform::WM_INPUT, 0, 0x100);
    broadcaster.broadcast(platform::WM_KEYDOWN, 0, 0);
    pump();
    EXPECT_FALSE(keyboard->isDown(0x100));
}

TEST_F(DevicesTest, MousePositionButtonsAndLeave)
{
    // In the 640x480 window the position is centred with y up: x = 420 - 320 = 100 and y = 240 -
    // 100 = 140. Button 2 gives mask bit 4.
    ASSERT_TRUE(platform::pushMouseMove(window->getHandle(), 420, 100));
    ASSERT_TRUE(platform::pushMouseButton(window->getHandle(), 2, true, 420, 100));
    pump();
    EXPECT_FLOAT_EQ(mouse->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(mouse->getPosition().y, 140.0f);
    EXPECT_EQ(mouse->getPressedButtons(), 4u);
    // At (0, 480) the same formula gives -320 and -240. Button 0 adds bit 1 to the held bit 4,
    // giving 5.
    ASSERT_TRUE(platform::pushMouseButton(window->getHandle(), 0, true, 0, 480, 2));
    pump();
    EXPECT_EQ(mouse->getDownButtons(), 5u);
    EXPECT_FLOAT_EQ(mouse->getPosition().x, -320.0f);
    EXPECT_FLOAT_EQ(mouse->getPosition().y, -240.0f);
    // Leaving the window releases every held button.
    ASSERT_TRUE(platform::pushWindowEvent(window->getHandle(), WindowEventKind::Leave));
    pump();
    EXPECT_EQ(mouse->getDownButtons(), 0u);
    EXPECT_EQ(mouse->getReleasedButtons(), 5u);
}

TEST_F(DevicesTest, AClickBetweenTwoPumpsIsPressedThenReleased)
{
    // As with keys, a click that finishes within one frame is pressed that frame and released on
    // the next.
    ASSERT_TRUE(platform::pushMouseButton(window->getHandle(), 0, true, 100, 100));
    ASSERT_TRUE(platform::pushMouseButton(window->getHandle(), 0, false, 100, 100));
    pump();
    EXPECT_EQ(mouse->getPressedButtons(), 1u);
    pump();
    EXPECT_EQ(mouse->getReleasedButtons(), 1u);
    EXPECT_EQ(mouse->getDownButtons(), 0u);
    pump();
    EXPECT_EQ(mouse->getPressedButtons(), 0u);
}

TEST_F(DevicesTest, WheelCountsWholeNotchesPerFrame)
{
    ASSERT_TRUE(platform::pushMouseWheel(window->getHandle(), 2));
    pump();
    EXPECT_EQ(mouse->getWheelDelta(), 2);
    pump();
    EXPECT_EQ(mouse->getWheelDelta(), 0);
    // The wheel amount sits in the upper 16 bits of wParam. 60 is half of the 120 units per notch
    // shown below, so it makes no whole notch.
    broadcaster.broadcast(platform::WM_MOUSEWHEEL, uint64_t(60) << 16, 0);
    pump();
    EXPECT_EQ(mouse->getWheelDelta(), 0);
    // -360 and -120 arrive within one frame and add up to -480, which is four notches of 120
    // downward.
    broadcaster.broadcast(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(-360)) << 16, 0);
    broadcaster.broadcast(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(-120)) << 16, 0);
    pump();
    EXPECT_EQ(mouse->getWheelDelta(), -4);
}

TEST_F(DevicesTest, TouchChangesNeitherMouseNorTouch)
{
    // Move and button events flagged as coming from touch.
    ASSERT_TRUE(platform::pushMouseMove(window->getHandle(), 10, 10, true));
    ASSERT_TRUE(platform::pushMouseButton(window->getHandle(), 0, true, 10, 10, 1, true));
    pump();
    EXPECT_EQ(mouse->getDownButtons(), 0u);
    EXPECT_FLOAT_EQ(mouse->getPosition().x, 0.0f);
    // A left-button message with a value in the upper 32 bits of wParam is ignored by the mouse
    // and does not reach the touch device either.
    broadcaster.broadcast(platform::WM_LBUTTONDOWN, uint64_t(0x82) << 32, 0);
    pump();
    EXPECT_EQ(mouse->getDownButtons(), 0u);
    EXPECT_FALSE(touch->isDown());
    EXPECT_FALSE(touch->wasPressed());
    EXPECT_FALSE(touch->wasReleased());
    EXPECT_FLOAT_EQ(touch->getPosition().x, 0.0f);
}

} // namespace
