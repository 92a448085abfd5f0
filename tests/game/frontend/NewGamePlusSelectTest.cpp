// The New Game Plus question: its answers, the focus bracket that springs between
// them, the prompt, and the answer stored in the current slot.
#include "game/app/GameControls.h"
#include "game/app/SaveSlot.h"
#include "game/frontend/NewGamePlusSelect.h"
#include "tests/game/frontend/EndingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using frontend_test::EndingTest;
using frontend_test::IdentityPointerScreen;
using frontend_test::textOf;

namespace
{

// Erases every slot and selects slot 1, so the answer lands in slot 1 while slot 0 can be checked
// as untouched.
class NewGamePlusSelectTest : public EndingTest
{
protected:
    void SetUp() override
    {
        EndingTest::SetUp();
        if (HasFatalFailure())
            return;
        addGameStrings({{"Activate_NewGamePlus", "Plus?"}, {"NGPlusYes", "Yes please"}, {"NGPlusNo", "No thanks"}});
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(1);
    }

    void step(NewGamePlusSelectDialog& dialog)
    {
        // The dialog reads the input before the frame runs; input.frame() then ends the frame so a
        // tap lasts only one step.
        dialog.updateInput(true);
        app->stepFrame();
        input.frame();
    }
    // Steps until the bracket has all but reached its target (the spring's speed is
    // capped by the distance, so it closes in without passing); the frames taken.
    int settle(NewGamePlusSelectDialog& dialog)
    {
        int frames = 0;
        // The 200-frame cap ends the loop even if the bracket never gets within 1e-3 of its
        // target.
        while (std::abs(dialog.getBracketY() - dialog.getBracketTargetY()) > 1e-3f && frames < 200)
        {
            step(dialog);
            ++frames;
        }
        return frames;
    }
};

TEST_F(NewGamePlusSelectTest, UpAndDownToggleTheAnswersAndTheBracketSpringsToTheFocus)
{
    NewGamePlusSelectDialog dialog(*app);
    EXPECT_EQ(dialog.getBracketY(), 0.0f);
    EXPECT_EQ(dialog.getFocusId(), NewGamePlusSelectDialog::kYes);
    // The yes button sits at y 45 and the no button at -45, the two places the bracket moves
    // between.
    EXPECT_EQ(dialog.getButton(0).getPositionPtr()[1], 45.0f);
    EXPECT_EQ(dialog.getButton(1).getPositionPtr()[1], -45.0f);

    // The first step accelerates by 32000 / 60 / 60 toward the yes answer; it rests there.
    step(dialog);
    step(dialog);
    EXPECT_NEAR(dialog.getBracketY(), 32000.0f / 3600.0f, 1e-3f);
    // Taking more than two further frames shows the bracket springs toward its target rather than
    // jumping.
    EXPECT_GT(settle(dialog), 2);
    EXPECT_NEAR(dialog.getBracketY(), 45.0f, 1e-3f);
    // The corners sit at the yes button's half-size around the bracket ("ButtonBg.image" is 300 x 90).
    const float corners[4][2] = {{150, 90}, {-150, 90}, {150, 0}, {-150, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(dialog.getCorner(i).getPositionPtr()[0], corners[i][0]) << i;
        EXPECT_NEAR(dialog.getCorner(i).getPositionPtr()[1], corners[i][1], 1e-3f) << i;
        EXPECT_EQ(dialog.getCorner(i).getImageNode().getFlip(), NewGamePlusSelectDialog::kCornerFlips[i]);
    }

    const struct
    {
        uint32_t key;
        int32_t focus;
    } moves[] = {{GameControls::kKeyDown, 1}, {GameControls::kKeyLeft, 1}, {GameControls::kKeyRight, 1},
                 {GameControls::kKeyDown, 0}, {GameControls::kKeyUp, 1},   {GameControls::kKeyUp, 0}};
    for (const auto& move : moves)
    {
        input.tapKey(move.key);
        step(dialog);
        EXPECT_EQ(dialog.getFocusId(), move.focus) << move.key;
        settle(dialog);
        EXPECT_NEAR(dialog.getBracketY(), move.focus == 0 ? 45.0f : -45.0f, 1e-3f);
        // Only y follows the focus.
        EXPECT_EQ(dialog.getCorner(0).getPositionPtr()[0], 150.0f);
    }
    // -1 while no answer has been accepted.
    EXPECT_EQ(dialog.getResult(), -1);
}

TEST_F(NewGamePlusSelectTest, TheLongPromptWrapsCentredAroundItsPlace)
{
    addGameStrings({{"Activate_NewGamePlus", "Start the new file in New Game Plus mode?"}});
    NewGamePlusSelectDialog dialog(*app);
    const Zentrel::Text::Format& prompt = dialog.getPrompt().getFormat();
    EXPECT_GT(prompt.getLineCount(), 1u);
    // The blanks where the lines break are dropped.
    std::string words = "Start the new file in New Game Plus mode?";
    std::erase(words, ' ');
    std::string shown = textOf(prompt);
    std::erase(shown, ' ');
    EXPECT_EQ(shown, words);
    const Zentrel::Text::TextBounds* bounds = prompt.getLayoutBounds();
    // The wrapped prompt is at most 200 units wide, and its bounds are centred on its place to
    // within 1 unit on each axis.
    EXPECT_LE(bounds->maxX - bounds->minX, 200);
    EXPECT_LE(std::abs(bounds->minX + bounds->maxX), 1);
    EXPECT_LE(std::abs(bounds->minY + bounds->maxY), 1);
    EXPECT_EQ(dialog.getPrompt().getPositionPtr()[1], NewGamePlusSelectDialog::kPromptY);
}

TEST_F(NewGamePlusSelectTest, TheAnswerSwitchesNewGamePlusForTheCurrentSlot)
{
    // The pointer's window points are virtual-screen points, so the presses below hit the buttons
    // at their own coordinates; the bindings are reset to null at the end.
    IdentityPointerScreen pointer;
    GameControls::resetBindingsForApp(&pointer);
    const struct
    {
        const char* name;
        bool before;
        std::function<void(int)> answer;
        bool after;
    } cases[] = {
        {"accept on yes", false, [&](int frame) { if (frame == 30) input.tapKey(GameControls::kKeyEnter); }, true},
        {"down, then accept on no", true,
         [&](int frame) {
             if (frame == 30)
                 input.tapKey(GameControls::kKeyDown);
             if (frame == 60)
                 input.tapKey(GameControls::kKeyEnter);
         },
         false},
        {"pointer on no", true,
         [&](int frame) {
             if (frame == 30)
                 input.pressMouse(0.0f, -45.0f);
             if (frame == 32)
                 input.releaseMouse(0.0f, -45.0f);
         },
         false},
        {"pointer on yes", false,
         [&](int frame) {
             // (10, 50) lies inside the yes button, which spans x -150..150 and y 0..90. Each
             // press is released two frames later.
             if (frame == 30)
                 input.pressMouse(10.0f, 50.0f);
             if (frame == 32)
                 input.releaseMouse(10.0f, 50.0f);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SaveSlot& slot = SaveData::getCurrentSlot();
        slot.erase(true);
        slot.setPirateMode(c.before);
        runScript(c.answer, 400);
        // Each case starts from a cleared current slot with the given starting mode; the answer
        // sets the mode, all toggle bits and the ownership of items 1 through 5 together.
        EXPECT_EQ(RunNewGamePlusSelect(*app), 0);
        EXPECT_EQ(slot.isPirateMode(), c.after);
        EXPECT_EQ(slot.getToggleFlags() & SaveSlot::kPirateToggleBits, c.after ? SaveSlot::kPirateToggleBits : 0u);
        for (int item = 1; item <= 5; ++item)
            EXPECT_EQ(slot.isItemOwned(item), c.after) << item;
        // The other slots keep what they had.
        EXPECT_FALSE(SaveData::getSlot(0).isPirateMode());
        // Each answer ends with the screen faded out.
        EXPECT_TRUE(Transition::isFadedOut());
    }
    GameControls::resetBindingsForApp(nullptr);
}

} // namespace
