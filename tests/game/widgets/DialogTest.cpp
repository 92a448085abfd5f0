/*
 * Drives Dialog with simulated keys, pad buttons and pointer moves from the FrontEndTest fixture,
 * then checks the focus, pressed and chosen ids, the result and the sounds collected by
 * takeSounds(). Each test hangs Box children on the dialog built in SetUp and calls step() once
 * per engine frame, so the once-per-frame tap rule applies. The plain flavour (updateInput) and
 * the menu flavour (updateMenuInput) run side by side where they differ. Slide-in, slide-out,
 * expiry and highlighting advance only when the test runs the Process.
 */
#include "game/widgets/Dialog.h"

#include "engine/Core/Expirable.h"
#include "engine/Ui/Visible.h"
#include "tests/game/frontend/FrontEndFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Zentrel;
using frontend_test::FrontEndTest;

namespace
{

// A 100 x 50 control centred on its position (the dialog sits at the origin).
class Box : public Ui::Control
{
public:
    // The id is cast to uint32_t, so -1 wraps to the largest value. Such a child is left out of
    // getFocusableCount: the single-focusable test has two children and a count of 1.
    Box(Ui::Control* parent, int32_t id, float x, float y) : Control(parent)
    {
        setId(static_cast<uint32_t>(id));
        setPosition(x, y);
    }
    // Uses strict comparisons against the half extents 50 and 25. A release at (10, 110) still
    // hits the box at (0, 100), but a point exactly 50 units to the side misses.
    bool hitTest(float px, float py) override
    {
        const float* p = getPositionPtr();
        return std::fabs(px - p[0]) < 50.0f && std::fabs(py - p[1]) < 25.0f;
    }
};

class DialogTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        resetMenuTapSound();
        dialog = std::make_shared<Dialog>(process.get(), tree->getRoot());
    }
    void TearDown() override
    {
        boxes.clear();
        dialog.reset();
        tree->release();
        FrontEndTest::TearDown();
    }

    // The vector holds unique_ptrs, so when it grows only the pointers move, and the returned
    // reference stays valid for the rest of the test.
    Box& add(int32_t id, float x, float y)
    {
        boxes.push_back(std::make_unique<Box>(dialog.get(), id, x, y));
        return *boxes.back();
    }
    // Three boxes in a column, ids 0..2, with wrapping up/down neighbours.
    void column()
    {
        // The boxes sit at y 100, 0 and -100. For id 0 the second argument is (0 + 2) % 3 = 2 and
        // the third is (0 + 1) % 3 = 1, so Down moves 0 to 1 and wraps 2 back to 0. The last two
        // arguments name the box itself.
        for (int32_t id = 0; id < 3; ++id)
        {
            add(id, 0.0f, 100.0f - 100.0f * id);
            dialog->setNeighbours(id, (id + 2) % 3, (id + 1) % 3, id, id);
        }
    }
    // Runs one input step of the flavour and ends the frame.
    void step(bool menu)
    {
        // The dialog reads the keys tapped before this call. input.frame() then closes the frame,
        // so each tap is seen only once.
        if (menu)
            dialog->updateMenuInput(true);
        else
            dialog->updateInput(true);
        input.frame();
        resetMenuTapSound(); // the next call belongs to another engine frame
    }

    IntrusivePtr<Process> process = Process::create();
    Ui::VisibleTree* tree = Ui::VisibleTree::create();
    std::shared_ptr<Dialog> dialog;
    std::vector<std::unique_ptr<Box>> boxes;
};

} // namespace

TEST_F(DialogTest, DirectionsFollowTheMapsAndTheFlavoursDifferWithoutAnEntry)
{
    for (bool menu : {false, true})
    {
        SCOPED_TRACE(menu ? "menu" : "plain");
        dialog = std::make_shared<Dialog>(process.get(), tree->getRoot());
        boxes.clear();
        add(0, -200.0f, 0.0f);
        add(1, 200.0f, 0.0f);
        dialog->setNeighbour(Dialog::Right, 0, 1);
        dialog->setNeighbour(Dialog::Left, 1, 0);
        EXPECT_EQ(dialog->getFocusId(), 0);

        input.tapKey(GameControls::kKeyRight);
        step(menu);
        EXPECT_EQ(dialog->getFocusId(), 1);
        input.tapKey(GameControls::kKeyRight); // no entry right of 1
        step(menu);
        // With no neighbour to the right, the plain flavour drops the focus to -1 and the menu
        // flavour keeps it.
        EXPECT_EQ(dialog->getFocusId(), menu ? 1 : -1);
        input.tapKey(GameControls::kKeyDown); // no focus: any direction focuses 0
        step(menu);
        // From no focus, the plain flavour lands on id 0 whatever the direction. The menu flavour
        // is still on 1, has no Down entry and stays put.
        EXPECT_EQ(dialog->getFocusId(), menu ? 1 : 0);
        EXPECT_EQ(dialog->getResult(), -1);
    }
}

TEST_F(DialogTest, OneFocusableChildIgnoresDirectionsAndDecorationIsNotCounted)
{
    add(0, 0.0f, 0.0f);
    add(-1, 0.0f, 200.0f);
    // Every neighbour is -1 and the focus is cleared, so a direction has nowhere to go. It neither
    // focuses the child nor plays a tap.
    dialog->setNeighbours(0, -1, -1, -1, -1);
    dialog->setFocusId(-1);
    input.tapKey(GameControls::kKeyDown);
    step(false);
    EXPECT_EQ(dialog->getFocusableCount(), 1u);
    EXPECT_EQ(dialog->getFocusId(), -1);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(DialogTest, PlainPressReleasedAwayChoosesNothingAndRestoresTheFocus)
{
    column();
    input.tapKey(GameControls::kKeyDown);
    step(false);
    ASSERT_EQ(dialog->getFocusId(), 1);

    // The keyboard put the focus on 1. Pressing on id 2 focuses it with a tap, dragging off clears
    // the focus, and releasing away answers nothing and puts the focus back on 1.
    input.pressMouse(0.0f, -100.0f); // on id 2
    step(false);
    EXPECT_EQ(dialog->getFocusId(), 2);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
    input.moveMouse(400.0f, 400.0f); // dragged off: no focus while away
    step(false);
    EXPECT_EQ(dialog->getFocusId(), -1);
    input.releaseMouse(400.0f, 400.0f);
    step(false);
    EXPECT_EQ(dialog->getResult(), -1);
    EXPECT_EQ(dialog->getFocusId(), 1);
    EXPECT_EQ(dialog->getChosenId(), -1);
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(DialogTest, PlainPressAndReleaseOnAControlAnswersWithItsId)
{
    column();
    input.pressMouse(0.0f, 100.0f); // id 0 is already the pressed id: no tap
    step(false);
    // The release falls inside id 0's box (10 < 50 and 10 < 25), so the dialog answers 0. The one
    // tap heard comes with that answer, not with the press.
    input.releaseMouse(10.0f, 110.0f);
    step(false);
    EXPECT_EQ(dialog->getResult(), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});

    // Answered: further input changes nothing.
    input.tapKey(GameControls::kKeyDown);
    step(false);
    EXPECT_EQ(dialog->getFocusId(), -1);
    EXPECT_EQ(dialog->getResult(), 0);
}

TEST_F(DialogTest, AcceptAndBackInThePlainFlavour)
{
    column();
    input.tapKey(GameControls::kKeyEscape); // no Back control
    step(false);
    EXPECT_EQ(dialog->getResult(), -1);
    input.tapKey(GameControls::kKeyEnter);
    step(false);
    EXPECT_EQ(dialog->getResult(), 0);

    dialog->clearResult();
    // Back needs no focus or neighbour. This far-off kBackId child answers PadB only while it is
    // enabled.
    Box& back = add(Dialog::kBackId, -800.0f, -400.0f);
    back.setEnabled(false);
    input.tapPad(GameControls::PadB);
    step(false);
    EXPECT_EQ(dialog->getResult(), -1);
    back.setEnabled(true);
    input.tapPad(GameControls::PadB);
    step(false);
    EXPECT_EQ(dialog->getResult(), Dialog::kBackId);

    dialog->clearResult();
    dialog->setAcceptKeyActivates(false);
    input.tapKey(GameControls::kKeyEnter);
    step(false);
    EXPECT_EQ(dialog->getResult(), -1);
}

TEST_F(DialogTest, MenuClickTapsOnThePressAndAcceptPlaysTheActivationSound)
{
    column();
    dialog->setActivateSound(1, "menu_gamestart");
    // In the menu flavour the tap plays on the press itself, so the release answers without a
    // second sound.
    input.pressMouse(0.0f, 0.0f); // id 1, not focused
    step(true);
    EXPECT_EQ(dialog->getFocusId(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
    input.releaseMouse(0.0f, 0.0f);
    step(true);
    EXPECT_EQ(dialog->getResult(), 1);
    EXPECT_TRUE(takeSounds().empty());

    dialog->clearResult();
    input.tapKey(GameControls::kKeyEnter);
    step(true);
    EXPECT_EQ(dialog->getResult(), 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_gamestart"});

    // A silent id, a default one, a non-activating one, and Back.
    dialog->clearResult();
    dialog->setActivateSound(1, "");
    input.tapKey(GameControls::kKeyEnter);
    step(true);
    EXPECT_EQ(dialog->getResult(), 1);
    EXPECT_TRUE(takeSounds().empty());
    dialog->clearResult();
    input.tapKey(GameControls::kKeyDown);
    step(true);
    takeSounds();
    input.tapKey(GameControls::kKeyEnter);
    step(true);
    EXPECT_EQ(dialog->getResult(), 2);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"interface_pause_01"});
    dialog->clearResult();
    dialog->addNonActivatingId(2);
    input.tapKey(GameControls::kKeyEnter);
    step(true);
    EXPECT_EQ(dialog->getResult(), -1);
    add(Dialog::kBackId, -800.0f, -400.0f);
    input.tapKey(GameControls::kKeyEscape);
    step(true);
    EXPECT_EQ(dialog->getResult(), Dialog::kBackId);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"action_denied"});
}

TEST_F(DialogTest, InputIsIgnoredUntilTheSlideInIsNearlyDone)
{
    column();
    dialog->slideIn(-2048.0f, 0.0f, 0);
    int frames = 0;
    // Enter is tapped on every frame and must be ignored until isSlideInNearlyDone. The 600-frame
    // bound keeps a slide that never finishes from hanging the test.
    while (!dialog->isSlideInNearlyDone())
    {
        input.tapKey(GameControls::kKeyEnter);
        step(false);
        ASSERT_EQ(dialog->getResult(), -1);
        process->run();
        ASSERT_LT(++frames, 600);
    }
    EXPECT_GT(frames, 1);
    input.tapKey(GameControls::kKeyEnter);
    step(false);
    EXPECT_EQ(dialog->getResult(), 0);
}

TEST_F(DialogTest, TheTapSoundPlaysOncePerFrame)
{
    playMenuTapSound();
    playMenuTapSound();
    EXPECT_EQ(takeSounds().size(), 1u);
    resetMenuTapSound();
    playMenuTapSound();
    EXPECT_EQ(takeSounds().size(), 1u);
}

TEST_F(DialogTest, UpdateHighlightsTheFocusAndPressOnlyIdsUnderThePointer)
{
    column();
    Box& pressOnly = add(1000, 300.0f, 0.0f);
    process->run();
    EXPECT_TRUE(boxes[0]->isHighlighted());
    EXPECT_FALSE(boxes[1]->isHighlighted());
    boxes[0]->setEnabled(false);
    process->run();
    EXPECT_FALSE(boxes[0]->isHighlighted());

    input.pressMouse(300.0f, 0.0f);
    dialog->updateInput(true);
    EXPECT_EQ(dialog->getPressedId(), 1000);
    process->run();
    EXPECT_TRUE(pressOnly.isHighlighted());
    input.moveMouse(0.0f, 0.0f);
    process->run();
    EXPECT_FALSE(pressOnly.isHighlighted());
}

TEST_F(DialogTest, AnAnsweredDialogExpiresWhenSlidOutAndTheTrackerDropsIt)
{
    column();
    std::weak_ptr<Dialog> watched = dialog;
    ExpiryTracker tracker;
    // The tracker keeps the dialog alive after the fixture's pointer is reset. watched stays live
    // until clearExpired() drops the tracker's reference.
    tracker.watch(dialog);
    dialog->slideOut(2048.0f, 0.0f, 5);
    dialog.reset();
    boxes.clear(); // a dialog without children waits for its own slide-out
    int frames = 0;
    while (!tracker.hasExpired())
    {
        process->run();
        ASSERT_LT(++frames, 100);
    }
    // Expiry comes 25 or 26 frames after the 5 passed to slideOut, which is 30 or 31 runs.
    EXPECT_GE(frames, 5 + 25);
    EXPECT_LE(frames, 5 + 26);
    EXPECT_FALSE(watched.expired());
    tracker.clearExpired();
    EXPECT_TRUE(watched.expired());
}
