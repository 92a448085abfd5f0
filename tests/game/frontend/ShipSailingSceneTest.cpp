// The ship-sailing ending: the shrinking, rising, rocking ship, the scrolling layer
// pairs, the seagull calls and the surf, and the end of the scene.
#include "game/app/GameControls.h"
#include "game/app/Transition.h"
#include "game/frontend/ShipSailingScene.h"
#include "tests/game/frontend/EndingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using frontend_test::EndingTest;
using frontend_test::IdentityPointerScreen;

namespace
{

class ShipSailingTest : public EndingTest
{
protected:
    void SetUp() override
    {
        EndingTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"ENDING_LH_LYR1.image", "ENDING_LH_LYR2.image", "ENDING_LH_LYR3.image",
                                 "ENDING_LH_LYR6.image", "ENDING_LH_SHIP.image"})
            files().image(name, 64, 32, 32, 16);
        for (const char* name : {"ENDING_LH_SCRL_LYR5.image", "ENDING_LH_SCRL_LYR4.image"})
            files().image(name, 256, 32, 128, 16);
    }

    // The gull calls started so far, by name, in order.
    std::vector<std::string> gullCalls()
    {
        std::vector<std::string> calls;
        for (uint32_t handle : audio.playOrder)
        {
            const std::string& wave = audio.voice(handle).wave;
            if (wave.rfind("ambience_lighthouse_seagull", 0) == 0)
                calls.push_back(wave.substr(0, wave.size() - 5));
        }
        return calls;
    }
};

TEST_F(ShipSailingTest, TheShipShrinksRisesAndRocksUntilThreeQuartersOfItsSize)
{
    ShipSailingDialog dialog(*app);
    dialog.clearResult();
    const Zentrel::Ui::VisibleImage& ship = dialog.getLayer(ShipSailingDialog::Ship);
    EXPECT_EQ(ship.getPositionPtr()[1], -70.0f);
    EXPECT_FLOAT_EQ(Transition::getLevel(), 0.1f);

    float scale = 1.0f;
    float y = -70.0f;
    float angle = 0.0f;
    int updates = 0;
    while (dialog.getResult() < 0 && updates < 600)
    {
        const float angleBefore = angle;
        dialog.update();
        ++updates;
        if ((ShipSailingDialog::kCountdown - updates) % 3 == 0)
        {
            scale -= 0.0025f;
            y += 0.025f;
            // The rotation of the angle before this update, scaled.
            const Zentrel::Ui::Transform& t = ship.getTransform();
            ASSERT_FLOAT_EQ(t.a, std::cos(angleBefore) * scale) << updates;
            ASSERT_FLOAT_EQ(t.b, -std::sin(angleBefore) * scale) << updates;
            ASSERT_FLOAT_EQ(t.c, std::sin(angleBefore) * scale) << updates;
        }
        angle = 0.07f * std::sin(0.02f * float(updates));
        ASSERT_FLOAT_EQ(dialog.getRockAngle(), angle);
        ASSERT_EQ(dialog.getShipScale(), scale);
        if (updates == 3)
        {
            EXPECT_FLOAT_EQ(dialog.getShipScale(), 0.9975f);
        }
    }
    // The 101st decrease takes the scale below 0.75, in update 302.
    EXPECT_EQ(updates, 302);
    EXPECT_LT(dialog.getShipScale(), 0.75f);
    EXPECT_GT(dialog.getShipScale(), 0.7475f);
    EXPECT_FLOAT_EQ(ship.getPositionPtr()[1], y);
    EXPECT_NEAR(ship.getPositionPtr()[1], -70.0f + 101 * 0.025f, 1e-3f);
    EXPECT_EQ(dialog.getCountdown(), ShipSailingDialog::kCountdown - 302);
}

TEST_F(ShipSailingTest, ScrollingCopiesStaySideBySide)
{
    // scrollPair on its own: (a, b) before, dx, (a, b) after. The images are 256 wide.
    const struct
    {
        float a, b, dx, a2, b2;
    } cases[] = {
        {0.0f, -256.0f, 0.5f, 0.5f, -255.5f},    // the first frame: neither is placed
        {10.0f, 900.0f, 0.5f, 10.5f, -245.5f},   // b goes left of a
        {300.0f, 20.0f, 0.5f, -235.5f, 20.5f},   // a goes left of b
        {250.0f, 600.0f, 0.5f, 250.5f, 600.5f},  // 250 is outside
        {-10.0f, 900.0f, -0.5f, -10.5f, 245.5f}, // moving left: b right of a
        {-300.0f, -20.0f, -0.5f, 235.5f, -20.5f},
    };
    ShipSailingDialog dialog(*app);
    Zentrel::Ui::VisibleImage& a = dialog.getLayer(ShipSailingDialog::ScrollLayer5A);
    Zentrel::Ui::VisibleImage& b = dialog.getLayer(ShipSailingDialog::ScrollLayer5B);
    for (const auto& c : cases)
    {
        a.setPosition(c.a, 7.0f);
        b.setPosition(c.b, 7.0f);
        ShipSailingDialog::scrollPair(a, b, c.dx);
        EXPECT_FLOAT_EQ(a.getPositionPtr()[0], c.a2) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(b.getPositionPtr()[0], c.b2) << c.a << " " << c.b;
        EXPECT_EQ(b.getPositionPtr()[1], 7.0f);
    }

    // Through the scene's updates both pairs drift right side by side, one of them at
    // (or, for the frame before it is placed again, just right of) the centre.
    ShipSailingDialog scene(*app);
    for (int i = 0; i < 1200; ++i)
    {
        scene.update();
        for (int first : {ShipSailingDialog::ScrollLayer5A, ShipSailingDialog::ScrollLayer4A})
        {
            const float ax = scene.getLayer(first).getPositionPtr()[0];
            const float bx = scene.getLayer(first + 1).getPositionPtr()[0];
            if (i > 0)
            {
                ASSERT_FLOAT_EQ(std::abs(ax - bx), 256.0f) << i;
            }
            ASSERT_LE(std::min(ax, bx), 0.5f) << i;
            ASSERT_GE(std::max(ax, bx), 0.0f) << i;
        }
    }
}

TEST_F(ShipSailingTest, SeagullCallsCycleWithoutOverlapAndTheSurfIsRestarted)
{
    keepEffects = true;
    ShipSailingDialog dialog(*app);
    std::map<uint32_t, int> startedAt;
    std::vector<std::pair<int, int>> spans; // start and end update of each call
    for (int frame = 1; frame <= 600; ++frame)
    {
        dialog.update();
        for (uint32_t handle : audio.playOrder)
        {
            const std::string& wave = audio.voice(handle).wave;
            if (wave.rfind("ambience_lighthouse_seagull", 0) == 0 && !startedAt.count(handle))
                startedAt[handle] = frame;
        }
        // Each call lasts 12 updates.
        for (auto& [handle, start] : startedAt)
            if (audio.voice(handle).playing && frame - start == 12)
            {
                audio.voice(handle).playing = false;
                spans.push_back({start, frame});
            }
    }
    const std::vector<std::string> calls = gullCalls();
    ASSERT_GE(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], ShipSailingDialog::kGullCalls[i % 3]) << i;
    // A call ended in update e starts the delay there: the next call starts 25 to 39
    // updates after e, counted only while no call plays.
    ASSERT_GE(spans.size(), 3u);
    EXPECT_EQ(spans[0].first, 1);
    for (size_t i = 1; i < spans.size(); ++i)
    {
        const int gap = spans[i].first - spans[i - 1].second;
        EXPECT_GE(gap, 26) << i;
        EXPECT_LE(gap, 40) << i;
    }
    // The surf never stopped, so it was started once.
    EXPECT_EQ(countSound(ShipSailingDialog::kSurf), 1);
}

TEST_F(ShipSailingTest, TheSceneEndsAtFrame302WhateverTheInputAndReleasesEverything)
{
    IdentityPointerScreen pointer;
    GameControls::resetBindingsForApp(&pointer);
    int fadeFrame = 0;
    runScript(
        [&](int frame) {
            if (!fadeFrame && Transition::state().target == 0.0f)
                fadeFrame = frame;
            input.tapKey(frame % 2 ? GameControls::kKeyEscape : GameControls::kKeyEnter);
            input.tapPad(0xFFFFFFFFu);
            input.pressMouse(0.0f, 0.0f);
        },
        2000);
    Transition::setColour(0x123456);
    EXPECT_EQ(RunShipSailingEnding(*app), 0);
    GameControls::resetBindingsForApp(nullptr);
    // The update of frame 302 answered; the fade-out began in the next frame.
    EXPECT_EQ(fadeFrame, 303);
    EXPECT_EQ(Transition::getColour(), 0x000000u);
    EXPECT_TRUE(Transition::isFadedOut());
    EXPECT_GT(countSound(ShipSailingDialog::kSurf), 1);
    EXPECT_GE(gullCalls().size(), 3u);
    // Nothing of the scene stays in the tree.
    EXPECT_EQ(app->getVisibleObjects()->getRoot()->getFirstChild(), nullptr);
}

} // namespace
