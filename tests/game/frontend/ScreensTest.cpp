// The title screen, the pause menu, the sub-screen switch and modal message boxes,
// driven through the application's own frame loop with scripted input.
#include "engine/Core/Exception.h"
#include "engine/Core/Expirable.h"
#include "game/app/Analytics.h"
#include "game/app/Transition.h"
#include "game/frontend/TitleScreen.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/PauseMenu.h"
#include "tests/game/frontend/FrontEndApp.h"

#include <gtest/gtest.h>

using frontend_test::FrontEndAppTest;
using frontend_test::isShown;

namespace
{

using TitleScreenTest = FrontEndAppTest;

// The script taps Enter on every frame from the start, so the start can only be taken once the
// title accepts it; the first frame each sound is counted in shows when that happened.
TEST_F(TitleScreenTest, StartIsTakenOnceTheLogoHalvesHaveMetAndTheAnnouncerSpeaksOnce)
{
    int announcedAt = 0;
    int startedAt = 0;
    runScript([&](int frame) {
        // The requested track is checked on the second frame, after the title has run one frame of
        // its own.
        if (frame == 2)
        {
            EXPECT_EQ(Snd::getRequestedTrack(), 28); // "m_title"
        }
        // Each frame number is kept only while it is still zero, so the first frame a sound shows
        // in stays recorded.
        if (!announcedAt && countSound("vo_f_title_announce"))
            announcedAt = frame;
        if (!startedAt && countSound("menu_gamestart"))
            startedAt = frame;
        input.tapKey(GameControls::kKeyEnter);
    });
    RunTitleScreen(*app);
    // Sounds show in the frame after the one that played them: the logo assembled in
    // the title's 31st frame and the start was taken at once.
    EXPECT_EQ(announcedAt, 32);
    // The start sound comes one frame after the announcement: the Enter tapped in the frame after
    // the assembly is the one taken.
    EXPECT_EQ(startedAt, 33);
    // Both sounds count once, though Enter keeps being tapped after the start.
    EXPECT_EQ(countSound("vo_f_title_announce"), 1);
    EXPECT_EQ(countSound("menu_gamestart"), 1);
    EXPECT_TRUE(Transition::isFadedOut());
}

TEST_F(TitleScreenTest, TheSlideSlowsByATenthPerFrameDownToFour)
{
    TitleScreen screen(*app);
    float distance = TitleScreen::kSlideDistance;
    float speed = TitleScreen::kSlideSpeed;
    int frames = 0;
    while (!screen.isAssembled())
    {
        screen.update();
        distance -= speed;
        // A speed of 4.1 drops to about 4.0, which is not above 4, so from then on the halves
        // close by about four units a frame.
        if (speed > 4.0f)
            speed -= 0.1f;
        // ASSERT stops the loop at the first frame where the screen and the copy part; FLOAT_EQ
        // allows the few ulps that repeated subtraction gathers.
        ASSERT_FLOAT_EQ(screen.getSlideDistance(), distance);
        ASSERT_FLOAT_EQ(screen.getSlideSpeed(), speed);
        // The halves' positions are checked only before the assembly, because the assembly puts
        // the middle half back at 0.
        if (!screen.isAssembled())
        {
            // The two halves come in from opposite sides, each the remaining distance away.
            EXPECT_EQ(screen.getLogoMid().getPositionPtr()[0], -distance);
            EXPECT_EQ(screen.getLogoFront().getPositionPtr()[0], distance);
        }
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(screen.getLogoMid().getPositionPtr()[0], 0.0f);
    // Once assembled, the whole logo shows in place of the halves.
    EXPECT_EQ(screen.getLogoMid().getAlpha(), 0.0f);
    EXPECT_EQ(screen.getLogo().getAlpha(), 1.0f);
    // The flash fades by 0.05 a frame, from the frame of the assembly on.
    EXPECT_NEAR(screen.getLogoFlash().getAlpha(), 0.95f, 1e-5f);
    screen.update();
    EXPECT_NEAR(screen.getLogoFlash().getAlpha(), 0.90f, 1e-5f);
}

TEST_F(TitleScreenTest, BackAsksToLeaveAndDecliningReturnsToTheTitle)
{
    int askedAt = 0;
    runScript([&](int frame) {
        // The else-if order puts the Escape at frame 5 first; askedAt is the first later frame in
        // which the question is on the UI tree.
        if (frame == 5)
            input.tapKey(GameControls::kKeyEscape);
        else if (!askedAt && isShown(app->getUiVisibleObjects(), "Leave the game?"))
            askedAt = frame;
        else if (askedAt && frame == askedAt + 10)
            input.tapKey(GameControls::kKeyEscape); // cancel
        else if (askedAt && frame > askedAt + 40)
            input.tapKey(GameControls::kKeyEnter); // start the game
    });
    RunTitleScreen(*app);
    EXPECT_GT(askedAt, 5);
    EXPECT_EQ(countSound("action_denied"), 1);
    EXPECT_EQ(countSound("interface_pause_01"), 1); // the cancel button's answer
    EXPECT_EQ(countSound("menu_gamestart"), 1);
    // The announcement still plays only once, even though the title was shown again after the
    // question closed.
    EXPECT_EQ(countSound("vo_f_title_announce"), 1);
}

TEST_F(TitleScreenTest, ConfirmingTheExitFadesOutAndEndsTheProgram)
{
    bool asked = false;
    runScript([&](int frame) {
        if (frame == 40)
            input.tapKey(GameControls::kKeyEscape);
        // The flag stays set, so Enter keeps being tapped from the first frame the question shows.
        asked = asked || isShown(app->getUiVisibleObjects(), "Leave the game?");
        if (asked)
            input.tapKey(GameControls::kKeyEnter); // taken once the box has nearly slid in
    });
    // Confirming ends the program by throwing ThreadCancellation out of the title, so a normal
    // return fails the test.
    try
    {
        RunTitleScreen(*app);
        FAIL() << "the title returned";
    }
    catch (const Zentrel::ThreadCancellation& cancellation)
    {
        EXPECT_EQ(cancellation.exitCode, 0);
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Transition::isFadedOut());
    EXPECT_EQ(countSound("interface_pause_02"), 1); // the OK button's answer
    // No start sound plays, because the Enter taps went to the question and not to the title.
    EXPECT_EQ(countSound("menu_gamestart"), 0);
}

using PauseMenuTest = FrontEndAppTest;

TEST_F(PauseMenuTest, TheButtonsFormAWrappingColumn)
{
    PauseDialog dialog(*app, app->getVisibleObjects()->getRoot());
    // The column wraps at both ends, and Left keeps the same button, since the buttons sit in one
    // column.
    EXPECT_EQ(dialog.getNeighbour(Dialog::Up, PauseDialog::kContinue), PauseDialog::kExitGame);
    EXPECT_EQ(dialog.getNeighbour(Dialog::Down, PauseDialog::kExitGame), PauseDialog::kContinue);
    EXPECT_EQ(dialog.getNeighbour(Dialog::Down, PauseDialog::kOptions), PauseDialog::kMainMenu);
    EXPECT_EQ(dialog.getNeighbour(Dialog::Left, PauseDialog::kOptions), PauseDialog::kOptions);
    EXPECT_EQ(dialog.getButton(PauseDialog::kMainMenu).getPositionPtr()[1], -190.0f);
}

TEST_F(PauseMenuTest, BackResumesWithATapAndContinueWithItsActivationSound)
{
    runScript([&](int frame) {
        if (frame == 3)
            input.tapKey(GameControls::kKeyEscape);
    });
    // Resuming returns 0, and only the tap sound plays; takeSounds empties the sounds, so the
    // second run is checked on its own.
    EXPECT_EQ(RunPauseMenu(*app), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
    // One layer is left after the menu closes.
    EXPECT_EQ(app->getLayers().size(), 1u);

    runScript([&](int frame) {
        if (frame == 3)
            input.tapKey(GameControls::kKeyEnter);
    });
    EXPECT_EQ(RunPauseMenu(*app), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_tap_select_item"});
}

TEST_F(PauseMenuTest, ReturningToTheTitleIsConfirmedAndCancellingKeepsTheMenuOpen)
{
    // Down twice to "pause_main_menu" and choose it; cancel the question once it has
    // slid in; once it has gone, choose again (the focus stayed); then answer ok.
    int asked = 0;
    int since = 0;
    bool wasShown = false;
    runScript([&](int frame) {
        const bool shown = isShown(app->getVisibleObjects(), "Back to the title?");
        // The frame the question appears counts one asking; its appearing or going both restart
        // `since`, so `since` counts the frames since the question last came or went.
        if (shown && !wasShown)
        {
            ++asked;
            since = 0;
        }
        else if (!shown && wasShown)
            since = 0;
        wasShown = shown;
        ++since;
        if (frame == 3 || frame == 4)
            input.tapKey(GameControls::kKeyDown);
        else if (frame == 5)
            input.tapKey(GameControls::kKeyEnter);
        else if (since == 30)
            input.tapKey(!shown ? GameControls::kKeyEnter : asked == 1 ? GameControls::kKeyEscape
                                                                       : GameControls::kKeyEnter);
    }, 400);
    // Going back to the title returns 1, after exactly two askings.
    EXPECT_EQ(RunPauseMenu(*app), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(app->getLayers().size(), 1u);
}

TEST_F(PauseMenuTest, LeavingTheGameFromThePauseMenuWarnsOfLostProgress)
{
    runScript([&](int frame) {
        // Up from the first button wraps to the last button, exit game.
        if (frame == 3)
            input.tapKey(GameControls::kKeyUp); // exit_game
        else if (frame == 4)
            input.tapKey(GameControls::kKeyEnter);
        else if (isShown(app->getVisibleObjects(), "Leave and lose progress?") ||
                 isShown(app->getUiVisibleObjects(), "Leave and lose progress?"))
            input.tapKey(GameControls::kKeyEnter);
    });
    EXPECT_THROW(RunPauseMenu(*app), Zentrel::ThreadCancellation);
}

// A HUD whose page and closing the test sets.
struct FakeHud : SubScreenHud
{
    // The HUD counts its updates and draws; its active flag is set by the sub-screen switch, and
    // the "hud" case clears it to close the sub-screen.
    void update() override { ++updates; }
    void drawBottomScreen() override { ++draws; }
    void setSubScreenActive(bool on) override { active = on; }
    bool isSubScreenActive() const override { return active; }
    int32_t getPage() const override { return page; }

    bool active = false;
    int32_t page = 6;
    int updates = 0;
    int draws = 0;
};

using SubScreenTest = FrontEndAppTest;

TEST_F(SubScreenTest, ClosesOnBackTheSubmenuKeyEscapeOrWhenTheHudClosesAndNamesThePage)
{
    struct Case
    {
        const char* name;
        int32_t page;
        const char* screen;
        std::function<void(FakeHud&)> close;
    } cases[] = {
        {"back", 4, "SubScreen_Inventory", [&](FakeHud&) { input.tapPad(GameControls::PadBack); }},
        {"submenu key", 5, "SubScreen_KeyItems",
         [&](FakeHud&) { input.tapKey(uint32_t(GameControls::getBinding(GameControls::Submenu))); }},
        {"escape", 6, "SubScreen_Map", [&](FakeHud&) { input.tapKey(GameControls::kKeyEscape); }},
        {"hud", 2, nullptr, [&](FakeHud& hud) { hud.active = false; }},
    };
    std::vector<std::string> views;
    // Events are skipped, so only screen views are collected.
    Analytics::setHitObserver([&](const Analytics::Hit& hit) {
        if (!hit.isEvent)
            views.push_back(hit.screenOrCategory);
    });
    for (const Case& c : cases)
    {
        views.clear();
        FakeHud hud;
        hud.page = c.page;
        runScript([&](int frame) {
            // From the second frame on, the switch must have opened the sub-screen.
            if (frame > 1) // the switch first runs a frame, then opens the sub-screen
            {
                EXPECT_TRUE(hud.active) << c.name;
            }
            if (frame == 20)
                c.close(hud);
        });
        Zentrel::ExpiryTracker tracker;
        RunSubScreen(*app, tracker, hud);
        // Each way of closing ends the run in the frame that closed it, frame 20.
        EXPECT_EQ(script->frame(), 20) << c.name;
        EXPECT_FALSE(hud.active) << c.name;
        // Nineteen updates means the HUD is updated once in each of frames 2 to 20.
        EXPECT_EQ(hud.updates, 19) << c.name;
        EXPECT_GE(hud.draws, 19) << c.name;
        // Page 2 sends no screen view at all.
        EXPECT_EQ(views, c.screen ? std::vector<std::string>{c.screen} : std::vector<std::string>{}) << c.name;
    }
    // The observer is cleared so that no later hit writes to this test's vector after it is gone.
    Analytics::setHitObserver(nullptr);
}

using ModalBoxTest = FrontEndAppTest;

TEST_F(ModalBoxTest, AnOkBoxIsAnsweredAndAFatalBoxWithoutButtonsNeverCloses)
{
    Zentrel::ExpiryTracker tracker;
    runScript([&](int frame) {
        // While the damaged-save box shows, Enter is tapped every fifth frame; OK answers 1.
        if (isShown(app->getUiVisibleObjects(), "The save is damaged.") && frame % 5 == 0)
            input.tapKey(GameControls::kKeyEnter);
    });
    EXPECT_EQ(MessageBoxDialog::ask(*app, tracker, ::Text::getPcString("save_corrupt"), MessageBoxDialog::kOk), 1);

    int shownFrames = 0;
    runScript(
        [&](int frame) {
            if (isShown(app->getUiVisibleObjects(), "The save failed."))
                ++shownFrames;
            // Enter and Escape take turns each frame, and A, B and Start are all pressed together,
            // so every answering input reaches the box.
            static const uint32_t keys[] = {GameControls::kKeyEnter, GameControls::kKeyEscape};
            input.tapKey(keys[frame % 2]);
            input.tapPad(GameControls::PadA | GameControls::PadB | GameControls::PadStart);
        },
        300);
    // A box without buttons never returns, so the run ends only when the script's 300-frame limit
    // throws ScriptTimeout.
    EXPECT_THROW(MessageBoxDialog::ask(*app, tracker, ::Text::getPcString("save_fatal"), MessageBoxDialog::kNoButtons),
                 frontend_test::ScriptTimeout);
    EXPECT_EQ(shownFrames, 300); // from the first frame to the last the script allowed
    tracker.clear();
}

} // namespace
