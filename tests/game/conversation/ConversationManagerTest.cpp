// The conversation manager run through the application's update list on a small
// sheet: line flow and its states, answers, payments and trades, skipping, the
// special branches, and the layout of options and arrows.
#include "engine/Core/Strings.h"
#include "tests/game/conversation/ConversationFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

using npc_test::ConversationTest;
using npc_test::kAdvance;
using npc_test::kCancel;

namespace
{

using State = ConversationManager::State;

} // namespace

// The sheet from sampleRows lists its speakers and emotions in the left column of the
// "possibleName" and "possibleEmotion" rows, and these lookups expect them back in row order.
TEST_F(ConversationTest, SheetLookupsPreferTheDesktopRowAndReadTheSpeakerLists)
{
    EXPECT_EQ(manager->getSpeakerNames(), (std::vector<std::string>{"Orla", "Bram"}));
    EXPECT_EQ(manager->getSpeakerEmotions(), (std::vector<std::string>{"happy", "sad"}));
    // "pc0" has a "pc0_pc" row as well, so the cell comes from that row; a missing row and a
    // missing column both give the same "<String not found>" text.
    EXPECT_STREQ(manager->getCell("pc0", "English"), "Desktop text");
    EXPECT_STREQ(manager->getCell("talk0", "English"), "Hello there");
    EXPECT_STREQ(manager->getCell("talk0", "no such column"), "<String not found>");
    EXPECT_STREQ(manager->getCell("nowhere0", "English"), "<String not found>");
    EXPECT_TRUE(manager->hasRow("pc0"));
    // Only "pc0" and "pc0_pc" exist, so "pc1" has no row.
    EXPECT_FALSE(manager->hasRow("pc1"));

    // The cases expect a speaker to be a listed name, alone or joined by "_" to a listed emotion,
    // matched case by case: "orla" fails on case, "Orla_" has nothing after the underscore, and
    // "Option" is not in the name list.
    const struct
    {
        const char* text;
        bool speaker;
    } speakers[] = {{"Orla", true}, {"Orla_sad", true}, {"Bram_happy", true}, {"Orla_", false},
                    {"orla", false}, {"Option", false}, {"", false}, {"<String not found>", false}};
    for (const auto& c : speakers)
        EXPECT_EQ(manager->isSpeaker(c.text), c.speaker) << c.text;
    // The expected character match compares only the name part, so "Orla" and "Orla_sad" match
    // while two empty strings do not; emotions compare the whole text, so a bare name differs from
    // "Orla_sad".
    EXPECT_TRUE(manager->isSameCharacter("Orla", "Orla_sad"));
    EXPECT_FALSE(manager->isSameCharacter("Orla", "Bram"));
    EXPECT_FALSE(manager->isSameCharacter("", ""));
    EXPECT_FALSE(manager->isSameEmotion("Orla", "Orla_sad"));
    EXPECT_TRUE(manager->isSameEmotion("Orla_sad", "Orla_sad"));
}

// The first character is never read as part of the number: "12" gives 2 and the one-character "7"
// gives none. A value too large for int32_t, as in "a99999999999", stops at INT32_MAX.
TEST_F(ConversationTest, TrailingNumbersSaturateAndNeedTwoCharacters)
{
    const struct
    {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"talk3", 3},       {"x12", 12},     {"12", 2},     {"7", std::nullopt},
                 {"talk", std::nullopt}, {"", std::nullopt}, {"a99999999999", INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(ConversationManager::parseTrailingNumber(c.text), c.value) << c.text;
}

// The arguments, as these tests use them, are the key, whether Cancel may skip, whether to fall
// back to idle, and whether to leave out the letterbox. A key with no rows still opens and shows
// one bubble with the missing-text string and no portrait.
TEST_F(ConversationTest, AKeyWithoutRowsShowsOneMissingTextBubbleAndEndsOnTheFirstAdvance)
{
    manager->startConversation("nowhere", true, false, false);
    EXPECT_EQ(manager->getState(), State::kOpening);
    EXPECT_TRUE(world->letterboxShown);
    untilLineReady();
    ASSERT_EQ(manager->getBubbles().size(), 1u);
    EXPECT_EQ(manager->getMainBubble()->getShownText(), "<String not found>");
    EXPECT_EQ(manager->getPortrait(), nullptr);
    step(kAdvance);
    EXPECT_EQ(manager->getState(), State::kBetweenLines);
    stepUntil([this] { return manager->isFinished(); });
    // Once finished, every bubble is gone but the key stays until clear(true), which empties it,
    // returns to idle and hides the letterbox.
    EXPECT_TRUE(manager->getBubbles().empty());
    EXPECT_EQ(manager->getMainBubble(), nullptr);
    EXPECT_STREQ(manager->getConversationKey(), "nowhere");

    manager->clear(true);
    EXPECT_TRUE(manager->isIdle());
    EXPECT_STREQ(manager->getConversationKey(), "");
    EXPECT_FALSE(world->letterboxShown);
}

// With the third argument set, the manager passes from kBetweenLines straight to kIdle, so
// isFinished never comes true and the recorded state changes end at kIdle.
TEST_F(ConversationTest, ReturnToIdleEndsInIdleWithoutEverFinishing)
{
    manager->startConversation("nowhere", true, true, false);
    std::vector<int32_t> states{manager->getState()};
    bool pressed = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        const bool ready = manager->getState() == State::kShowingLine && manager->getMainBubble() &&
                           manager->getMainBubble()->isLastPageRevealed();
        // Advance is held only in the first frame the text is revealed; the fixture's pad input
        // counts a press only in the first frame a button is held.
        step(ready && !pressed ? kAdvance : 0);
        pressed = pressed || ready;
        if (manager->getState() != states.back())
            states.push_back(manager->getState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{State::kOpening, State::kShowingLine, State::kBetweenLines, State::kIdle}));
}

// The fourth argument true keeps the letterbox off for the first start.
TEST_F(ConversationTest, AStartWhileRunningOnlyActsOnTheLetterboxAndTheSpecialKeys)
{
    manager->startConversation("talk", true, false, true);
    EXPECT_FALSE(world->letterboxShown) << "noLetterbox";
    step();
    // The second start leaves the running key and line alone, yet it still shows the letterbox and
    // arms the achievement tied to this special key.
    manager->startConversation("plinxNakedRun", true, false, false);
    EXPECT_STREQ(manager->getConversationKey(), "talk");
    EXPECT_EQ(manager->getLineIndex(), 0);
    EXPECT_STREQ(Achievements::getArmed(), "ZombieSurvivalGuide");
    EXPECT_TRUE(world->letterboxShown);
    // showText is also ignored while a conversation runs.
    manager->showText("Literal", true, false);
    EXPECT_STREQ(manager->getConversationKey(), "talk");
}

// Literal text has no speaker column, so there is no portrait and the bubble sits centred at x 0.
TEST_F(ConversationTest, ShowTextShowsTheTextItselfWithoutSpeakerAndEnds)
{
    manager->showText("Just words", true, false);
    untilLineReady();
    EXPECT_EQ(pageText(*manager->getMainBubble()), "Just words");
    EXPECT_EQ(manager->getPortrait(), nullptr);
    EXPECT_FLOAT_EQ(manager->getMainBubble()->getPositionPtr()[0], 0.0f);
    step(kAdvance);
    stepUntil([this] { return manager->isFinished(); });
}

TEST_F(ConversationTest, SameSpeakerKeepsBubbleAndPortraitAnotherEmotionSlidesOnlyThePortrait)
{
    manager->startConversation("talk", true, false, false);
    untilLineReady();
    ConversationTextBubble* firstBubble = manager->getMainBubble();
    ConversationPortrait* firstPortrait = manager->getPortrait();
    ASSERT_NE(firstBubble, nullptr);
    ASSERT_NE(firstPortrait, nullptr);
    // A bubble or portrait made after one is deleted may take its memory: the first ones
    // carry marks of their own, which a new control does not have.
    constexpr uint32_t kFirstBubble = 0xB1, kFirstPortrait = 0xF1;
    firstBubble->setId(kFirstBubble);
    firstPortrait->setId(kFirstPortrait);
    // True only for the control that got the mark, so a new control at a freed address is not
    // mistaken for the old one.
    const auto marked = [](const Zentrel::Ui::Control* control, uint32_t mark) {
        return control && control->getId() == mark;
    };
    // Orla's portrait is on side 0, so her bubble sits to the right of it at x 420.
    EXPECT_EQ(firstPortrait->getSide(), 0);
    EXPECT_FLOAT_EQ(firstBubble->getPositionPtr()[0], 420.0f);
    EXPECT_FLOAT_EQ(firstBubble->getPositionPtr()[1], 212.0f);

    // Line 1: the same speaker and emotion.
    step(kAdvance);
    EXPECT_EQ(firstBubble->getState(), ConversationTextBubble::kShown);
    // Advancing to the same speaker keeps the bubble shown rather than closing it.
    EXPECT_EQ(firstPortrait->getSlideState(), ConversationPortrait::kSlidingIn);
    untilLineReady();
    EXPECT_TRUE(marked(manager->getMainBubble(), kFirstBubble));
    EXPECT_TRUE(marked(manager->getPortrait(), kFirstPortrait));
    EXPECT_EQ(pageText(*firstBubble), "Still me");

    // Line 2: another emotion hides the text and slides the portrait out and in.
    step(kAdvance);
    // The text stays hidden, with alpha 0, while the portrait slides out for the new emotion, and
    // comes back at 255 once the line is ready.
    EXPECT_EQ(firstBubble->getText().getAlpha(), 0u);
    EXPECT_EQ(firstPortrait->getSlideState(), ConversationPortrait::kSlidingOut);
    EXPECT_EQ(firstBubble->getState(), ConversationTextBubble::kShown);
    untilLineReady();
    EXPECT_TRUE(marked(manager->getMainBubble(), kFirstBubble));
    EXPECT_NE(manager->getPortrait(), nullptr);
    EXPECT_EQ(firstBubble->getText().getAlpha(), 255u);
    EXPECT_EQ(pageText(*firstBubble), "Now I am sad");

    // Line 3: another speaker on the right gets a new bubble and portrait.
    step(kAdvance);
    // A new speaker closes the old bubble instead of reusing it.
    EXPECT_EQ(firstBubble->getState(), ConversationTextBubble::kClosing);
    untilLineReady();
    ASSERT_NE(manager->getMainBubble(), nullptr);
    EXPECT_FALSE(marked(manager->getMainBubble(), kFirstBubble));
    ASSERT_NE(manager->getPortrait(), nullptr);
    EXPECT_EQ(manager->getPortrait()->getSide(), 1);
    EXPECT_EQ(manager->getPortrait()->getLayerCount(), 3u);
    // Bram's portrait is on side 1, so his bubble sits to the left at x -192.
    EXPECT_FLOAT_EQ(manager->getMainBubble()->getPositionPtr()[0], -192.0f);
    // Two slide-outs so far: one on Orla's change of emotion and one when Bram takes over.
    EXPECT_EQ(played(ConversationPortrait::kSlideOutSound), 2);

    // Line 4: no speaker, so the portrait leaves and the bubble sits in the middle.
    step(kAdvance);
    untilLineReady();
    EXPECT_EQ(manager->getPortrait(), nullptr);
    EXPECT_FLOAT_EQ(manager->getMainBubble()->getPositionPtr()[0], 0.0f);
    step(kAdvance);
    stepUntil([this] { return manager->isFinished(); });
}

TEST_F(ConversationTest, HoldingDownMovesOneOptionEveryNinthFrameWithOneSound)
{
    manager->startConversation("ask", true, false, false);
    advance();
    stepUntil([this] { return manager->getState() == State::kShowingLine && manager->areOptionsActive(); });
    // The question bubble plus one bubble for each of the three "ask" answers.
    ASSERT_EQ(manager->getBubbles().size(), 4u);
    EXPECT_EQ(manager->getSelectedOption(), 0);

    const int soundsBefore = played(ConversationManager::kMoveSound);
    std::vector<int32_t> selections;
    for (int frame = 0; frame < 30; ++frame)
    {
        step(GameControls::PadDown);
        selections.push_back(manager->getSelectedOption());
    }
    // Frame 0 moves at once; frames 1 to 8 hold; the repeat lands on frame 9. The selection then
    // stays at 2, the last option, for the rest of the 30 frames.
    EXPECT_EQ(selections[0], 1) << "the first move is at once";
    EXPECT_EQ(selections[8], 1);
    EXPECT_EQ(selections[9], 2) << "the repeat comes on the ninth frame";
    EXPECT_EQ(selections.back(), 2);
    // Only the first move plays the move sound; the held repeat is silent.
    EXPECT_EQ(played(ConversationManager::kMoveSound) - soundsBefore, 1);

    // The other direction moves at once, with the sound.
    step(GameControls::PadUp);
    EXPECT_EQ(manager->getSelectedOption(), 1);
    EXPECT_EQ(played(ConversationManager::kMoveSound) - soundsBefore, 2);
}

TEST_F(ConversationTest, AnAnswerSwitchesToItsBranch)
{
    manager->startConversation("ask", true, false, false);
    advance();
    choose(2);
    EXPECT_EQ(manager->getState(), State::kBetweenLines);
    EXPECT_STREQ(manager->getConversationKey(), "askThird");
    EXPECT_EQ(manager->getLineIndex(), 0);
    untilLineReady();
    EXPECT_EQ(pageText(*manager->getMainBubble()), "The third");
    EXPECT_EQ(manager->getBubbles().size(), 1u) << "the option bubbles expired";
    step(kAdvance);
    stepUntil([this] { return manager->isFinished(); });
    EXPECT_STREQ(manager->getConversationKey(), "askThird");
}

TEST_F(ConversationTest, APressThatCompletesTheQuestionChoosesNoAnswerTheNextDoes)
{
    manager->startConversation("slow", true, false, false);
    stepUntil([this] {
        return manager->areOptionsActive() &&
               std::all_of(manager->getBubbles().begin(), manager->getBubbles().end(),
                           [](const auto& bubble) { return bubble->isOpen(); });
    });
    ConversationTextBubble* question = manager->getMainBubble();
    ASSERT_FALSE(question->isLastPageRevealed()) << "the question should still be typing";

    // A press while the text is typing only reveals it all; the key stays "slow" and no answer is
    // taken.
    step(kAdvance);
    EXPECT_TRUE(question->isLastPageRevealed());
    EXPECT_EQ(manager->getState(), State::kShowingLine);
    EXPECT_STREQ(manager->getConversationKey(), "slow");
    // The empty frame releases the button, so the next step counts as a new press and picks option
    // 0, "askFirst".
    step();
    step(kAdvance);
    EXPECT_EQ(manager->getState(), State::kBetweenLines);
    EXPECT_STREQ(manager->getConversationKey(), "askFirst");
}

TEST_F(ConversationTest, OptionsAndTheirArrowAreLaidOutByTheirCount)
{
    const struct
    {
        const char* key;
        bool leadIn;
        std::vector<float> ys;
    } cases[] = {{"ask", true, {-38.0f, -216.0f, -394.0f}}, {"buy", false, {-48.0f, -240.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        manager->startConversation(c.key, true, false, false);
        if (c.leadIn)
            advance();
        stepUntil([this] { return manager->getState() == State::kShowingLine && manager->areOptionsActive(); });
        std::vector<float> ys;
        for (const auto& bubble : manager->getBubbles())
            if (bubble->role == ConversationTextBubble::kOption)
            {
                ys.push_back(bubble->getPositionPtr()[1]);
                EXPECT_FLOAT_EQ(bubble->getPositionPtr()[0], 100.0f);
            }
        EXPECT_EQ(ys, c.ys);
        // The arrow is checked only once it has fully faded in.
        stepUntil([this] { return manager->getOptionArrow().getAlpha() == 1.0f; });
        step(GameControls::PadDown);
        const Zentrel::Ui::Transform& arrow = manager->getOptionArrow().getTransform();
        EXPECT_FLOAT_EQ(arrow.ty, c.ys[1]);
        // With the portrait on the left, the arrow sits at x 636 and is flipped by a negative
        // scale.
        EXPECT_FLOAT_EQ(arrow.tx, 636.0f) << "beside a left portrait, mirrored";
        EXPECT_FLOAT_EQ(arrow.a, -1.0f);
        choose(1);
        // The branch the answer leads to may end or show another line, so the wait accepts either
        // before the last advance.
        stepUntil([this] { return manager->isFinished() || manager->getState() == State::kShowingLine; });
        advance();
        stepUntil([this] { return manager->isFinished(); });
        manager->clear(true);
    }
}

// "buyPaid0" has 5 in its left column and "buyPoor" in its right. 998 gems pay and leave 993;
// exactly 5 still pay and leave 0; 4 are not charged and take "buyPoor".
TEST_F(ConversationTest, APriceIsChargedOnlyWhenTheGemsSufficeElseTheRightBranchIsTaken)
{
    const struct
    {
        uint32_t gems;
        const char* branch;
        uint32_t left;
    } cases[] = {{998, "buyPaid", 993}, {5, "buyPaid", 0}, {4, "buyPoor", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gems);
        // The case's gem count is written into the currency field before each start.
        SaveData::getCurrentSlot().setU32(SaveSlot::Currency, c.gems);
        manager->startConversation("buy", true, false, false);
        choose(0);
        EXPECT_STREQ(manager->getConversationKey(), c.branch);
        EXPECT_EQ(SaveData::getCurrentSlot().getGems(), c.left);
        advance();
        stepUntil([this] { return manager->isFinished(); });
        manager->clear(true);
    }
}

// "tradeDone0" names "tradeRefused" as its refusal branch. Only the first slot holding kind 19 is
// checked: four there refuse the trade even though a later slot holds nine.
TEST_F(ConversationTest, ATradeLooksOnlyAtTheFirstSlotHoldingTheKind)
{
    SaveSlotBackpack backpack;
    const struct
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> slots; // kind, count of slots 0..
        const char* branch;
        uint32_t gems;
        std::vector<std::pair<int32_t, int32_t>> after;
    } cases[] = {
        {"the first small food holds 4", {{19, 4}, {0, 0}, {19, 9}}, "tradeRefused", 0, {{19, 4}, {0, 0}, {19, 9}}},
        {"exactly 5 empties the slot", {{21, 1}, {19, 5}}, "tradeDone", 75, {{21, 1}, {0, 0}}},
        {"7 keeps 2", {{19, 7}}, "tradeDone", 75, {{19, 2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an erased slot, so gems begin at 0 and the trade's 75 are the
        // whole amount expected.
        SaveData::getCurrentSlot().erase(true);
        for (size_t slot = 0; slot < c.slots.size(); ++slot)
        {
            SaveData::getCurrentSlot().setU8(SaveSlot::BackpackKinds + slot, uint8_t(c.slots[slot].first));
            SaveData::getCurrentSlot().setU8(SaveSlot::BackpackCounts + slot, uint8_t(c.slots[slot].second));
        }
        const int soundsBefore = played(ConversationManager::kTradeSound);
        manager->startConversation("trade", true, false, false);
        choose(0);
        EXPECT_STREQ(manager->getConversationKey(), c.branch);
        EXPECT_EQ(SaveData::getCurrentSlot().getGems(), c.gems);
        for (size_t slot = 0; slot < c.after.size(); ++slot)
        {
            EXPECT_EQ(backpack.getBackpackItem(int(slot)), c.after[slot].first) << slot;
            EXPECT_EQ(backpack.getBackpackCount(int(slot)), c.after[slot].second) << slot;
        }
        // The trade sound plays only when gems were paid out.
        EXPECT_EQ(played(ConversationManager::kTradeSound) - soundsBefore, c.gems ? 1 : 0);
        advance();
        stepUntil([this] { return manager->isFinished(); });
        manager->clear(true);
    }
}

TEST_F(ConversationTest, CancelSkipsToTheQuestionOrEndsUnlessTheConversationIsNotSkippable)
{
    const struct
    {
        const char* name;
        const char* key;
        bool skippable;
        int32_t stateAfter;
    } cases[] = {
        {"option line ahead", "skip", true, State::kBetweenLines},
        {"no option line ahead", "talk", true, State::kBetweenLines},
        {"not skippable", "skip", false, State::kShowingLine},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager->startConversation(c.key, c.skippable, false, false);
        untilLineReady();
        step(kCancel);
        EXPECT_EQ(manager->getState(), c.stateAfter);
        if (!c.skippable)
        {
            EXPECT_EQ(manager->getLineIndex(), 0);
            // Once made skippable, the empty step releases Cancel so that the next press counts as
            // new.
            manager->setSkippable(true);
            step();
            step(kCancel);
        }
        if (std::string(c.key) == "skip")
        {
            EXPECT_EQ(manager->getLineIndex(), 2);
            stepUntil([this] { return manager->getState() == State::kShowingLine; });
            EXPECT_TRUE(manager->areOptionsActive());
            EXPECT_EQ(pageText(*manager->getMainBubble()), "Three?");
            choose(0);
            advance();
        }
        stepUntil([this] { return manager->isFinished(); });
        manager->clear(true);
    }
}

TEST_F(ConversationTest, AnAutoProgressLineIgnoresTheAdvanceControlAndMovesOnWhenItsTimeHasPassed)
{
    manager->startConversation("auto", true, false, false);
    untilLineReady();
    ASSERT_TRUE(manager->getMainBubble()->hasAutoProgress());
    step(kAdvance);
    EXPECT_EQ(manager->getLineIndex(), 0);
    EXPECT_EQ(manager->getAdvanceArrow()->getAlpha(), 0.0f) << "no advance prompt on such a line";
    stepUntil([this] { return manager->getLineIndex() == 1; }, 40);
    untilLineReady();
    EXPECT_FALSE(manager->getMainBubble()->hasAutoProgress()) << "the kept bubble drops the timer";
    stepUntil([this] { return manager->getAdvanceArrow()->getAlpha() == 1.0f; });
    step(kAdvance);
    stepUntil([this] { return manager->isFinished(); });
}

// After the "royalGateKeyYes" branch starts, nothing happens until a HUD message appears, a
// nonzero timer here, and then goes away, a zero timer; only then does the next line open.
TEST_F(ConversationTest, TheGateKeyBranchWaitsForAHudMessageToComeAndGo)
{
    npc_test::TestHud hud;
    manager->setHudMessages(&hud);
    manager->startConversation("gate", true, false, false);
    choose(0);
    EXPECT_STREQ(manager->getConversationKey(), "royalGateKeyYes");
    EXPECT_TRUE(manager->isWaitingForHudMessage());
    for (int frame = 0; frame < 60; ++frame)
        step();
    EXPECT_EQ(manager->getState(), State::kBetweenLines) << "no message came yet";
    hud.timer = 180;
    for (int frame = 0; frame < 10; ++frame)
        step();
    EXPECT_FALSE(manager->isWaitingForHudMessage());
    EXPECT_EQ(manager->getState(), State::kBetweenLines) << "the message still shows";
    hud.timer = 0;
    step();
    EXPECT_EQ(manager->getState(), State::kOpening);
    untilLineReady();
    EXPECT_EQ(pageText(*manager->getMainBubble()), "The key turns");
}

// The "saveManTest" branch keeps the manager running between lines; alternating frames make every
// press new, and none of them moves it on.
TEST_F(ConversationTest, TheSavePointBranchHoldsTheManagerRunning)
{
    manager->startConversation("saver", true, false, false);
    choose(0);
    EXPECT_STREQ(manager->getConversationKey(), "saveManTest");
    for (int frame = 0; frame < 120; ++frame)
        step(frame % 2 ? kAdvance : 0);
    EXPECT_EQ(manager->getState(), State::kBetweenLines);
    EXPECT_TRUE(manager->isRunning());
    EXPECT_TRUE(manager->isHeldForSavePoint());
}

// A line marked "Option" with no option rows shows no answers and advances like a plain line.
TEST_F(ConversationTest, ALineMarkedForOptionsWithoutOptionRowsAdvancesLikeAnyLine)
{
    manager->startConversation("stuck", true, false, false);
    untilLineReady();
    EXPECT_FALSE(manager->areOptionsActive());
    step(kAdvance);
    stepUntil([this] { return manager->isFinished(); });
}

// "plinxNakedRun" arms ZombieSurvivalGuide and "DREMMETREMEMBERS" unlocks it as it starts. These
// keys have no rows, so each shows the one missing-text line.
TEST_F(ConversationTest, SpecialKeysArmCompleteAndUnlockTheirAchievements)
{
    manager->startConversation("plinxNakedRun", true, false, false);
    EXPECT_STREQ(Achievements::getArmed(), "ZombieSurvivalGuide");
    manager->clear(true);
    manager->startConversation("DREMMETREMEMBERS", true, false, false);
    EXPECT_EQ(achievements.unlocked, (std::vector<std::string>{"ZombieSurvivalGuide"}));
    advance();
    stepUntil([this] { return manager->isFinished(); });
    manager->clear(true);

    manager->startConversation("ammoFireCannon", true, false, false);
    advance();
    stepUntil([this] { return manager->isFinished(); });
    // The unlock for "ammoFireCannon" is checked only after its conversation has finished.
    EXPECT_EQ(achievements.unlocked.back(), "ItAin'tNotGonnaMiss");
    manager->clear(true);
}

// A text the manager creates hangs directly under the root of the application's visible objects.
TEST_F(ConversationTest, TextsComeFromTheManagersUpdateListUnderTheTreeRoot)
{
    const std::shared_ptr<ConversationText> text = manager->createText();
    EXPECT_EQ(text->getNode().getParent(), app->getVisibleObjects()->getRoot());
}
