/*
 * Checks MessageBoxDialog's layout, answers, sounds and its unlock and popup variants. The fonts
 * and images come from files written with known glyph widths and sizes, so positions can be
 * asserted exactly. frame() repeats one modal-loop frame: the Process runs first (slides, bracket,
 * jingle state), then the box reads input, then the input frame closes and the tap guard resets.
 * make() replaces any earlier box, so a test can compare several boxes in turn.
 */
#include "game/widgets/MessageBox.h"

#include "tests/game/frontend/FrontEndFixtures.h"

#include <gtest/gtest.h>

using namespace Zentrel;
using frontend_test::FrontEndTest;
using frontend_test::ResourceDir;

namespace
{

// Writes what a message box loads: fonts with glyphs 20 units wide, the button
// images (300 x 90), the bracket and the frame texture.
void writeMessageBoxFiles(const ResourceDir& resources)
{
    // SetUp writes these before any test calls make(). The font argument is the glyph width: the
    // unlock test's 40 characters come to 1600 units in UiUnlock but only 400 in UiUnlockSmall.
    resources.font("UiNormal.font", 20);
    resources.font("UiUnlock.font", 40);
    resources.font("UiUnlockSmall.font", 10);
    resources.font("UISmall.font", 20);
    resources.font("UISmall2.font", 15);
    resources.font("UISmall3.font", 10);
    resources.image("ButtonBg.image", 300, 90, 150, 45);
    resources.image("ButtonBg_HL.image", 300, 90, 150, 45);
    resources.image("ButtonBg_Disable.image", 300, 90, 150, 45);
    resources.image("Bracket.image", 32, 32);
    resources.texture("WindowFrame.texture", 8, 8);
}

class MessageBoxTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        writeMessageBoxFiles(resources);
        resetMenuTapSound();
    }
    void TearDown() override
    {
        box.reset();
        tree->release();
        FrontEndTest::TearDown();
    }

    // Assigning the shared_ptr releases the fixture's hold on the previous box once the new one
    // exists.
    MessageBoxDialog& make(const char* message, const char* button0, const char* button1, bool unlock = false,
                           bool bare = false)
    {
        box = std::make_shared<MessageBoxDialog>(process.get(), tree->getRoot(), message, button0, button1, unlock,
                                                 bare);
        return *box;
    }
    // One frame as the modal loop runs it: the processes, then the box's input.
    void frame()
    {
        process->run();
        box->updateInput(true);
        input.frame();
        resetMenuTapSound();
    }

    ResourceDir resources;
    IntrusivePtr<Process> process = Process::create();
    Ui::VisibleTree* tree = Ui::VisibleTree::create();
    std::shared_ptr<MessageBoxDialog> box;
};

TEST_F(MessageBoxTest, TheFrameGrowsUpwardsWithTheMessageAndButtonsSitUnderIt)
{
    MessageBoxDialog& two = make("One line", "ok", "cancel");
    ASSERT_NE(two.getFrame(), nullptr);
    // With one line, the frame spans 216 to -216 and the two buttons sit at x -296 and 304 on y
    // -140, under the message. The bracket corners start opaque.
    EXPECT_EQ(two.getFrame()->getRect().top, 216);
    EXPECT_EQ(two.getFrame()->getRect().bottom, -216);
    EXPECT_EQ(two.getMessage().getPositionPtr()[1], 128.0f);
    EXPECT_EQ(two.getButton(0)->getPositionPtr()[0], -296.0f);
    EXPECT_EQ(two.getButton(1)->getPositionPtr()[0], 304.0f);
    EXPECT_EQ(two.getButton(1)->getPositionPtr()[1], -140.0f);
    EXPECT_EQ(two.getCorner(0).getImageNode().getAlpha(), 1.0f);
    EXPECT_EQ(two.getBracketX(), -320.0f);

    MessageBoxDialog& three = make("First\nSecond\nThird", "ok", nullptr);
    // Two extra lines raise the top by 80 (216 to 296) and the message's y by half that (128 to
    // 168). A single button is centred at x 0 and no bracket corner shows.
    EXPECT_EQ(three.getFrame()->getRect().top, 296);
    EXPECT_EQ(three.getFrame()->getRect().left, -672);
    EXPECT_EQ(three.getMessage().getPositionPtr()[1], 168.0f);
    EXPECT_EQ(three.getButton(0)->getPositionPtr()[0], 0.0f);
    EXPECT_EQ(three.getButton(1), nullptr);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(three.getCorner(k).getImageNode().getAlpha(), 0.0f);
}

TEST_F(MessageBoxTest, BackAnswersTheSecondButtonOnlyWhenThereIsOne)
{
    make("Leave?", "ok", nullptr);
    frame();
    input.tapKey(GameControls::kKeyEscape);
    frame();
    EXPECT_EQ(box->getResult(), -1);
    EXPECT_TRUE(takeSounds().empty());

    make("Leave?", "ok", "cancel");
    frame();
    input.tapPad(GameControls::PadB);
    frame();
    // With two buttons, Back answers 1, the second button, with the answer sound. With one button
    // it stays silent and answers nothing.
    EXPECT_EQ(box->getResult(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"interface_pause_01"});
}

TEST_F(MessageBoxTest, AcceptAnswersTheFocusedButtonWithItsSoundOnce)
{
    make("Leave?", "ok", "cancel");
    frame();
    input.tapKey(GameControls::kKeyRight);
    frame();
    EXPECT_EQ(box->getFocusId(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
    input.tapKey(GameControls::kKeyLeft);
    frame();
    input.tapKey(GameControls::kKeyEnter);
    frame();
    EXPECT_EQ(box->getResult(), 0);
    // The bracket has followed the focus to button 0.
    for (int i = 0; i < 60; ++i)
        process->run();
    // After 60 runs the bracket has sprung to button 0 at x -296. Corner 1 sits 130 to the right
    // of the button's origin and 33 above it.
    EXPECT_EQ(box->getBracketX(), -296.0f);
    EXPECT_EQ(box->getCorner(1).getPositionPtr()[0], -296.0f + 130.0f);
    EXPECT_EQ(box->getCorner(1).getPositionPtr()[1], -140.0f + 33.0f);

    auto sounds = takeSounds();
    ASSERT_FALSE(sounds.empty());
    // The accept sound comes after the taps, so it is the last one queued. The second Enter is
    // silent because an answered box ignores input.
    EXPECT_EQ(sounds.back(), "interface_pause_02");
    input.tapKey(GameControls::kKeyEnter);
    frame();
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(MessageBoxTest, ABoxWithoutButtonsNeverCloses)
{
    make("save_fatal", nullptr, nullptr);
    for (uint32_t key : {GameControls::kKeyEnter, GameControls::kKeyEscape})
    {
        input.tapKey(key);
        frame();
    }
    input.pressMouse(0.0f, 0.0f);
    frame();
    input.releaseMouse(0.0f, 0.0f);
    frame();
    EXPECT_EQ(box->getResult(), -1);
    // The press and release find no button, so pointer mode never turns on.
    EXPECT_FALSE(box->getPointerMode());
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(MessageBoxTest, TheUnlockButtonWaitsForTheJingleWhichWaitsForTheSlideIn)
{
    make("Unlocked", "ok", nullptr, true, true);
    EXPECT_EQ(box->getFrame(), nullptr);
    EXPECT_EQ(box->getMessage().getPositionPtr()[0], -900.0f);
    EXPECT_EQ(box->getButton(0)->getPositionPtr()[0], 740.0f);
    EXPECT_EQ(box->getButton(0)->getPositionPtr()[1], -420.0f);
    // The bare unlock box has no frame. Its button starts disabled at (740, -420), away from the
    // message at x -900.
    EXPECT_FALSE(box->getButton(0)->isEnabled());

    box->slideIn(-MessageBoxDialog::kSlideDistance, 0.0f, 0);
    frame();
    EXPECT_TRUE(takeSounds().empty()); // still sliding in
    int frames = 0;
    std::vector<std::string> sounds;
    while (sounds.empty())
    {
        // The jingle plays only once the slide-in is nearly done. Enter is tapped every frame
        // meanwhile and must not answer; the 120-frame bound stops a jingle that never comes from
        // hanging the test.
        input.tapKey(GameControls::kKeyEnter); // ignored while the jingle waits
        frame();
        sounds = takeSounds();
        ASSERT_LT(++frames, 120);
    }
    EXPECT_EQ(sounds, std::vector<std::string>{"m_item_obtain"});
    EXPECT_TRUE(box->isSlideInNearlyDone());
    EXPECT_EQ(box->getResult(), -1);

    input.tapKey(GameControls::kKeyEnter);
    frame();
    EXPECT_EQ(box->getResult(), -1);
    // The button stays disabled until the jingle's audio handle finishes. The next frame enables
    // and highlights it, so Enter then answers 0.
    EXPECT_FALSE(box->getButton(0)->isEnabled());
    audio.finish(audio.lastHandle());
    frame();
    EXPECT_TRUE(box->getButton(0)->isEnabled());
    EXPECT_TRUE(box->getButton(0)->isHighlighted());
    input.tapKey(GameControls::kKeyEnter);
    frame();
    EXPECT_EQ(box->getResult(), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"save_successful"});
}

TEST_F(MessageBoxTest, AnUnlockMessageOfSeveralLinesTakesTheSmallFont)
{
    // 40 characters at 40 units pass the 1400 width; at 10 they fit.
    make("ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGH", "ok", nullptr, true, false);
    const Zentrel::Text::Format& format = box->getMessage().getFormat();
    ASSERT_GT(format.getGlyphCount(), 0u);
    // The first glyph's font shows which font the layout chose.
    EXPECT_EQ(format.getGlyph(0).font->getName(), "UiUnlockSmall.font");
    EXPECT_EQ(format.getLineCount(), 1u);
}

TEST_F(MessageBoxTest, APopupSlidesInWithoutButtons)
{
    std::shared_ptr<MessageBoxDialog> popup;
    MessageBoxDialog::createPopup(popup, process.get(), tree->getRoot(), "save_write");
    EXPECT_EQ(popup->getButton(0), nullptr);
    EXPECT_FALSE(popup->isSlideInNearlyDone());
    for (int i = 0; i < 120 && !popup->isSlideInNearlyDone(); ++i)
        process->run();
    EXPECT_TRUE(popup->isSlideInNearlyDone());
}

} // namespace
