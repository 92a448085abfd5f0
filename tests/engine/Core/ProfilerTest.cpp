/*
 * Checks profile zones against an attached profiler. Zones nest per thread and report their colour
 * and depth to the profiler when they begin, change colour and end. They do nothing when no
 * profiler is attached. The recording profiler turns each callback into a string, so the whole
 * event order can be compared in one step.
 */
#include "engine/Core/Profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Zentrel;

namespace
{

struct RecordingProfiler : Profiler
{
    std::vector<std::string> events;
    void beginZone(const ProfileZone& zone) override { events.push_back(describe("begin", zone)); }
    void endZone(const ProfileZone& zone) override { events.push_back(describe("end", zone)); }
    void colourChanged(const ProfileZone& zone) override { events.push_back(describe("colour", zone)); }

    // Formats an event as its kind, the zone's colour and its index, for example begin 1@0 for an
    // outermost zone of colour 1.
    static std::string describe(const char* what, const ProfileZone& zone)
    {
        return std::string(what) + " " + std::to_string(zone.getColour()) + "@" + std::to_string(zone.getIndex());
    }
};

} // namespace

TEST(Profiler, ZonesDoNothingWithoutAProfiler)
{
    ASSERT_EQ(Profiler::getAttached(), nullptr);
    ProfileZone zone(0xa0);
    // With no profiler the zone never becomes active and links to no enclosing zone, yet setColour
    // still stores the colour.
    EXPECT_FALSE(zone.isActive());
    EXPECT_EQ(zone.getEnclosing(), nullptr);
    zone.setColour(0x8000);
    zone.suspend();
    EXPECT_EQ(zone.getColour(), 0x8000u);
}

TEST(Profiler, AttachedProfilerSeesNestedZonesOfItsThreadOnly)
{
    RecordingProfiler profiler;
    // attach returns the profiler it replaces, here none, and attaching null at the end hands this
    // one back.
    EXPECT_EQ(Profiler::attach(&profiler), nullptr);
    {
        ProfileZone outer(1);
        {
            ProfileZone inner(2);
            EXPECT_EQ(inner.getEnclosing(), &outer);
            inner.setColour(3);
            // Suspending ends the zone early: the profiler sees end 3@1 here, and leaving the
            // scope adds no second end.
            inner.suspend();
            EXPECT_FALSE(inner.isActive());
            // A zone on another thread is not reported to this test's expected sequence, since
            // zones are tracked per thread.
            std::thread other([] { ProfileZone elsewhere(9); });
            other.join();
        }
        ProfileZone sibling(4);
        // The index is the nesting depth, so the sibling sits at depth 1 like inner did.
        EXPECT_EQ(sibling.getIndex(), 1u);
    }
    EXPECT_EQ(Profiler::attach(nullptr), &profiler);
    std::vector<std::string> expected = {"begin 1@0", "begin 2@1", "colour 3@1", "end 3@1",
                                         "begin 4@1", "end 4@1",   "end 1@0"};
    EXPECT_EQ(profiler.events, expected);
}
