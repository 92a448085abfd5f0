/*
 * Tests for AnimSequencer, driven through a Host that plays its owner. The host answers the
 * sequencer's state factory, remap and event delegates, counts updates, and logs each event with
 * the update that delivered it. Each fixture test sets host.build to queue segments and frame
 * events whenever a state is built. It then requests or sets states, steps updates and checks the
 * visible frame, the tick counters and the event log. The last two tests check the free helpers
 * animFramesToTicks and animStateFactoryFatal on their own.
 */
#include "game/app/Global.h"
#include "game/world/AnimCollision.h"
#include "game/world/AnimSequencer.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{

// Builds a segment that shows frames first up to end - 1 at speed frames per tick, played loops
// times. For example, range(0, 4, ...) shows frames 0 to 3, and the tests pass -1 for loops to
// repeat without end.
AnimSegment range(int32_t first, int32_t end, float speed, int32_t loops)
{
    AnimSegment segment;
    segment.first = first;
    segment.end = end;
    segment.speed = speed;
    segment.loops = loops;
    return segment;
}

// The owner side of a sequencer: a state factory per test, a remap and a log of
// the events delivered, each with the update it came in.
struct Host
{
    explicit Host(AnimSequencer& s) : sequencer(s)
    {
        // Registers all three delegates at construction, so every state entered afterwards goes
        // through remap, factory and onEvent.
        sequencer.setDelegates(AnimSequencer::Remap::bind<&Host::remap>(this),
                               AnimSequencer::StateFactory::bind<&Host::factory>(this),
                               AnimSequencer::EventHandler::bind<&Host::onEvent>(this));
    }

    // Logs each state the sequencer builds before the test's build queues its segments, so built
    // shows how often and in what order states were entered.
    void factory(AnimSequencer* s, int32_t state)
    {
        built.push_back(state);
        if (build)
            build(*s, state);
    }
    // Without a test remap, the requested state passes through unchanged.
    int32_t remap(int32_t current, int32_t requested) { return remapTo ? remapTo(current, requested) : requested; }
    // Packs id and argument into one number so that one vector comparison checks both. For
    // example, id 1 with argument 2 is logged as 1002; arguments stay below 1000 in these tests.
    void onEvent(uint32_t id, uint32_t argument) { events.push_back({updates, id * 1000 + argument}); }

    void update()
    {
        // Counted before the sequencer runs, so events fired during this update carry its 1-based
        // number.
        ++updates;
        sequencer.update();
    }
    // The frame the picture shows after each of n updates.
    std::vector<uint32_t> frames(int n)
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i)
        {
            update();
            out.push_back(sequencer.getVisible().getFrameIndex());
        }
        return out;
    }

    AnimSequencer& sequencer;
    std::function<void(AnimSequencer&, int32_t)> build;
    std::function<int32_t(int32_t, int32_t)> remapTo;
    std::vector<int32_t> built;
    // (update, id * 1000 + argument)
    std::vector<std::pair<int, uint32_t>> events;
    int updates = 0;
};

class AnimSequencerTest : public ::testing::Test
{
protected:
    AnimSequencerTest() { Global::create(); }

    AnimSequencer sequencer{nullptr, nullptr, 1.0f};
    Host host{sequencer};
};

} // namespace

TEST_F(AnimSequencerTest, APlayOnceSegmentShowsEachFrameFourTicksThenHoldsItsLast)
{
    host.build = [](AnimSequencer& s, int32_t state) {
        if (state == 1)
            s.addSegment(range(0, 4, 0.25f, 1), 0);
    };
    host.update(); // enters state 0, which queues nothing
    EXPECT_TRUE(sequencer.isFinished());
    sequencer.requestState(1, 0);
    EXPECT_FALSE(sequencer.isFinishedAndSettled());
    // At speed 0.25 a frame lasts 1 / 0.25 = 4 updates, so four frames fill 16 updates and the
    // last 4 updates repeat frame 3. The 20 state ticks include the update that entered state 1.
    EXPECT_EQ(host.frames(20),
              (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_TRUE(sequencer.isFinishedAndSettled());
    EXPECT_EQ(sequencer.getFrameInSegment(), 0) << "the queue is exhausted";
    EXPECT_EQ(sequencer.getStateTicks(), 20u);
}

TEST_F(AnimSequencerTest, TheFirstUpdateEntersTheRequestedStateWithoutItsOffset)
{
    // Every state queues frames 10 to 19 looping, so the offset 3 asked for below would otherwise
    // show frame 13.
    host.build = [](AnimSequencer& s, int32_t) { s.addSegment(range(10, 20, 0.25f, -1), 0); };
    EXPECT_EQ(sequencer.getState(), -1);
    sequencer.requestState(5, 3);
    host.update();
    EXPECT_EQ(sequencer.getState(), 5);
    EXPECT_EQ(sequencer.getVisible().getFrameIndex(), 10u) << "first frame, the offset dropped";
    EXPECT_EQ(host.built, std::vector<int32_t>{5});
}

TEST_F(AnimSequencerTest, ARequestedOffsetStartsFramesInAndAdvancesTheSegmentTicks)
{
    host.build = [](AnimSequencer& s, int32_t state) {
        s.addSegment(range(state * 10, state * 10 + 8, 0.25f, -1), 0);
        // The event is keyed to tick 12 of the segment, which a 3-frame offset at speed 0.25 (3 /
        // 0.25 = 12 ticks) reaches on entering.
        s.addFrameEvent(12, 1, static_cast<uint32_t>(state));
    };
    host.update();
    sequencer.requestState(2, 3);
    host.update();
    EXPECT_EQ(sequencer.getState(), 2);
    // State 2 plays frames 20 to 27, started 3 frames in: 20 + 3 = 23.
    EXPECT_EQ(sequencer.getVisible().getFrameIndex(), 23u);
    EXPECT_EQ(sequencer.getFrameInSegment(), 3);
    EXPECT_EQ(sequencer.getSegmentTicks(), 13u) << "3 / 0.25 ticks, then this update";
    EXPECT_EQ(host.events, (std::vector<std::pair<int, uint32_t>>{{2, 1002}})) << "tick 12 is reached at once";

    // A remap that answers another state drops the offset.
    host.remapTo = [](int32_t, int32_t requested) { return requested == 4 ? 3 : requested; };
    sequencer.requestState(4, 3);
    host.update();
    EXPECT_EQ(sequencer.getState(), 3);
    // State 3 starts from its first frame even though the request asked for offset 3.
    EXPECT_EQ(sequencer.getFrameInSegment(), 0);
    EXPECT_EQ(sequencer.getRequestedState(), 4) << "the request stays and is asked again";
    host.update();
    EXPECT_EQ(host.built, (std::vector<int32_t>{0, 2, 3})) << "the remap's answer is entered once";

    // Answering the current state waits; a negative answer enters nothing.
    host.remapTo = [](int32_t current, int32_t) { return current; };
    host.update();
    host.remapTo = [](int32_t, int32_t) { return -1; };
    host.update();
    EXPECT_EQ(sequencer.getState(), 3);
}

TEST_F(AnimSequencerTest, AnEndlessSegmentWrapsAndFiresItsTickZeroEventEveryPass)
{
    host.build = [](AnimSequencer& s, int32_t) {
        s.addSegment(range(0, 2, 0.5f, -1), 0);
        s.addFrameEvent(0, 7, 0);
        s.addFrameEvent(3, 8, 0);
    };
    // Speed 0.5 holds each of frames 0 and 1 for two ticks, making a 4-tick pass. The entering
    // update has already advanced one tick, so tick 0 fires at updates 1, 4 and 8, and tick 3
    // fires at update 7.
    EXPECT_EQ(host.frames(10), (std::vector<uint32_t>{0, 1, 1, 0, 0, 1, 1, 0, 0, 1}));
    // The entering update advances too, so the first pass is one tick short.
    EXPECT_EQ(host.events, (std::vector<std::pair<int, uint32_t>>{{1, 7000}, {4, 7000}, {7, 8000}, {8, 7000}}));
    EXPECT_FALSE(sequencer.isFinished());
}

TEST_F(AnimSequencerTest, SegmentsPlayInTurnAndEventsBelongToTheSegmentQueuedLast)
{
    host.build = [](AnimSequencer& s, int32_t state) {
        if (state != 0)
            return;
        s.addFrameEvent(0, 1, 0); // before any segment: segment 0
        s.addSegment(range(0, 2, 1.0f, 1), 0);
        s.addSegment(range(5, 8, 1.0f, 1), 1);
        s.addFrameEvent(0, 2, 0);
        // Tick -1 marks an event fired when the state is left, as the second half of this test
        // shows.
        s.addFrameEvent(-1, 9, 0);
    };
    // At speed 1, segment 0 shows frame 1 after the entering update. Segment 1 then starts at
    // frame 5 and advances to 6, and once frames 5 to 7 have played once the last one holds.
    EXPECT_EQ(host.frames(4), (std::vector<uint32_t>{1, 6, 7, 7}));
    EXPECT_EQ(host.events, (std::vector<std::pair<int, uint32_t>>{{1, 1000}, {2, 2000}}));
    EXPECT_TRUE(sequencer.isFinished());

    // Leaving the state fires its leave event, from setState as from a request.
    host.events.clear();
    sequencer.setState(1, 0);
    // Logged with update 4 because setState fires it outside any update, after the fourth one.
    EXPECT_EQ(host.events, (std::vector<std::pair<int, uint32_t>>{{4, 9000}}));
    // State 1 queues nothing and has no leave event, so the log ends up with two events in all:
    // the first leave and the one from the request below.
    sequencer.setState(0, 0);
    sequencer.requestState(1, 0);
    host.update();
    EXPECT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events.back(), (std::pair<int, uint32_t>{5, 9000}));
}

TEST_F(AnimSequencerTest, ANinthSegmentOrEventIsRefused)
{
    std::vector<bool> segments;
    std::vector<bool> events;
    host.build = [&](AnimSequencer& s, int32_t) {
        for (int i = 0; i < 9; ++i)
        {
            // The loop tries nine of each. The sequencer accepts eight segments and eight events
            // for a state and answers false for the ninth.
            segments.push_back(s.addSegment(range(i, i + 1, 1.0f, 1), 0));
            events.push_back(s.addFrameEvent(0, static_cast<uint32_t>(i), 0));
        }
    };
    host.update();
    const std::vector<bool> expected{true, true, true, true, true, true, true, true, false};
    EXPECT_EQ(segments, expected);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(sequencer.getSegmentCount(), 8u);
    EXPECT_EQ(sequencer.getEventCount(), 8u);
}

TEST_F(AnimSequencerTest, FrameInSegmentAndResumePoints)
{
    host.build = [](AnimSequencer& s, int32_t state) {
        if (state == 0)
            s.addSegment(range(4, 12, 0.5f, 1), 0);
        else if (state == 1)
            s.addSegment(range(20, 30, 0.0f, -1), 0); // a segment that never moves
    };
    // Frames 4 to 11 at speed 0.5: four updates move 4 × 0.5 = 2 frames into the segment.
    host.frames(4);
    EXPECT_EQ(sequencer.getFrameInSegment(), 2);
    sequencer.setFrameInSegment(5);
    host.update();
    // One update at speed 0.5 advances only half a frame from the set frame 5, so the frame in
    // segment still reads 5.
    EXPECT_EQ(sequencer.getFrameInSegment(), 5);

    // The resume point continues the same state where it was.
    sequencer.saveResumePoint();
    const uint32_t ticks = sequencer.getStateTicks();
    sequencer.setState(0, 0);
    host.update();
    // Resuming continues from the saved position, so one more half-frame step reaches 6, and the
    // state tick count carries on instead of restarting.
    EXPECT_EQ(sequencer.getFrameInSegment(), 6);
    EXPECT_EQ(sequencer.getStateTicks(), ticks + 1);

    // Speed 0 takes no ticks for a requested offset.
    sequencer.requestState(1, 4);
    host.update();
    // At speed 0 the offset 4 still shows frame 20 + 4 = 24, and only the entering update counts
    // as a segment tick.
    EXPECT_EQ(sequencer.getVisible().getFrameIndex(), 24u);
    EXPECT_EQ(sequencer.getSegmentTicks(), 1u);
}

TEST_F(AnimSequencerTest, AResumePointFromAnEmptyQueueAndAFrameSetOnOneAreIgnored)
{
    host.build = [](AnimSequencer& s, int32_t state) {
        if (state == 1)
            s.addSegment(range(10, 14, 0.25f, 1), 2);
    };
    host.frames(3);
    sequencer.setFrameInSegment(3); // nothing queued: nothing to set
    EXPECT_EQ(sequencer.getTimeline().current, 0.0f);
    sequencer.saveResumePoint();
    sequencer.setState(1, 0);
    EXPECT_EQ(sequencer.getTimeline().current, 12.0f) << "the start offset, not a resume point";
    // setState enters without running an update, so no state tick has been counted yet.
    EXPECT_EQ(sequencer.getStateTicks(), 0u);
}

TEST(AnimFramesToTicks, FramesAtASpeedTruncateTowardZero)
{
    struct Case
    {
        int32_t frames;
        float speed;
        int32_t ticks;
    };
    for (const Case& c : {Case{0, 0.25f, 0}, Case{0, 0.0f, 0}, Case{3, 0.25f, 12}, Case{3, 1.0f / 3.0f, 9},
                          Case{5, 0.0f, 0}, Case{-2, 0.5f, -4}, Case{7, 0.3f, 23}})
        EXPECT_EQ(animFramesToTicks(c.frames, c.speed), c.ticks) << c.frames << " at " << c.speed;
}

TEST(AnimStateFactoryDeathTest, AnUnknownStateIsFatalAndNamesTheClass)
{
    // The process must exit with code 1 after printing the class name and state number in a
    // message of exactly this form.
    EXPECT_EXIT(animStateFactoryFatal("Pincher", 12), testing::ExitedWithCode(1),
                "Pincher::animStateFactory\\(\\) - can't create state 12\n\nn/a \\[devMenu to:n/a\\] Rev:471949");
}
