/*
 * Tests screen-view reporting. The name on top of the AnalyticsScreen stack must stay there for
 * ten updates before one hit is sent. Leaving and coming back starts the count again, and a
 * nameless screen on top is never reported. Hits are caught through an observer, and event hits
 * carry their action and value.
 */
#include "game/app/Analytics.h"
#include "game/app/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

struct AnalyticsTest : testing::Test
{
    void SetUp() override
    {
        Analytics::setHitObserver([this](const Analytics::Hit& hit) { hits.push_back(hit); });
        frames(12); // settle on whatever was on top before
        hits.clear();
    }
    void TearDown() override { Analytics::setHitObserver(nullptr); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Analytics::updateScreenView();
    }
    // Screen names in the order of their hits; event hits are left out.
    std::vector<std::string> screens() const
    {
        std::vector<std::string> names;
        for (const auto& hit : hits)
            if (!hit.isEvent)
                names.push_back(hit.screenOrCategory);
        return names;
    }

    std::vector<Analytics::Hit> hits;
};

} // namespace

TEST_F(AnalyticsTest, AScreenIsReportedAfterTenFramesOnTop)
{
    AnalyticsScreen title("Title");
    frames(9);
    EXPECT_TRUE(screens().empty());
    frames(1);
    EXPECT_EQ(screens(), (std::vector<std::string>{"Title"}));
    frames(50);
    EXPECT_EQ(screens().size(), 1u);
}

TEST_F(AnalyticsTest, ComingBackAfterOneFrameReportsAgain)
{
    AnalyticsScreen title("Title");
    frames(10);
    {
        AnalyticsScreen pause("Pause");
        frames(1);
    }
    frames(9);
    EXPECT_EQ(screens().size(), 1u);
    frames(1);
    EXPECT_EQ(screens(), (std::vector<std::string>{"Title", "Title"}));
}

TEST_F(AnalyticsTest, AnEmptyTopNameIsNeverReported)
{
    AnalyticsScreen level("Level_IW_01");
    frames(5);
    {
        // A nameless screen on top holds back the level's report. Once the level is back on top
        // its count starts from zero, so nine frames still send nothing.
        AnalyticsScreen subScreen;
        frames(30);
    }
    frames(9);
    EXPECT_TRUE(screens().empty());
    frames(1);
    EXPECT_EQ(screens(), (std::vector<std::string>{"Level_IW_01"}));
}

TEST_F(AnalyticsTest, EventsAndPlayMinutes)
{
    Global::create();
    // At 3600 frames a minute this is 7 minutes and 3599 frames, and the minutes are truncated to
    // 7.
    Global::setPlayFrames(3600 * 7 + 3599);
    std::string minutes;
    EXPECT_EQ(Analytics::formatPlayMinutes(minutes), "7");
    Analytics::sendEvent("Progression", "GoodEnding", "", minutes.c_str());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].isEvent);
    EXPECT_EQ(hits[0].action, "GoodEnding");
    EXPECT_EQ(hits[0].value, "7");
}
