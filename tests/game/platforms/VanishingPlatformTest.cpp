// The vanishing platform: hidden until its switch changes, shown for its time, faded
// over the last 20 ticks of it or over all of a short one, out of the platform manager
// once faded, hidden on the next tick, and its time restarted by a further change.
#include "game/platforms/VanishingPlatform.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vanishing_test
{

using namespace platform_test;

constexpr uint8_t kSwitch = 9;

class VanishingPlatformTest : public PlatformTest
{
protected:
    VanishingPlatformTest()
    {
        writeAnim("Vanishing_Platform.anim", {"Idle"}, box(-32, 32, 4, -4), box(-32, 32, 4, -4));
        Global::clearSwitches();
    }

    VanishingPlatform* place(uint8_t quarterSeconds)
    {
        AutoStart& r = record(VanishingPlatform::kEntityType, 10.0f, 5.0f, quarterSeconds, 0, 0, 0, kSwitch);
        return new VanishingPlatform(main, {r.x, r.y}, &r);
    }

    bool listed(const VanishingPlatform* p) const { return world->getPlatformManager().isListed(p); }

    // Flips the switch and runs the frames until the platform counts down (shown and
    // registered on the way).
    void flipAndShow(VanishingPlatform* p)
    {
        Global::setSwitch(kSwitch, !Global::isSwitchOn(kSwitch));
        for (int i = 0; i < 5 && p->getState() != VanishingPlatform::kStateCounting; ++i)
            frame();
    }

    // The alphas of every frame until it is hidden again.
    std::vector<float> fade(VanishingPlatform* p)
    {
        std::vector<float> alphas;
        for (int i = 0; i < 200 && p->getState() == VanishingPlatform::kStateCounting; ++i)
        {
            frame();
            alphas.push_back(p->getAlpha());
            if (p->getAlpha() == 0.0f)
                EXPECT_FALSE(listed(p)) << "out of the manager once faded";
            else
                EXPECT_TRUE(listed(p));
        }
        return alphas;
    }
};

TEST_F(VanishingPlatformTest, HiddenAndNotSolidUntilItsSwitchChanges)
{
    VanishingPlatform* p = place(4);
    frame(10);
    EXPECT_EQ(p->getState(), VanishingPlatform::kStateHidden);
    EXPECT_EQ(p->getAlpha(), 0.0f);
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(p->getVisible().getRadius(), VanishingPlatform::kRadius);
    EXPECT_EQ(p->getCollisionCategory(), 0x201);
    EXPECT_EQ(p->despawns, 0);
}

TEST_F(VanishingPlatformTest, FourQuartersShowItSixtyTicksFadingOverTheLastTwenty)
{
    VanishingPlatform* p = place(4);
    EXPECT_EQ(p->getVisibleTicks(), 60);
    flipAndShow(p);
    ASSERT_EQ(p->getState(), VanishingPlatform::kStateCounting);
    EXPECT_TRUE(listed(p));
    EXPECT_EQ(p->getAlpha(), 1.0f);
    std::vector<float> alphas = fade(p);
    ASSERT_GE(alphas.size(), 61u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(alphas[i], 1.0f) << i;
    for (size_t i = 40; i < 60; ++i)
        EXPECT_FLOAT_EQ(alphas[i], float(59 - i) / 20.0f) << i;
    EXPECT_EQ(alphas.size(), 61u) << "hidden on the tick after it faded";
    EXPECT_EQ(p->getState(), VanishingPlatform::kStateHidden);
}

TEST_F(VanishingPlatformTest, AShortTimeFadesOverAllOfIt)
{
    VanishingPlatform* p = place(0);
    EXPECT_EQ(p->getVisibleTicks(), 15);
    flipAndShow(p);
    std::vector<float> alphas = fade(p);
    ASSERT_GE(alphas.size(), 15u);
    for (size_t i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(alphas[i], float(14 - i) / 15.0f) << i;
}

TEST_F(VanishingPlatformTest, OnThenOffMakesItAppearTwice)
{
    VanishingPlatform* p = place(0);
    int appearances = 0;
    for (const bool on : {true, false})
    {
        (void)on;
        flipAndShow(p);
        appearances += p->getState() == VanishingPlatform::kStateCounting ? 1 : 0;
        fade(p);
        frame(3);
        EXPECT_EQ(p->getState(), VanishingPlatform::kStateHidden);
    }
    EXPECT_EQ(appearances, 2);
}

TEST_F(VanishingPlatformTest, AChangeWhileItCountsGivesItTheWholeTimeAgain)
{
    VanishingPlatform* p = place(4);
    flipAndShow(p);
    frame(50);
    ASSERT_LT(p->getAlpha(), 1.0f);
    Global::setSwitch(kSwitch, false);
    frame();
    EXPECT_EQ(p->getFadeTimer(), 59);
    EXPECT_EQ(p->getAlpha(), 1.0f);
    EXPECT_TRUE(listed(p));
    EXPECT_EQ(fade(p).size(), 60u) << "59 ticks left and the tick it hides";
}

} // namespace vanishing_test
