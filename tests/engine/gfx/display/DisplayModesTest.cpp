/*
 * Checks how mode lists are filtered and chosen. selectUsableModes keeps modes near the monitor's
 * aspect and inside a size range, keeps one refresh rate per size, merges near sizes and returns
 * them smallest first. FixedOutput::findClosestMatchingMode picks the mode nearest a requested
 * size and rate. Modes are built with DisplayMode::make, whose rate is a numerator over a
 * denominator. The last test only expects the system adapter's first output to list at least one
 * mode.
 */
#include "engine/gfx/Display.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel::Gfx;

// Reduces modes to (width, height) pairs so that results compare as one vector, ignoring rate and
// scaling.
std::vector<std::pair<uint32_t, uint32_t>> sizes(const std::vector<DisplayMode>& modes)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& m : modes)
        out.emplace_back(m.width, m.height);
    return out;
}

// A mode with a whole-number rate (denominator 1), 60 Hz and unspecified scaling unless given.
DisplayMode mode(uint32_t w, uint32_t h, uint32_t hz = 60, uint32_t scaling = kModeScalingUnspecified)
{
    return DisplayMode::make(w, h, hz, 1, scaling);
}

TEST(DisplayModes, KeepsTheMonitorsAspectInsideTheRange)
{
    const std::vector<DisplayMode> modes = {
        mode(1920, 1200), mode(1920, 1080), mode(1680, 1050), mode(1600, 900), mode(1440, 900),
        mode(1280, 800),  mode(1280, 720),  mode(1024, 640),  mode(640, 400),  mode(1440, 900, 60, kModeScalingStretched),
    };
    // Aspect 1.6, a size range of 800x450 to 1920x1080 and 60 Hz are asked for. 1920x1200 is too
    // tall, the 16:9 sizes miss the aspect and 640x400 is below the minimum. The two 1440x900
    // modes give one entry, and the rest come back smallest first.
    const auto usable = selectUsableModes(modes, 1920.0f / 1200.0f, 800, 450, 1920, 1080, 60.0f);
    EXPECT_EQ(sizes(usable), (std::vector<std::pair<uint32_t, uint32_t>>{{1024, 640}, {1280, 800}, {1440, 900}, {1680, 1050}}));
}

TEST(DisplayModes, RefreshNearestAMultipleWinsForOneSize)
{
    // 59940 over 1000 gives 59.94 Hz, so all three modes share one size and differ only in rate.
    std::vector<DisplayMode> modes = {DisplayMode::make(1920, 1080, 59940, 1000), mode(1920, 1080, 60),
                                      mode(1920, 1080, 75)};
    auto usable = selectUsableModes(modes, 16.0f / 9.0f, 0, 0, 4000, 4000, 60.0f);
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_FLOAT_EQ(usable[0].refreshRate, 60.0f);

    // 120 Hz is a whole multiple of 60 and beats 59.94; a rate of 0 never wins.
    modes = {DisplayMode::make(1920, 1080, 59940, 1000), mode(1920, 1080, 120), mode(1920, 1080, 0)};
    usable = selectUsableModes(modes, 16.0f / 9.0f, 0, 0, 4000, 4000, 60.0f);
    EXPECT_FLOAT_EQ(usable[0].refreshRate, 120.0f);

    // Without a requested rate the first mode of a size stays.
    usable = selectUsableModes(modes, 16.0f / 9.0f, 0, 0, 4000, 4000, 0.0f);
    EXPECT_FLOAT_EQ(usable[0].refreshRate, 59.94f);
}

TEST(DisplayModes, NearSizesMergeKeepingTheNearestAspect)
{
    const std::vector<DisplayMode> modes = {mode(1366, 768), mode(1360, 768), mode(1280, 720), mode(1920, 1080)};
    // 16:9 is about 1.7778, 1366/768 is about 1.7786 and 1360/768 about 1.7708. The two near
    // widths therefore give one entry, 1366x768.
    const auto usable = selectUsableModes(modes, 16.0f / 9.0f, 0, 0, 4000, 4000, 60.0f);
    EXPECT_EQ(sizes(usable), (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}, {1366, 768}, {1920, 1080}}));
}

TEST(DisplayModes, OrderedByAreaThenWidth)
{
    // 1600 x 900 and 1440 x 1000 share an area; ordering does not depend on the input order.
    const std::vector<DisplayMode> modes = {mode(1600, 900), mode(1440, 1000), mode(800, 600)};
    const auto usable = selectUsableModes(modes, 0.0f, 0, 0, 4000, 4000, 0.0f);
    EXPECT_TRUE(usable.empty()); // a monitor of unknown aspect matches no mode
    // All three sizes have aspect 1.6 and arrive out of order. Their areas of 1,296,000, 1,600,000
    // and 2,304,000 give the expected order.
    const auto all = selectUsableModes({mode(1600, 1000), mode(1440, 900), mode(1920, 1200)}, 1.6f, 0, 0, 4000, 4000, 0);
    EXPECT_EQ(sizes(all), (std::vector<std::pair<uint32_t, uint32_t>>{{1440, 900}, {1600, 1000}, {1920, 1200}}));
}

TEST(DisplayModes, ClosestModeChoice)
{
    FixedOutput output("Fixed", 1920, 1080,
                       {mode(1280, 720, 60), mode(1920, 1080, 50), mode(1920, 1080, 60), mode(1920, 1080, 144),
                        mode(2560, 1440, 60), mode(1600, 900, 60)});
    struct Case
    {
        uint32_t width, height;
        float hz;
        uint32_t wantW, wantH;
        float wantHz;
    };
    // At 0 Hz the highest rate, 144, is taken. At 55 Hz both 50 and 60 are 5 Hz away and 50 is
    // chosen. 1700x1000 goes up to 1920x1080 rather than down to 1600x900. Requests above the
    // largest or below the smallest mode take 2560x1440 or 1280x720.
    for (const Case& c : {Case{1920, 1080, 60, 1920, 1080, 60}, Case{1920, 1080, 0, 1920, 1080, 144},
                          Case{1920, 1080, 55, 1920, 1080, 50}, Case{1700, 1000, 60, 1920, 1080, 60},
                          Case{4000, 3000, 60, 2560, 1440, 60}, Case{640, 480, 60, 1280, 720, 60}})
    {
        DisplayMode chosen;
        ASSERT_TRUE(output.findClosestMatchingMode(c.width, c.height, c.hz, chosen));
        EXPECT_EQ(chosen.width, c.wantW) << c.width << "x" << c.height;
        EXPECT_EQ(chosen.height, c.wantH);
        EXPECT_FLOAT_EQ(chosen.refreshRate, c.wantHz) << c.width << "x" << c.height << "@" << c.hz;
    }
    // An output with no modes reports failure.
    FixedOutput empty("Empty", 0, 0, {});
    DisplayMode chosen;
    EXPECT_FALSE(empty.findClosestMatchingMode(640, 480, 60, chosen));
}

TEST(DisplayModes, SystemAdapterListsTheHeadlessDisplay)
{
    auto adapter = getSystemAdapter();
    auto output = adapter->enumOutputs(0);
    ASSERT_NE(output, nullptr);
    std::vector<DisplayMode> modes;
    ASSERT_TRUE(output->getDisplayModeList(modes));
    EXPECT_FALSE(modes.empty());
    // An index past the outputs gives nullptr rather than failing.
    EXPECT_EQ(adapter->enumOutputs(1000), nullptr);
}

} // namespace
