/*
 * Tests Snd's special music volumes and its reading of the mix table, using a resource directory
 * of the test's own. The fixture points ZENTREL_RESOURCE_PATH at a temporary directory and writes
 * seven volumes, each holding one 64-byte wave named m_<volume>.wave. It then starts Snd over
 * FakeAudio. The stepFrame hook counts frames and yields, and it throws once a 20-second deadline
 * passes, so a load that never ends fails the test instead of hanging it. Volumes load in the
 * background, so the checks and the destructor wait until no volume is loading before looking at
 * mounts or files.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "platform/Env.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/game/sound/FakeAudio.h"
#include "tools/datakit/VolumeWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

// Music volumes in a resource directory of the test's own.
class SpecialMusicVolumes : public ::testing::Test
{
protected:
    // Members are built before this body runs, so dir already has its path when the variable is
    // set.
    SpecialMusicVolumes() { platform::setEnv("ZENTREL_RESOURCE_PATH", dir.path().c_str()); }
    ~SpecialMusicVolumes() override
    {
        // Snd is shut down and the background loads allowed to finish before the mount count is
        // checked, so the check cannot catch a mount still in progress.
        Snd::shutdown();
        waitForLoads();
        EXPECT_EQ(Zentrel::Volume::getMountedCount(), 0u);
        platform::setEnv("ZENTREL_RESOURCE_PATH", nullptr);
    }

    void SetUp() override
    {
        for (const char* name : {"MUSIC_forest", "MUSIC_ice", "MUSIC_desert", "MUSIC_sea", "MUSIC_title",
                                 "MUSIC_end", "MUSIC_shop"})
        {
            const std::string track = std::string("m_") + name + ".wave";
            dir.write(std::string(name) + ".vol",
                      datakit::writeVolume({{track, datakit::Bytes(64, 7), {}}}).file);
        }
        SndSetup setup;
        setup.audio = &audio;
        setup.mixTable = sound_test::makeMixTable({});
        // Snd calls this for each frame it steps while it waits.
        setup.stepFrame = [this] {
            ++frames;
            if (std::chrono::steady_clock::now() > deadline)
                Zentrel::throwException("volumes still loading");
            std::this_thread::yield();
        };
        Snd::init(setup);
    }

    static void waitForLoads()
    {
        // Polls with yields for up to 20 seconds. ASSERT_LT leaves only this helper on timeout, so
        // the caller's later checks still run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Zentrel::Volume::isAnyLoading())
        {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "volumes still loading";
            std::this_thread::yield();
        }
    }

    resource_test::TempDir dir;
    resource_test::ExeResourcesScope resources;
    sound_test::FakeAudio audio;
    int frames = 0;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
};

TEST_F(SpecialMusicVolumes, AMissingVolumeIsNotKept)
{
    // A volume that is not found is reported as false and leaves nothing kept or mounted.
    EXPECT_FALSE(Snd::LoadSpecialMusicVolume("MUSIC_nowhere.vol"));
    EXPECT_EQ(Snd::getSpecialMusicVolumeCount(), 0u);
    EXPECT_EQ(Zentrel::Volume::getMountedCount(), 0u);
}

TEST_F(SpecialMusicVolumes, VolumesAreMountedOnceAndReleasedTogether)
{
    Snd::reserveSpecialMusicVolumes();
    EXPECT_GE(Snd::getSpecialMusicVolumeCapacity(), 5u);

    EXPECT_TRUE(Snd::LoadSpecialMusicVolume("MUSIC_forest.vol"));
    // Names are compared without regard to case, so "music_FOREST.vol" matches the kept forest
    // volume. The count stays at 1, with one mount.
    EXPECT_TRUE(Snd::LoadSpecialMusicVolume("music_FOREST.vol"));
    EXPECT_EQ(Snd::getSpecialMusicVolumeCount(), 1u) << "the same volume is kept once";
    EXPECT_EQ(Zentrel::Volume::getMountedCount(), 1u);

    for (const char* name : {"MUSIC_ice.vol", "MUSIC_desert.vol", "MUSIC_sea.vol", "MUSIC_title.vol",
                             "MUSIC_end.vol", "MUSIC_shop.vol"})
        EXPECT_TRUE(Snd::LoadSpecialMusicVolume(name)) << name;
    EXPECT_EQ(Snd::getSpecialMusicVolumeCount(), 7u);
    EXPECT_GE(Snd::getSpecialMusicVolumeCapacity(), 7u);
    waitForLoads();
    // The wave becomes visible through the file lookup only after the background loads finish.
    EXPECT_TRUE(Zentrel::File::exists("m_MUSIC_shop.wave"));

    const size_t capacity = Snd::getSpecialMusicVolumeCapacity();
    // Unloading empties the list but keeps its capacity. Once the loads settle, nothing is mounted
    // and the wave can no longer be found.
    Snd::unloadSpecialMusicVolumes(true);
    EXPECT_EQ(Snd::getSpecialMusicVolumeCount(), 0u);
    EXPECT_EQ(Snd::getSpecialMusicVolumeCapacity(), capacity);
    waitForLoads();
    EXPECT_EQ(Zentrel::Volume::getMountedCount(), 0u);
    EXPECT_FALSE(Zentrel::File::exists("m_MUSIC_shop.wave"));
}

TEST_F(SpecialMusicVolumes, GrowingTheListWaitsForVolumesInProgress)
{
    // With room for 5, the fifth kept volume makes the list grow first.
    Snd::reserveSpecialMusicVolumes();
    const size_t capacity = Snd::getSpecialMusicVolumeCapacity();
    // Reserve gives exactly 5 slots. Four loads fit, and the fifth kept volume grows the list by
    // 5, to 10.
    ASSERT_EQ(capacity, 5u);
    for (const char* name : {"MUSIC_ice.vol", "MUSIC_desert.vol", "MUSIC_sea.vol", "MUSIC_end.vol"})
        EXPECT_TRUE(Snd::LoadSpecialMusicVolume(name));
    EXPECT_EQ(Snd::getSpecialMusicVolumeCapacity(), capacity);
    EXPECT_TRUE(Snd::LoadSpecialMusicVolume("MUSIC_title.vol"));
    EXPECT_EQ(Snd::getSpecialMusicVolumeCapacity(), capacity + 5);
    // The earlier volumes had finished loading before the list grew.
    EXPECT_TRUE(Zentrel::File::exists("m_MUSIC_ice.wave"));
    EXPECT_TRUE(Zentrel::File::exists("m_MUSIC_sea.wave"));
    Snd::unloadSpecialMusicVolumes(false);
}

} // namespace

namespace
{

using MixTableFile = SpecialMusicVolumes;

// Reuses the fixture. Its SetUp already started Snd with a built-in table, and here the mix table
// must come from SoundMix.text in the resources.
TEST_F(MixTableFile, InitReadsSoundMixFromTheResources)
{
    SndSetup setup;
    setup.audio = &audio;
    // Init throws while the directory has no SoundMix.text, and the manager from SetUp survives
    // the failed init.
    EXPECT_THROW(Snd::init(setup), Zentrel::Exception) << "no \"SoundMix.text\" yet";
    EXPECT_TRUE(Snd::exists()) << "the previous manager stays";

    datakit::TextSheetSource source;
    source.columns = {"Volume", "PitchVariance"};
    source.rows = {{"Half", {"0.5", ""}}};
    dir.write("SoundMix.text", datakit::writeTextSheet(source));
    Snd::init(setup);
    Zentrel::Audio::VoiceHandle handle = 0;
    // The row was written as "Half" and is looked up as "half", and the voice still gets its 0.5
    // volume.
    Snd::playSound(&handle, "half", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.volume, 0.5f);
}

} // namespace
