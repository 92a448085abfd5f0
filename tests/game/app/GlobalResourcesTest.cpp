// The game state's resources ("Global.cfg", "Global.vol") and ids from level data.
#include "engine/Core/Exception.h"
#include "engine/Core/Volume.h"
#include "game/app/AppContext.h"
#include "game/app/Global.h"
#include "tests/game/app/AppFixture.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using app_test::AppFixture;

// Each setter gets ids just past the edges of its set and some far outside; the scan from -2 to 69
// then proves that no write landed on any valid id.
TEST(GlobalIds, IdsOutsideTheirSetAreIgnored)
{
    Global::create();
    // Level data can carry any number; none outside its set may touch a neighbour.
    for (int id : {-1, 64, 1000})
        Global::setSwitch(id, true);
    for (int id : {0, -1, 64})
        Global::setSpawnerUsed(id);
    for (int id : {0, -3, 9})
    {
        Global::setElevatorStateA(id);
        Global::setElevatorStateB(id);
        Global::setElevatorSkip(id);
    }
    for (int id : {-1, 8, 40})
        Global::setBossDoorFlag(id);
    for (int id = -2; id < 70; ++id)
    {
        EXPECT_FALSE(Global::isSwitchOn(id)) << id;
        EXPECT_FALSE(Global::isSpawnerUsed(id)) << id;
        EXPECT_FALSE(Global::isElevatorStateASet(id)) << id;
        EXPECT_FALSE(Global::isElevatorStateBSet(id)) << id;
        EXPECT_FALSE(Global::isElevatorSkipSet(id)) << id;
        EXPECT_FALSE(Global::isBossDoorFlagSet(id)) << id;
    }
}

TEST_F(AppFixture, TunablesComeFromGlobalCfg)
{
    // Loading before the file exists must throw a Zentrel::Exception whose message names the
    // missing file.
    try
    {
        Global::loadConfig();
        FAIL() << "without the file the load fails";
    }
    catch (const Zentrel::Exception& failure)
    {
        EXPECT_NE(std::string(failure.what()).find("Global.cfg"), std::string::npos) << failure.what();
    }
    resourceDir.write("Global.cfg", std::string("bat_hp = 3\r\nGravity = -0.25\r\n"));
    Global::loadConfig();
    // Keys match without regard to case, and a key that is absent returns the caller's default.
    EXPECT_EQ(Global::getConfigInt("BAT_HP", 1), 3);
    EXPECT_FLOAT_EQ(Global::getConfigFloat("gravity", -0.4f), -0.25f);
    EXPECT_EQ(Global::getConfigInt("snake_hp", 1), 1);
}

TEST_F(AppFixture, TheGlobalVolumeIsMountedOnce)
{
    resourceDir.write("Global.vol", datakit::writeVolume({{"Shared.bin", datakit::Bytes(16, 1), {}}}).file);
    // Before reserveVolumeList the volume list cannot be queried, and the count throws
    // out_of_range.
    EXPECT_THROW(Global::getMountedVolumeCount(), std::out_of_range);
    {
        AppContext::Setup setup;
        setup.adapter = app_test::makeAdapter();
        AppContext app(setup);
        Global::reserveVolumeList();
        Global::loadGlobalVolume(app);
        // The second load is ignored, so the count stays at 1.
        Global::loadGlobalVolume(app);
        EXPECT_EQ(Global::getMountedVolumeCount(), 1u);
        // Mounting runs in the background, so the test waits up to 20 seconds for it before
        // looking for the volume's file.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Zentrel::Volume::isAnyLoading() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_TRUE(Zentrel::File::exists("Shared.bin"));
        Global::dumpMountedVolumes(0);
    }
    // Release happens after the application is gone and leaves no volume mounted.
    Global::releaseGlobalVolume();
    EXPECT_EQ(Zentrel::Volume::getMountedCount(), 0u);
}
