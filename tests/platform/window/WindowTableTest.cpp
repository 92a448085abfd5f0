/*
 * Exercises the window table: class registration, synchronous creation, per-window data,
 * properties and procedures, rectangles, visibility and the foreground check. recordingProc
 * appends each message to the file-wide g_seen before passing it on to defWindowProc. SetUp clears
 * that list and registers the class, so each test sees only its own messages. refusingProc and
 * throwingProc show that a creation refused with -1, or cut short by an exception, leaves the
 * window count as it was.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace platform;

struct Seen
{
    WindowHandle window;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    // The creation record lives only while the window is being made: its parameter is
    // read here, inside the procedure.
    const void* createParam = nullptr;
};
std::vector<Seen> g_seen;

int64_t recordingProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    const void* createParam = nullptr;
    if (message == WM_NCCREATE || message == WM_CREATE)
        createParam = reinterpret_cast<const CreateStruct*>(static_cast<intptr_t>(lParam))->createParam;
    g_seen.push_back({window, message, wParam, lParam, createParam});
    return defWindowProc(window, message, wParam, lParam);
}

int64_t refusingProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    // Returning -1 from WM_CREATE makes createWindow give up and return kNoWindow.
    return message == WM_CREATE ? -1 : defWindowProc(window, message, wParam, lParam);
}

int64_t otherProc(WindowHandle, uint32_t message, uint64_t, int64_t)
{
    // The 1000 offset tells this answer apart from anything recordingProc would return.
    return 1000 + message;
}

class WindowTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_seen.clear();
        atom = registerClass({"WindowTableTest", recordingProc, CS_DBLCLKS});
        ASSERT_NE(atom, 0);
    }
    void TearDown() override { EXPECT_TRUE(unregisterClass(atom)); }
    uint16_t atom = 0;
};

TEST_F(WindowTableTest, DuplicateClassNamesAreRefused)
{
    // A name already taken, an empty name or a null procedure all give atom 0, and the first class
    // stays findable.
    EXPECT_EQ(registerClass({"WindowTableTest", recordingProc, 0}), 0);
    EXPECT_EQ(findClass("WindowTableTest"), atom);
    EXPECT_EQ(registerClass({"", recordingProc, 0}), 0);
    EXPECT_EQ(registerClass({"NoProcedure", nullptr, 0}), 0);
}

TEST_F(WindowTableTest, CreationCallsTheProcedureSynchronouslyWithTheParameter)
{
    int parameter = 7;
    CreateWindowInfo info;
    info.className = "WindowTableTest";
    // A message-only parent gives the window no SDL window, as getSdlWindow confirms below.
    info.parent = kMessageOnlyParent;
    info.createParam = &parameter;
    const WindowHandle window = createWindow(info);
    ASSERT_NE(window, kNoWindow);
    // Both creation messages have arrived before createWindow returns, WM_NCCREATE first.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_NCCREATE);
    EXPECT_EQ(g_seen[1].message, WM_CREATE);
    EXPECT_EQ(g_seen[0].window, window);
    EXPECT_EQ(g_seen[0].createParam, &parameter);
    EXPECT_EQ(g_seen[1].createParam, &parameter);
    EXPECT_NE(getWindowThreadId(window), 0u);
    EXPECT_EQ(getSdlWindow(window), nullptr);

    // A class can not go while a window of it exists.
    EXPECT_FALSE(unregisterClass(atom));
    EXPECT_TRUE(destroyWindow(window));
    // WM_NCDESTROY is the last message seen; after it the handle is dead.
    EXPECT_EQ(g_seen.back().message, WM_NCDESTROY);
    EXPECT_FALSE(isWindow(window));
    EXPECT_FALSE(destroyWindow(window));
}

TEST_F(WindowTableTest, ARefusedCreationLeavesNoWindow)
{
    const uint16_t refusing = registerClass({"Refusing", refusingProc, 0});
    const size_t before = windowCount();
    CreateWindowInfo info;
    info.classAtom = refusing;
    info.parent = kMessageOnlyParent;
    // The refused window must not stay in the table, so the count is unchanged.
    EXPECT_EQ(createWindow(info), kNoWindow);
    EXPECT_EQ(windowCount(), before);
    EXPECT_TRUE(unregisterClass(refusing));
    info.classAtom = 0;
    info.className = "NoSuchClass";
    EXPECT_EQ(createWindow(info), kNoWindow);
}

TEST_F(WindowTableTest, ProceduresDataAndPropertiesBelongToTheWindow)
{
    CreateWindowInfo info;
    info.classAtom = atom;
    info.parent = kMessageOnlyParent;
    const WindowHandle window = createWindow(info);
    int value = 0;
    // setWindowData answers the previous pointer, which is null on a fresh window.
    EXPECT_EQ(setWindowData(window, &value), nullptr);
    EXPECT_EQ(getWindowData(window), &value);
    EXPECT_TRUE(setProp(window, "Owned", &value));
    EXPECT_EQ(getProp(window, "Owned"), &value);
    EXPECT_EQ(getProp(window, "Other"), nullptr);
    EXPECT_EQ(removeProp(window, "Owned"), &value);
    EXPECT_EQ(getProp(window, "Owned"), nullptr);

    // setWindowProc answers the procedure it replaced; callWindowProc then reaches recordingProc
    // directly while otherProc stays installed.
    EXPECT_EQ(setWindowProc(window, otherProc), recordingProc);
    EXPECT_EQ(sendMessage(window, WM_USER, 0, 0), 1000 + WM_USER);
    EXPECT_EQ(callWindowProc(recordingProc, window, WM_USER, 5, 6), 0);
    EXPECT_EQ(g_seen.back().wParam, 5u);
    setWindowProc(window, recordingProc);
    EXPECT_TRUE(destroyWindow(window));
    // On a destroyed handle these calls do nothing and answer null or 0.
    EXPECT_EQ(setWindowData(window, &value), nullptr);
    EXPECT_EQ(sendMessage(window, WM_USER, 0, 0), 0);
}

TEST_F(WindowTableTest, VisibleWindowsHaveAnSdlWindowAndRectangles)
{
    CreateWindowInfo info;
    info.classAtom = atom;
    info.title = "Table";
    info.x = 100;
    info.y = 50;
    info.width = 1280;
    info.height = 720;
    const WindowHandle window = createWindow(info);
    ASSERT_NE(window, kNoWindow);
    EXPECT_NE(getSdlWindow(window), nullptr);

    Rect rect;
    ASSERT_TRUE(getClientRect(window, rect));
    EXPECT_EQ(rect, (Rect{0, 0, 1280, 720}));
    // Frame widths are left, top, right and bottom: (100 - 8, 50 - 31, 100 + 1280 + 8, 50 + 720 +
    // 8) = (92, 19, 1388, 778).
    setWindowFrame(window, {8, 31, 8, 8});
    ASSERT_TRUE(getWindowRect(window, rect));
    EXPECT_EQ(rect, (Rect{92, 19, 1388, 778}));

    g_seen.clear();
    // The 816 x 639 outer size minus 8 + 8 at the sides and 31 + 8 at top and bottom leaves an 800
    // x 600 client, which is what WM_SIZE reports; SWP_NOMOVE keeps the left edge at 92.
    ASSERT_TRUE(setWindowPos(window, 0, 0, 816, 639, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, WM_SIZE);
    EXPECT_EQ(g_seen[0].lParam, 800 | (600 << 16));
    ASSERT_TRUE(getWindowRect(window, rect));
    EXPECT_EQ(rect.left, 92);

    // showWindow answers whether the window was visible before the call: false before showing,
    // true before hiding.
    EXPECT_FALSE(showWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(isWindowVisible(window));
    EXPECT_TRUE(showWindow(window, SW_HIDE));
    EXPECT_FALSE(isWindowVisible(window));
    EXPECT_TRUE(destroyWindow(window));
}

TEST_F(WindowTableTest, DefaultSizeAndCloseDestroys)
{
    CreateWindowInfo info;
    info.classAtom = atom;
    // -1 asks for the default client size.
    info.width = -1;
    info.height = -1;
    const WindowHandle window = createWindow(info);
    Rect rect;
    ASSERT_TRUE(getClientRect(window, rect));
    EXPECT_EQ(rect, (Rect{0, 0, kDefaultWidth, kDefaultHeight}));
    sendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(isWindow(window));
}

// The test binaries run on the dummy video driver, which gives no window the keyboard
// focus: a shown window is in front, a hidden one is not.
TEST_F(WindowTableTest, UnderAHeadlessDriverAShownWindowIsInTheForeground)
{
    CreateWindowInfo info;
    info.classAtom = atom;
    const WindowHandle window = createWindow(info);
    ASSERT_NE(window, kNoWindow);
    EXPECT_FALSE(isProcessInForeground()) << "hidden";
    showWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(isProcessInForeground()) << "shown";
    showWindow(window, SW_HIDE);
    EXPECT_FALSE(isProcessInForeground()) << "hidden again";
    EXPECT_TRUE(destroyWindow(window));
}

TEST_F(WindowTableTest, ForegroundTestCanBeReplaced)
{
    // The foreground check is process-wide, so the test installs its own answers and finally
    // passes an empty function in their place.
    setForegroundTest([] { return true; });
    EXPECT_TRUE(isProcessInForeground());
    setForegroundTest([] { return false; });
    EXPECT_FALSE(isProcessInForeground());
    setForegroundTest({});
}

} // namespace

namespace
{

int64_t throwingProc(platform::WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (message == platform::WM_CREATE || message == platform::WM_USER)
        throw 7;
    return platform::defWindowProc(window, message, wParam, lParam);
}

TEST(WindowTable, AProcedureThatThrowsLeavesNoWindowBehind)
{
    const uint16_t atom = platform::registerClass({"Throwing", throwingProc, 0});
    const size_t before = platform::windowCount();
    platform::CreateWindowInfo info;
    info.classAtom = atom;
    // The exception thrown from WM_CREATE leaves createWindow and the half-made window is removed,
    // so the class can still be unregistered.
    EXPECT_THROW(platform::createWindow(info), int);
    EXPECT_EQ(platform::windowCount(), before);
    EXPECT_TRUE(platform::unregisterClass(atom));
}

} // namespace
