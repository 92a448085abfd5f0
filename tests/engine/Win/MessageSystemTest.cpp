/*
 * Tests a process-wide message registry of channels keyed by 32-bit ids, built when the first
 * channel is taken and torn down when the last is released. A broadcaster binds a window to a
 * channel id, and only one broadcaster may hold an id. Listeners attach delegates to an id and
 * hear each broadcast in attach order, together with the window state. Optional touch hooks
 * register or unregister the broadcaster's window as listeners ask. The fixture makes a real 640 x
 * 360 window and requires the system to be unbuilt on entry and exit, so every test must release
 * all it takes.
 */
#include "engine/Win/MessageSystem.h"

#include "engine/Core/Exception.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Zentrel::MessageSystem;
using namespace platform;

// One call to the touch hooks; `registered` separates register from unregister calls, and
// unregister calls log flags 0.
struct TouchCall
{
    bool registered;
    WindowHandle window;
    uint32_t flags;
    bool operator==(const TouchCall&) const = default;
};
// Global because the hooks are plain function pointers with no context argument; `SetUp` empties
// it.
std::vector<TouchCall> g_touchCalls;

bool recordRegister(WindowHandle window, uint32_t flags)
{
    g_touchCalls.push_back({true, window, flags});
    return true;
}

bool recordUnregister(WindowHandle window)
{
    g_touchCalls.push_back({false, window, 0});
    return true;
}

struct Heard
{
    std::string who;
    MessageSystem::WindowState state;
    uint32_t message;
};

struct Recorder
{
    std::string name;
    std::vector<Heard>* log;
    // Trampoline for the function-and-object delegate pair built in `delegate()`, with `object`
    // being the `Recorder`. The state is copied into the log, so each entry shows the state at its
    // own broadcast.
    static void call(void* object, const MessageSystem::WindowState& state, uint32_t message, uint64_t, int64_t)
    {
        auto* self = static_cast<Recorder*>(object);
        self->log->push_back({self->name, state, message});
    }
    MessageSystem::Delegate delegate() { return {&Recorder::call, this}; }
};

int64_t plainProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    return defWindowProc(window, message, wParam, lParam);
}

class MessageSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_touchCalls.clear();
        // Fails if an earlier test left a channel held, since the system would still be built.
        ASSERT_FALSE(MessageSystem::isBuilt());
        atom = registerClass({"MessageSystemTest", plainProc, 0});
        CreateWindowInfo info;
        info.classAtom = atom;
        info.width = 640;
        info.height = 360;
        window = createWindow(info);
        ASSERT_NE(window, kNoWindow);
    }
    void TearDown() override
    {
        destroyWindow(window);
        unregisterClass(atom);
        // Clears the hooks so later tests record nothing. The check after it confirms that the
        // broadcasters and listeners destroyed with the test body released their channels.
        MessageSystem::setTouchFunctions(nullptr, nullptr);
        EXPECT_FALSE(MessageSystem::isBuilt());
    }
    uint16_t atom = 0;
    WindowHandle window = kNoWindow;
};

TEST_F(MessageSystemTest, FreshIdsStartAtTheFirstFreeFromTheTop)
{
    // `kFreshId` passed by reference asks `getChannel` to pick an id and write it back: the first
    // two picks give 0x80000000 and 0x80000001.
    uint32_t a = MessageSystem::kFreshId;
    uint32_t b = MessageSystem::kFreshId;
    MessageSystem::Channel* first = MessageSystem::getChannel(a);
    MessageSystem::Channel* second = MessageSystem::getChannel(b);
    EXPECT_EQ(a, 0x80000000u);
    EXPECT_EQ(b, 0x80000001u);
    EXPECT_EQ(MessageSystem::getChannelId(second), 0x80000001u);

    // Asking for an id already in use returns the same channel and takes another reference, which
    // is why `second` is released twice.
    uint32_t same = 0x80000001u;
    EXPECT_EQ(MessageSystem::getChannel(same), second);
    MessageSystem::releaseChannel(second);

    // With 0x80000000 free again and 0x80000001 still held, the next fresh id is 0x80000000, the
    // lowest free one.
    MessageSystem::releaseChannel(first);
    uint32_t again = MessageSystem::kFreshId;
    MessageSystem::Channel* third = MessageSystem::getChannel(again);
    EXPECT_EQ(again, 0x80000000u);
    MessageSystem::releaseChannel(third);
    MessageSystem::releaseChannel(second);
}

TEST_F(MessageSystemTest, ReleasingTheLastChannelDestroysTheSystem)
{
    uint32_t id = 5;
    MessageSystem::Channel* channel = MessageSystem::getChannel(id);
    EXPECT_TRUE(MessageSystem::isBuilt());
    MessageSystem::releaseChannel(channel);
    EXPECT_FALSE(MessageSystem::isBuilt());
    channel = MessageSystem::getChannel(id);
    EXPECT_TRUE(MessageSystem::isBuilt());
    MessageSystem::releaseChannel(channel);
}

TEST_F(MessageSystemTest, ASecondBroadcasterIsRefusedWithTheId)
{
    MessageSystem::Broadcaster first;
    first.attach(7, window);
    // Attaching to the same id again is a no-op. A second broadcaster on id 7 throws with the id
    // in the message and stays unattached at `kFreshId`.
    first.attach(7, window); // the same channel again changes nothing
    MessageSystem::Broadcaster second;
    try
    {
        second.attach(7, window);
        FAIL() << "no exception";
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Attempt to assign multiple broadcasters to window id 7");
    }
    EXPECT_EQ(second.getWindowId(), MessageSystem::kFreshId);
    EXPECT_EQ(first.getWindowId(), 7u);

    // Moving to another id frees the first for someone else.
    first.attach(8, window);
    second.attach(7, window);
    EXPECT_EQ(second.getWindowId(), 7u);
}

TEST_F(MessageSystemTest, ListenersHearInOrderWithTheWindowState)
{
    std::vector<Heard> log;
    Recorder a{"a", &log}, b{"b", &log};
    MessageSystem::Listener early;
    // A listener may attach before any broadcaster; it still hears later broadcasts, in attach
    // order ahead of `late`.
    early.attach(0, a.delegate()); // before the window exists
    MessageSystem::Broadcaster broadcaster;
    broadcaster.attach(0, window);
    MessageSystem::Listener late;
    late.attach(0, b.delegate());

    // lParam carries x in its low 16 bits and y in its high 16 bits as signed values: 0xFFEC is
    // -20 and 0xFFF6 is -10. Width and height stay at the window's 640 x 360.
    broadcaster.broadcast(WM_MOVE, 0, static_cast<int64_t>(0xFFF6FFECu));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].who, "a");
    EXPECT_EQ(log[1].who, "b");
    EXPECT_EQ(log[0].state.x, -20);
    EXPECT_EQ(log[0].state.y, -10);
    EXPECT_EQ(log[0].state.width, 640u);
    EXPECT_EQ(log[0].state.height, 360u);
    EXPECT_EQ(log[0].state.window, window);

    // The low word 1280 and high word 720 update the stored size before listeners run, and
    // `late.getWindowState()` reads the same stored state.
    broadcaster.broadcast(WM_SIZE, 0, 1280 | (720 << 16));
    EXPECT_EQ(log.back().state.width, 1280u);
    EXPECT_EQ(log.back().state.height, 720u);
    EXPECT_EQ(late.getWindowState().width, 1280u);

    early.detach();
    log.clear();
    broadcaster.broadcast(WM_USER, 0, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].who, "b");

    // Once the broadcaster detaches, a broadcast reaches no one, so the log stays at one entry.
    broadcaster.detach();
    broadcaster.broadcast(WM_USER, 0, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(MessageSystemTest, TouchRegistrationFollowsTheListenersWishes)
{
    MessageSystem::setTouchFunctions(recordRegister, recordUnregister);
    MessageSystem::Listener listener;
    // The touch wish is set before attaching, here with an empty delegate. Registration waits for
    // a window and happens when the broadcaster attaches, with flags 0.
    listener.setTouch(true, 0);
    listener.attach(3, {});
    EXPECT_TRUE(g_touchCalls.empty()); // no broadcaster yet
    MessageSystem::Broadcaster broadcaster;
    broadcaster.attach(3, window);
    ASSERT_EQ(g_touchCalls.size(), 1u);
    EXPECT_EQ(g_touchCalls[0], (TouchCall{true, window, 0}));
    // Setting the same touch values again makes no call. Detaching the only touch listener
    // unregisters the window.
    listener.setTouch(true, 0); // unchanged: nothing happens
    EXPECT_EQ(g_touchCalls.size(), 1u);
    listener.detach();
    ASSERT_EQ(g_touchCalls.size(), 2u);
    EXPECT_EQ(g_touchCalls[1], (TouchCall{false, window, 0}));
}

TEST_F(MessageSystemTest, WithoutTouchFunctionsNothingIsCalled)
{
    // With the hooks cleared in the previous `TearDown`, the same sequence calls nothing.
    MessageSystem::Listener listener;
    listener.setTouch(true, 0);
    listener.attach(3, {});
    MessageSystem::Broadcaster broadcaster;
    broadcaster.attach(3, window);
    listener.detach();
    EXPECT_TRUE(g_touchCalls.empty());
}

TEST(MessageNames, KnownAndUnknown)
{
    EXPECT_EQ(MessageSystem::getMessageName(0x0100), "WM_KEYDOWN");
    EXPECT_EQ(MessageSystem::getMessageName(0x7777), "??? (7777)");
}

} // namespace
