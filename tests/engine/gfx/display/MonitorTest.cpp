/*
 * Checks building Monitor objects from an Adapter's outputs and querying them. enumerateMonitors
 * walks the outputs in index order and reads each one's description. getMonitorModes and
 * Monitor::findClosestMode go back to the monitor's output for its modes. Test doubles stand in
 * for hardware: ListAdapter serves a fixed vector of outputs and BrokenOutput fails every query.
 * Output failures surface as Zentrel::DxException, with a message naming the failed call.
 */
#include "engine/Core/Exception.h"
#include "engine/gfx/Display.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel::Gfx;

// Serves the outputs vector by index, and nullptr for any index past its end, like an adapter with
// that many outputs.
class ListAdapter : public Adapter
{
public:
    std::vector<std::shared_ptr<Output>> outputs;
    std::shared_ptr<Output> enumOutputs(uint32_t index) override
    {
        return index < outputs.size() ? outputs[index] : nullptr;
    }
};

// Both queries report failure, which drives the error paths.
class BrokenOutput : public Output
{
public:
    bool getDesc(std::string&, int32_t&, int32_t&, int32_t&, int32_t&) override { return false; }
    bool getDisplayModeList(std::vector<DisplayMode>&) override { return false; }
};

DisplayMode monitorMode(uint32_t w, uint32_t h, uint32_t hz = 60)
{
    return DisplayMode::make(w, h, hz, 1);
}

TEST(Monitors, AnAdapterWithoutOutputsGivesNoMonitors)
{
    ListAdapter adapter;
    std::vector<MonitorRef> monitors;
    enumerateMonitors(adapter, monitors);
    EXPECT_TRUE(monitors.empty());
}

TEST(Monitors, DescribeTheirOutputsInOrder)
{
    ListAdapter adapter;
    // The name is longer than a monitor keeps and comes back cut to 31 characters. The 1920x1200
    // desktop gives aspect 1.6.
    auto wide = std::make_shared<FixedOutput>(
        "\\\\.\\DISPLAY1-with-a-name-longer-than-the-system-keeps", 1920, 1200,
        std::vector<DisplayMode>{monitorMode(1920, 1200), monitorMode(1920, 1080), monitorMode(1680, 1050), monitorMode(1440, 900),
                                 monitorMode(1280, 800), monitorMode(1280, 720)});
    // A second output with a zero desktop size and no modes.
    adapter.outputs = {wide, std::make_shared<FixedOutput>("Second", 0, 0, std::vector<DisplayMode>{})};
    std::vector<MonitorRef> monitors;
    enumerateMonitors(adapter, monitors);
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0]->getName().size(), 31u);
    EXPECT_FLOAT_EQ(monitors[0]->getDesktopAspect(), 1.6f);
    EXPECT_EQ(monitors[1]->getName(), "Second");
    EXPECT_EQ(monitors[1]->getDesktopWidth(), 0.0f);
    // A zero desktop size gives aspect 0 rather than the result of dividing zero by zero.
    EXPECT_EQ(monitors[1]->getDesktopAspect(), 0.0f);

    std::vector<DisplayMode> usable;
    // With aspect 1.6 and the 800x450 to 1920x1080 range, 1920x1200 is too tall, and 1920x1080 and
    // 1280x720 miss the aspect. That leaves three widths in ascending order.
    getMonitorModes(*monitors[0], 800, 450, 1920, 1080, 60.0f, usable);
    ASSERT_EQ(usable.size(), 3u);
    EXPECT_EQ(usable[0].width, 1280u);
    EXPECT_EQ(usable[1].width, 1440u);
    EXPECT_EQ(usable[2].width, 1680u);

    DisplayMode closest;
    // 1600x1000 has no exact mode, so the larger 1680x1050 is chosen over 1440x900.
    Monitor::findClosestMode(closest, *monitors[0], 1600, 1000, 60.0f);
    EXPECT_EQ(closest.width, 1680u);
    EXPECT_EQ(closest.height, 1050u);
    EXPECT_FLOAT_EQ(closest.refreshRate, 60.0f);

    try
    {
        // The second monitor has no modes, so the search fails and throws.
        Monitor::findClosestMode(closest, *monitors[1], 640, 480, 60.0f);
        FAIL();
    }
    catch (const Zentrel::DxException& e)
    {
        EXPECT_STREQ(e.what(), "Monitor : IDXGIOutput::FindClosestMatchingMode() failed");
    }
}

TEST(Monitors, OutputFailuresRaiseDeviceErrors)
{
    ListAdapter adapter;
    adapter.outputs = {std::make_shared<BrokenOutput>()};
    std::vector<MonitorRef> monitors;
    try
    {
        // The first output's description query fails, so enumeration throws.
        enumerateMonitors(adapter, monitors);
        FAIL();
    }
    catch (const Zentrel::DxException& e)
    {
        EXPECT_STREQ(e.what(), "Monitor : IDXGIOutput::GetDesc() failed");
    }
    // Built directly from a name and size, skipping getDesc, so that the failing mode list is what
    // throws below.
    MonitorRef monitor(new Monitor(std::make_shared<BrokenOutput>(), "Broken", 800, 600));
    std::vector<DisplayMode> modes;
    EXPECT_THROW(getMonitorModes(*monitor, 0, 0, 4000, 4000, 0, modes), Zentrel::DxException);
}

TEST(Monitors, TheHeadlessDesktopHasOneMonitor)
{
    std::vector<MonitorRef> monitors;
    enumerateMonitors(*getSystemAdapter(), monitors);
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_GT(monitors[0]->getDesktopWidth(), 0.0f);
    std::vector<DisplayMode> modes;
    getMonitorModes(*monitors[0], 0, 0, 100000, 100000, 60.0f, modes);
    EXPECT_EQ(modes.size(), 1u); // one mode at 0 Hz: kept, as there is nothing to compare
}

} // namespace
