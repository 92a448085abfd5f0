// The whole program's front end and play on the sample data set the build makes, as at
// start-up: the boot and start-up volumes mounted, the store client of a first start
// (no record yet unless the test stores one before the boot read), the volume every
// screen shares, and the program's parts connected. RunFrontEnd then runs the title,
// the file select, the rooms and the pause menu as the program does.
#pragma once

#include "engine/Core/Environment.h"
#include "engine/Core/Volume.h"
#include "engine/persist/SteamCloudFile.h"
#include "game/app/Global.h"
#include "game/app/SaveBoot.h"
#include "game/app/SaveSlot.h"
#include "game/app/Text.h"
#include "game/frontend/GameParts.h"
#include "game/session/PlayServices.h"
#include "game/widgets/FrontEndScreens.h"
#include "platform/Store.h"
#include "tests/engine/persist/CloudFileTestSupport.h"
#include "tests/game/app/SessionLeftovers.h"
#include "tests/game/frontend/FrontEndApp.h"

#include <thread>

namespace frontend_test
{

class SampleFrontEndTest : public FrontEndAppTest
{
  protected:
    SampleFrontEndTest()
    {
        // The application reads the set the build makes; the base's own files go unread.
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", ZENTREL_SAMPLE_DATA);
        // As at start-up: the boot and start-up volumes hold the text sheets and the
        // front end's pictures and fonts.
        boot = Zentrel::Volume::mount("Boot.vol");
        startup = Zentrel::Volume::mount("Startup.vol");
        waitForLoadsAndSaves();
        Global::loadConfig();
    }
    void SetUp() override
    {
        FrontEndAppTest::SetUp();
        // The store client of a first start, and the slots a first start has, whatever
        // an earlier test unlocked in them.
        ASSERT_TRUE(platform::store::init(480));
        for (SaveSlot& slot : SaveData::getSlots())
            slot.erase(true);
        // A write starts without its pause: the frames a save's busy box shows do not
        // hang on it, and a run's frame goes on only once the write is done.
        Zentrel::Persist::SteamCloudFile::setSleepFunction([](uint32_t) {});
        beforeBootRead();
        SaveData::beginLoad();
        // What the boot logo loads: the volume of the pictures and fonts every screen shares.
        Global::loadGlobalVolume(*app);
        // The boot read is over before the test begins, so whether the flow's start waits
        // for it behind its busy box does not hang on the machine's load.
        waitForLoadsAndSaves();
        connectGameParts();
    }
    void TearDown() override
    {
        frontEndScreens() = FrontEndScreens();
        playServices() = PlayServices();
        zentrel_test::waitForCloudFile();
        Zentrel::Persist::SteamCloudFile::setSleepFunction(nullptr);
        FrontEndAppTest::TearDown();
        // The run stops inside a session.
        app_test::releaseSessionLeftovers();
        Global::releaseGlobalVolume();
        platform::store::shutdown();
        // The sheets came from the start-up volume: it goes with them, so that the next
        // test finds its own resource directory.
        ::Text::unload();
        boot = nullptr;
        startup = nullptr;
    }

    // Runs with the store open, before the boot read of its record.
    virtual void beforeBootRead() {}

    // Waits for what other threads do in real time while the frames run on the test's
    // clock as fast as the machine goes: the volumes being read and the save record
    // being read or written. A scripted run calls it at the start of each frame, so that
    // the frames a screen or a busy box takes do not grow with the machine's load.
    static void waitForLoadsAndSaves()
    {
        using Zentrel::Persist::SteamCloudFile;
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
        for (uint32_t status = SteamCloudFile::getStatus();
             status == Zentrel::Persist::kCloudReading || status == Zentrel::Persist::kCloudWriting;
             status = SteamCloudFile::getStatus())
            std::this_thread::yield();
    }

    Zentrel::VolumeRef boot;
    Zentrel::VolumeRef startup;
};

} // namespace frontend_test
