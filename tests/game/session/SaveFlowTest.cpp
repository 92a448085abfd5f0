// The save flows run headless through the application's frame loop, over the store's
// file-backed stand-in: a gate in the cloud file's pre-write sleep stands in for a
// slow store, and a script in the process list watches and answers what is shown.
#include "game/session/SaveFlow.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Expirable.h"
#include "engine/Core/Sync.h"
#include "engine/gfx/SwapChainWindow.h"
#include "engine/persist/BitBuffer.h"
#include "engine/persist/CloudRecord.h"
#include "engine/persist/Persist.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/Achievements.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveList.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/widgets/FrontEndScreens.h"
#include "platform/Events.h"
#include "platform/Store.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/game/frontend/FrontEndApp.h"
#include "tools/datakit/SaveWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

using Zentrel::Persist::SteamCloudFile;
namespace store = platform::store;

namespace
{

using datakit::Bytes;

// The image the blocks serialise to now, at the registry's size.
Bytes blocksImage()
{
    Zentrel::Persist::BitBuffer buffer;
    Zentrel::Persist::saveAll(buffer);
    Bytes image(buffer.getData(), buffer.getData() + buffer.getSize());
    image.resize(Zentrel::Persist::getTotalSize());
    return image;
}

// The image in the stored record, or empty when there is none or it does not decode.
Bytes storedImage()
{
    std::string record;
    if (!store::readWholeFile(store::directory() + "remote/save", record))
        return {};
    Bytes image(Zentrel::Persist::getTotalSize());
    if (Zentrel::Persist::decodeCloudRecord(record.data(), record.size(), Zentrel::Persist::getLayoutSignature(),
                                            image.data(), uint32_t(image.size())) != Zentrel::Persist::kCloudDone)
        return {};
    return image;
}

// Achievements as a store that can be logged off.
class FakeAchievementStore : public AchievementStore
{
public:
    void unlockAchievement(const char* id) override
    {
        if (!loggedOn)
            return; // an unlock made while logged off never reaches the store
        delivered.push_back(id);
        for (Entry& entry : list)
            entry.achieved = entry.achieved || entry.name == id;
    }
    bool isLoggedOn() const override { return loggedOn; }
    uint64_t userId() const override { return 0x0110000100000007ull; }
    std::vector<Entry> achievements() const override { return list; }

    bool loggedOn = false;
    std::vector<Entry> list{{"SpeedRunner", false}, {"TenTickles", false}};
    std::vector<std::string> delivered;
};

class SaveFlowTest : public frontend_test::FrontEndAppTest
{
protected:
    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        if (HasFatalFailure())
            return;
        resourceDir.write("pc.text", app_test::textSheet({{"save_init", "Reading"},
                                                          {"save_write", "Writing"},
                                                          {"save_delete", "Deleting"},
                                                          {"save_fatal", "Fatal"},
                                                          {"save_corrupt", "Corrupt"}}));
        // The sheets of the application's set-up are let go first, so that the
        // platform sheet is read again from the file above.
        Text::unload();
        Text::load();
        store::setFaults({});
        ASSERT_TRUE(store::init(480));
        SteamCloudFile::setSleepFunction([this](uint32_t milliseconds) {
            sleeps.push_back(milliseconds);
            // Held until the test lets it go (TearDown always does), however slowly
            // the frames run.
            if (gated)
                gate.wait(600000);
        });
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        SaveData::selectSlot(0);
        const Bytes noUnlocks(Achievements::kRecordSize, 0);
        Achievements::readPastUnlocks(noUnlocks.data());
    }
    void TearDown() override
    {
        gate.set();
        zentrel_test::waitForCloudFile();
        tracker.clear();
        FrontEndAppTest::TearDown();
        Achievements::setStore(nullptr);
        frontEndScreens() = FrontEndScreens();
        SteamCloudFile::setSleepFunction(nullptr);
        store::setFaults({});
        store::shutdown();
    }

    // Starts the boot read and applies its image through the status loop.
    void boot()
    {
        SaveData::beginLoad();
        SaveData::ensureLoaded(*app, tracker);
        ASSERT_EQ(SteamCloudFile::getStatus(), Zentrel::Persist::kCloudDone);
    }
    void storeRecord(const Bytes& record)
    {
        ASSERT_TRUE(store::fileWrite("save", record.data(), int32_t(record.size())));
    }
    bool shows(const std::string& text) { return frontend_test::isShown(app->getUiVisibleObjects(), text); }
    // Releases the write held in its sleep and waits for it to end.
    void finishWrite()
    {
        gate.set();
        zentrel_test::waitForCloudFile();
    }

    Zentrel::ExpiryTracker tracker;
    Zentrel::Signal gate;
    std::atomic<bool> gated{false};
    std::vector<uint32_t> sleeps;
};

} // namespace

TEST_F(SaveFlowTest, TheFirstNeedOfTheSlotsAppliesTheStoredImageOnce)
{
    datakit::SaveImage stored;
    stored.slots[1].flags(SaveSlot::InUse).playFrames(7200).savePointId(9);
    storeRecord(datakit::writeCloudRecord(datakit::writeSaveImage(stored)));
    runScript(nullptr);

    boot();
    EXPECT_TRUE(SaveData::isLoaded());
    EXPECT_TRUE(SaveData::getSlot(1).isInUse());
    EXPECT_EQ(SaveData::getSlot(1).getPlayFrames(), 7200u);

    // Applied once per run; applyLoaded brings the loaded image back on request.
    SaveData::getSlot(1).erase(true);
    SaveData::ensureLoadedWithFade(*app);
    EXPECT_FALSE(SaveData::getSlot(1).isInUse());
    SaveData::applyLoaded();
    EXPECT_EQ(SaveData::getSlot(1).u8(SaveSlot::SavePointId), 9);
}

TEST_F(SaveFlowTest, TheBusyPopupShowsForAtLeast119FramesAndWhileTheWriteRuns)
{
    struct Case
    {
        int writeEndsAtFrame;
        int expectedFrames;
    };
    for (const Case c : {Case{2, 119}, Case{200, 200}})
    {
        SCOPED_TRACE(c.writeEndsAtFrame);
        runScript(nullptr, 1000);
        boot();
        gate.reset();
        gated = true;
        SaveData::getCurrentSlot().setStoryFlag(c.writeEndsAtFrame % 100, true); // a change to write

        int start = 0;
        std::vector<int> shownFrames;
        runScript([&](int frame) {
            if (shows("Writing"))
                shownFrames.push_back(frame - start);
            if (frame - start == c.writeEndsAtFrame)
                finishWrite();
        });
        start = script->frame();
        SaveData::saveNow(*app, tracker, nullptr, false);
        const int frames = script->frame() - start;

        EXPECT_EQ(frames, c.expectedFrames);
        ASSERT_FALSE(shownFrames.empty());
        EXPECT_EQ(shownFrames.front(), 1);
        EXPECT_EQ(shownFrames.back(), frames);
        EXPECT_EQ(storedImage(), blocksImage());
        EXPECT_EQ(sleeps.back(), 500u);

        // The popup slides out to the left, expires and is let go.
        for (int frame = 0; frame < 60; ++frame)
        {
            app->stepFrame();
            tracker.clearExpired();
        }
        EXPECT_FALSE(shows("Writing"));
        EXPECT_EQ(tracker.getLiveCount() + tracker.getExpiredCount(), 0u);
    }
}

TEST_F(SaveFlowTest, SavingAnUnchangedImageWritesNothingUnlessForced)
{
    runScript(nullptr, 2000);
    boot();
    const uint32_t writesAfterBoot = store::fileWriteCount();

    // From play: the sound plays when a write starts, and only then. The progress
    // shows inside a fade, which ends with the screen covered. Each write is held
    // until its popup has been seen, so that a fast write cannot end before the
    // status loop looks.
    bool popupShown = false;
    gate.reset();
    gated = true;
    runScript([&](int) {
        if (shows("Writing"))
        {
            popupShown = true;
            gate.set();
        }
    }, 2000);
    SaveData::getCurrentSlot().setStoryFlag(5, true);
    SaveData::save(*app, "SavePoints_HotspringSplash_01", true);
    EXPECT_EQ(SteamCloudFile::getStatus(), Zentrel::Persist::kCloudDone);
    EXPECT_TRUE(popupShown);
    EXPECT_TRUE(Transition::isFadedOut());
    SaveData::save(*app, "SavePoints_HotspringSplash_01", false);
    EXPECT_EQ(countSound("SavePoints_HotspringSplash_01"), 1);
    EXPECT_EQ(store::fileWriteCount(), writesAfterBoot + 1);
    EXPECT_EQ(storedImage(), blocksImage());

    // From the front end: an unchanged image runs no frame; force writes it again.
    const int before = script->frame();
    SaveData::saveNow(*app, tracker, "save_successful", false);
    EXPECT_EQ(script->frame(), before);
    EXPECT_EQ(store::fileWriteCount(), writesAfterBoot + 1);
    gate.reset();
    SaveData::saveNow(*app, tracker, "save_successful", true);
    EXPECT_EQ(store::fileWriteCount(), writesAfterBoot + 2);
    EXPECT_EQ(countSound("save_successful"), 1);
    EXPECT_GE(script->frame() - before, SaveData::kBusyPopupFrames);
}

TEST_F(SaveFlowTest, AWriteThatFailedIsWrittenAgainByTheNextSaveOfTheSameImage)
{
    runScript(nullptr, 2000);
    boot();
    const Bytes bootImage = storedImage();
    ASSERT_FALSE(bootImage.empty());

    store::Faults faults;
    faults.writeFails = true;
    store::setFaults(faults);
    SaveData::getCurrentSlot().setStoryFlag(7, true);
    SaveData::save(*app, nullptr, false); // no progress: the failure is not shown
    EXPECT_EQ(zentrel_test::waitForCloudFile(), Zentrel::Persist::kCloudUnavailable);
    EXPECT_EQ(storedImage(), bootImage);

    store::setFaults({});
    SaveData::save(*app, nullptr, false);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), Zentrel::Persist::kCloudDone);
    EXPECT_EQ(storedImage(), blocksImage());

    // Once stored, the same image is not written a third time.
    const uint32_t writes = store::fileWriteCount();
    SaveData::save(*app, nullptr, false);
    EXPECT_EQ(store::fileWriteCount(), writes);

    // Going back to what the store held before the failure is a change too.
    SaveData::getCurrentSlot().setStoryFlag(7, false);
    SaveData::save(*app, nullptr, false);
    EXPECT_EQ(zentrel_test::waitForCloudFile(), Zentrel::Persist::kCloudDone);
    EXPECT_EQ(storedImage(), bootImage);
}

TEST_F(SaveFlowTest, AFailedWriteShowsSaveFatalUntilTheWindowIsClosed)
{
    runScript(nullptr, 2000);
    boot();
    store::Faults faults;
    faults.writeFails = true;
    store::setFaults(faults);
    SaveData::getCurrentSlot().setStoryFlag(9, true);

    int fatalFrames = 0;
    runScript([&](int) {
        if (!shows("Fatal"))
            return;
        input.tapKey(GameControls::kKeyEnter); // no button answers it
        if (++fatalFrames == 30)
            platform::pushWindowEvent(app->getWindow().handle(), platform::WindowEventKind::Close);
    }, 2000);
    EXPECT_THROW(SaveData::saveNow(*app, tracker, nullptr, false), Zentrel::ThreadCancellation);
    EXPECT_GE(fatalFrames, 30);
    EXPECT_FALSE(shows("OK"));
}

TEST_F(SaveFlowTest, ADamagedRecordIsReportedAndWrittenAnewWithTheCurrentImage)
{
    datakit::SaveImage stored;
    stored.slots[0].flags(SaveSlot::InUse);
    Bytes record = datakit::writeCloudRecord(datakit::writeSaveImage(stored));
    record[0] ^= 1; // the check value is off by one bit
    storeRecord(record);

    // The first frame each message shows. The rewrite is held until its popup has
    // been seen, so that a fast write cannot end before the loop looks.
    std::map<std::string, int> firstShown;
    runScript([&](int frame) {
        for (const char* text : {"Corrupt", "Writing"})
            if (shows(text))
                firstShown.emplace(text, frame);
        if (shows("Corrupt"))
        {
            gated = true;
            input.tapKey(GameControls::kKeyEnter);
        }
        if (shows("Writing"))
            gate.set();
    }, 2000);
    SaveData::beginLoad();
    SaveData::ensureLoaded(*app, tracker);

    ASSERT_EQ(firstShown.size(), 2u);
    EXPECT_LT(firstShown["Corrupt"], firstShown["Writing"]);
    EXPECT_EQ(SteamCloudFile::getStatus(), Zentrel::Persist::kCloudDone);
    // The blocks' first contents replaced the damaged record and were applied.
    EXPECT_FALSE(SaveData::getSlot(0).isInUse());
    EXPECT_EQ(storedImage(), blocksImage());
}

TEST_F(SaveFlowTest, AnOfflineUnlockTravelsWithTheSaveAndReachesTheStoreOnceItIsBack)
{
    FakeAchievementStore achievements;
    Achievements::setStore(&achievements);
    runScript(nullptr, 2000);
    boot();
    Achievements::unlock("SpeedRunner");
    SaveData::saveNow(*app, tracker, nullptr, false);
    EXPECT_TRUE(achievements.delivered.empty());

    // The next run: the unlock comes back with the save, and the store is reachable.
    const Bytes noUnlocks(Achievements::kRecordSize, 0);
    Achievements::readPastUnlocks(noUnlocks.data());
    achievements.loggedOn = true;
    boot();
    for (int frame = 0; frame < 64; ++frame)
        app->stepFrame();
    EXPECT_EQ(achievements.delivered, std::vector<std::string>{"SpeedRunner"});
    for (int frame = 0; frame < 64; ++frame)
        app->stepFrame();
    EXPECT_EQ(achievements.delivered.size(), 1u);
}

TEST_F(SaveFlowTest, ASavePointStartsTheSessionInItsRoomFromTheSaveList)
{
    struct Session
    {
        std::string room;
        int32_t door = -1;
        int32_t mode = -1;
    } session;
    frontEndScreens().gameSession = [&](AppContext&, const char* room, int32_t door, int32_t mode) {
        session = {room, door, mode};
        return 3;
    };

    // Save point 0, a new file: the start room, with the new file's flags cleared.
    SaveData::getCurrentSlot().setStoryFlag(20, true);
    SaveData::getCurrentSlot().setStoryFlag(21, true);
    Global::rememberDeath(3, 4);
    EXPECT_EQ(SaveData::startGameAtSavePoint(*app, 0), 3);
    EXPECT_EQ(session.room, "LHI_01");
    EXPECT_EQ(session.door, 0);
    EXPECT_EQ(session.mode, 1);
    EXPECT_FALSE(SaveData::getCurrentSlot().getStoryFlag(20));
    EXPECT_TRUE(SaveData::getCurrentSlot().getStoryFlag(21));
    EXPECT_FALSE(Global::isDeathRemembered(3, 4));

    // Without "savelist" every save point starts there too.
    const int savePoint = SavePoint::indexFromName("LAB_PV_S02");
    SaveData::startGameAtSavePoint(*app, savePoint);
    EXPECT_EQ(session.room, "LHI_01");

    resourceDir.write(SaveList::kFileName, datakit::writeSaveList({{"IW_S1"}, {"LAB_PV_S02"}}));
    SaveData::startGameAtSavePoint(*app, savePoint);
    EXPECT_EQ(session.room, "LAB_PV_S02");
    EXPECT_EQ(session.door, 50);
    EXPECT_EQ(session.mode, 2);
}
