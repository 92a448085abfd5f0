// The tally: its four lines from the current slot and the play-frame counter, the
// typing, the three-second lockout and the "SquidSavior" award.
#include "game/app/Achievements.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/frontend/TallyScreen.h"
#include "tests/game/app/RecordingAchievements.h"
#include "tests/game/frontend/EndingFixture.h"

#include <gtest/gtest.h>

#include <string>

using frontend_test::EndingTest;
using frontend_test::textOf;

namespace
{

class TallyTest : public EndingTest
{
protected:
    void SetUp() override
    {
        EndingTest::SetUp();
        if (HasFatalFailure())
            return;
        files().font("FileSelectButton.font", 20);
        addGameStrings({{"tallyScreen_HeadLine", "Well <1>done<0>"},
                        {"tallyScreen_Hearts", "Squids"},
                        {"tallyScreen_Magic", "Bats"},
                        {"tallyScreen_Time", "Time"}});
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(0);
        Global::setPlayFrames(0);
        Achievements::setStore(&achievements);
    }
    void TearDown() override
    {
        Achievements::setStore(nullptr);
        EndingTest::TearDown();
    }

    // Runs the tally; the frame in which its fade-out had begun.
    int runTally(std::function<void(int)> each)
    {
        int fadeFrame = 0;
        runScript(
            [&, each](int frame) {
                if (!fadeFrame && Transition::state().target == 0.0f)
                    fadeFrame = frame;
                each(frame);
            },
            2000);
        RunTally(*app);
        return fadeFrame;
    }

    app_test::RecordingAchievements achievements;
};

TEST_F(TallyTest, TheLinesShowTheSlotsCountsAndThePlayTimeFromTopToBottom)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    // Squid 3 collected twice: the line shows collections, not distinct squids.
    for (int id : {3, 3, 7})
        slot.collectHeartSquid(id, true);
    // Only the even ids 2 to 60 count.
    for (int id : {1, 2, 3, 4, 60, 61, 62})
        slot.setCursedBatDefeated(id, true);
    Global::setPlayFrames((3600 + 2 * 60 + 5) * 60 + 59);

    TallyDialog dialog(*app);
    EXPECT_EQ(textOf(dialog.getLayout(0)), "Well done");
    EXPECT_EQ(textOf(dialog.getLayout(1)), "Squids 3 / 32");
    EXPECT_EQ(textOf(dialog.getLayout(2)), "Bats 3 / 20");
    EXPECT_EQ(textOf(dialog.getLayout(3)), "Time 01 : 02 : 05");
    // Headline, time, hearts, magic from the top; all centred across.
    const float ys[4] = {340.0f, 0.0f, -160.0f, 160.0f};
    for (int i = 0; i < TallyDialog::kLineCount; ++i)
    {
        EXPECT_EQ(dialog.getLine(i).getNode().getPositionPtr()[1], ys[i]) << i;
        const Zentrel::Text::TextBounds* bounds = dialog.getLayout(i).getLayoutBounds();
        EXPECT_EQ(bounds->minX + bounds->maxX, 0) << i;
        EXPECT_EQ(dialog.getLine(i).speed, TallyDialog::kRevealSpeed);
    }
    // The marked word types out in yellow.
    EXPECT_EQ(dialog.getLine(0).getGlyph(0).colour, 0xFFFFFFu);
    EXPECT_EQ(dialog.getLine(0).getGlyph(5).colour, 0xFFFF00u);
    // The screen starts nine tenths covered and clears over three seconds.
    EXPECT_FLOAT_EQ(Transition::getLevel(), 0.1f);

    const struct
    {
        uint32_t frames;
        const char* shown;
    } times[] = {
        {0, " 00 : 00 : 00"},       {3600, " 00 : 01 : 00"},        {216000, " 01 : 00 : 00"},
        {216000 - 1, " 00 : 59 : 59"}, {360000000u, " 1666 : 40 : 00"},
    };
    for (const auto& t : times)
        EXPECT_EQ(TallyDialog::formatTime(t.frames), t.shown) << t.frames;
}

TEST_F(TallyTest, ALineKeepsItsLastThreeTextLinesAndALongLabelIsCutOnACharacterBoundary)
{
    TallyDialog dialog(*app);
    dialog.setLine("a\nb\nc\nd\ne", 0);
    EXPECT_EQ(textOf(dialog.getLayout(0)), "de");
    EXPECT_EQ(dialog.getLayout(0).getLineCount(), 2u);

    // 94 ASCII bytes, then a two-byte character that would end past byte 95.
    const std::string label = std::string(94, 'x') + "\xC3\xA9" + "tail";
    const std::string fitted = TallyDialog::fitLine(label);
    EXPECT_EQ(fitted, std::string(94, 'x'));
    EXPECT_EQ(TallyDialog::fitLine(std::string(95, 'y')), std::string(95, 'y'));
    EXPECT_EQ(TallyDialog::fitLine(std::string(96, 'y')), std::string(95, 'y'));
}

TEST_F(TallyTest, SkipCountsOnlyAfterTheLockoutAndTheLinesTypeOutMeanwhile)
{
    const int fadeFrame = runTally([&](int frame) {
        if (frame == 150)
            input.tapKey(GameControls::kKeyEscape);
        if (frame == 190)
            input.tapKey(GameControls::kKeyEnter); // not a skip input
        if (frame == 200)
            input.tapKey(GameControls::kKeyEscape);
    });
    // The escape of frame 150 was ignored; the one of frame 200 ended the tally in
    // the next update.
    EXPECT_EQ(fadeFrame, 201);
    EXPECT_GE(countSound("menu_text_types_out_02"), 1);
    EXPECT_TRUE(Transition::isFadedOut());
    EXPECT_TRUE(achievements.unlocked.empty());
}

TEST_F(TallyTest, SquidSaviorNeedsAll32SquidsEachCollectedOnce)
{
    const struct
    {
        int distinct;
        int repeats;
        bool awarded;
    } cases[] = {{32, 0, true}, {32, 1, false}, {31, 0, false}, {31, 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distinct << " squids, " << c.repeats << " repeats");
        SaveSlot& slot = SaveData::getCurrentSlot();
        slot.erase(true);
        for (int id = 0; id < c.distinct; ++id)
            slot.collectHeartSquid(id, true);
        for (int r = 0; r < c.repeats; ++r)
            slot.collectHeartSquid(0, true);
        achievements.unlocked.clear();
        runTally([&](int frame) {
            if (frame > 180)
                input.tapKey(GameControls::kKeyEscape);
        });
        EXPECT_EQ(achievements.unlocked, c.awarded ? std::vector<std::string>{"SquidSavior"}
                                                   : std::vector<std::string>{});
    }
}

} // namespace
