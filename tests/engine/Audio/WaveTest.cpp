/*
 * Exercises loading, sharing and releasing of reference-counted waves from a resource directory
 * made for each test. The fixture creates a unique temporary directory, points
 * ZENTREL_RESOURCE_PATH at it, marks the fake audio backend available and acquires Global before
 * any test writes or loads a wave. Teardown releases Global, clears the variable and deletes the
 * directory. Each test writes a wave encoded by datakit, loads it by name, and checks reference
 * counts, cache reuse, voice ownership, or the errors raised by bad and missing files.
 */
#include "engine/Audio/Wave.h"

#include "engine/Audio/Audio.h"
#include "engine/Audio/Global.h"
#include "engine/Core/Exception.h"
#include "platform/Env.h"
#include "tests/engine/Audio/AudioTestSupport.h"
#include "tools/datakit/WaveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Zentrel::Audio
{
namespace
{

// Loose wave files in a resource directory of the test's own.
class WaveTest : public testing::Test
{
protected:
    WaveTest()
    {
        // The random seed and test name keep the directory distinct for each test, so tests never
        // read each other's files; create_directories also accepts a path that already exists.
        directory = std::filesystem::temp_directory_path() /
                    ("zentrel-wave-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        // The tests' loads resolve names through this variable, so it must be set before any
        // Wave::load.
        platform::setEnv("ZENTREL_RESOURCE_PATH", directory.string().c_str());
        // Set before Global::acquire so that acquisition sees a usable backend.
        zentrel_test::fakeAudioBackend().available = true;
        global = Global::acquire();
    }
    ~WaveTest() override
    {
        // Global is released first, then the variable is cleared and the directory removed,
        // reversing the constructor's order.
        zentrel_test::whileEndpointPulls([this] { Global::release(global); });
        platform::setEnv("ZENTREL_RESOURCE_PATH", nullptr);
        std::filesystem::remove_all(directory);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream file(directory / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // One mono channel at 48000 Hz holding a single IMA ADPCM stream of eight samples.
    static std::vector<uint8_t> shortWave()
    {
        datakit::WaveSpec spec;
        spec.channels = 1;
        spec.sampleRate = 48000;
        spec.streams.push_back(datakit::imaAdpcmEncode({{0, 1000, 2000, 3000, 2000, 1000, 0, -1000}}));
        return datakit::writeWave(spec);
    }

    std::filesystem::path directory;
    Global_impl* global = nullptr; // held, so that the audio is not rebuilt for every load
};

TEST_F(WaveTest, LoadingTheSameNameTwiceSharesOneWave)
{
    write("Jump.wave", shortWave());
    Wave* first = nullptr;
    Wave* second = nullptr;
    Wave::load(first, "Jump.wave");
    // The load finds the cached wave despite the different letter case, so both pointers are equal
    // and the count is 2.
    Wave::load(second, "jump.WAVE");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 2u);
    EXPECT_EQ(first->getHeaderByte5(), 1);
    EXPECT_EQ(first->getSampleRate(), 48000u);
    EXPECT_EQ(first->getLastStreamFormat(), 2u);
    // Each release drops one reference; at zero the wave leaves the cache, as the fresh load with
    // a count of 1 below shows.
    second->release();
    EXPECT_EQ(first->getRefCount(), 1u);
    first->release();

    // Gone from the cache: the next load builds a new wave.
    Wave* third = nullptr;
    Wave::load(third, "Jump.wave");
    EXPECT_EQ(third->getRefCount(), 1u);
    third->release();
}

TEST_F(WaveTest, AVoiceKeepsItsWaveAfterTheGameLetsGo)
{
    write("Loop.wave", shortWave());
    Wave* wave = nullptr;
    Wave::load(wave, "Loop.wave");
    PlayParams params;
    params.loops = -1;
    VoiceHandle handle = 0;
    // Playing takes its own reference, so the game's release below leaves the wave alive while the
    // looping voice plays.
    playWave(&handle, wave, params);
    EXPECT_EQ(wave->getRefCount(), 2u); // one stream item
    wave->release();
    // Pulling 64 from the fake backend advances playback; with loops at -1 the voice is still
    // playing afterwards.
    zentrel_test::fakeAudioBackend().pull(64);
    EXPECT_TRUE(isVoicePlaying(&handle));

    Wave* again = nullptr;
    Wave::load(again, "Loop.wave");
    // The voice's reference kept the wave in the cache, so the load returns the same object.
    EXPECT_EQ(again, wave);
    again->release();
    stopVoice(&handle);
}

TEST_F(WaveTest, PlayByNameLoadsPlaysAndDropsItsReference)
{
    write("Beep.wave", shortWave());
    VoiceHandle handle = 0;
    playWaveByName(&handle, "Beep.wave", PlayParams());
    EXPECT_TRUE(isVoicePlaying(&handle));
    stopVoice(&handle); // the last reference goes with the voice
    // A count of 1 on this load shows that playWaveByName kept no reference after the voice
    // stopped.
    Wave* fresh = nullptr;
    Wave::load(fresh, "Beep.wave");
    EXPECT_EQ(fresh->getRefCount(), 1u);
    fresh->release();
}

TEST_F(WaveTest, BadFilesAndMissingNamesRaise)
{
    std::vector<uint8_t> bytes = shortWave();
    // Dropping the last two bytes must make loading fail with an error that names the file.
    bytes.resize(bytes.size() - 2);
    write("Cut.wave", bytes);
    Wave* wave = nullptr;
    try
    {
        Wave::load(wave, "Cut.wave");
        ADD_FAILURE() << "a truncated wave loaded";
    }
    catch (const Exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Cut.wave"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Wave::load(wave, "Missing.wave"), Exception);
    // Neither failed load assigns the out-pointer, so it stays null.
    EXPECT_EQ(wave, nullptr);
}

} // namespace
} // namespace Zentrel::Audio
