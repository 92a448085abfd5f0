// The file select driven through the application's frame loop with scripted keys,
// over save data stored and written back through the save flows.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/NewGameOptions.h"
#include "game/widgets/UiResources.h"
#include "tests/game/frontend/FileSelectFixture.h"

#include <gtest/gtest.h>

using frontend_test::FileSelectTest;
using frontend_test::fileInUse;
using frontend_test::isShown;
using frontend_test::textOf;
using GameControls::kKeyDown;
using GameControls::kKeyEnter;
using GameControls::kKeyEscape;
using GameControls::kKeyLeft;
using GameControls::kKeyRight;
using GameControls::kKeyUp;

namespace
{

// Builds a save image in which bit n of the mask marks slot n as in use; each such slot gets 3600
// × 7 × (n + 1) play frames and save point 3. For example, 0b010 fills only slot 1, with 50400
// frames, which is 14 minutes at 3600 frames a minute.
datakit::SaveImage imageWithFiles(uint32_t inUseMask)
{
    datakit::SaveImage image;
    for (int slot = 0; slot < 3; ++slot)
        if (inUseMask >> slot & 1)
            image.slots[slot] = fileInUse(3600u * 7 * uint32_t(slot + 1), 3);
    return image;
}

// The three slot blocks sit at the end of the image, so slot n starts kSaveSlotSize × (3 − n)
// bytes before the end: slot 2 is the last block and slot 0 starts three blocks from the end. The
// image must hold at least three blocks.
datakit::Bytes slotBytes(const datakit::Bytes& image, int slot)
{
    const size_t start = image.size() - datakit::kSaveSlotSize * (3 - slot);
    return datakit::Bytes(image.begin() + long(start), image.begin() + long(start + datakit::kSaveSlotSize));
}

// Erase needs at least one file in use. Copy also needs an empty slot to copy into. All three file
// buttons stay enabled either way, and leaving with Escape writes nothing.
TEST_F(FileSelectTest, EraseAndCopyFollowTheFilesInUse)
{
    struct Case
    {
        uint32_t inUse;
        bool erase;
        bool copy;
    };
    // With no file in use nothing can be erased or copied. With only slot 1 in use both modes are
    // possible. With all three in use there is no empty slot for a copy.
    for (const Case c : {Case{0b000, false, false}, Case{0b010, true, true}, Case{0b111, true, false}})
    {
        SCOPED_TRACE(c.inUse);
        boot(imageWithFiles(c.inUse));
        const int32_t next = runFileSelect({check([&] {
                                                EXPECT_EQ(screen->getEraseButton()->isEnabled(), c.erase);
                                                EXPECT_EQ(screen->getCopyButton()->isEnabled(), c.copy);
                                                for (int slot = 0; slot < 3; ++slot)
                                                    EXPECT_TRUE(screen->getFileButton(slot)->isEnabled()) << slot;
                                                // The mode banner stays hidden while no erase or
                                                // copy mode is on.
                                                EXPECT_EQ(screen->getBanner()->getAlpha(), 0.0f);
                                            }),
                                            tap(kKeyEscape)});
        EXPECT_EQ(next, FileSelectScreen::kToTitle);
        leaveFileSelect();
        EXPECT_EQ(writes(), 0u) << "nothing changed, nothing is written";
    }
}

// Enter is pressed in one frame of the first run of the dialog; Escape later leaves
// when that press was ignored.
TEST_F(FileSelectTest, InputIsIgnoredInTheFirstElevenFramesAndAnEmptyFileStartsTheIntroOnce)
{
    // enterAt counts frames from the first frame in which the focus bracket is fully shown; the
    // frame 40 Escape only matters when the Enter had no effect.
    struct Case
    {
        int enterAt;
        int32_t next;
    };
    // Frames 1 and 11 fall inside the ignored stretch, so Escape leads to the title; frame 12 is
    // the first that takes input, so the empty file 0 starts the intro.
    for (const Case c : {Case{1, FileSelectScreen::kToTitle}, Case{11, FileSelectScreen::kToTitle},
                         Case{12, FileSelectScreen::kToIntro}})
    {
        SCOPED_TRACE(c.enterAt);
        // An empty image, so file 0 is an empty file and Enter starts a new game on it.
        boot(datakit::SaveImage());
        const int soundsBefore = countSound("save_successful");
        int runFrame = 0;
        each = [&](int) {
            // Until the bracket is fully visible runFrame stays at 0, so the counting of c.enterAt
            // only begins with the choice loop.
            if (runFrame == 0 && !(screen->getFocusCorner(0) && screen->getFocusCorner(0)->getAlpha() == 1.0f))
                return;
            ++runFrame;
            if (runFrame == c.enterAt)
                input.tapKey(kKeyEnter);
            if (runFrame == 40)
                input.tapKey(kKeyEscape);
        };
        EXPECT_EQ(runFileSelect({}), c.next);
        // Cleared so that no later frame calls a lambda whose captured locals have gone out of
        // scope.
        each = nullptr;
        EXPECT_EQ(SaveData::getCurrentSlotIndex(), 0);
        // The confirmation sound plays exactly once, and only when the empty file leads to the
        // intro; leaving for the title plays none.
        EXPECT_EQ(countSound("save_successful") - soundsBefore, c.next == FileSelectScreen::kToIntro ? 1 : 0);
        // Both ways out of the screen end with the fade fully out.
        EXPECT_TRUE(Transition::isFadedOut());
        leaveFileSelect();
        EXPECT_EQ(writes(), 0u) << "starting a new file changes nothing stored";
    }
}

// Slot 0 holds 216000 + 18000 = 234000 frames, which is 1 hour 5 minutes, and has the pirate flag,
// so the copy can be compared byte for byte, flags included.
TEST_F(FileSelectTest, CopyMakesAnExactCopyInTheEmptySlotAndSavesItOnce)
{
    datakit::SaveImage image;
    image.slots[0] = fileInUse(216000 + 3600 * 5, 3);
    image.slots[0].flags(SaveSlot::InUse | SaveSlot::PirateModeFile);
    boot(image);

    // Focus starts on file 0. Up reaches Erase and Right reaches Copy. The first Enter picks the
    // source and the second picks the destination, after two Downs bring the focus to slot 2.
    const int32_t next = runFileSelect({
        tap(kKeyUp),    // to Erase
        tap(kKeyRight), // to Copy
        tap(kKeyEnter), // copy mode 1, focus on file 0
        check([&] {
            EXPECT_EQ(screen->getCopyMode(), 1);
            EXPECT_TRUE(screen->getFileButton(0)->isEnabled());
            EXPECT_FALSE(screen->getFileButton(1)->isEnabled()) << "only a file in use can be copied";
            EXPECT_EQ(screen->getModeCorner(0)->getAlpha(), 1.0f);
        }),
        tap(kKeyEnter), // file 0 is the source
        check([&] {
            // Copy mode 2 chooses the destination, so the buttons invert: the in-use source is
            // disabled and the empty slot 2 is enabled.
            EXPECT_EQ(screen->getCopyMode(), 2);
            EXPECT_FALSE(screen->getFileButton(0)->isEnabled()) << "only an empty slot takes the copy";
            EXPECT_TRUE(screen->getFileButton(2)->isEnabled());
        }),
        tap(kKeyDown),
        tap(kKeyDown),
        tap(kKeyEnter), // into slot 2
        check([&] {
            // Finishing the copy leaves copy mode with the focus on the new file. It has already
            // written once, before the screen is left.
            EXPECT_EQ(screen->getCopyMode(), 0);
            EXPECT_EQ(screen->getDialog()->getFocusId(), 2);
            EXPECT_EQ(textOf(screen->getFileButton(2)->getTimeText()), "1:05") << "the button shows the copy";
            EXPECT_EQ(writes(), 1u);
        }),
        tap(kKeyEscape),
    });
    EXPECT_EQ(next, FileSelectScreen::kToTitle);
    leaveFileSelect();
    // Still one write after leaving, so leaving the screen adds no second save for the copy.
    EXPECT_EQ(writes(), 1u);

    // The whole stored image must equal the boot image with slot 2 an exact duplicate of slot 0,
    // so any byte the copy changed or dropped would show here.
    datakit::SaveImage expected = image;
    expected.slots[2] = image.slots[0];
    EXPECT_EQ(storedImage(), datakit::writeSaveImage(expected));
}

// Every slot carries the same PirateModeUnlocked flag, unlocks 0x03 and last selected file 2.
// Files 0 and 1 are also in use, and slot 2 is empty.
TEST_F(FileSelectTest, EraseAsksFirstAndAnErasedFileKeepsOnlyTheSharedBytes)
{
    datakit::SaveImage image;
    for (int slot = 0; slot < 3; ++slot)
        image.slots[slot].flags(SaveSlot::PirateModeUnlocked).unlocks(0x03).lastSelectedFile(2);
    image.slots[0] = fileInUse(7200, 3).flags(SaveSlot::InUse | SaveSlot::PirateModeUnlocked).unlocks(0x03);
    image.slots[0].lastSelectedFile(2);
    image.slots[1] = fileInUse(9000, 4).flags(SaveSlot::InUse | SaveSlot::PirateModeUnlocked).unlocks(0x03);
    image.slots[1].lastSelectedFile(2);
    boot(image);

    // The first pass through the question answers "Keep it" (Right, then Enter one frame later)
    // and nothing changes. The second pass takes the default answer with Enter after 80 frames and
    // erases file 1.
    const int32_t next = runFileSelect({
        tap(kKeyUp),    // to Erase
        tap(kKeyEnter), // erase mode, focus on file 0
        check([&] {
            EXPECT_TRUE(screen->isEraseMode());
            EXPECT_FALSE(screen->getFileButton(2)->isEnabled()) << "an empty file cannot be erased";
            EXPECT_TRUE(isShown(app->getUiVisibleObjects(), "Erase which"));
        }),
        tap(kKeyDown),
        tap(kKeyEnter), // file 1: the question
        tapWhenShown("Erase it?", kKeyRight),
        [&](int) {
            input.tapKey(kKeyEnter); // "Keep it"
            return true;
        },
        check([&] {
            EXPECT_TRUE(screen->isEraseMode()) << "keeping the file keeps erase mode";
            EXPECT_TRUE(SaveData::getSlot(1).isInUse());
            // Nothing has been written yet, because keeping the file changes no data.
            EXPECT_EQ(writes(), 0u);
        }),
        tap(kKeyEnter), // file 1 again
        tapWhenShown("Erase it?", kKeyEnter, 80),
        check([&] {
            // A confirmed erase ends erase mode, rebuilds file 1's button as a new file and saves
            // once at that point.
            EXPECT_FALSE(screen->isEraseMode());
            EXPECT_EQ(textOf(screen->getFileButton(1)->getEmptyText()), "New file");
            EXPECT_EQ(writes(), 1u);
        }),
        tap(kKeyEscape),
    });
    EXPECT_EQ(next, FileSelectScreen::kToTitle);
    EXPECT_EQ(countSound("interface_text_advance_prompt"), 1);
    leaveFileSelect();
    EXPECT_EQ(writes(), 1u);

    // An erased slot keeps only the shared bytes (the flag, unlocks and last selected file), and
    // every other byte goes back to the builder's default.
    datakit::SaveImage expected = image;
    expected.slots[1] = datakit::SaveSlotBuilder();
    expected.slots[1].flags(SaveSlot::PirateModeUnlocked).unlocks(0x03).lastSelectedFile(2);
    const datakit::Bytes stored = storedImage();
    EXPECT_EQ(stored, datakit::writeSaveImage(expected));
    // File 0 must be untouched byte for byte by the erase of its neighbour.
    EXPECT_EQ(slotBytes(stored, 0), image.slots[0].bytes());
}

} // namespace

namespace
{

// What choosing file 0 leads to, by its state and the New Game Plus unlock, with the
// new-game question answered by the keys given (after it has slid in).
TEST_F(FileSelectTest, ChoosingAFileLeadsToTheIntroPlayOrTheNewGameQuestion)
{
    // answer lists the keys for the new-game question; an empty list means the question must not
    // appear. pirateFile is the expected New Game Plus state of the chosen file.
    struct Case
    {
        const char* name;
        bool inUse;
        uint8_t savePoint;
        bool newGamePlusUnlocked;
        std::vector<uint32_t> answer; // empty: no question expected
        int32_t next;
        bool pirateFile;
    };
    const Case cases[] = {
        {"empty file", false, 0, false, {}, FileSelectScreen::kToIntro, false},
        {"file in use never saved at a save point", true, 0, false, {}, FileSelectScreen::kToIntro, false},
        {"file in use", true, 9, false, {}, FileSelectScreen::kToPlay, false},
        {"New Game Plus answered", false, 0, true, {kKeyDown, kKeyEnter}, FileSelectScreen::kToIntro, true},
        {"normal game answered", false, 0, true, {kKeyEnter}, FileSelectScreen::kToIntro, false},
        {"not in use but saved at a save point", false, 5, true, {}, FileSelectScreen::kToPlay, false},
        {"file in use with New Game Plus unlocked", true, 9, true, {}, FileSelectScreen::kToPlay, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        datakit::SaveImage image;
        for (auto& slot : image.slots)
            slot.flags(c.newGamePlusUnlocked ? SaveSlot::PirateModeUnlocked : 0);
        // Slot 0's flags are set from the case, over the flags the loop above gave it.
        image.slots[0].flags(uint8_t((c.inUse ? SaveSlot::InUse : 0) | (c.newGamePlusUnlocked ? 1 : 0)));
        image.slots[0].savePointId(c.savePoint);
        boot(image);

        bool asked = false;
        std::deque<Step> steps = {tap(kKeyEnter)};
        for (size_t i = 0; i < c.answer.size(); ++i)
            steps.push_back(tapWhenShown("New Game Plus", c.answer[i], 60 + 20 * int(i)));
        // Set in any frame in which the question's "Normal game" answer is visible, so even a
        // question that was never answered is noticed.
        each = [&](int) { asked = asked || isShown(app->getUiVisibleObjects(), "Normal game"); };
        EXPECT_EQ(runFileSelect(steps), c.next);
        each = nullptr;
        EXPECT_EQ(asked, !c.answer.empty());
        EXPECT_EQ(SaveData::getCurrentSlot().isPirateMode(), c.pirateFile);
        // With the unlock the file rows sit 5 units lower for the question's layout; without it
        // they do not move.
        EXPECT_EQ(screen->getFileRowOffset(), c.newGamePlusUnlocked ? -5.0f : 0.0f);
        leaveFileSelect();
    }
}

// Every slot has the New Game Plus unlock, so choosing the empty file 0 always asks the question
// first.
TEST_F(FileSelectTest, BackFromTheNewGameQuestionBringsTheFilesBackWithTheirSlideIn)
{
    datakit::SaveImage image;
    for (auto& slot : image.slots)
        slot.flags(SaveSlot::PirateModeUnlocked);
    boot(image);
    int passes = 0;
    bool wasIn = false;
    // passes counts the frames in which a dialog appears after a frame without one, which is one
    // count for each run of the file choice loop.
    each = [&](int) {
        const bool in = screen->getDialog() != nullptr;
        passes += in && !wasIn ? 1 : 0;
        wasIn = in;
    };
    const int32_t next = runFileSelect({
        check([&] { EXPECT_EQ(screen->getFileButton(0)->getPositionPtr()[1], 268.0f); }),
        tap(kKeyEnter),
        tapWhenShown("New Game Plus", kKeyEscape, 60),
        check([&] { EXPECT_EQ(passes, 2); }),
        tap(kKeyEnter),
        tapWhenShown("New Game Plus", kKeyEnter, 60),
    });
    each = nullptr;
    EXPECT_EQ(next, FileSelectScreen::kToIntro);
    // Two Enters on file 0 and one answer to the question each play the confirmation sound; the
    // Escape plays none.
    EXPECT_EQ(countSound("save_successful"), 3) << "two files chosen and one answer";
}

// A stored variant needs its unlock; one beyond the five pictures is never used as
// an index, even when unlock 5 lets 5 pass the unlock test.
TEST_F(FileSelectTest, TheStoredArtVariantNeedsItsUnlockAndAPicture)
{
    // unlocks is the bit mask put in every slot, stored is the saved last selected file, and shown
    // is the variant the screen ends up using.
    struct Case
    {
        uint8_t unlocks;
        uint8_t stored;
        int shown;
    };
    // Variant v needs bit v − 1: 1 passes with 0x01 and 4 with 0x08, while 3 fails with 0x00 and
    // falls back to 0. 5 passes with 0x1F but is beyond the pictures, and so is 200.
    for (const Case c : {Case{0x01, 1, 1}, Case{0x08, 4, 4}, Case{0x00, 3, 0}, Case{0x1F, 5, 0}, Case{0x1F, 200, 0}})
    {
        SCOPED_TRACE(int(c.stored));
        datakit::SaveImage image;
        for (auto& slot : image.slots)
            slot.unlocks(c.unlocks).lastSelectedFile(c.stored);
        boot(image);
        runFileSelect({check([&] {
                           EXPECT_EQ(screen->getArtVariant(), c.shown);
                           EXPECT_EQ(SaveData::getLastSelectedFile(), c.shown);
                       }),
                       tap(kKeyEscape)});
        leaveFileSelect();
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(SaveData::getSlot(slot).u8(SaveSlot::LastSelectedFile), c.shown) << slot;
        // Only a fallback changes the byte, so only then does leaving store it.
        EXPECT_EQ(writes(), c.shown == c.stored ? 0u : 1u) << "a replaced variant is stored on leaving";
    }
}

// Unlocks 1 and 3: the art button skips the variants without their unlock; the
// choice is stored when the pass ends.
TEST_F(FileSelectTest, TheArtButtonCyclesThroughTheUnlockedVariantsAndIsSavedWhenThePassEnds)
{
    datakit::SaveImage image;
    for (auto& slot : image.slots)
        slot.unlocks(0x05);
    boot(image);
    std::vector<int> shown;
    const auto record = [&] { shown.push_back(screen->getArtVariant()); };
    const int32_t next = runFileSelect({
        check([&] {
            EXPECT_NE(screen->getArtButton(), nullptr);
            EXPECT_EQ(screen->getMusicButton(), nullptr);
            // The Right neighbour of file 0 is the art button, and there is no music button
            // without its own unlock.
            EXPECT_EQ(screen->getDialog()->getNeighbour(Dialog::Right, 0), FileSelectScreen::kArtId);
        }),
        tap(kKeyRight), // to the art button
        tap(kKeyEnter), check(record), tap(kKeyEnter), check(record), tap(kKeyEnter), check(record),
        tap(kKeyEnter), check(record),
        check([&] { EXPECT_EQ(writes(), 0u) << "not saved before the pass ends"; }),
        tap(kKeyEscape),
    });
    EXPECT_EQ(next, FileSelectScreen::kToTitle);
    // Starting from the stored 0, the presses go 1, 3, back to 0 and on to 1, skipping 2 and 4,
    // which are locked.
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 0, 1}));
    // The Escape that ends the pass has already written the choice, so leaving afterwards adds
    // nothing.
    EXPECT_EQ(writes(), 1u);
    leaveFileSelect();
    EXPECT_EQ(writes(), 1u);
    const datakit::Bytes stored = storedImage();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(slotBytes(stored, slot)[SaveSlot::LastSelectedFile], 1) << slot;
}

// Unlock 5 alone: the music button is the files' right neighbour.
TEST_F(FileSelectTest, TheMusicButtonPlaysTheJukeboxInTurn)
{
    datakit::SaveImage image;
    for (auto& slot : image.slots)
        slot.unlocks(0x10);
    boot(image);
    std::vector<int32_t> tracks;
    std::deque<Step> steps = {tap(kKeyRight)};
    for (int press = 0; press < 7; ++press)
    {
        steps.push_back(tap(kKeyEnter));
        // The track is read once the screen is ready again after each press.
        steps.push_back(check([&] { tracks.push_back(Snd::getRequestedTrack()); }));
    }
    steps.push_back(tap(kKeyEscape));
    runFileSelect(steps);
    // Seven presses go around the list and end on 0 again, the same as the first press.
    EXPECT_EQ(tracks, (std::vector<int32_t>{0, 51, 26, 14, 10, 53, 0}));
}

} // namespace

namespace
{

// A click on the Erase button takes effect once the focus bracket has reached it.
// Erase pressed in erase mode leaves the mode: with the keys the focus stays on
// Erase, with the pointer it goes back to the file last focused in the mode; a press
// on Erase let go elsewhere leaves the mode and the bracket as they were.
TEST_F(FileSelectTest, APointerChoiceWaitsForTheBracketAndThePointerLeavesAModeWhereItStarted)
{
    // Files 0 and 1 are in use so that erase mode has two files to move between.
    boot(imageWithFiles(0b011));
    // Pointer positions in virtual-screen units, whatever the window's size.
    struct IdentityPointer : frontend_test::IdentityPointerScreen
    {
        // The pointer bindings are pointed at this screen for the test's length and reset in the
        // destructor, so later tests get the bindings unset again.
        IdentityPointer() { GameControls::resetBindingsForApp(this); }
        ~IdentityPointer() override { GameControls::resetBindingsForApp(nullptr); }
    } pointerScreen;
    // The Erase button's spot in virtual-screen units, given to both press and release so that the
    // click lands on it.
    const Vec2 erase{-503.0f, -400.0f};
    int releasedAt = 0;
    int erasedAt = 0;
    float distanceWhenTaken = -1.0f;
    // Records the frame erase mode first turns on and how far the bracket still was from its
    // target then; this shows the click waited for the bracket.
    each = [&](int frame) {
        if (!erasedAt && screen->isEraseMode())
        {
            erasedAt = frame;
            const Spring2& bracket = screen->getBracketPosition();
            distanceWhenTaken = std::hypot(bracket.targetX - bracket.x, bracket.targetY - bracket.y);
        }
    };
    const int32_t next = runFileSelect({
        check([&] { input.pressMouse(erase.x, erase.y); }),
        [&](int frame) {
            input.releaseMouse(erase.x, erase.y);
            releasedAt = frame;
            return true;
        },
        check([&] {
            // Focus starts on file 0, so the bracket must travel to Erase; a mode that turned on
            // within 5 frames of the release would not have waited.
            EXPECT_GT(erasedAt, releasedAt + 5) << "the bracket travels from file 0 to Erase first";
            EXPECT_LT(distanceWhenTaken, 0.2f);
            EXPECT_EQ(screen->getDialog()->getFocusId(), 0) << "erase mode starts on file 0";
        }),
        // A press on Erase let go elsewhere chooses nothing; erase mode stays on and
        // the bracket goes on following the focus.
        check([&] { input.pressMouse(erase.x, erase.y); }),
        [&](int) {
            // A release away from Erase, at (0, 480), cancels the click.
            input.releaseMouse(0.0f, 480.0f);
            return true;
        },
        tap(kKeyDown), // file 1, the last file focused in the mode
        check([&] {
            EXPECT_TRUE(screen->isEraseMode());
            // The bracket aims 6 units above the focused button's y, and here the focused button
            // is file 1.
            EXPECT_EQ(screen->getBracketPosition().targetY, screen->getFileButton(1)->getPositionPtr()[1] + 6.0f);
        }),
        check([&] { input.pressMouse(erase.x, erase.y); }),
        [&](int) {
            input.releaseMouse(erase.x, erase.y);
            return true;
        },
        check([&] {
            EXPECT_FALSE(screen->isEraseMode());
            // A pointer exit returns the focus to file 1, the last file focused in the mode, and
            // hides the mode corner.
            EXPECT_EQ(screen->getDialog()->getFocusId(), 1);
            EXPECT_EQ(screen->getModeCorner(0)->getAlpha(), 0.0f);
        }),
        tap(kKeyUp),    // file 0
        tap(kKeyUp),    // Erase
        tap(kKeyEnter), // erase mode
        tap(kKeyUp),    // Erase again from file 0
        tap(kKeyEnter),
        check([&] {
            EXPECT_FALSE(screen->isEraseMode());
            // Leaving by keys from file 0 keeps the focus on Erase instead.
            EXPECT_EQ(screen->getDialog()->getFocusId(), FileSelectScreen::kEraseId);
        }),
        tap(kKeyEscape),
    });
    EXPECT_EQ(next, FileSelectScreen::kToTitle);
    // No click or key on a file was confirmed, so both files are still in use.
    EXPECT_TRUE(SaveData::getSlot(0).isInUse() && SaveData::getSlot(1).isInUse());
}

} // namespace

namespace
{

// Thrown from the wrapped screen to end RunFrontEnd once the real file select has finished its
// run.
struct StopFlow
{
};

// The flow from the file select's state with the real screen: the New Game Plus
// unlock of any one slot, stored or only in memory, reaches all three slots when the
// flow starts, so the file select lowers its files for the unlock, and leaving the
// screen stores the unlock in all three.
TEST_F(FileSelectTest, TheFlowCopiesANewGamePlusUnlockInAnySlotToAllThreeBeforeTheFileSelect)
{
    struct Case
    {
        int slot;
        bool stored;
    };
    // Slot 1 carries the unlock in the stored record, while slot 2 gets it only in memory after
    // the load.
    for (const Case c : {Case{1, true}, Case{2, false}})
    {
        SCOPED_TRACE(c.slot);
        datakit::SaveImage image;
        if (c.stored)
            image.slots[size_t(c.slot)].flags(SaveSlot::PirateModeUnlocked);
        boot(image);
        // Cleared after the boot so that the global unlock can only come from the slot flags when
        // the flow starts.
        Global::setPirateModeUnlocked(0);
        SaveData::applyLoaded();
        if (!c.stored)
            SaveData::getSlot(c.slot).setU8(SaveSlot::Flags, SaveSlot::PirateModeUnlocked);

        FrontEndScreens& screens = frontEndScreens();
        // The screens are reset and registered afresh, and then the file select factory is swapped
        // for one that wraps the real screen.
        screens = FrontEndScreens();
        SaveData::registerFlows();
        registerFileSelectScreens(screens);
        float firstFileY = 0.0f;
        screens.fileSelect = [&](AppContext& app) {
            // The real screen; the test has seen enough once it has run.
            struct Watched : FrontEndScreen
            {
                explicit Watched(AppContext& app) : screen(app) {}
                int32_t run(AppContext& app) override
                {
                    screen.run(app);
                    throw StopFlow();
                }
                FileSelectScreen screen;
            };
            auto watched = std::make_unique<Watched>(app);
            // Lets the frame script reach the screen that the flow builds deep inside RunFrontEnd.
            watchedScreen = &watched->screen;
            return watched;
        };
        runScript([&](int) {
            endEffects();
            FileSelectScreen* shown = watchedScreen;
            // Waits until the choice loop shows its bracket and has idled 11 frames, then takes
            // file 0's height and leaves with Escape.
            if (shown && shown->getDialog() && shown->getFocusCorner(0) &&
                shown->getFocusCorner(0)->getAlpha() == 1.0f && shown->getIdleFrames() >= 11)
            {
                firstFileY = shown->getFileButton(0)->getPositionPtr()[1];
                input.tapKey(kKeyEscape);
            }
        });
        EXPECT_THROW(RunFrontEnd(*app, FrontEnd::kFileSelect), StopFlow);
        watchedScreen = nullptr;
        // 268 is the height file 0 had with the unlock in every slot in the back test, so the rows
        // already sit in the unlocked layout.
        EXPECT_EQ(firstFileY, 268.0f);
        EXPECT_TRUE(Global::isPirateModeUnlocked());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(SaveData::getSlot(slot).u8(SaveSlot::Flags), SaveSlot::PirateModeUnlocked) << slot;
        // Leaving the screen saved, so the stored record now has the unlock flag in all three
        // slots.
        const datakit::Bytes stored = storedImage();
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(slotBytes(stored, slot)[SaveSlot::Flags], SaveSlot::PirateModeUnlocked) << slot;
    }
}

} // namespace

namespace
{

TEST(FileButtonTime, ShowsHoursAndMinutesOfSixtyFramesASecond)
{
    // At 60 frames a second, 3600 frames make a minute and 216000 an hour. Seconds are dropped, so
    // 3599 shows 0:00, and hours are not capped, so 250:59 shows as it is.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0:00"}, {3599, "0:00"}, {3600, "0:01"}, {215999, "0:59"}, {216000, "1:00"}, {216000u * 250 + 3600 * 59, "250:59"},
    };
    for (const auto& [frames, shown] : cases)
        EXPECT_EQ(formatPlayTime(frames), shown) << frames;
}

class FileButtonTest : public FileSelectTest
{
protected:
    // Builds a bare button outside any screen: a control under the UI root, the normal, pressed
    // and disabled pictures of file 1, the save info sheet and one font.
    void SetUp() override
    {
        FileSelectTest::SetUp();
        if (HasFatalFailure())
            return;
        parent = std::make_unique<Zentrel::Ui::Control>(app->getProcesses(), app->getUiVisibleObjects()->getRoot());
        for (int i = 0; i < 3; ++i)
            images[i] = loadUiImage(i == 0 ? "File1.image" : i == 1 ? "File1_pressed.image" : "File1_disabled.image");
        sheet = TextSheetRef::adopt(Zentrel::Text::TextSheet::load("SaveInfo.text"));
        font = loadFont("FileSelectButton.font");
    }
    void TearDown() override
    {
        // The button goes first, then its parent control, and both go before the application they
        // hang on is torn down.
        button.reset();
        parent.reset();
        FileSelectTest::TearDown();
    }
    void make(uint32_t slot)
    {
        // The button stands at (8, 288) and uses the same font for all three of its texts.
        button = std::make_unique<FileButton>(parent.get(), slot, 8.0f, 288.0f,
                                              FileButtonImages{images[0].get(), images[1].get(), images[2].get()},
                                              sheet.get(), font.get(), font.get(), font.get());
    }

    std::unique_ptr<Zentrel::Ui::Control> parent;
    Zentrel::Ui::ImageRef images[3];
    TextSheetRef sheet;
    Zentrel::Text::FontRef font;
    std::unique_ptr<FileButton> button;
};

TEST_F(FileButtonTest, AFileInUseShowsItsSavePointCompletionAndTimeAndAPlusOnlyForNewGamePlus)
{
    SaveSlot& file = SaveData::getSlot(1);
    file.setU8(SaveSlot::Flags, SaveSlot::InUse);
    // Save point 3 maps to the kSavePoint_IW_S1 row, which reads "Windward" in the fixture's
    // sheet.
    file.setU8(SaveSlot::SavePointId, 3); // "kSavePoint_IW_S1"
    // 216000 + 25200 frames is 1 hour 7 minutes, which shows as 1:07.
    file.setU32(SaveSlot::PlayFrames, 216000 + 3600 * 7);
    file.setStoryFlag(126, true);
    make(1);
    EXPECT_EQ(button->getId(), 1u);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(textOf(button->getPointName()), "Windward");
    EXPECT_EQ(textOf(button->getTimeText()), "1:07");
    EXPECT_EQ(textOf(button->getPercentText()), std::to_string(file.getCompletionPercent(false)) + "%");
    // The "+" text always exists; only whether it is shown follows the file.
    EXPECT_EQ(textOf(button->getPlusMark()), "+");
    EXPECT_FALSE(button->isPlusMarkShown());
    file.setPirateMode(true);
    // The plus mark follows the slot's New Game Plus state at once, with no refresh.
    EXPECT_TRUE(button->isPlusMarkShown());

    // An erase shows the empty-file text after a refresh.
    file.erase(false);
    EXPECT_FALSE(button->isPlusMarkShown());
    // The empty-file text is built only by a refresh, unlike the plus mark.
    button->refresh();
    EXPECT_EQ(textOf(button->getEmptyText()), "New file");
}

TEST_F(FileButtonTest, ThePictureFollowsTheFlagsAndTheHitTestTakesTheLeftAndBottomEdges)
{
    make(0);
    struct Case
    {
        bool enabled;
        bool highlighted;
        int image;
    };
    // Disabled shows picture 2 whether or not it is highlighted; enabled shows 0, or 1 when
    // highlighted.
    for (const Case c : {Case{false, false, 2}, Case{false, true, 2}, Case{true, false, 0}, Case{true, true, 1}})
    {
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->getShownImage(), images[c.image].get()) << c.enabled << c.highlighted;
    }
    app->stepFrame(); // places the control's node
    // The 1160 x 160 picture has its origin at (580, 80); the button stands at (8, 288).
    EXPECT_TRUE(button->hitTest(8.0f - 580.0f, 288.0f - 80.0f));
    // The area runs from 8 − 580 to just under 8 + 580 in x and from 288 − 80 to just under 288 +
    // 80 in y. The lower edges count as inside and the upper edges do not.
    EXPECT_TRUE(button->hitTest(8.0f + 579.5f, 288.0f + 79.5f));
    EXPECT_FALSE(button->hitTest(8.0f + 580.0f, 288.0f));
    EXPECT_FALSE(button->hitTest(8.0f, 288.0f + 80.0f));
    EXPECT_FALSE(button->hitTest(8.0f - 580.5f, 288.0f));
}

TEST_F(FileButtonTest, TheFadeStartsAfterItsCountdownWithOneSoundEachWay)
{
    make(0);
    // A countdown of 2 keeps the alpha at 0 for draws 0 to 2. After that it climbs 15 a draw,
    // reaching 15 × 17 = 255 at draw 19.
    button->arrive(2);
    std::vector<int32_t> alphas;
    for (int frame = 0; frame < 20; ++frame)
    {
        button->draw();
        alphas.push_back(button->getAlpha());
    }
    // Two frames of countdown, then 15 a frame.
    EXPECT_EQ(alphas[2], 0);
    EXPECT_EQ(alphas[3], 15);
    EXPECT_EQ(alphas[19], 255);
    // One slide-in sound for the whole arrival, not one per frame.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_portrait_slides_in"});

    // A leaving countdown of 1 reaches 0 in the first frame: the sound plays at once.
    button->leave(1);
    button->draw();
    EXPECT_EQ(button->getTargetAlpha(), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"menu_portrait_slides_out"});
    for (int frame = 0; frame < 30; ++frame)
        button->draw();
    EXPECT_EQ(button->getAlpha(), 0);
    // The leaving sound played only once, when its countdown ran out.
    EXPECT_TRUE(takeSounds().empty());
}

} // namespace

namespace
{

using NewGameOptionsTest = FileSelectTest;

// Keys are pressed 60 frames apart (or in the frame right after the previous one)
// from 60 frames after the answers show.
TEST_F(NewGameOptionsTest, TheAnswerFollowsTheKeysWhichWaitForTheBracket)
{
    struct Key
    {
        uint32_t key;
        bool nextFrame;
    };
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        int32_t result;
    };
    // Down then Down again ends back on Normal game. A second Down in the frame after the first,
    // while the bracket is still moving, is ignored, so Enter takes New Game Plus. Left and Right
    // both lead to Back.
    const Case cases[] = {
        {"Back", {{kKeyEscape, false}}, NewGameOptions::kBack},
        {"normal game", {{kKeyEnter, false}}, NewGameOptions::kNormalGame},
        {"down to New Game Plus", {{kKeyDown, false}, {kKeyEnter, false}}, NewGameOptions::kNewGamePlus},
        {"up to New Game Plus", {{kKeyUp, false}, {kKeyEnter, false}}, NewGameOptions::kNewGamePlus},
        {"down and down again", {{kKeyDown, false}, {kKeyDown, false}, {kKeyEnter, false}},
         NewGameOptions::kNormalGame},
        {"a second key while the bracket travels", {{kKeyDown, false}, {kKeyDown, true}, {kKeyEnter, false}},
         NewGameOptions::kNewGamePlus},
        {"left to Back", {{kKeyLeft, false}, {kKeyEnter, false}}, NewGameOptions::kBack},
        {"right to Back", {{kKeyRight, false}, {kKeyEnter, false}}, NewGameOptions::kBack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fade is set before each run so that each case starts from the same fade state.
        Transition::set(1.0f, 1.0f);
        const int confirmations = countSound("save_successful");
        int since = -1;
        size_t next = 0;
        int letterboxDuring = 0;
        // Counts frames from when the answers first show. Each key waits 60 frames, or one frame
        // when marked nextFrame, and the count restarts after each key.
        runScript([&](int) {
            endEffects();
            letterboxDuring = std::max(letterboxDuring, app->getLetterboxCount());
            if (since < 0 && isShown(app->getUiVisibleObjects(), "New Game Plus"))
                since = 0;
            // After the last key nothing more is pressed, and the counter stops.
            if (since < 0 || next >= c.keys.size())
                return;
            ++since;
            if (since >= (c.keys[next].nextFrame ? 1 : 60))
            {
                input.tapKey(c.keys[next++].key);
                since = 0;
            }
        });
        EXPECT_EQ(RunNewGameOptions(*app, tracker), c.result);
        const bool answered = c.result != NewGameOptions::kBack;
        // Only an answer plays the confirmation and fades out; Back leaves silently with the fade
        // as it was.
        EXPECT_EQ(countSound("save_successful") - confirmations, answered ? 1 : 0);
        EXPECT_EQ(Transition::isFadedOut(), answered);
        // Exactly one letterbox is open while the question runs, and it is closed again
        // afterwards.
        EXPECT_EQ(letterboxDuring, 1);
        EXPECT_EQ(app->getLetterboxCount(), 0);
        EXPECT_FALSE(isShown(app->getUiVisibleObjects(), "New Game Plus")) << "everything made is released";
    }
}

} // namespace
