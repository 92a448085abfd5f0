/*
 * Exercises the lists of game and music volumes, along with the loot tables and scene files that
 * are read through them. Each test runs against its own temporary resource directory, whose path
 * is placed in the environment. Each test also installs a frame step that gives up with an
 * exception after 20 seconds. The fixture destructor unloads every list and waits for loading to
 * stop, then expects no volume to be left mounted; a test therefore has to drop its own volume
 * references before it ends.
 */
#include "engine/Core/Environment.h"
#include "engine/Core/File.h"
#include "engine/Core/Random.h"
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/LootTable.h"
#include "game/app/VolumeLists.h"
#include "game/session/SceneFile.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/LootTableWriter.h"
#include "tools/datakit/SceneWriter.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Zentrel;

namespace
{

// A resource directory of the test's own and a frame step that counts frames and
// gives up after a time-out instead of hanging.
class VolumeListsTest : public ::testing::Test
{
protected:
    VolumeListsTest()
    {
        setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // Waiting loads call this step once per frame; the exception turns a load that never
        // finishes into a failed test rather than a hang.
        SetAppFrameStep([this] {
            ++frames;
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("volumes still loading");
            std::this_thread::yield();
        });
    }
    ~VolumeListsTest() override
    {
        UnloadGameVolumes(false);
        UnloadMusicVolumes(false);
        Snd::unloadSpecialMusicVolumes(false);
        LootTable::unloadAll();
        // Unloading can leave loads still in flight, so the destructor waits for them before it
        // checks the mounted count.
        while (Volume::isAnyLoading())
            std::this_thread::yield();
        EXPECT_EQ(Volume::getMountedCount(), 0u);
        SetAppFrameStep(nullptr);
        setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    void writeVolume(const std::string& name, const std::string& inner, size_t size = 64)
    {
        // A volume holding one inner file of the given size, with every byte 7.
        dir.write(name, datakit::writeVolume({{inner, datakit::Bytes(size, 7), {}}}).file);
    }

    resource_test::TempDir dir;
    resource_test::ExeResourcesScope resources;
    int frames = 0;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
};

} // namespace

TEST_F(VolumeListsTest, MissingVolumeIsRefusedAndChangesNothing)
{
    // A missing volume is refused, and no list or mount count changes.
    EXPECT_FALSE(LoadGameVolume("Missing.vol", false));
    EXPECT_FALSE(LoadMusicVolume("Missing.vol"));
    EXPECT_EQ(GetGameVolumeCount(), 0u);
    EXPECT_EQ(GetMusicVolumeCount(), 0u);
    EXPECT_EQ(Volume::getMountedCount(), 0u);
}

TEST_F(VolumeListsTest, SynchronousLoadServesItsFilesAndWaitsForEveryQueuedVolume)
{
    writeVolume("Room.vol", "Room.SCN");
    writeVolume("Other.vol", "Other.bin", 400000);
    VolumeRef other = Volume::mount("Other.vol");
    // With false the call waits for every queued volume, including the large one mounted
    // separately before it.
    ASSERT_TRUE(LoadGameVolume("Room.vol", false));
    EXPECT_EQ(other->getState(), Volume::Loaded);
    EXPECT_TRUE(File::exists("Room.SCN"));
    EXPECT_TRUE(File::exists("Other.bin"));
    // Drops the test's reference so that the destructor finds nothing mounted.
    other.reset();
}

TEST_F(VolumeListsTest, TheSameVolumeIsHeldOnceAndReleasedOnce)
{
    writeVolume("Room.vol", "Room.SCN");
    writeVolume("Shared.vol", "Shared.bin");
    ASSERT_TRUE(LoadGameVolume("Room.vol", false));
    // Names match without regard to case, so this adds nothing and the list holds two volumes.
    ASSERT_TRUE(LoadGameVolume("ROOM.vol", false));
    ASSERT_TRUE(LoadGameVolume("Shared.vol", false));
    EXPECT_EQ(GetGameVolumeCount(), 2u);
    VolumeRef shared = Volume::mount("Shared.vol");
    EXPECT_EQ(Volume::getMountedCount(), 2u);

    UnloadGameVolumes(true);
    EXPECT_EQ(GetGameVolumeCount(), 0u);
    // Only the volume that something else still holds stays mounted.
    EXPECT_EQ(Volume::getMountedCount(), 1u);
    // Unloading released the list's hold and left only the test's reference.
    EXPECT_EQ(shared->getRefCount(), 1u);
    EXPECT_FALSE(File::exists("Room.SCN"));
    EXPECT_TRUE(File::exists("Shared.bin"));
}

TEST_F(VolumeListsTest, ListsGrowPastTheirReservedRoom)
{
    ReserveGameVolumes();
    ReserveMusicVolumes();
    for (int i = 0; i < 34; ++i)
    {
        const std::string name = "Layer" + std::to_string(i) + ".vol";
        writeVolume(name, "Layer" + std::to_string(i) + ".image");
        // With true the call doesn't wait, which is why the loop below runs frames until loading
        // stops.
        ASSERT_TRUE(LoadGameVolume(name.c_str(), true));
    }
    for (int i = 0; i < 7; ++i)
    {
        const std::string name = "Music" + std::to_string(i) + ".vol";
        writeVolume(name, "Music" + std::to_string(i) + ".ogg");
        ASSERT_TRUE(LoadMusicVolume(name.c_str()));
    }
    EXPECT_EQ(GetGameVolumeCount(), 34u);
    EXPECT_EQ(GetMusicVolumeCount(), 7u);
    while (Volume::isAnyLoading())
        RunAppFrame();
    EXPECT_TRUE(File::exists("Layer33.image"));
    EXPECT_TRUE(File::exists("Music6.ogg"));
    UnloadMusicVolumes(false);
    EXPECT_EQ(GetMusicVolumeCount(), 0u);
    EXPECT_EQ(Volume::getMountedCount(), 34u);
}

TEST_F(VolumeListsTest, LootTablesLoadFromTheLootFile)
{
    // No file keeps the tables there are.
    LootTable::loadFromText("1 9 1 5 100", 11);
    // Without a loot file on disk, loadAll keeps the table loaded from text.
    LootTable::loadAll();
    EXPECT_EQ(LootTable::count(), 1);

    dir.write("LootTable.txt", datakit::writeLootTable({{7, {{57, 50}, {60, 80}, {61, 100}}}, {3, {{12, 100}}}}));
    LootTable::loadAll();
    ASSERT_EQ(LootTable::count(), 2);
    globalRandom().z = 0;
    globalRandom().w = 50u << 16; // the next roll is 50
    // An entry is picked when the roll is below its threshold: 50 is not below 50 but is below 80,
    // giving 60; an unknown table gives 0.
    EXPECT_EQ(LootTable::roll(7), 60);
    EXPECT_EQ(LootTable::roll(9), 0);
}

TEST_F(VolumeListsTest, SceneFileFromTheRoomVolumeLoadsLayersAndSpecialMusic)
{
    Global::create();
    const std::string text = datakit::writeScene({"BG:Hills", "_MUSIC_VOL:Shanty.vol", "_BG_ALPHA:12"});
    dir.write("Harbour.vol", datakit::writeVolume({{"Harbour.SCN", datakit::bytesOf(text), {}}}).file);
    writeVolume("LAYER_Hills.vol", "Hills.image");
    writeVolume("Shanty.vol", "Shanty.ogg");
    ASSERT_TRUE(LoadGameVolume("Harbour.vol", false));

    World world(nullptr, "Harbour.kxlb", "Harbour", nullptr);
    SceneDescription scene;
    // Reading the scene queues the layer volume and the special music volume that it names, and it
    // takes the layer alpha from its line.
    ASSERT_TRUE(readSceneFile("Harbour", world, scene));
    EXPECT_EQ(scene.genericNames[0], "Hills");
    EXPECT_EQ(scene.layers[3].alpha, 12u);
    EXPECT_EQ(GetGameVolumeCount(), 2u);
    EXPECT_EQ(Snd::getSpecialMusicVolumeCount(), 1u);
    while (Volume::isAnyLoading())
        RunAppFrame();
    EXPECT_TRUE(File::exists("Hills.image"));
    EXPECT_TRUE(File::exists("Shanty.ogg"));
    // There is no scene file for another name in the loaded volumes, so the read fails.
    EXPECT_FALSE(readSceneFile("Elsewhere", world, scene));
}

TEST(LootTableWriter, WritesSpaceSeparatedNumbersAndRefusesLongOnes)
{
    // The table count comes first, then for each table its id, its entry count, and the item and
    // threshold pairs.
    EXPECT_EQ(datakit::writeLootTable({{7, {{57, 50}, {61, 100}}}}), "1 7 2 57 50 61 100");
    EXPECT_EQ(datakit::writeLootTable({}), "0");
    EXPECT_THROW(datakit::writeLootTable({{1000, {}}}), std::invalid_argument);
}
