// The whole program's front end and play on the sample data set the build makes, as at
// start-up: the boot and start-up volumes mounted, the store client of a first start
// (no record yet unless the test stores one before the boot read), the volume every
// screen shares, and the program's parts connected. RunFrontEnd then runs the title,
// the file select, the rooms and the pause menu as the program does.
#pragma once

#include "engine/Core/Environment.h"
#include "engine/Core/Volume.h"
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
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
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
        beforeBootRead();
        SaveData::beginLoad();
        // What the boot logo loads: the volume of the pictures and fonts every screen shares.
        Global::loadGlobalVolume(*app);
        while (Zentrel::Volume::isAnyLoading())
            std::this_thread::yield();
        connectGameParts();
    }
    void TearDown() override
    {
        frontEndScreens() = FrontEndScreens();
        playServices() = PlayServices();
        zentrel_test::waitForCloudFile();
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

    Zentrel::VolumeRef boot;
    Zentrel::VolumeRef startup;
};

} // namespace frontend_test
