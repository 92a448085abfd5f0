// The file select's surroundings: the front-end application with the file select's
// pictures, fonts and texts, the save flows over the store's file-backed stand-in
// (writes start without their pause), and a player that takes the next scripted step
// once the screen is ready for input.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/Achievements.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveSlot.h"
#include "game/frontend/SaveSelectScreen.h"
#include "game/session/SaveFlow.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/FrontEndScreens.h"
#include "platform/Store.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tools/datakit/SaveWriter.h"

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frontend_test
{

// A slot in use with some progress in it.
inline datakit::SaveSlotBuilder fileInUse(uint32_t playFrames, uint8_t savePoint)
{
    datakit::SaveSlotBuilder slot;
    slot.flags(SaveSlot::InUse).playFrames(playFrames).savePointId(savePoint).storyFlag(126).storyFlag(45);
    slot.cursedBat(2).heartSquid(3).currency(250).minimapRow(40, 0xF0F0u).itemOrder(63, 7);
    return slot;
}

class FileSelectTest : public FrontEndAppTest
{
protected:
    using Step = std::function<bool(int frame)>;

    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        if (HasFatalFailure())
            return;
        writeFileSelectFiles();
        // The sheets of the application's set-up are read again with the rows above.
        ::Text::unload();
        ::Text::load();
        platform::store::setFaults({});
        ASSERT_TRUE(platform::store::init(480));
        Zentrel::Persist::SteamCloudFile::setSleepFunction([](uint32_t) {});
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(0);
        Global::setPirateModeUnlocked(0);
        const std::vector<uint8_t> noUnlocks(Achievements::kRecordSize, 0);
        Achievements::readPastUnlocks(noUnlocks.data());
        fileSelectMusicIndex = -1;
    }
    void TearDown() override
    {
        zentrel_test::waitForCloudFile();
        screen.reset();
        tracker.clear();
        FrontEndAppTest::TearDown();
        frontEndScreens() = FrontEndScreens();
        Zentrel::Persist::SteamCloudFile::setSleepFunction(nullptr);
        platform::store::shutdown();
        fileSelectMusicIndex = -1;
    }

    // Stores the image as the save and applies it as the boot read does. A write that
    // an earlier screen started ends first, so that it cannot land over this record.
    void boot(const datakit::SaveImage& image)
    {
        zentrel_test::waitForCloudFile();
        if (!script)
            runScript([this](int) { endEffects(); });
        const datakit::Bytes record = datakit::writeCloudRecord(datakit::writeSaveImage(image));
        ASSERT_TRUE(platform::store::fileWrite("save", record.data(), int32_t(record.size())));
        SaveData::beginLoad();
        SaveData::ensureLoaded(*app, tracker);
        writesAfterBoot = platform::store::fileWriteCount();
    }
    // Sounds end in the frame after they started (the recording port keeps them
    // playing otherwise, and the eight effect slots would fill); the music plays on.
    void endEffects()
    {
        for (auto& [handle, voice] : audio.voices)
            if (handle != Snd::getMusicVoice())
                voice.playing = false;
    }
    // Store writes since the boot (a write still running is waited for).
    uint32_t writes() const
    {
        zentrel_test::waitForCloudFile();
        return platform::store::fileWriteCount() - writesAfterBoot;
    }

    // The image in the stored record; empty when there is none or it does not decode.
    static datakit::Bytes storedImage()
    {
        zentrel_test::waitForCloudFile();
        std::string record;
        if (!platform::store::readWholeFile(platform::store::directory() + "remote/save", record))
            return {};
        datakit::Bytes image(Zentrel::Persist::getTotalSize());
        if (Zentrel::Persist::decodeCloudRecord(record.data(), record.size(),
                                                Zentrel::Persist::getLayoutSignature(), image.data(),
                                                uint32_t(image.size())) != Zentrel::Persist::kCloudDone)
            return {};
        return image;
    }

    // Runs a new file select over the slots as booted, with the steps taken in turn.
    int32_t runFileSelect(std::deque<Step> steps, int maxFrames = 3000)
    {
        pending = std::move(steps);
        runScript(
            [this](int frame) {
                endEffects();
                if (each)
                    each(frame);
                if (!pending.empty() && pending.front()(frame))
                    pending.pop_front();
            },
            maxFrames);
        screen = std::make_unique<FileSelectScreen>(*app);
        const int32_t next = screen->run(*app);
        EXPECT_TRUE(pending.empty()) << pending.size() << " steps were not taken";
        return next;
    }
    // Destroys the screen (which saves when anything changed).
    void leaveFileSelect() { screen.reset(); }

    // The choice loop takes input in this frame and the bracket stands on the focus.
    bool ready() const
    {
        Dialog* dialog = screen ? screen->getDialog() : nullptr;
        // The focus bracket shows from the start of the choice loop to the end of the pass.
        const Zentrel::Ui::VisibleImage* corner = screen ? screen->getFocusCorner(0) : nullptr;
        if (!dialog || !corner || corner->getAlpha() != 1.0f || dialog->getResult() >= 0 ||
            screen->getIdleFrames() < FileSelectScreen::kIdleFrames)
            return false;
        const Spring2& bracket = screen->getBracketPosition();
        return std::hypot(bracket.targetX - bracket.x, bracket.targetY - bracket.y) < 0.2f;
    }
    // A key tap once the screen is ready.
    Step tap(uint32_t key)
    {
        return [this, key](int) {
            if (!ready())
                return false;
            input.tapKey(key);
            return true;
        };
    }
    // Runs the check once the screen is ready, without input.
    Step check(std::function<void()> body)
    {
        return [this, body](int) {
            if (!ready())
                return false;
            body();
            return true;
        };
    }
    // A key tap `delay` frames after the text first shows in the UI tree (a modal box).
    Step tapWhenShown(std::string text, uint32_t key, int delay = 40)
    {
        auto since = std::make_shared<int>(-1);
        return [this, text, key, delay, since](int) {
            if (*since < 0 && isShown(app->getUiVisibleObjects(), text))
                *since = 0;
            if (*since < 0 || ++*since < delay)
                return false;
            input.tapKey(key);
            return true;
        };
    }

    static std::vector<std::pair<std::string, std::string>> with(std::vector<std::pair<std::string, std::string>> rows,
                                                               std::vector<std::pair<std::string, std::string>> more)
    {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    }

    void writeFileSelectFiles()
    {
        const ResourceFiles files(resourceDir.path());
        files.write("TavessaMoorn.text", app_test::textSheet(with(gameStrings(), {{"NGPlusNo", "Normal game"},
                                                                                  {"NGPlusYes", "New Game Plus"},
                                                                                  {"copy_button", "Copy"},
                                                                                  {"erase_button", "Erase"},
                                                                                  {"options_button", "Options"}})));
        files.write("Desktop.text", app_test::textSheet(with(desktopStrings(), {{"exit_game_button", "Exit"}})));
        files.write("SaveInfo.text", app_test::textSheet(with(saveInfoStrings(), {{"kEmptySaveFile", "New file"},
                                                                                  {"kFileSelect", "Choose a file"},
                                                                                  {"kEraseBanner", "Erase which"},
                                                                                  {"kCopyFromBanner", "Copy which"},
                                                                                  {"kCopyToBanner", "Copy where"},
                                                                                  {"kErasePrompt", "Erase it?"},
                                                                                  {"kEraseYes", "Do erase"},
                                                                                  {"kEraseNo", "Keep it"},
                                                                                  {"kSavePoint_IW_S1", "Windward"}})));
        for (const char* font : {"FileSelectBanner.font", "FileSelectBanner2.font", "FileSelectPercentage.font",
                                 "FileSelectTime.font", "FileSelectButton.font", "UINormal.font", "UiColorButton.font",
                                 "UiColorButton2.font", "UiColorButton3.font", "UiColorButton4.font",
                                 "UiColorButton5.font", "UiColorButton6.font"})
            files.font(font, 20);
        for (int slot = 1; slot <= 3; ++slot)
            for (const char* look : {"", "_pressed", "_disabled"})
                files.image("File" + std::to_string(slot) + look + ".image", 1160, 160, 580, 80);
        for (const char* image : {"MusicButton.image", "MusicButton2.image", "StarButton.image", "StarButton2.image"})
            files.image(image, 96, 96, 48, 48);
        for (const char* image : {"ColorButton.image", "ColorButton_HL.image"})
            files.image(image, 288, 88, 144, 44);
        for (const char* image : {"Back_00_Desktop.image", "Back_01_Desktop.image"})
            files.image(image, 120, 120, 60, 60);
        for (const char* image : {"Small_button.image", "Small_button_pressed.image"})
            files.image(image, 800, 160, 400, 80);
        for (const char* image :
             {"File_Select_BG_0.image", "File_Select_BG_1.image", "FileSelect_TopScreen_3.image",
              "FileSelect_TopScreen_LYR1.image", "G1_FileSelect_TopScreen_LYR1.image",
              "G2_FileSelect_TopScreen_LYR1.image", "G3_FileSelect_TopScreen_LYR1.image",
              "G4_FileSelect_TopScreen_LYR1.image"})
            files.image(image, 64, 36, 32, 18); // small: only their names matter
    }

    Zentrel::ExpiryTracker tracker;
    std::unique_ptr<FileSelectScreen> screen;
    std::deque<Step> pending;
    // Called every frame before the next step.
    std::function<void(int frame)> each;
    uint32_t writesAfterBoot = 0;
    // The file select the flow runs, while it runs.
    FileSelectScreen* watchedScreen = nullptr;
};

} // namespace frontend_test
