/*
 * Checks the sound-effect side of Snd against the FakeAudio fixture. Each test calls Snd's play,
 * volume, fade and pause functions, then reads what the fake backend recorded (voices with their
 * wave name and play parameters, wave references, play order) next to Snd's own slot table. The
 * slots are the shared state: a play fills the first free slot. A slot emptied by a finished,
 * stopped or refused voice can only be used again after Snd::update, so loops stop all sounds and
 * update between iterations. A played volume is the argument times the sound's mix cell, capped at
 * 1, and is also scaled by the effects volume.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Random.h"
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using sound_test::SoundFixture;
using VoiceHandle = Zentrel::Audio::VoiceHandle;

namespace
{

using SndEffects = SoundFixture;

// The wave looked up is the sound name plus ".wave". The effect drops its reference to the loaded
// wave once the voice has it. Slot 0 records the voice, the priority and the base volume, which is
// taken before the effects volume.
TEST_F(SndEffects, PlaysTheNamedWaveWithItsParametersAndDropsTheLoadReference)
{
    VoiceHandle handle = 0;
    Snd::playSound(&handle, "door", 10, 2, 0.75f, -0.5f, 1.25f);
    ASSERT_NE(handle, 0u);
    const auto& voice = audio.voice(handle);
    EXPECT_EQ(voice.wave, "door.wave");
    EXPECT_EQ(voice.params.priority, 10);
    EXPECT_EQ(voice.params.loops, 2);
    EXPECT_FLOAT_EQ(voice.params.volume, 0.75f);
    EXPECT_FLOAT_EQ(voice.params.pan, -0.5f);
    EXPECT_FLOAT_EQ(voice.params.pitch, 1.25f);
    EXPECT_EQ(audio.references("door.wave"), 0);
    EXPECT_EQ(Snd::getSlot(0).voice, handle);
    EXPECT_EQ(Snd::getSlot(0).priority, 10);
    EXPECT_FLOAT_EQ(Snd::getSlot(0).baseVolume, 0.75f);
}

// Once, in the centre, at the pitch and volume given, its voice in out when asked for;
// without a sound manager nothing plays and out keeps its value.
TEST_F(SndEffects, PlayOncePlaysOnceInTheCentreAndNothingWithoutAManager)
{
    VoiceHandle handle = 0;
    // 0.8 passes through the "half" mix cell of 0.5 and gives the 0.4 below; loops is fixed at 1
    // and pan at 0.
    Snd::playOnce("half", 12, 1.25f, &handle, 0.8f);
    ASSERT_NE(handle, 0u);
    const auto& voice = audio.voice(handle);
    EXPECT_EQ(voice.wave, "half.wave");
    EXPECT_EQ(voice.params.priority, 12);
    EXPECT_EQ(voice.params.loops, 1);
    EXPECT_FLOAT_EQ(voice.params.volume, 0.4f);
    EXPECT_FLOAT_EQ(voice.params.pan, 0.0f);
    EXPECT_FLOAT_EQ(voice.params.pitch, 1.25f);
    Snd::playOnce("door", 10);
    EXPECT_EQ(audio.playOrder.size(), 2u);

    // With the manager shut down the call must not throw or touch the out handle, and the fake
    // records no third play.
    Snd::shutdown();
    VoiceHandle kept = 77;
    EXPECT_NO_THROW(Snd::playOnce("door", 10, -1.0f, &kept));
    EXPECT_EQ(kept, 77u);
    EXPECT_EQ(audio.playOrder.size(), 2u);
    // Creates a manager again with an empty argument, so Snd has one after the shutdown above.
    createSnd({});
}

TEST_F(SndEffects, VolumeIsTheMixCellTimesTheArgumentCappedAtOne)
{
    struct Case
    {
        const char* name;
        float volume;
        float expected;
    } cases[] = {
        {"door", 2.0f, 1.0f},  // no cell: mix 1.0, capped
        {"half", 1.0f, 0.5f},  // cell 0.5
        {"half", 1.6f, 0.8f},  //
        {"loud", 0.5f, 0.75f}, // cell 1.5
        {"loud", 1.0f, 1.0f},  // 1.5 capped
    };
    // Worked example: "half" at 1.6 gives 1.6 x 0.5 = 0.8, while "loud" at 1.0 gives 1.5, capped
    // to 1.
    for (const Case& c : cases)
    {
        VoiceHandle handle = 0;
        Snd::playSound(&handle, c.name, 10, 1, c.volume, 0.0f, 1.0f);
        ASSERT_NE(handle, 0u);
        EXPECT_FLOAT_EQ(audio.voice(handle).params.volume, c.expected) << c.name << " " << c.volume;
        // Stopping frees the slot only at the next update, so both calls are needed before the
        // next case can play.
        Snd::stopAllSounds();
        Snd::update();
    }
}

TEST_F(SndEffects, EffectsVolumeScalesThePlayedVolumeButNotTheSlotsBaseVolume)
{
    // With effects volume 0.5, "half" at 1.0 plays at 1.0 x 0.5 (cell) x 0.5 = 0.25, while the
    // slot's base volume keeps the 0.5 taken before the effects volume.
    Snd::setSfxVolume(0.5f);
    VoiceHandle handle = 0;
    Snd::playSound(&handle, "half", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.volume, 0.25f);
    EXPECT_FLOAT_EQ(Snd::getSlot(0).baseVolume, 0.5f);

    // Changing the effects volume rescales a live voice from its slot's base volume: 0.5 x 0.2 =
    // 0.1.
    Snd::setSfxVolume(0.2f);
    EXPECT_FLOAT_EQ(audio.voice(handle).volume, 0.1f);
}

TEST_F(SndEffects, UserVolumesAreClampedAndNanGivesZero)
{
    // Each pair is an input and its expected read-back. Below 0 or NaN reads back 0 and above 1
    // reads back 1, for both the effects and the music volume.
    const float cases[][2] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases)
    {
        Snd::setSfxVolume(c[0]);
        Snd::setMusicVolume(c[0]);
        EXPECT_FLOAT_EQ(Snd::getSfxVolume(), c[1]) << c[0];
        EXPECT_FLOAT_EQ(Snd::getMusicVolume(), c[1]) << c[0];
    }
}

TEST_F(SndEffects, RandomPitchComesFromThePitchVarianceCell)
{
    // A fixed seed keeps the 200 draws repeatable. A pitch of -1 asks for a pitch from the sound's
    // variance cell, and for "varied" every draw must lie in [1.0, 1.2) with some spread.
    Zentrel::seedRandom(7);
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        VoiceHandle handle = 0;
        Snd::playSound(&handle, "varied", 10, 1, 1.0f, 0.0f, -1.0f);
        const float pitch = audio.voice(handle).params.pitch;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
        Snd::stopAllSounds();
        Snd::update();
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LT(highest, 1.2f);
    EXPECT_GT(highest - lowest, 0.1f) << "the pitch should vary";

    VoiceHandle handle = 0;
    // A sound without a variance cell gets pitch exactly 1 when -1 is passed.
    Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, -1.0f);
    EXPECT_EQ(audio.voice(handle).params.pitch, 1.0f);
}

TEST_F(SndEffects, ANinthSoundPlaysNothingWhateverItsPriority)
{
    // Fills all kSlotCount slots at priority 10.
    VoiceHandle handles[Snd::kSlotCount] = {};
    for (VoiceHandle& handle : handles)
    {
        Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
        ASSERT_NE(handle, 0u);
    }
    VoiceHandle ninth = 77;
    // Even priority 31 does not evict a lower-priority slot: the handle is zeroed from 77 and the
    // playing count stays at the slot count.
    Snd::playSound(&ninth, "door", 31, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(ninth, 0u);
    EXPECT_EQ(audio.playingCount(), Snd::kSlotCount);

    // A slot whose voice ended is free again after the next update.
    audio.finish(handles[3]);
    // The finished voice's slot stays taken until update, so this play is refused as well.
    Snd::playSound(&ninth, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(ninth, 0u);
    Snd::update();
    Snd::playSound(&ninth, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(ninth, 0u);
    // After the update the play reuses slot 3, the one whose voice ended.
    EXPECT_EQ(Snd::getSlot(3).voice, ninth);
}

TEST_F(SndEffects, ASlotFreedByStopAllSoundsWaitsForTheNextUpdate)
{
    for (int i = 0; i < Snd::kSlotCount; ++i)
    {
        VoiceHandle handle = 0;
        Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    }
    // stopAllSounds stops every voice and clears each slot's voice and base volume, but it leaves
    // the priority at 10. No slot can be filled again before update.
    Snd::stopAllSounds();
    EXPECT_EQ(audio.playingCount(), 0);
    for (int i = 0; i < Snd::kSlotCount; ++i)
    {
        EXPECT_EQ(Snd::getSlot(i).voice, 0u);
        EXPECT_EQ(Snd::getSlot(i).priority, 10);
        EXPECT_EQ(Snd::getSlot(i).baseVolume, 0.0f);
    }
    VoiceHandle handle = 0;
    Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(handle, 0u);
    Snd::update();
    Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(handle, 0u);
}

TEST_F(SndEffects, ARefusedVoiceStillTakesItsSlotUntilTheNextUpdate)
{
    // The fake refuses to start voices: the handle comes back 0, yet slot 0 is marked with
    // priority 10.
    audio.refuse = true;
    VoiceHandle handle = 5;
    Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(Snd::getSlot(0).priority, 10);
    audio.refuse = false;
    // Slot 0 is still taken, so the next play lands in slot 1.
    Snd::playSound(&handle, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Snd::getSlot(1).voice, handle);
    // The update releases slot 0, which has no voice, and sets its priority back to 0; slot 1
    // keeps its running voice and priority 10.
    Snd::update();
    EXPECT_EQ(Snd::getSlot(0).priority, 0);
    EXPECT_EQ(Snd::getSlot(1).priority, 10);
}

TEST_F(SndEffects, AMissingWaveRaisesTheFileLookupsException)
{
    // The fake reports this wave as missing. playSound raises Zentrel::Exception, leaves the
    // handle 0 and starts nothing.
    audio.missing.insert("nothing.wave");
    VoiceHandle handle = 0;
    EXPECT_THROW(Snd::playSound(&handle, "nothing", 10, 1, 1.0f, 0.0f, 1.0f), Zentrel::Exception);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(SndEffects, ANameTooLongForItsBufferIsAMissingSoundNotAnOverflow)
{
    // 90 characters plus ".wave" still fit the name buffer. One more throws before any load, as
    // the last load is still the 90-character name.
    const std::string longest(90, 'a');
    VoiceHandle handle = 0;
    Snd::playSound(&handle, longest.c_str(), 10, 1, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(audio.voice(handle).wave, longest + ".wave");

    const std::string tooLong(91, 'a');
    EXPECT_THROW(Snd::playSound(&handle, tooLong.c_str(), 10, 1, 1.0f, 0.0f, 1.0f), Zentrel::Exception);
    EXPECT_EQ(audio.loads.back(), longest + ".wave") << "no truncated name may be looked up";

    // A variant suffix that pushes the name past the buffer is missing as well.
    const std::string base(88, 'b');
    // 88 characters plus a variant suffix such as "_12" make 91, one past the limit.
    EXPECT_THROW(Snd::playRandomSound(&handle, base.c_str(), 12, 10, 1, 1.0f, 0.0f, 1.0f), Zentrel::Exception);
}

TEST_F(SndEffects, RandomVariantsAreNumberedWithTwoDigits)
{
    // With seed 3, 400 draws over 12 variants are expected to hit every name from _01 to _12 and
    // nothing else.
    Zentrel::seedRandom(3);
    std::set<std::string> names;
    for (int i = 0; i < 400; ++i)
    {
        VoiceHandle handle = 0;
        Snd::playRandomSound(&handle, "x", 12, 10, 1, 1.0f, 0.0f, 1.0f);
        names.insert(audio.voice(handle).wave);
        Snd::stopAllSounds();
        Snd::update();
    }
    const std::set<std::string> expected = {"x_01.wave", "x_02.wave", "x_03.wave", "x_04.wave",
                                            "x_05.wave", "x_06.wave", "x_07.wave", "x_08.wave",
                                            "x_09.wave", "x_10.wave", "x_11.wave", "x_12.wave"};
    EXPECT_EQ(names, expected);

    // A count of zero, below zero or one gives variant _01 each time.
    for (int count : {0, -3, 1})
    {
        VoiceHandle handle = 0;
        Snd::playRandomSound(&handle, "x", count, 10, 1, 1.0f, 0.0f, 1.0f);
        EXPECT_EQ(audio.voice(handle).wave, "x_01.wave") << count;
        Snd::stopAllSounds();
        Snd::update();
    }
}

TEST_F(SndEffects, FadeOutSoundsLowersBaseVolumesAndStopsWhatReachesZero)
{
    // Effects volume 0.5 makes each voice play at its base volume x 0.5; quiet starts at base 0.25
    // and full at 1.0.
    Snd::setSfxVolume(0.5f);
    VoiceHandle quiet = 0;
    VoiceHandle full = 0;
    Snd::playSound(&quiet, "door", 10, 1, 0.25f, 0.0f, 1.0f);
    Snd::playSound(&full, "door", 10, 1, 1.0f, 0.0f, 1.0f);

    // Each call lowers every base volume by the step. The result equals the louder remaining base
    // (1.0 - 0.2 = 0.8), and quiet drops to 0.05.
    EXPECT_FLOAT_EQ(Snd::fadeOutSounds(0.2f), 0.8f);
    EXPECT_FLOAT_EQ(audio.voice(quiet).volume, 0.05f * 0.5f);
    EXPECT_FLOAT_EQ(audio.voice(full).volume, 0.8f * 0.5f);

    // Quiet would go below zero (0.05 - 0.2), so its voice is stopped and slot 0 is cleared; full
    // is now at 0.6.
    EXPECT_FLOAT_EQ(Snd::fadeOutSounds(0.2f), 0.6f);
    EXPECT_TRUE(audio.voice(quiet).stopped);
    EXPECT_EQ(Snd::getSlot(0).voice, 0u);
    EXPECT_EQ(Snd::getSlot(0).baseVolume, 0.0f);

    // A step of 1 takes full to zero, which stops it and returns 0.
    EXPECT_FLOAT_EQ(Snd::fadeOutSounds(1.0f), 0.0f);
    EXPECT_TRUE(audio.voice(full).stopped);
}

TEST_F(SndEffects, PauseAndResumeReachEveryEffectAndTheMusic)
{
    VoiceHandle a = 0;
    VoiceHandle b = 0;
    Snd::playSound(&a, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    Snd::playSound(&b, "door", 10, 1, 1.0f, 0.0f, 1.0f);
    // Music starts only at the next update, so update runs before its voice is read.
    Snd::PlayMusic(3, Snd::kDefaultFadeStep);
    Snd::update();
    const VoiceHandle music = Snd::getMusicVoice();
    ASSERT_NE(music, 0u);

    Snd::pauseAllSounds();
    EXPECT_TRUE(audio.voice(a).paused && audio.voice(b).paused && audio.voice(music).paused);
    Snd::resumeAllSounds();
    EXPECT_FALSE(audio.voice(a).paused || audio.voice(b).paused || audio.voice(music).paused);
    // resumes lists each handle the fake was asked to resume, and none of them may be 0.
    for (VoiceHandle handle : audio.resumes)
        EXPECT_NE(handle, 0u) << "empty handles are skipped";
}

} // namespace
