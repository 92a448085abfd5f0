/*
 * Tests the GameControls static queries against a scripted input source and a fake pointer screen.
 * ScriptedInput works out each frame's presses and releases from the difference between the old
 * and the new down state, so a test moves input forward by calling padFrame or keyFrame once per
 * simulated frame. The fixture installs the input and resets the bindings for the fake screen
 * before each test, and removes both afterwards, so a binding that one test changes, such as
 * unbinding Jump, does not carry into the next. The page-trigger queries take a frame number, and
 * the tests give them a fresh number each time the input changes.
 */
#include "game/app/GameControls.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Input whose state a test sets frame by frame.
class ScriptedInput : public InputSource
{
public:
    bool isKeyDown(uint32_t key) const override { return down.count(key) != 0; }
    bool wasKeyPressed(uint32_t key) const override { return pressed.count(key) != 0; }
    bool wasKeyReleased(uint32_t key) const override { return released.count(key) != 0; }
    // Repeats ignore the delay and rate arguments and report only fresh presses, so a repeat query
    // fires once per press here.
    bool isKeyRepeated(uint32_t key, uint32_t, uint32_t) override { return pressed.count(key) != 0; }
    uint32_t padDown() const override { return pad; }
    uint32_t padPressed() const override { return padPress; }
    uint32_t padReleased() const override { return padRelease; }
    uint32_t padRepeated(uint32_t, uint32_t) override { return padPress; }
    // Fixed stick, mouse and wheel values let the tests check that GameControls passes them
    // through unchanged.
    Vec2 leftStick() const override { return {0.25f, -0.5f}; }
    uint32_t mouseDown() const override { return mouse; }
    uint32_t mousePressed() const override { return mousePress; }
    uint32_t mouseReleased() const override { return 0; }
    Vec2 mousePosition() const override { return {10.0f, 20.0f}; }
    int32_t mouseWheel() const override { return 2; }

    // Moves the pad to a new down mask, making presses and releases.
    void padFrame(uint32_t newDown)
    {
        // Example: pad 0b01 moving to newDown 0b11 gives padPress 0b10 and padRelease 0; a later
        // padFrame(0b11) clears both, so a press lasts exactly one frame.
        padPress = newDown & ~pad;
        padRelease = pad & ~newDown;
        pad = newDown;
    }
    // Applies the same edge rule to keys: keyFrame({}) releases every key that is held.
    void keyFrame(std::set<uint32_t> newDown)
    {
        pressed.clear();
        released.clear();
        for (uint32_t k : newDown)
            if (!down.count(k))
                pressed.insert(k);
        for (uint32_t k : down)
            if (!newDown.count(k))
                released.insert(k);
        down = std::move(newDown);
    }

    std::set<uint32_t> down, pressed, released;
    uint32_t pad = 0, padPress = 0, padRelease = 0;
    uint32_t mouse = 0, mousePress = 0;
};

class FakeScreen : public PointerScreen
{
public:
    bool isPointerActive() const override { return active; }
    Vec2& windowToScreen(Vec2& out, const Vec2& p) const override
    {
        // Doubling the coordinates lets a test tell a converted position from a raw one: mouse x
        // 10 comes back from getPointerPosition as 20.
        out = {p.x * 2.0f, p.y * 2.0f};
        return out;
    }
    bool active = false;
};

struct GameControlsTest : testing::Test
{
    void SetUp() override
    {
        GameControls::setInputSource(&in);
        // Bindings return to their defaults for every test, because some tests rebind actions.
        GameControls::resetBindingsForApp(&screen);
    }
    void TearDown() override
    {
        GameControls::setInputSource(nullptr);
        GameControls::resetBindingsForApp(nullptr);
    }

    ScriptedInput in;
    FakeScreen screen;
    // The starting value is arbitrary; what matters is that each query after an input change gets
    // a new number.
    uint32_t frame = 1000;
};

} // namespace

TEST_F(GameControlsTest, DefaultBindingsAndNames)
{
    EXPECT_EQ(GameControls::getBinding(GameControls::Jump), 0x2D);
    EXPECT_EQ(GameControls::getBinding(GameControls::Cancel), 0x0F);
    EXPECT_STREQ(GameControls::getControlName(12), "page_left");
    EXPECT_EQ(GameControls::findControl("PAGE_RIGHT"), 13);
    EXPECT_EQ(GameControls::findControl("fly"), -1);
    std::string name = "x";
    EXPECT_EQ(GameControls::getBindingName(name, -1), "");
    // A key code turned into a name and back gives the same code; a name that matches no key gives
    // -1, and an unbound value of -1 gives an empty name.
    EXPECT_EQ(GameControls::keyCodeFromName(GameControls::getBindingName(name, 0x11D)), 0x11D);
    EXPECT_EQ(GameControls::keyCodeFromName("no such key"), -1);
}

TEST_F(GameControlsTest, QueriesCombineControllerAndKeyboard)
{
    in.keyFrame({0x2D});
    EXPECT_TRUE(GameControls::isJumpPressed());
    EXPECT_TRUE(GameControls::isJumpHeld());
    in.keyFrame({});
    // The pad's A button alone answers the jump, confirm and skip queries, so these are true with
    // no key held.
    in.padFrame(GameControls::PadA);
    EXPECT_TRUE(GameControls::isJumpPressed());
    EXPECT_TRUE(GameControls::isConfirmPressed());
    EXPECT_TRUE(GameControls::isSkipPressed());
    EXPECT_FALSE(GameControls::isBackPressed());

    in.padFrame(0);
    in.keyFrame({GameControls::kKeyEscape});
    EXPECT_TRUE(GameControls::isPausePressed());
    EXPECT_TRUE(GameControls::isCancelPressed());
    EXPECT_TRUE(GameControls::isEscapePressed());
    EXPECT_FALSE(GameControls::isAcceptPressed());

    // An unbound action never fires from the keyboard.
    GameControls::setBinding(GameControls::Jump, GameControls::kUnbound);
    in.keyFrame({0x2D});
    EXPECT_FALSE(GameControls::isJumpPressed());
    EXPECT_FALSE(GameControls::isJumpHeld());
}

TEST_F(GameControlsTest, MoveVectorPrefersRightAndDown)
{
    // The four keys cancel out in pairs, yet the result is x 1 and y -1 instead of 0; on the pad,
    // stick-left with up gives -1 and 1, so up is positive y.
    in.keyFrame({0x14B, 0x14D, 0x148, 0x150});
    Vec2 v;
    GameControls::getMoveVector(v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -1.0f);
    in.keyFrame({});
    in.padFrame(GameControls::LeftStickLeft | GameControls::PadUp);
    GameControls::getMoveVector(v);
    EXPECT_EQ(v.x, -1.0f);
    EXPECT_EQ(v.y, 1.0f);
    GameControls::getLeftStick(v);
    EXPECT_EQ(v.x, 0.25f);
}

TEST_F(GameControlsTest, PointerNeedsAPointerScopeButClickConfirmDoesNot)
{
    // With the mouse button down and the pointer inactive, the pointer queries stay false while
    // click-or-confirm still fires.
    in.mouse = in.mousePress = 1;
    EXPECT_FALSE(GameControls::isPointerPressed());
    EXPECT_TRUE(GameControls::isClickOrConfirmPressed());
    screen.active = true;
    EXPECT_TRUE(GameControls::isPointerPressed());
    EXPECT_TRUE(GameControls::isPointerHeld());
    Vec2 p;
    GameControls::getPointerPosition(p);
    EXPECT_EQ(p.x, 20.0f);
    EXPECT_EQ(GameControls::getMouseWheel(), 2);
}

TEST_F(GameControlsTest, FindPressedUnreservedKeySkipsReservedOnes)
{
    // The first two keys pressed are reserved, so the third is returned; in the second frame every
    // pressed key is reserved, which gives -1.
    in.keyFrame({0x01, 0x3B, 0x1E});
    EXPECT_EQ(GameControls::findPressedUnreservedKey(), 0x1E);
    in.keyFrame({0x1C, 0x15B, 0x80});
    EXPECT_EQ(GameControls::findPressedUnreservedKey(), -1);
}

TEST_F(GameControlsTest, ReleasingRightBumperAloneTriggersPageRightForOneFrame)
{
    // Pressing RB alone triggers nothing; its release triggers on that frame only, and the next
    // frame with no change reads false again.
    in.padFrame(GameControls::PadRB);
    EXPECT_FALSE(GameControls::isPageRightTriggered(++frame));
    in.padFrame(0);
    ++frame;
    EXPECT_TRUE(GameControls::isPageRightTriggered(frame));
    EXPECT_TRUE(GameControls::isPageRightTriggered(frame)); // same answer within a frame
    EXPECT_FALSE(GameControls::isPageLeftTriggered(frame));
    in.padFrame(0);
    EXPECT_FALSE(GameControls::isPageRightTriggered(++frame));
}

TEST_F(GameControlsTest, HoldingBothBumpersTriggersBothOnceAndNoSinglePage)
{
    int both = 0, single = 0;
    // LB is held first, RB joins for two frames, then LB is released last: the chord fires both
    // pages once and suppresses the single page that each release would otherwise trigger.
    const uint32_t script[] = {GameControls::PadLB, GameControls::PadLB | GameControls::PadRB,
                               GameControls::PadLB | GameControls::PadRB, GameControls::PadLB, 0, 0};
    for (uint32_t state : script)
    {
        in.padFrame(state);
        ++frame;
        both += GameControls::isBothPagesTriggered(frame);
        single += GameControls::isPageLeftTriggered(frame) + GameControls::isPageRightTriggered(frame);
    }
    EXPECT_EQ(both, 1);
    EXPECT_EQ(single, 0);
}

TEST_F(GameControlsTest, KeyboardPageKeysMirrorTheBumpers)
{
    // As with the bumpers, the trigger comes on the frame the key is released, not on the frame it
    // is pressed.
    in.keyFrame({0x10}); // page_left
    EXPECT_FALSE(GameControls::isPageRightTriggered(++frame));
    in.keyFrame({});
    EXPECT_TRUE(GameControls::isPageRightTriggered(++frame));
    in.keyFrame({0x11}); // page_right
    EXPECT_FALSE(GameControls::isPageLeftTriggered(++frame));
    in.keyFrame({});
    EXPECT_TRUE(GameControls::isPageLeftTriggered(++frame));
}
