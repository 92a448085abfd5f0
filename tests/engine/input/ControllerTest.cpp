/*
 * Runs Controller for slot 0 against a fake controller backend, through the XInputPoller and the
 * message pump. SetUp installs the fake backend and a foreground test that reads the fixture's
 * flag, then creates the thread's pump, the controller and a poller reference. TearDown releases
 * them in reverse order and checks that the poller is gone once both references are. Each frame
 * waits for the poller to finish a pass that started after the fake changed, then pumps so that
 * the controller sees the new state.
 */
#include "engine/Core/MessagePump.h"
#include "engine/input/Controller.h"
#include "platform/Controller.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel;

class ControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::setControllerBackend(&fake);
        platform::setForegroundTest([this] { return foreground; });
        context = MessagePump::acquireThreadContext();
        controller = new Controller(0);
        poller = XInputPoller::acquire();
    }
    void TearDown() override
    {
        // The check below expects the poller to exist only until the controller has been released
        // too.
        poller->release();
        controller->release();
        EXPECT_FALSE(XInputPoller::exists());
        MessagePump::releaseThreadContext();
        platform::setForegroundTest({});
        platform::setControllerBackend(nullptr);
    }
    // Lets the poller finish a whole pass after the fake changed, then pumps.
    void frame()
    {
        // Waiting for one pass beyond the current count makes sure a pass began after the fake was
        // changed, rather than counting one already under way.
        const uint64_t passes = poller->getPassCount();
        ASSERT_TRUE(poller->waitForPassesAfter(passes + 1, 5000));
        MessagePump::pump(context);
    }
    platform::ControllerState withButtons(uint16_t buttons, int16_t leftX = 0)
    {
        platform::ControllerState state;
        state.buttons = buttons;
        state.leftX = leftX;
        return state;
    }

    platform::FakeControllers fake;
    bool foreground = true;
    MessagePump* context = nullptr;
    Controller* controller = nullptr;
    XInputPoller* poller = nullptr;
};

TEST_F(ControllerTest, ButtonEdgesThroughThePoller)
{
    frame();
    EXPECT_EQ(controller->getDownButtons(), 0u);

    fake.set(0, withButtons(platform::kPadA));
    frame();
    // Connected with A already held: usable without a press.
    EXPECT_EQ(controller->getDownButtons(), uint32_t(platform::kPadA));
    EXPECT_EQ(controller->getPressedButtons(), 0u);

    fake.set(0, withButtons(platform::kPadB | platform::kPadGuide));
    frame();
    EXPECT_EQ(controller->getPressedButtons(), uint32_t(platform::kPadB)); // the guide button never counts
    EXPECT_EQ(controller->getReleasedButtons(), uint32_t(platform::kPadA));

    // 32000 of 32767 is about 0.98 raw, far enough to set the right stick bit, and its axis stays
    // above 0.9 after the dead zone.
    fake.set(0, withButtons(0, 32000));
    frame();
    EXPECT_EQ(controller->getDownButtons(), kLeftStickRight);
    EXPECT_GT(controller->getAxes().values[0], 0.9f);

    // A disconnected slot zeroes both buttons and axes.
    fake.disconnect(0);
    frame();
    EXPECT_EQ(controller->getDownButtons(), 0u);
    EXPECT_EQ(controller->getAxes().values[0], 0.0f);
}

TEST_F(ControllerTest, BackgroundReadsUpAndReturningDoesNotPress)
{
    fake.set(0, withButtons(0));
    frame();
    fake.set(0, withButtons(platform::kPadX));
    frame();
    EXPECT_EQ(controller->getPressedButtons(), uint32_t(platform::kPadX));

    // Read through the foreground test lambda installed in SetUp.
    foreground = false;
    frame();
    EXPECT_EQ(controller->getDownButtons(), 0u);
    EXPECT_EQ(controller->getReleasedButtons(), uint32_t(platform::kPadX));

    foreground = true;
    frame();
    EXPECT_EQ(controller->getDownButtons(), uint32_t(platform::kPadX));
    EXPECT_EQ(controller->getPressedButtons(), 0u);
    // No press is reported on return, yet a repeat query with no delay still reports the held
    // button.
    EXPECT_EQ(controller->getRepeatButtons(0, 1), uint32_t(platform::kPadX));
}

TEST_F(ControllerTest, OtherSlotsStayApart)
{
    fake.set(1, withButtons(platform::kPadY));
    frame();
    EXPECT_EQ(controller->getDownButtons(), 0u);
    // The poller reads every slot, but only slot 0 reaches this controller. Slot 7 was never set
    // and reads as not connected.
    EXPECT_EQ(poller->readSlot(1).buttons, platform::kPadY);
    EXPECT_EQ(poller->readSlot(1).connected, 1u);
    EXPECT_EQ(poller->readSlot(7).connected, 0u);
}

} // namespace
