/*
 * Exercises the engine's voice layer from two sides. One side is the handle calls (playWave,
 * stopVoice, pause and resume, volume), which go through the shared global. The other is the
 * Global_impl calls beneath them (createVoice, startVoice, readVoice, mix, recycleVoice), driven
 * on one voice at a time. The VoiceTest fixture acquires the global against the tests' fake audio
 * backend and waits until the fake endpoint exists. On teardown it stops every voice, then
 * releases each kept wave and finally the global. Mixed output is either pulled from the fake
 * endpoint as interleaved stereo or read straight from a voice under the voice lock, as the mixer
 * does.
 */
#include "engine/Audio/Audio.h"

#include "engine/Audio/AsyncDecoder.h"
#include "engine/Audio/Device.h"
#include "engine/Audio/Global.h"
#include "engine/Audio/Wave.h"
#include "tests/engine/Audio/AudioTestSupport.h"
#include "tools/datakit/WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Zentrel::Audio
{
namespace
{

using zentrel_test::constantWave;

// Builds play parameters with only priority and loop count set. A loop count of 0 gives no voice,
// and -1 is used below for voices that must not end.
PlayParams params(int32_t priority = 10, int32_t loops = 1)
{
    PlayParams p;
    p.priority = priority;
    p.loops = loops;
    return p;
}

class VoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fake backend is made available before the global is acquired, and SetUp then waits
        // until it holds an endpoint, so pulls in the tests have something to mix through.
        zentrel_test::fakeAudioBackend().available = true;
        global = Global::acquire();
        // Clears voices an earlier test in the same process may have left, so active counts start
        // at zero.
        stopAllVoices();
        ASSERT_TRUE(zentrel_test::waitUntil([&] { return zentrel_test::fakeAudioBackend().hasEndpoint(); }));
    }
    void TearDown() override
    {
        // Voices go before the waves they read, and the waves before the global.
        stopAllVoices();
        for (Wave* wave : waves)
            wave->release();
        // The global is released last, while whileEndpointPulls keeps the fake endpoint being
        // pulled.
        zentrel_test::whileEndpointPulls([this] { Global::release(global); });
    }
    // Records the wave so TearDown releases it; returning it lets a wave's creation be wrapped
    // inline.
    Wave* keep(Wave* wave)
    {
        waves.push_back(wave);
        return wave;
    }
    // One device buffer of the fake endpoint: left and right planes.
    std::pair<std::vector<float>, std::vector<float>> pull(uint32_t frames = 256)
    {
        // Interleaved left/right pairs from the fake backend: 256 frames give 512 floats and two
        // planes of 256.
        const std::vector<float> interleaved = zentrel_test::fakeAudioBackend().pull(frames);
        std::pair<std::vector<float>, std::vector<float>> planes;
        // The i + 1 bound drops a trailing unpaired sample rather than reading past the end.
        for (size_t i = 0; i + 1 < interleaved.size(); i += 2)
        {
            planes.first.push_back(interleaved[i]);
            planes.second.push_back(interleaved[i + 1]);
        }
        return planes;
    }

    // Acquired in SetUp and released in TearDown.
    Global_impl* global = nullptr;
    std::vector<Wave*> waves;
};

TEST(VoiceHandles, QueriesBeforeTheFirstSoundCreateNothing)
{
    // tryAcquire only returns a global that already exists. If one does, its reference is given
    // back at once and the test skips, since the checks below could prove nothing.
    if (Global_impl* existing = Global::tryAcquire())
    {
        Global::release(existing);
        GTEST_SKIP() << "another test of this process already started the audio";
    }
    // Slot 0 with generation 1: 1 << 7 is 128, whose low seven bits (the slot) are 0 and whose
    // upper bits (the generation) are 1.
    const VoiceHandle handle = 1 << 7;
    EXPECT_FALSE(isVoicePlaying(&handle));
    EXPECT_EQ(getVoiceVolume(&handle), 0.0f);
    setVoiceVolume(&handle, 0.5f);
    stopVoice(&handle);
    stopAllVoices();
    // None of the queries, setters or stops above brought the global into being.
    EXPECT_EQ(Global::tryAcquire(), nullptr);
}

TEST_F(VoiceTest, HandlesCarryGenerationAndSlotAndGoStale)
{
    // A long wave, so the voice is still playing when queried.
    Wave* wave = keep(constantWave(1, {100000}, {1000}));
    VoiceHandle first = 0;
    playWave(&first, wave, params());
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(isVoicePlaying(&first));
    EXPECT_EQ(getVoiceVolume(&first), 1.0f);
    const VoiceHandle copy = first;
    stopVoice(&first);
    // stopVoice reads the handle through the pointer but leaves the caller's value as it was.
    EXPECT_EQ(first, copy); // the caller's copy is never changed
    EXPECT_FALSE(isVoicePlaying(&first));

    // Freed slots go to the back of the free list: the same slot comes round again
    // after every other slot was used once, with a new generation.
    VoiceHandle again = 0;
    // First's slot went to the back of the free list, so kVoiceSlots play-and-stop rounds take
    // every other slot once and end on first's slot again. The & 127 masks keep only the slot
    // bits.
    for (uint32_t i = 0; i < kVoiceSlots; ++i)
    {
        playWave(&again, wave, params());
        stopVoice(&again);
    }
    EXPECT_EQ(again & 127, first & 127);
    EXPECT_NE(again, first);
    VoiceHandle reused = 0;
    playWave(&reused, wave, params());
    EXPECT_TRUE(isVoicePlaying(&reused));
    EXPECT_FALSE(isVoicePlaying(&first));
    EXPECT_FALSE(isVoicePlaying(&again));
    // first carries the old generation, so the setter finds no match and the new voice keeps
    // volume 1.
    setVoiceVolume(&first, 0.25f); // stale: no effect on the slot's new voice
    EXPECT_EQ(getVoiceVolume(&reused), 1.0f);
}

TEST_F(VoiceTest, FirstUseOfSlotZeroIsNeverHandleZero)
{
    Wave* wave = keep(constantWave(1, {10}, {1000}));
    // Handles of slot 0 carry generation 1 or more.
    VoiceHandle handle = 0;
    // kVoiceSlots + 1 rounds use every slot, slot 0 included, and come back to one slot a second
    // time. Each handle must have a non-zero generation.
    for (uint32_t i = 0; i < kVoiceSlots + 1; ++i)
    {
        playWave(&handle, wave, params());
        EXPECT_NE(handle, 0u);
        EXPECT_NE(handle >> 7, 0u) << "slot " << (handle & 127);
        stopVoice(&handle);
    }
}

TEST(VoiceHandles, GenerationsWrapAtTwoToTheTwentyFive)
{
    // nextSlotGeneration(generation, slot) counts up and wraps at kGenerationLimit. Wrapping gives
    // 0, except for slot 0, where 0 would make handle 0, so it gives 1. For example, (limit - 1,
    // 9) gives generation 0 and handle 9, while (limit - 1, 0) gives 1 and handle 128.
    EXPECT_EQ(nextSlotGeneration(0, 0), 1u);
    EXPECT_EQ(nextSlotGeneration(41, 5), 42u);
    EXPECT_EQ(nextSlotGeneration(kGenerationLimit - 2, 9), kGenerationLimit - 1);
    EXPECT_EQ(nextSlotGeneration(kGenerationLimit - 1, 0), 1u);  // slot 0 never gives handle 0
    EXPECT_EQ(nextSlotGeneration(kGenerationLimit - 1, 9), 0u);
    // The largest handle still fits in 32 bits.
    EXPECT_EQ((kGenerationLimit - 1) << 7 | 127u, 0xFFFFFFFFu);
}

TEST_F(VoiceTest, NoWaveOrNoLoopsGiveHandleZeroAndCreateNothing)
{
    Wave* wave = keep(constantWave(1, {10}, {1000}));
    // 77 is preset so the check proves playWave writes 0 on refusal rather than leaving the
    // caller's value.
    VoiceHandle handle = 77;
    playWave(&handle, wave, params(10, 0));
    EXPECT_EQ(handle, 0u);
    handle = 77;
    playWave(&handle, nullptr, params());
    EXPECT_EQ(handle, 0u);
    // Neither refused call took a voice.
    EXPECT_EQ(global->getActiveVoiceCount(), 0u);
}

TEST_F(VoiceTest, AVoiceThatEndedNaturallyIsStale)
{
    // 40 frames fit inside one 256-frame pull, so a single pull ends the voice.
    Wave* wave = keep(constantWave(1, {40}, {1000}));
    VoiceHandle handle = 0;
    playWave(&handle, wave, params());
    EXPECT_TRUE(isVoicePlaying(&handle));
    pull(); // mixes all 40 frames and finds no further stream
    EXPECT_FALSE(isVoicePlaying(&handle));
    // After a natural end the setter is ignored and the getter answers 0, as for a stopped voice.
    setVoiceVolume(&handle, 0.3f);
    EXPECT_EQ(getVoiceVolume(&handle), 0.0f);
    EXPECT_EQ(global->getActiveVoiceCount(), 0u);
}

TEST_F(VoiceTest, StealingTakesTheNewestOfTheLowestPriorityNotAboveTheNewOne)
{
    // kVoiceCount voices at priority 10 that loop forever, so the set stays full without any of
    // them ending.
    Wave* wave = keep(constantWave(1, {1000}, {1000}));
    std::vector<VoiceHandle> handles(kVoiceCount);
    for (VoiceHandle& handle : handles)
    {
        playWave(&handle, wave, params(10, -1));
        ASSERT_NE(handle, 0u);
    }
    VoiceHandle lower = 0;
    // Priority 5 is below every playing voice, so nothing is stolen and the refused handle is 0.
    playWave(&lower, wave, params(5));
    EXPECT_EQ(lower, 0u);
    for (const VoiceHandle& handle : handles)
        EXPECT_TRUE(isVoicePlaying(&handle));

    VoiceHandle equal = 0;
    // Equal priority may steal: of the priority-10 voices, the newest, handles.back(), is the one
    // taken.
    playWave(&equal, wave, params(10));
    EXPECT_NE(equal, 0u);
    EXPECT_TRUE(isVoicePlaying(&equal));
    EXPECT_FALSE(isVoicePlaying(&handles.back()));
    for (size_t i = 0; i + 1 < handles.size(); ++i)
        EXPECT_TRUE(isVoicePlaying(&handles[i]));

    // A lower number loses to a higher one even when it is older.
    stopVoice(&handles[3]);
    VoiceHandle ambient = 0;
    playWave(&ambient, wave, params(2, -1));
    VoiceHandle effect = 0;
    playWave(&effect, wave, params(10));
    EXPECT_FALSE(isVoicePlaying(&ambient));
    EXPECT_TRUE(isVoicePlaying(&effect));
    EXPECT_TRUE(isVoicePlaying(&equal));
}

TEST_F(VoiceTest, PauseCountsAndResumeNeverGoesBelowZero)
{
    // A looping 10-frame wave of value 16000, so any pull hears it unless the voice is paused.
    Wave* wave = keep(constantWave(1, {10}, {16000}));
    VoiceHandle handle = 0;
    playWave(&handle, wave, params(10, -1));
    // Checks left sample 10 of a fresh 64-frame pull, with this the only sounding voice.
    auto sounding = [&] { return pull(64).first[10] != 0.0f; };
    EXPECT_TRUE(sounding());

    resumeVoice(&handle); // not paused: stays at 0
    // Pauses are counted: one pause silences, and a second pause needs a second resume. The voice
    // sounds again only once the count is back at 0.
    pauseVoice(&handle);
    EXPECT_FALSE(sounding());
    pauseVoice(&handle);
    resumeVoice(&handle);
    EXPECT_FALSE(sounding());
    resumeVoice(&handle);
    EXPECT_TRUE(sounding());
    EXPECT_TRUE(isVoicePlaying(&handle));
}

TEST_F(VoiceTest, StopAllVoicesMakesEveryHandleStale)
{
    Wave* wave = keep(constantWave(1, {100}, {1000}));
    VoiceHandle music = 0, effect = 0;
    // Looping at a higher priority does not exempt the music from stopAllVoices.
    playWave(&music, wave, params(30, -1));
    playWave(&effect, wave, params(10));
    stopAllVoices();
    EXPECT_FALSE(isVoicePlaying(&music));
    EXPECT_FALSE(isVoicePlaying(&effect));
    EXPECT_EQ(global->getActiveVoiceCount(), 0u);
}

// Reads frames straight from a voice, as the mixer does.
std::vector<int16_t> readAll(Global_impl* global, Voice* voice, uint32_t count)
{
    // Sized for the request, then cut to the frame count readVoice returns. The single buffer
    // suits mono voices only.
    std::vector<int16_t> out(count);
    int16_t* buffers[1] = {out.data()};
    // The voice lock is held across readVoice, as the mixer holds it.
    CriticalSectionLock lock(global->getVoiceLock());
    out.resize(global->readVoice(*voice, buffers, count));
    return out;
}

TEST_F(VoiceTest, LoopSectionPlaysStreamsInLoopOrder)
{
    // Streams of 2 frames valued 1000, 2000, 3000; loop section [1, 2).
    Wave* wave = keep(constantWave(1, {2, 2, 2}, {1000, 2000, 3000}, 1, 2));
    Voice* voice = global->createVoice(1, 10, nullptr, nullptr, 0);
    // Three loops of the loop section.
    global->startVoice(voice, wave, 1.0f, 3);
    const std::vector<int16_t> three = readAll(global, voice, 100);
    // Traced: stream 0 once (1000, 1000), the stream-1 section three times (six 2000s), then
    // stream 2 once (3000, 3000). That is 10 frames, fewer than the 100 asked, after which the
    // voice is finished.
    EXPECT_EQ(three, (std::vector<int16_t>{1000, 1000, 2000, 2000, 2000, 2000, 2000, 2000, 3000, 3000}));
    EXPECT_TRUE(voice->isFinished());
    global->recycleVoice(voice);

    voice = global->createVoice(1, 10, nullptr, nullptr, 0);
    global->startVoice(voice, wave, 1.0f, -1);
    // With -1 the voice never leaves the loop section, so 1000 frames come back, none of them from
    // stream 2.
    const std::vector<int16_t> forever = readAll(global, voice, 1000);
    ASSERT_EQ(forever.size(), 1000u);
    EXPECT_EQ(std::count(forever.begin(), forever.end(), 3000), 0);
    EXPECT_FALSE(voice->isFinished());
    global->recycleVoice(voice);

    // Without loop points the whole wave repeats.
    Wave* whole = keep(constantWave(1, {1, 1}, {5, 6}, 0, 0));
    // Loop points 0 and 0 mark no section, so two loops play 5, 6 twice.
    voice = global->createVoice(1, 10, nullptr, nullptr, 0);
    global->startVoice(voice, whole, 1.0f, 2);
    EXPECT_EQ(readAll(global, voice, 10), (std::vector<int16_t>{5, 6, 5, 6}));
    global->recycleVoice(voice);
}

TEST_F(VoiceTest, ALoopOfEmptyStreamsEndsInsteadOfSpinning)
{
    // Both streams hold 0 frames, so reading gives nothing and the voice finishes rather than
    // cycling forever through the endless loop.
    Wave* wave = keep(constantWave(1, {0, 0}, {1, 2}));
    Voice* voice = global->createVoice(1, 10, nullptr, nullptr, 0);
    global->startVoice(voice, wave, 1.0f, -1);
    EXPECT_TRUE(readAll(global, voice, 100).empty());
    EXPECT_TRUE(voice->isFinished());
    global->recycleVoice(voice);
}

TEST_F(VoiceTest, MixGainsFollowTheVolumeCurveAndPanLaw)
{
    // sample is the constant source value scaled to floats by 32767.
    const float sample = 16000.0f / 32767.0f;
    // The per-side gain of a centred pan, checked below at about 0.596.
    const float centre = panCentreGain();
    struct Case
    {
        const char* what;
        uint8_t channels;
        float volume;
        float pan;
        float left;  // expected gains on the two sides
        float right;
    };
    // Full volume gives gain 0.6 on a fully panned side. Half volume follows the power curve
    // checked below: 0.5 to the 1.661 is about 0.316, times 0.6 gives about 0.19.
    const Case cases[] = {
        {"mono centred", 1, 1.0f, 0.0f, 0.6f * centre, 0.6f * centre},
        {"mono full left", 1, 1.0f, -1.0f, 0.6f, 0.0f},
        {"mono full right", 1, 1.0f, 1.0f, 0.0f, 0.6f},
        {"half volume", 1, 0.5f, 0.0f, voiceGain(0.5f) * centre, voiceGain(0.5f) * centre},
        {"stereo ignores pan", 2, 1.0f, -1.0f, 0.6f * centre, 0.6f * centre},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Wave* wave = keep(constantWave(c.channels, {100000}, {16000}));
        PlayParams p = params();
        p.volume = c.volume;
        p.pan = c.pan;
        VoiceHandle handle = 0;
        playWave(&handle, wave, p);
        const auto [left, right] = pull();
        // In the stereo case the expected right source value is 16100, not 16000.
        const float rightSample = c.channels == 2 ? 16100.0f / 32767.0f : sample;
        EXPECT_NEAR(left[100], sample * c.left, 1e-5);
        EXPECT_NEAR(right[100], rightSample * c.right, 1e-5);
        // A side with gain 0 must be exactly silent across the whole buffer, not only at the
        // sampled frame.
        if (c.right == 0.0f)
        {
            EXPECT_EQ(std::count(right.begin(), right.end(), 0.0f), static_cast<long>(right.size()));
        }
        // Stopped before the next case, so only one voice sounds per pull.
        stopVoice(&handle);
    }
    EXPECT_NEAR(centre, 0.596f, 0.001f);
    EXPECT_NEAR(voiceGain(0.5f), std::pow(0.5, 1.6611295938491821) * 0.6, 1e-6);
}

TEST_F(VoiceTest, PitchSetsTheSourceFramesReadPerPass)
{
    Wave* wave = keep(constantWave(1, {100000}, {1000}));
    std::vector<float> left(100), right(100);
    float* buffers[2] = {left.data(), right.data()};
    struct Case
    {
        float pitch;
        uint32_t frames;
    };
    // After one mix of 100 output frames at 48000 Hz, the voice's position must be 101 at pitch 1,
    // 201 at pitch 2 and 800 at pitch 10.
    for (const Case& c : {Case{1.0f, 101}, Case{2.0f, 201}, Case{10.0f, 800}})
    {
        Voice* voice = global->createVoice(1, 10, nullptr, nullptr, 0);
        global->startVoice(voice, wave, c.pitch, 1);
        // Mixes straight into the two planes, without the fake endpoint.
        global->mix(2, buffers, 100, 48000);
        EXPECT_EQ(voice->position, c.frames) << "pitch " << c.pitch;
        global->recycleVoice(voice);
    }
}

TEST_F(VoiceTest, PausedVoiceKeepsItsPositionAndResumesThere)
{
    Wave* wave = keep(constantWave(1, {100000}, {1000}));
    std::vector<float> left(100), right(100);
    float* buffers[2] = {left.data(), right.data()};
    Voice* voice = global->createVoice(1, 10, nullptr, nullptr, 0);
    global->startVoice(voice, wave, 1.0f, 1);
    global->mix(2, buffers, 100, 48000);
    const uint32_t position = voice->position;
    global->pauseVoice(voice);
    // Mixed again while paused: the position must not move.
    global->mix(2, buffers, 100, 48000);
    EXPECT_EQ(voice->position, position);
    // The previous pass left sound in this buffer, so 0 here shows mix rewrote it with silence
    // while the only voice was paused.
    EXPECT_EQ(left[50], 0.0f);
    global->resumeVoice(voice);
    global->mix(2, buffers, 100, 48000);
    // Resumed at pitch 1, the voice advances exactly 100 frames from where it stopped.
    EXPECT_EQ(voice->position, position + 100);
    EXPECT_NE(left[50], 0.0f);
    global->recycleVoice(voice);
}

TEST_F(VoiceTest, DspAdpcmStreamsDecodeFromTheirSetupAcrossFrames)
{
    // Two channels, 30 samples: three frames each, with their own states and tables.
    std::vector<datakit::DspChannel> channels(2);
    std::vector<std::vector<uint8_t>> frames(2);
    for (int c = 0; c < 2; ++c)
    {
        // Each channel gets its own history and its own values in coefficient pairs 1 and 2, so
        // the channels decode differently.
        channels[c].history1 = static_cast<int16_t>(100 * (c + 1));
        channels[c].coefficients[1][0] = 1800;
        channels[c].coefficients[1][1] = -600;
        channels[c].coefficients[2][0] = static_cast<int16_t>(1000 + 200 * c);
        // Three 8-byte frames per channel: a header byte and 7 data bytes, 14 samples each. The 42
        // places hold the 30 samples, so the last frame is only partly used. The header's high
        // nibble alternates 1 and 2 and its low nibble is 3 or 4 by channel.
        for (int f = 0; f < 3; ++f)
        {
            frames[c].push_back(static_cast<uint8_t>((f % 2 ? 0x20 : 0x10) | (3 + c)));
            for (int k = 0; k < 7; ++k)
                frames[c].push_back(static_cast<uint8_t>(0x1F + 0x23 * (k + f + c)));
        }
    }
    datakit::WaveSpec spec;
    spec.channels = 2;
    spec.sampleRate = 48000;
    spec.streams.push_back(datakit::dspAdpcmFromFrames(30, frames, channels));
    Wave* wave = keep(Wave::createFromBytes("dsp.wave", datakit::writeWave(spec)));

    Voice* voice = global->createVoice(2, 10, nullptr, nullptr, 0);
    global->startVoice(voice, wave, 1.0f, 1);
    std::vector<int16_t> left(40), right(40);
    {
        CriticalSectionLock lock(global->getVoiceLock());
        // Read in two uneven parts: the state runs on from one read to the next.
        int16_t* first[2] = {left.data(), right.data()};
        // 17 of the 30 frames.
        EXPECT_EQ(global->readVoice(*voice, first, 17), 17u);
        int16_t* rest[2] = {left.data() + 17, right.data() + 17};
        // 23 are asked, but only the remaining 13 exist, so the read comes back short.
        EXPECT_EQ(global->readVoice(*voice, rest, 23), 13u);
    }
    for (int c = 0; c < 2; ++c)
    {
        const WaveStream& stream = wave->getLayout().streams[0];
        // Started from the parsed setup state, one decodeDspAdpcm call over all 30 samples gives
        // the reference the two split reads must equal.
        DspAdpcmState state = stream.dspStates[c];
        std::vector<int16_t> expected(30);
        decodeDspAdpcm(state, stream.dspCoefficients[c], frames[c].data(), 0, 30, expected.data());
        const std::vector<int16_t>& got = c == 0 ? left : right;
        EXPECT_EQ(std::vector<int16_t>(got.begin(), got.begin() + 30), expected) << "channel " << c;
        EXPECT_NE(expected[0], 0); // predicted from the channel's history in the setup
    }
    global->recycleVoice(voice);
}

TEST_F(VoiceTest, VorbisVoiceBuffersUntilTheWholeShortSoundIsDecoded)
{
    const std::vector<uint8_t> ogg = zentrel_test::readFixture("mono.ogg");
    const std::vector<int16_t> source = zentrel_test::readRawFixture("mono.raw");
    datakit::WaveSpec spec;
    spec.channels = 1;
    spec.sampleRate = 22050;
    spec.streams.push_back(datakit::vorbisStream(ogg, static_cast<uint32_t>(source.size())));
    Wave* wave = keep(Wave::createFromBytes("music.wave", datakit::writeWave(spec)));
    // Format 4 is the last stream's format, the Vorbis one.
    EXPECT_EQ(wave->getLastStreamFormat(), 4u);

    // Half a second decoded ahead: 22050 / 60 * 30 frames.
    Voice* voice = global->createVoice(1, 30, nullptr, nullptr, 22050 / 60 * 30);
    // A non-zero decode-ahead gives the voice a decoder job.
    ASSERT_NE(voice->job, nullptr);
    EXPECT_EQ(AsyncDecoder::ringCapacity(voice->job), 11010u);
    global->startVoice(voice, wave, 1.0f, 1);

    std::vector<int16_t> played;
    bool quietAtFirst = true;
    EXPECT_TRUE(zentrel_test::waitUntil([&] {
        const std::vector<int16_t> got = readAll(global, voice, 100000);
        // Empty reads while the decoder is still working keep the wait going.
        if (played.empty() && got.empty())
            return false;
        // The first frames come only once all 8000 are decoded.
        quietAtFirst = quietAtFirst && (played.size() + got.size() == source.size() || !played.empty());
        played.insert(played.end(), got.begin(), got.end());
        return played.size() >= source.size();
    }));
    EXPECT_TRUE(quietAtFirst);
    ASSERT_EQ(played.size(), source.size());
    double signal = 0, error = 0;
    for (size_t i = 0; i < source.size(); ++i)
    {
        signal += double(source[i]) * source[i];
        error += (double(played[i]) - source[i]) * (double(played[i]) - source[i]);
    }
    // More than 20 dB of signal to error. The floor of 1 keeps an exact match from dividing by
    // zero.
    EXPECT_GT(10 * std::log10(signal / std::max(error, 1.0)), 20.0);
    EXPECT_TRUE(voice->isFinished());
    global->recycleVoice(voice);
}

// The DeathTest suffix makes googletest run these cases before the others in the process.
class VoiceDeathTest : public VoiceTest
{
};

TEST_F(VoiceDeathTest, RefusedFormatsEndTheProgramWithTheirMessages)
{
    // The threadsafe style re-runs the binary for each child rather than forking the running
    // process with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        datakit::WaveStreamSpec stream;
        const char* message;
    };
    // rawStream's first argument is the format number: 0, 1 and 5 are refused outright, 2 and 3
    // only when interleaved.
    datakit::WaveStreamSpec interleavedAdpcm = datakit::rawStream(2, 10);
    interleavedAdpcm.interleaved = 1;
    datakit::WaveStreamSpec interleavedDsp = datakit::rawStream(3, 10);
    interleavedDsp.interleaved = 1;
    const Case cases[] = {
        {datakit::rawStream(0, 10), "Error: Unsupported wave format \"s16le\""},
        {datakit::rawStream(1, 10), "Error: Unsupported wave format \"s16be\""},
        {datakit::rawStream(5, 10), "Error: mp3 not supported!"},
        {interleavedAdpcm, "Error: Interleaved adpcm!"},
        {interleavedDsp, "Error: Interleaved dspadpcm!"},
    };
    for (const Case& c : cases)
    {
        datakit::WaveSpec spec;
        spec.streams.push_back(c.stream);
        Wave* wave = keep(Wave::createFromBytes("refused.wave", datakit::writeWave(spec)));
        // Each wave still parses. Creating, starting and reading the voice must end the child
        // process with the case's message, while the parent keeps the wave for TearDown.
        EXPECT_DEATH(
            {
                Voice* voice = global->createVoice(1, 10, nullptr, nullptr, 0);
                global->startVoice(voice, wave, 1.0f, 1);
                readAll(global, voice, 10);
            },
            c.message);
    }
}

// A tone of a few partials, ADPCM coded as the game's waves are.
Wave* toneWave(uint8_t channels, uint32_t rate, uint32_t frames)
{
    // Each channel has its own slow sine plus a shared faster one. Peaks stay under 12000, inside
    // int16.
    std::vector<std::vector<int16_t>> samples(channels, std::vector<int16_t>(frames));
    for (uint8_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            samples[c][i] = static_cast<int16_t>(9000 * std::sin(0.013 * (c + 1) * i) + 3000 * std::sin(0.21 * i));
    datakit::WaveSpec spec;
    spec.channels = channels;
    spec.sampleRate = rate;
    spec.streams.push_back(datakit::imaAdpcmEncode(samples));
    return Wave::createFromBytes("tone.wave", datakit::writeWave(spec));
}

TEST_F(VoiceTest, TheVectorLoopsMixThePlainLoopsSamples)
{
    Wave* mono = keep(toneWave(1, 22050, 6000));
    Wave* stereo = keep(toneWave(2, 44100, 9000));
    struct Play
    {
        Wave* wave;
        float pitch, volume, pan;
    };
    // Mono and stereo waves at rates other than the output, with different pitches, volumes and
    // pans per voice.
    const Play plays[] = {{mono, 1.0f, 1.0f, 0.0f},  {mono, 0.87f, 0.4f, -0.6f}, {stereo, 1.0f, 0.8f, 0.0f},
                          {stereo, 1.31f, 0.55f, 0.0f}, {mono, 2.5f, 0.7f, 1.0f}, {mono, 1.0f, 0.9f, 0.3f}};
    // Blocks of the device's sizes and odd ones, into stereo and mono outputs.
    const std::pair<uint32_t, uint32_t> blocks[] = {{2, 512}, {2, 37}, {1, 300}, {2, 1470}, {2, 3}, {1, 1}};

    // Each render creates fresh voices, so both runs start from position 0 and see the same
    // blocks.
    auto render = [&](bool vector) {
        // The switch is global. Rendering plain first and vector last leaves it on, which is the
        // default checked afterwards.
        setVectorMixing(vector);
        std::vector<Voice*> voices;
        for (const Play& play : plays)
        {
            Voice* voice = global->createVoice(play.wave == stereo ? 2 : 1, 10, nullptr, nullptr, 0);
            voice->volume = play.volume;
            voice->pan = play.pan;
            global->startVoice(voice, play.wave, play.pitch, 1);
            voices.push_back(voice);
        }
        std::vector<float> mixed;
        for (const auto& [channels, frames] : blocks)
        {
            std::vector<float> left(frames), right(frames);
            float* buffers[2] = {left.data(), right.data()};
            global->mix(channels, buffers, frames, 48000);
            mixed.insert(mixed.end(), left.begin(), left.end());
            // Mono blocks fill only the left plane, so only that plane is appended for them.
            if (channels == 2)
                mixed.insert(mixed.end(), right.begin(), right.end());
        }
        for (Voice* voice : voices)
            global->recycleVoice(voice);
        return mixed;
    };
    const std::vector<float> plain = render(false);
    const std::vector<float> fast = render(true);
    EXPECT_TRUE(isVectorMixing()) << "the default";
    ASSERT_EQ(plain.size(), fast.size());
    float loudest = 0.0f;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        loudest = std::max(loudest, std::fabs(plain[i]));
        // The tolerance is 1e-5 of the larger magnitude, so where both values are 0 they must
        // match exactly.
        ASSERT_LE(std::fabs(plain[i] - fast[i]), 1e-5f * std::max(std::fabs(plain[i]), std::fabs(fast[i])))
            << "sample " << i << ": plain " << plain[i] << ", fast " << fast[i];
    }
    // Rules out passing on two equally silent mixes.
    EXPECT_GT(loudest, 0.1f) << "the voices were heard";
}

} // namespace
} // namespace Zentrel::Audio
