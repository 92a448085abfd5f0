/*
 * Drives the platform event queue with synthetic keyboard, mouse and window events, and checks the
 * Win32-style messages that collectEvents hands back. Each fixture registers raw keyboard input
 * and a class with CS_DBLCLKS. It then creates a 640 x 480 window and drains what its creation
 * queued, so every test counts messages from zero. The push functions only queue, and collect
 * returns everything in push order. Separate tests check the scan code and key name tables for
 * round trips and uniqueness.
 */
#include "platform/Events.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

using namespace platform;

// Forwards every message to defWindowProc, so the class adds no handling of its own.
int64_t plainProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return defWindowProc(window, message, wParam, lParam);
}

class EventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        registerRawKeyboardInput();
        atom = registerClass({"EventsTest", plainProc, CS_DBLCLKS});
        CreateWindowInfo info;
        info.classAtom = atom;
        info.width = 640;
        info.height = 480;
        window = createWindow(info);
        ASSERT_NE(window, kNoWindow);
        std::vector<QueuedMessage> drain;
        collectEvents(drain);
    }
    void TearDown() override
    {
        destroyWindow(window);
        unregisterClass(atom);
    }
    std::vector<QueuedMessage> collect()
    {
        std::vector<QueuedMessage> out;
        collectEvents(out);
        return out;
    }
    uint16_t atom = 0;
    WindowHandle window = kNoWindow;
};

TEST_F(EventsTest, KeysGiveRawInputThenKeyMessagesWithSetOneCodes)
{
    ASSERT_TRUE(pushKey(window, 0x11D, true));
    ASSERT_TRUE(pushKey(window, 0x11D, true, true));
    ASSERT_TRUE(pushKey(window, 0x11D, false));
    ASSERT_TRUE(pushKey(window, 0x1D, true, false, true));
    const auto messages = collect();
    // Each key push yields a WM_INPUT followed by its key message, so four pushes give eight.
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(messages[0], (QueuedMessage{window, WM_INPUT, 0, 0x11D}));
    // lParam follows the Win32 keystroke layout: repeat count 1 in the low word, scan code 0x1D in
    // bits 16 to 23, and bit 24 set because the id 0x11D carries 0x100.
    EXPECT_EQ(messages[1], (QueuedMessage{window, WM_KEYDOWN, 0x11D, 0x011D0001}));
    // The fourth push argument adds bit 30, the key-was-already-down bit, giving 0x411D0001.
    EXPECT_EQ(messages[3], (QueuedMessage{window, WM_KEYDOWN, 0x11D, 0x411D0001}));
    EXPECT_EQ(messages[4], (QueuedMessage{window, WM_INPUT, 0, 0x11D | kRawKeyBreak}));
    EXPECT_EQ(messages[5].message, WM_KEYUP);
    // Release adds bits 31 and 30 to 0x011D0001; the expected value is the 32-bit pattern widened
    // without sign extension.
    EXPECT_EQ(messages[5].lParam, static_cast<int64_t>(0xC11D0001u));
    EXPECT_EQ(messages[6], (QueuedMessage{window, WM_INPUT, 0, 0x1D}));
    // Without 0x100 in the id, bit 24 stays clear, and the fifth push argument gives WM_SYSKEYDOWN
    // with bit 29 set.
    EXPECT_EQ(messages[7], (QueuedMessage{window, WM_SYSKEYDOWN, 0x1D, 0x201D0001}));

    RawKeyInput raw;
    ASSERT_TRUE(getRawKeyInput(messages[4].lParam, raw));
    EXPECT_EQ(raw.keyId, 0x11Du);
    EXPECT_TRUE(raw.isBreak);
    EXPECT_FALSE(getRawKeyInput(0x200000, raw));
}

TEST_F(EventsTest, ScanCodeTableMatchesTheExtendedKeys)
{
    struct Case
    {
        uint32_t keyId;
        const char* name;
    };
    for (const Case& c : {Case{0x11D, "RightCtrl"}, Case{0x1D, "LeftCtrl"}, Case{0x148, "Up"}, Case{0x11C, "NumEnter"},
                          Case{0x15B, "LeftWin"}, Case{0x15C, "RightWin"}, Case{0x15D, "Menu"}, Case{0x45, "Pause"},
                          Case{0x145, "NumLock"}})
    {
        // Each id must map to a scan code and back to itself, which tells ids apart that differ
        // only in 0x100, such as LeftCtrl and RightCtrl.
        const int scancode = scancodeFromKeyId(c.keyId);
        ASSERT_GE(scancode, 0) << c.name;
        EXPECT_EQ(keyIdFromScancode(scancode), c.keyId) << c.name;
        EXPECT_STREQ(keyName(c.keyId), c.name);
    }
    // Scan codes below zero or far past the table both give kNoKey.
    EXPECT_EQ(keyIdFromScancode(-1), kNoKey);
    EXPECT_EQ(keyIdFromScancode(100000), kNoKey);
}

TEST(KeyNames, AreUniqueWordsWithoutUnderscores)
{
    std::set<std::string> seen;
    for (uint32_t key = 0; key < kKeyIdCount; ++key)
    {
        const char* name = keyName(key);
        if (!name)
            continue;
        // Names are compared lowercased, so two names that differ only in case count as
        // duplicates.
        std::string lower;
        for (const char* p = name; *p; ++p)
        {
            EXPECT_NE(*p, '_') << name;
            EXPECT_NE(*p, ' ') << name;
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
        EXPECT_NE(lower.rfind("0x", 0), 0u) << name;
        EXPECT_TRUE(seen.insert(lower).second) << name;
    }
    EXPECT_EQ(keyName(0x100), nullptr);
    EXPECT_EQ(keyName(512), nullptr);
}

TEST_F(EventsTest, MouseMessagesCarryClientPositionsAndTouchMarks)
{
    ASSERT_TRUE(pushMouseMove(window, 10, 20));
    ASSERT_TRUE(pushMouseButton(window, 0, true, 11, 21));
    ASSERT_TRUE(pushMouseButton(window, 0, true, 11, 21, 2));
    ASSERT_TRUE(pushMouseButton(window, 2, false, 12, 22));
    ASSERT_TRUE(pushMouseButton(window, 1, true, 1, 2, 1, true));
    ASSERT_TRUE(pushMouseWheel(window, -2));
    ASSERT_TRUE(pushWindowEvent(window, WindowEventKind::Leave));
    const auto messages = collect();
    ASSERT_EQ(messages.size(), 7u);
    EXPECT_EQ(messages[0].message, WM_MOUSEMOVE);
    // x sits in the low 16 bits of lParam and y in the high 16.
    EXPECT_EQ(messages[0].lParam, 10 | (20 << 16));
    EXPECT_EQ(getMessageExtraInfo(messages[0].wParam), 0u);
    EXPECT_EQ(messages[1].message, WM_LBUTTONDOWN);
    // The sixth argument 2 turns the second press into a double click, which the class allows
    // through CS_DBLCLKS.
    EXPECT_EQ(messages[2].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(messages[3].message, WM_RBUTTONUP);
    EXPECT_EQ(messages[3].lParam, 12 | (22 << 16));
    // Button 1 is the middle button; the seventh argument marks it as touch, so its extra info
    // carries kTouchMessageSignature.
    EXPECT_EQ(messages[4].message, WM_MBUTTONDOWN);
    EXPECT_EQ(getMessageExtraInfo(messages[4].wParam) & kTouchMessageSignature, kTouchMessageSignature);
    EXPECT_EQ(messages[5].message, WM_MOUSEWHEEL);
    // The wheel delta sits signed in the high word of wParam: -2 notches times 120 gives -240.
    EXPECT_EQ(static_cast<int16_t>(messages[5].wParam >> 16), -240);
    EXPECT_EQ(getMessageExtraInfo(messages[5].wParam), 0u);
    EXPECT_EQ(messages[6].message, WM_MOUSELEAVE);
}

TEST_F(EventsTest, WindowEventsGiveFocusCloseMoveAndSize)
{
    ASSERT_TRUE(pushWindowEvent(window, WindowEventKind::FocusLost));
    ASSERT_TRUE(pushWindowEvent(window, WindowEventKind::Resized, 320, 200));
    ASSERT_TRUE(pushWindowEvent(window, WindowEventKind::Close));
    const auto messages = collect();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, WM_KILLFOCUS);
    EXPECT_EQ(messages[1].message, WM_SIZE);
    // Resized reports the new size in WM_SIZE and also updates the client rectangle the window
    // reports.
    EXPECT_EQ(messages[1].lParam, 320 | (200 << 16));
    EXPECT_EQ(messages[2].message, WM_CLOSE);
    Rect rect;
    getClientRect(window, rect);
    EXPECT_EQ(rect, (Rect{0, 0, 320, 200}));
}

} // namespace
