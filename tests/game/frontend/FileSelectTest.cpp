// The file select driven through the application's frame loop with scripted keys,
// over save data stored and written back through the save flows.
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "tests/game/frontend/FileSelectFixture.h"

#include <gtest/gtest.h>

using frontend_test::FileSelectTest;
using frontend_test::fileInUse;
using frontend_test::isShown;
using frontend_test::textOf;
using GameControls::kKeyDown;
using GameControls::kKeyEnter;
using GameControls::kKeyEscape;
using GameControls::kKeyRight;
using GameControls::kKeyUp;

namespace
{

datakit::SaveImage imageWithFiles(uint32_t inUseMask)
{
    datakit::SaveImage image;
    for (int slot = 0; slot < 3; ++slot)
        if (inUseMask >> slot & 1)
            image.slots[slot] = fileInUse(3600u * 7 * uint32_t(slot + 1), 3);
    return image;
}

datakit::Bytes slotBytes(const datakit::Bytes& image, int slot)
{
    const size_t start = image.size() - datakit::kSaveSlotSize * (3 - slot);
    return datakit::Bytes(image.begin() + long(start), image.begin() + long(start + datakit::kSaveSlotSize));
}

TEST_F(FileSelectTest, EraseAndCopyFollowTheFilesInUse)
{
    struct Case
    {
        uint32_t inUse;
        bool erase;
        bool copy;
    };
    for (const Case c : {Case{0b000, false, false}, Case{0b010, true, true}, Case{0b111, true, false}})
    {
        SCOPED_TRACE(c.inUse);
        boot(imageWithFiles(c.inUse));
        const int32_t next = runFileSelect({check([&] {
                                                EXPECT_EQ(screen->getEraseButton()->isEnabled(), c.erase);
                                                EXPECT_EQ(screen->getCopyButton()->isEnabled(), c.copy);
                                                for (int slot = 0; slot < 3; ++slot)
                                                    EXPECT_TRUE(screen->getFileButton(slot)->isEnabled()) << slot;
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
    struct Case
    {
        int enterAt;
        int32_t next;
    };
    for (const Case c : {Case{1, FileSelectScreen::kToTitle}, Case{11, FileSelectScreen::kToTitle},
                         Case{12, FileSelectScreen::kToIntro}})
    {
        SCOPED_TRACE(c.enterAt);
        boot(datakit::SaveImage());
        const int soundsBefore = countSound("save_successful");
        int runFrame = 0;
        each = [&](int) {
            if (runFrame == 0 && !(screen->getFocusCorner(0) && screen->getFocusCorner(0)->getAlpha() == 1.0f))
                return;
            ++runFrame;
            if (runFrame == c.enterAt)
                input.tapKey(kKeyEnter);
            if (runFrame == 40)
                input.tapKey(kKeyEscape);
        };
        EXPECT_EQ(runFileSelect({}), c.next);
        each = nullptr;
        EXPECT_EQ(SaveData::getCurrentSlotIndex(), 0);
        EXPECT_EQ(countSound("save_successful") - soundsBefore, c.next == FileSelectScreen::kToIntro ? 1 : 0);
        EXPECT_TRUE(Transition::isFadedOut());
        leaveFileSelect();
        EXPECT_EQ(writes(), 0u) << "starting a new file changes nothing stored";
    }
}

TEST_F(FileSelectTest, CopyMakesAnExactCopyInTheEmptySlotAndSavesItOnce)
{
    datakit::SaveImage image;
    image.slots[0] = fileInUse(216000 + 3600 * 5, 3);
    image.slots[0].flags(SaveSlot::InUse | SaveSlot::PirateModeFile);
    boot(image);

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
            EXPECT_EQ(screen->getCopyMode(), 2);
            EXPECT_FALSE(screen->getFileButton(0)->isEnabled()) << "only an empty slot takes the copy";
            EXPECT_TRUE(screen->getFileButton(2)->isEnabled());
        }),
        tap(kKeyDown),
        tap(kKeyDown),
        tap(kKeyEnter), // into slot 2
        check([&] {
            EXPECT_EQ(screen->getCopyMode(), 0);
            EXPECT_EQ(screen->getDialog()->getFocusId(), 2);
            EXPECT_EQ(textOf(screen->getFileButton(2)->getTimeText()), "1:05") << "the button shows the copy";
            EXPECT_EQ(writes(), 1u);
        }),
        tap(kKeyEscape),
    });
    EXPECT_EQ(next, FileSelectScreen::kToTitle);
    leaveFileSelect();
    EXPECT_EQ(writes(), 1u);

    datakit::SaveImage expected = image;
    expected.slots[2] = image.slots[0];
    EXPECT_EQ(storedImage(), datakit::writeSaveImage(expected));
}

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
            EXPECT_EQ(writes(), 0u);
        }),
        tap(kKeyEnter), // file 1 again
        tapWhenShown("Erase it?", kKeyEnter, 80),
        check([&] {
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

    datakit::SaveImage expected = image;
    expected.slots[1] = datakit::SaveSlotBuilder();
    expected.slots[1].flags(SaveSlot::PirateModeUnlocked).unlocks(0x03).lastSelectedFile(2);
    const datakit::Bytes stored = storedImage();
    EXPECT_EQ(stored, datakit::writeSaveImage(expected));
    EXPECT_EQ(slotBytes(stored, 0), image.slots[0].bytes());
}

} // namespace
