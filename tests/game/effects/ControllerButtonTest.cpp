/*
 * Tests the ControllerButton glyph: its shown frame for each blink mode must match a
 * ControllerButtonBlink of the same mode stepped once per world update, mode 1 must keep a set
 * rhythm of press and rest runs, a killed glyph must leave the update list, and an anim without a
 * "down" clip must throw. The fixture writes the glyph's anim file before each test. frameOfClip
 * turns the blink's clip number into the frame a correct glyph would show, so the tests compare
 * frame indices only.
 */
#include "engine/Core/Exception.h"
#include "game/effects/ControllerButton.h"
#include "game/widgets/ControllerButtonBlink.h"
#include "tests/game/world/EntityFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// "up" (released) on frame 2 and "down" (pressed) on frame 0: the glyph shows each
// clip's first frame, found by name whatever order the clip table keeps.
constexpr uint32_t kUpFrame = 2;
constexpr uint32_t kDownFrame = 0;

class ControllerButtonTest : public entity_test::EntityTest
{
protected:
    ControllerButtonTest()
    {
        // Written in the constructor, before any test body, so every glyph a test builds loads it;
        // a test that needs other clips overwrites the file before constructing, as the refusal
        // test does.
        write(ControllerButton::kAnimFile, entity_test::anim(4, {{"up", kUpFrame, 4}, {"down", kDownFrame, 2}}));
    }

    // Clip 0 is "up" and any other clip is "down"; e.g. clip 1 maps to frame 0.
    static uint32_t frameOfClip(uint8_t clip) { return clip == 0 ? kUpFrame : kDownFrame; }
};

} // namespace

TEST_F(ControllerButtonTest, EachModeShowsTheBlinkSequenceFrameByFrame)
{
    // Modes 0, 1 and 2, each with a fresh glyph.
    for (uint8_t mode = 0; mode < 3; ++mode)
    {
        ControllerButton* glyph = new ControllerButton(main, {3.0f, 4.0f}, mode, 0x41);
        EXPECT_EQ(glyph->getEntityType(), kEntityType_ControllerButton);
        EXPECT_STREQ(glyph->name, "kEntityType_ControllerButton");
        EXPECT_EQ(glyph->getGlyph(), 0x41);
        EXPECT_FLOAT_EQ(glyph->getScale(), 1.0f);
        // An independent reference for the same mode: its shown clip is checked before any update,
        // then it advances once per world update, so glyph and reference must stay in step for all
        // 200 frames.
        ControllerButtonBlink expected(mode);
        EXPECT_EQ(glyph->getVisible().getAnim(), glyph->getAnim());
        EXPECT_EQ(glyph->getVisible().getFrameIndex(), frameOfClip(expected.getShownClip())) << "mode " << int(mode);
        for (int frame = 0; frame < 200; ++frame)
        {
            world->update();
            ASSERT_EQ(glyph->getVisible().getFrameIndex(), frameOfClip(expected.update()))
                << "mode " << int(mode) << " frame " << frame;
        }
        // Removing the glyph and updating once clears it before the next mode's glyph is built.
        glyph->remove();
        world->update();
    }
}

TEST_F(ControllerButtonTest, ModeOneGivesTwoQuickPressesThenRestsASecond)
{
    new ControllerButton(main, {0.0f, 0.0f}, 1, 0);
    // The glyph is the only drawable, so the world's first drawable is the glyph.
    ControllerButton* glyph = static_cast<ControllerButton*>(world->getFirstDrawable());
    std::vector<std::pair<uint32_t, int>> runs;
    for (int frame = 0; frame < 180; ++frame)
    {
        world->update();
        const uint32_t shown = glyph->getVisible().getFrameIndex();
        // Run-length coding of the shown frame: a new run starts whenever the frame changes, so 15
        // "up" frames then 15 "down" give {2, 15}, {0, 15}.
        if (runs.empty() || runs.back().first != shown)
            runs.push_back({shown, 0});
        ++runs.back().second;
    }
    // Two presses of 15 frames with 15-frame releases between them, then a 61-frame rest before
    // the next press; the runs add up to 136 frames, which fits in the 180 recorded.
    const std::pair<uint32_t, int> expected[] = {{kUpFrame, 15}, {kDownFrame, 15}, {kUpFrame, 15},
                                                  {kDownFrame, 15}, {kUpFrame, 61}, {kDownFrame, 15}};
    // Later runs may follow inside 180 frames; only the first six are checked, each within one
    // frame of its length.
    ASSERT_GE(runs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(runs[i].first, expected[i].first) << i;
        EXPECT_NEAR(runs[i].second, expected[i].second, 1) << i;
    }
}

TEST_F(ControllerButtonTest, AGlyphTheWorldDeletedIsNoLongerUpdated)
{
    // The count is taken before construction so the test covers however many nodes the glyph adds.
    const uint32_t before = world->getProcess()->getCount();
    ControllerButton* glyph = new ControllerButton(main, {0.0f, 0.0f}, 0, 0);
    EXPECT_GT(world->getProcess()->getCount(), before);
    world->update();
    glyph->kill();
    world->update(); // the world deletes its kill list
    EXPECT_EQ(world->getFirstDrawable(), nullptr);
    EXPECT_EQ(world->getProcess()->getCount(), before) << "every node of the glyph left the update list";
    for (int frame = 0; frame < 3; ++frame)
        world->update(); // a stale node would run on freed memory here
}

TEST_F(ControllerButtonTest, AnAnimWithoutBothClipsIsRefusedByName)
{
    // This anim has "up" and "pressed" but no "down", so the constructor must refuse it.
    write(ControllerButton::kAnimFile, entity_test::anim(2, {{"up", 0, 1}, {"pressed", 1, 2}}));
    try
    {
        new ControllerButton(main, {0.0f, 0.0f}, 0, 0);
        // Reached only if the constructor returned instead of throwing.
        FAIL() << "no exception";
    }
    catch (const Zentrel::Exception& e)
    {
        const std::string message = e.what();
        EXPECT_NE(message.find("ControllerButtons.anim"), std::string::npos) << message;
        EXPECT_NE(message.find("\"down\""), std::string::npos) << message;
    }
    // A constructor that throws must leave no drawable behind in the world.
    EXPECT_EQ(world->getFirstDrawable(), nullptr);
}
