/*
 * Tests AmbientSound emitters against SoundFixture's recording fake audio. Each emitter is built
 * from a record or from explicit values and ticked after Snd::update once per frame, and the
 * voices it leaves in the fake are inspected. The tests cover the record's parameters, the random
 * wait between plays, pitch ranges and looping restarts. They also cover the one shared voice per
 * sound index won by the loudest emitter, the horizontal-only hearing range, stop and pause,
 * out-of-table indices, refused starts and stopping on destruction. The group table is static, and
 * the fixture's TearDown clears it between tests.
 */
#include "engine/Core/Random.h"
#include "game/sound/AmbientSound.h"
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using sound_test::SoundFixture;
using VoiceHandle = Zentrel::Audio::VoiceHandle;

namespace
{

constexpr uint8_t kWaterfall = 10;

class Ambient : public SoundFixture
{
protected:
    // One game frame: the sound manager's step, then the emitters'.
    void frame(std::initializer_list<AmbientSound*> emitters)
    {
        Snd::update();
        for (AmbientSound* emitter : emitters)
            emitter->tick();
    }
    // Every record sits at (100, 40). The five values land in params in order, so each test sets
    // only the sound index, interval, positional flag, volume and pitch fields it needs.
    static AmbientSoundRecord record(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
    {
        AmbientSoundRecord r;
        r.x = 100.0f;
        r.y = 40.0f;
        r.params[0] = p0;
        r.params[1] = p1;
        r.params[2] = p2;
        r.params[3] = p3;
        r.params[4] = p4;
        return r;
    }
    // Counts only voices still playing, so stopped or finished voices of the same wave do not
    // count.
    int playingOf(const std::string& wave)
    {
        int count = 0;
        for (const auto& entry : audio.voices)
            count += entry.second.playing && entry.second.wave == wave ? 1 : 0;
        return count;
    }
};

class ShiftedPlane final : public SoundPlane
{
public:
    // Maps (40, 9) to (40·0.5+10, 9−3) = (30, 6), which the positional test checks.
    void toMainPlane(float x, float y, float& outX, float& outY) const override
    {
        outX = x * 0.5f + 10.0f;
        outY = y - 3.0f;
    }
};

TEST_F(Ambient, ARecordsParametersBecomeTheEmitter)
{
    // The test fixes what each parameter becomes: index 5 stays 5, and 10 gives an interval of 60
    // with a minimum of 30. A 1 makes the emitter positional, 51 gives volume 0.2, and 10 gives
    // pitches from 0.9 to 1.1.
    const AmbientSound emitter(nullptr, record(5, 10, 1, 51, 10));
    EXPECT_EQ(emitter.getSoundIndex(), 5);
    EXPECT_EQ(emitter.getInterval(), 60);
    EXPECT_EQ(emitter.getMinimumInterval(), 30);
    EXPECT_TRUE(emitter.isPositional());
    EXPECT_FLOAT_EQ(emitter.getVolume(), 0.2f);
    EXPECT_FLOAT_EQ(emitter.getLowestPitch(), 0.9f);
    EXPECT_FLOAT_EQ(emitter.getHighestPitch(), 1.1f);

    const AmbientSound fromValues(nullptr, 1.0f, 2.0f, 3, 0, 0, false, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(fromValues.getVolume(), 1.0f) << "a volume of 0 becomes 1";
    EXPECT_EQ(fromValues.getWait(), 0);
    // The table runs from index 0 to 13, and index 14 is already outside it.
    EXPECT_STREQ(AmbientSound::getSoundName(0), "ambience_crickets");
    EXPECT_STREQ(AmbientSound::getSoundName(13), "boiler_room_LOOP");
    EXPECT_EQ(AmbientSound::getSoundName(14), nullptr);
}

// Eight seeds cover several draws of the random wait. Each wait must lie from the minimum 30 up to
// 59, one below the interval.
TEST_F(Ambient, IntervalsAreCountedFromTheEndOfEachPlay)
{
    for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8})
    {
        Zentrel::seedRandom(seed);
        AmbientSound emitter(nullptr, record(0, 10, 0, 0, 0));
        const int firstWait = emitter.getWait();
        EXPECT_GE(firstWait, 30);
        EXPECT_LE(firstWait, 59);
        int frames = 0;
        // The frame cap of 100 keeps a broken emitter from looping forever. Reaching the cap fails
        // the equality below.
        while (emitter.getVoice() == 0 && frames < 100)
        {
            frame({&emitter});
            ++frames;
        }
        EXPECT_EQ(frames, firstWait);
        const VoiceHandle first = emitter.getVoice();
        EXPECT_EQ(audio.voice(first).wave, "ambience_crickets.wave");
        EXPECT_EQ(audio.voice(first).params.loops, 1);
        EXPECT_EQ(audio.voice(first).params.priority, 2);

        // The counter stands still while the sound plays.
        const int nextWait = emitter.getWait();
        EXPECT_GE(nextWait, 30);
        EXPECT_LE(nextWait, 59);
        for (int i = 0; i < 80; ++i)
            frame({&emitter});
        EXPECT_EQ(emitter.getVoice(), first);
        EXPECT_EQ(emitter.getCounter(), 0);

        audio.finish(first);
        frames = 0;
        // A new voice is recognised by a handle that is neither 0 nor the finished one.
        while ((emitter.getVoice() == 0 || emitter.getVoice() == first) && frames < 100)
        {
            frame({&emitter});
            ++frames;
        }
        EXPECT_EQ(frames, nextWait) << seed;
        audio.finish(emitter.getVoice());
    }
}

TEST_F(Ambient, PlainEmittersPlayAtTheirVolumeAndAPitchFromTheirRange)
{
    Zentrel::seedRandom(11);
    // An interval of 0 makes the voice loop, with loops set to −1. A volume of 0 plays at 1.0, and
    // a non-positional emitter stays at pan 0.
    AmbientSound silentVolume(nullptr, record(1, 0, 0, 0, 10));
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        frame({&silentVolume});
        const auto& voice = audio.voice(silentVolume.getVoice());
        EXPECT_EQ(voice.wave, "ambience_lighthouse_bells.wave");
        EXPECT_FLOAT_EQ(voice.params.volume, 1.0f);
        EXPECT_EQ(voice.params.pan, 0.0f);
        EXPECT_EQ(voice.params.loops, -1) << "an interval of 0 loops";
        lowest = std::min(lowest, voice.params.pitch);
        highest = std::max(highest, voice.params.pitch);
        audio.finish(silentVolume.getVoice());
    }
    // After 100 plays with seed 11, the pitches stay inside [0.9, 1.1) and spread more than 0.1
    // apart, so the pitch is drawn rather than fixed.
    EXPECT_GE(lowest, 0.9f);
    EXPECT_LT(highest, 1.1f);
    EXPECT_GT(highest - lowest, 0.1f);
}

TEST_F(Ambient, ALoopingEmitterRestartsWheneverItsVoiceEnds)
{
    AmbientSound emitter(nullptr, 0.0f, 0.0f, 12, 0, 0, false, 0.5f, 1.0f, 1.0f);
    frame({&emitter});
    const VoiceHandle first = emitter.getVoice();
    ASSERT_NE(first, 0u);
    EXPECT_FLOAT_EQ(audio.voice(first).params.volume, 0.5f);
    frame({&emitter});
    // While its voice plays, the emitter keeps the same handle. Only after the fake finishes it
    // does the next frame start a new one.
    EXPECT_EQ(emitter.getVoice(), first);
    audio.finish(first);
    frame({&emitter});
    EXPECT_NE(emitter.getVoice(), first);
    EXPECT_NE(emitter.getVoice(), 0u);
}

TEST_F(Ambient, TheLoudestEmitterOfASoundKeepsTheVoice)
{
    listener.x = 100.0f;
    listener.y = 40.0f;
    // With the listener at x 100, near is 5 units away and far is 25. Only near's voice may play,
    // and it is the group's voice for the waterfall index.
    AmbientSound near(nullptr, 105.0f, 40.0f, kWaterfall, 0, 0, true, 1.0f, 1.0f, 1.0f);
    AmbientSound far(nullptr, 125.0f, 40.0f, kWaterfall, 0, 0, true, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 5; ++i)
    {
        frame({&near, &far});
        EXPECT_EQ(playingOf("waterfall.wave"), 1);
        EXPECT_EQ(AmbientSound::getGroupVoice(kWaterfall), near.getVoice());
        const VoiceHandle voice = near.getVoice();
        EXPECT_TRUE(audio.isVoicePlaying(&voice));
    }
    // The heroine walks over to the other one.
    listener.x = 128.0f;
    frame({&near, &far});
    EXPECT_EQ(playingOf("waterfall.wave"), 1);
    const VoiceHandle group = AmbientSound::getGroupVoice(kWaterfall);
    EXPECT_EQ(group, far.getVoice());
    EXPECT_TRUE(audio.isVoicePlaying(&group));
    for (int i = 0; i < 5; ++i)
    {
        frame({&near, &far});
        EXPECT_EQ(playingOf("waterfall.wave"), 1);
        EXPECT_EQ(AmbientSound::getGroupVoice(kWaterfall), far.getVoice());
    }
}

TEST_F(Ambient, OnEqualVolumeTheVoiceInTheTableStays)
{
    AmbientSound a(nullptr, 0.0f, 0.0f, 6, 0, 0, false, 0.7f, 1.0f, 1.0f);
    AmbientSound b(nullptr, 50.0f, 0.0f, 6, 0, 0, false, 0.7f, 1.0f, 1.0f);
    // Both emitters are non-positional at 0.7. b's voice does start, but it is stopped in the same
    // frame, so a tie keeps the voice already in the table.
    frame({&a, &b});
    EXPECT_EQ(AmbientSound::getGroupVoice(6), a.getVoice());
    EXPECT_EQ(playingOf("ambience_machine_room.wave"), 1);
    EXPECT_TRUE(audio.voice(b.getVoice()).stopped);
}

TEST_F(Ambient, APositionalEmitterHearsOnlyTheHorizontalDistance)
{
    listener.x = 100.0f;
    listener.y = 0.0f;
    AmbientSound below(nullptr, 100.0f, 40.0f, 0, 0, 0, true, 1.0f, 1.0f, 1.0f);
    float x = 0.0f;
    float y = 0.0f;
    // A positional emitter reports the listener's y in place of its own 40. Only the x gap counts,
    // so at a gap of 0 it plays at full volume and centred.
    below.getPosition(x, y);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 0.0f);
    frame({&below});
    ASSERT_NE(below.getVoice(), 0u);
    EXPECT_FLOAT_EQ(audio.voice(below.getVoice()).params.volume, 1.0f);
    EXPECT_EQ(audio.voice(below.getVoice()).params.pan, 0.0f);

    // On another plane the position is converted first.
    const ShiftedPlane plane;
    const AmbientSound shifted(&plane, 40.0f, 9.0f, 0, 0, 0, false, 1.0f, 1.0f, 1.0f);
    shifted.getPosition(x, y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 6.0f);
}

TEST_F(Ambient, APositionalVoiceOutOfRangeForElevenFramesIsStopped)
{
    listener.x = 100.0f;
    AmbientSound emitter(nullptr, 100.0f, 0.0f, kWaterfall, 0, 0, true, 1.0f, 1.0f, 1.0f);
    frame({&emitter});
    const VoiceHandle voice = emitter.getVoice();
    ASSERT_NE(voice, 0u);

    // At x 140 the listener is 40 units off. Each out-of-range frame adds 1 to the count while the
    // voice keeps playing, for 10 frames.
    listener.x = 140.0f;
    for (int i = 1; i <= 10; ++i)
    {
        frame({&emitter});
        EXPECT_EQ(emitter.getOutOfRangeFrames(), i);
        ASSERT_TRUE(audio.voice(voice).playing) << i;
    }
    // On the eleventh frame out of range, the voice is stopped and the handle cleared.
    frame({&emitter});
    EXPECT_TRUE(audio.voice(voice).stopped);
    EXPECT_EQ(emitter.getVoice(), 0u);
    // Out of hearing range nothing restarts.
    frame({&emitter});
    EXPECT_EQ(emitter.getVoice(), 0u);
    EXPECT_EQ(playingOf("waterfall.wave"), 0);

    // Coming back restarts the loop, and a gain resets the count.
    listener.x = 110.0f;
    frame({&emitter});
    ASSERT_NE(emitter.getVoice(), 0u);
    frame({&emitter});
    EXPECT_EQ(emitter.getOutOfRangeFrames(), 0);
}

TEST_F(Ambient, StopSilencesForThirtyFramesThenTheEmitterResumes)
{
    AmbientSound emitter(nullptr, 0.0f, 0.0f, 11, 0, 0, false, 1.0f, 1.0f, 1.0f);
    frame({&emitter});
    const VoiceHandle voice = emitter.getVoice();
    // stop ends the voice right away. For 30 frames nothing plays, and on the 31st the looping
    // emitter starts again.
    emitter.stop();
    EXPECT_TRUE(audio.voice(voice).stopped);
    for (int i = 0; i < 30; ++i)
    {
        frame({&emitter});
        EXPECT_EQ(playingOf("amb_furnace_LOOP.wave"), 0) << i;
    }
    frame({&emitter});
    EXPECT_EQ(playingOf("amb_furnace_LOOP.wave"), 1);
}

TEST_F(Ambient, PauseSilencesAPlayingEmitterForGoodAndLeavesAWaitingOneAlone)
{
    Zentrel::seedRandom(4);
    AmbientSound waiting(nullptr, record(2, 10, 0, 0, 0));
    // Pausing an emitter that has no voice changes nothing: isPaused stays false and the emitter
    // still starts within 60 frames.
    waiting.pause();
    EXPECT_FALSE(waiting.isPaused());
    for (int i = 0; i < 60 && waiting.getVoice() == 0; ++i)
        frame({&waiting});
    EXPECT_NE(waiting.getVoice(), 0u) << "the waiting emitter still starts";

    AmbientSound looping(nullptr, 0.0f, 0.0f, 13, 0, 0, false, 1.0f, 1.0f, 1.0f);
    frame({&looping});
    const VoiceHandle voice = looping.getVoice();
    // Pausing a playing emitter stops its voice and marks it paused. After that it stays silent
    // for 100 frames.
    looping.pause();
    EXPECT_TRUE(looping.isPaused());
    EXPECT_TRUE(audio.voice(voice).stopped);
    for (int i = 0; i < 100; ++i)
        frame({&looping});
    EXPECT_EQ(playingOf("boiler_room_LOOP.wave"), 0);
}

TEST_F(Ambient, AnIndexOutsideTheTableNeverPlays)
{
    // For indices 14, 200 and 255, no wave is loaded and no voice is made. Calling
    // resolveGroupVoice on such an emitter, and reading group 14, both give nothing.
    for (uint32_t index : {14u, 200u, 255u})
    {
        AmbientSound emitter(nullptr, record(index, 0, 1, 0, 0));
        for (int i = 0; i < 5; ++i)
            frame({&emitter});
        EXPECT_EQ(emitter.getVoice(), 0u);
        emitter.resolveGroupVoice();
    }
    EXPECT_TRUE(audio.voices.empty());
    EXPECT_EQ(AmbientSound::getGroupVoice(14), 0u);
}

TEST_F(Ambient, ARefusedStartIsTriedAgain)
{
    // While the fake refuses, the emitter's handle stays 0. Once refusing ends, a start within two
    // frames shows the emitter tries again rather than giving up.
    audio.refuse = true;
    AmbientSound emitter(nullptr, 0.0f, 0.0f, 7, 0, 0, false, 1.0f, 1.0f, 1.0f);
    frame({&emitter});
    EXPECT_EQ(emitter.getVoice(), 0u);
    audio.refuse = false;
    frame({&emitter});
    frame({&emitter});
    EXPECT_NE(emitter.getVoice(), 0u);
}

TEST_F(Ambient, DestroyingAnEmitterStopsItsVoice)
{
    VoiceHandle voice = 0;
    {
        // The emitter lives only in this block, so its destructor runs before the check below.
        AmbientSound emitter(nullptr, 0.0f, 0.0f, 8, 0, 0, false, 1.0f, 1.0f, 1.0f);
        frame({&emitter});
        voice = emitter.getVoice();
        ASSERT_TRUE(audio.voice(voice).playing);
    }
    EXPECT_TRUE(audio.voice(voice).stopped);
}

} // namespace
