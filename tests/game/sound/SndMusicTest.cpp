/*
 * Tests the music side of Snd. PlayMusic only stores a request and a fade step, and the next
 * Snd::update acts on it by starting the track's wave. If a track is already playing, each update
 * first lowers that voice by the fade step, and the new track starts in the same update in which
 * the old voice reaches zero. The tests compare the requested and playing indices, music voice,
 * name hash and fade state with what the fake audio recorded. Unlike effects, the music voice
 * keeps its wave reference until it stops. The fixture's startTrack requests and starts a track,
 * and expectSilent checks the idle state.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

#include <string>

using sound_test::SoundFixture;
using VoiceHandle = Zentrel::Audio::VoiceHandle;

namespace
{

class SndMusic : public SoundFixture
{
protected:
    // Requests the track and lets it start.
    VoiceHandle startTrack(int32_t track)
    {
        // The request alone starts nothing; the update creates the voice.
        Snd::PlayMusic(track, Snd::kDefaultFadeStep);
        Snd::update();
        EXPECT_EQ(Snd::getPlayingTrack(), track);
        return Snd::getMusicVoice();
    }
    void expectSilent()
    {
        // Idle means no voice, hash 0, and both the requested and the playing index at -1.
        EXPECT_EQ(Snd::getMusicVoice(), 0u);
        EXPECT_EQ(Snd::getTrackHash(), 0u);
        EXPECT_EQ(Snd::getRequestedTrack(), -1);
        EXPECT_EQ(Snd::getPlayingTrack(), -1);
        EXPECT_FALSE(Snd::isMusicPlaying());
    }
};

TEST_F(SndMusic, TrackNames)
{
    // Names come from a table indexed 0 to 54. -1, the silence request, has no name, while other
    // out-of-range indices share one placeholder name.
    EXPECT_STREQ(Snd::getMusicName(0), "m_orvelle_land");
    EXPECT_STREQ(Snd::getMusicName(26), "m_item_obtain");
    EXPECT_STREQ(Snd::getMusicName(54), "m_sailing");
    EXPECT_EQ(Snd::getMusicName(-1), nullptr);
    EXPECT_STREQ(Snd::getMusicName(55), "Invalid/FadeOut");
    EXPECT_STREQ(Snd::getMusicName(-2), "Invalid/FadeOut");
}

TEST_F(SndMusic, ARequestStartsAtTheNextUpdate)
{
    expectSilent();
    Snd::setMusicVolume(0.8f);
    // The request and the fade step are recorded at once, and no voice is created yet.
    Snd::PlayMusic(3, 0.1f);
    EXPECT_EQ(Snd::getRequestedTrack(), 3);
    EXPECT_FLOAT_EQ(Snd::getFadeStep(), 0.1f);
    EXPECT_TRUE(audio.voices.empty());

    Snd::update();
    const VoiceHandle voice = Snd::getMusicVoice();
    ASSERT_NE(voice, 0u);
    const auto& played = audio.voice(voice);
    EXPECT_EQ(played.wave, "m_waterfall_island.wave");
    // Music plays at priority 30 with loops -1, at music volume 0.8, centre pan and pitch 1. The
    // stored hash is the case-insensitive hash of the track name without ".wave".
    EXPECT_EQ(played.params.priority, 30);
    EXPECT_EQ(played.params.loops, -1);
    EXPECT_FLOAT_EQ(played.params.volume, 0.8f);
    EXPECT_EQ(played.params.pan, 0.0f);
    EXPECT_EQ(played.params.pitch, 1.0f);
    EXPECT_EQ(Snd::getTrackHash(), Zentrel::hashStringNoCase("m_waterfall_island"));
    EXPECT_EQ(Snd::getMusicIndex(), 3);
    EXPECT_TRUE(Snd::isMusicLooping());
    EXPECT_EQ(audio.references("m_waterfall_island.wave"), 1) << "the music keeps its wave";

    // Later frames leave it alone.
    Snd::update();
    Snd::update();
    EXPECT_EQ(Snd::getMusicVoice(), voice);
    EXPECT_EQ(audio.voices.size(), 1u);
}

TEST_F(SndMusic, TheTracksVolumeCellOnlyRaisesTheMusic)
{
    Snd::setMusicVolume(0.6f);
    // "m_title" has 1.5: 1.5 x the music volume.
    VoiceHandle voice = startTrack(28);
    // 0.6 x 1.5 = 0.9. Music volume 0.4 rescales the live voice to 0.4 x 1.5 = 0.6, and muting
    // holds it at 0 until unmuted.
    EXPECT_FLOAT_EQ(audio.voice(voice).params.volume, 0.9f);
    EXPECT_FLOAT_EQ(Snd::getTrackMixVolume(), 1.5f);
    Snd::setMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(audio.voice(voice).volume, 0.6f);
    Snd::muteMusic(true);
    EXPECT_EQ(audio.voice(voice).volume, 0.0f);
    Snd::muteMusic(false);
    EXPECT_FLOAT_EQ(audio.voice(voice).volume, 0.6f);

    Snd::stopMusic();
    // "m_library" has 0.5: the full music volume.
    voice = startTrack(2);
    // A cell below 1 is not applied: the volume is the plain music volume 0.4, and the reported
    // mix is 1.0.
    EXPECT_FLOAT_EQ(audio.voice(voice).params.volume, 0.4f);
    EXPECT_FLOAT_EQ(Snd::getTrackMixVolume(), 1.0f);
}

TEST_F(SndMusic, SwitchingFadesTheOldTrackThenStartsTheNewOneInTheSameFrame)
{
    const VoiceHandle old = startTrack(3);
    // The default step takes 1/30 off the voice each update. During frames 1 to 29, getMusicIndex
    // already names track 5 while getPlayingTrack still names 3.
    Snd::PlayMusic(5, Snd::kDefaultFadeStep);
    for (int frame = 1; frame < 30; ++frame)
    {
        Snd::update();
        ASSERT_EQ(Snd::getMusicVoice(), old) << frame;
        EXPECT_NEAR(audio.voice(old).volume, 1.0f - frame / 30.0f, 1e-5f);
        EXPECT_TRUE(Snd::isFading());
        EXPECT_EQ(Snd::getMusicIndex(), 5) << "the track being faded in";
        EXPECT_EQ(Snd::getPlayingTrack(), 3);
    }
    // The 30th update brings the old voice to 0, stops it and drops its wave reference, then
    // starts track 5.
    Snd::update();
    EXPECT_TRUE(audio.voice(old).stopped);
    const VoiceHandle next = Snd::getMusicVoice();
    ASSERT_NE(next, old);
    EXPECT_EQ(audio.voice(next).wave, "m_forest_island.wave");
    EXPECT_EQ(Snd::getPlayingTrack(), 5);
    EXPECT_EQ(Snd::getMusicIndex(), 5);
    EXPECT_FALSE(Snd::isFading());
    EXPECT_EQ(audio.references("m_waterfall_island.wave"), 0);
    EXPECT_EQ(audio.references("m_forest_island.wave"), 1);
}

TEST_F(SndMusic, TheFadeWorksOnTheVoicesOwnVolume)
{
    struct Case
    {
        float musicVolume;
        bool muted;
        int frames; // updates until the new track starts
    } cases[] = {{1.0f, false, 4}, {0.5f, false, 2}, {1.0f, true, 1}};
    for (const Case& c : cases)
    {
        Snd::setMusicVolume(c.musicVolume);
        const VoiceHandle old = startTrack(3);
        Snd::muteMusic(c.muted);
        Snd::PlayMusic(5, 0.25f);
        int frames = 0;
        while (Snd::getPlayingTrack() != 5 && frames < 100)
        {
            Snd::update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.musicVolume << " " << c.muted;
        EXPECT_TRUE(audio.voice(old).stopped) << "the old voice may not run on";
        // Stops the music and updates, so each case starts from silence.
        Snd::stopMusic();
        Snd::update();
    }
}

TEST_F(SndMusic, RepeatingTheRequestChangesNothingNotEvenTheFadeStep)
{
    startTrack(3);
    // A request for the track already playing leaves the default fade step, and a repeat of the
    // pending request keeps the first step of 0.5.
    Snd::PlayMusic(3, 0.5f);
    EXPECT_FLOAT_EQ(Snd::getFadeStep(), Snd::kDefaultFadeStep);
    Snd::PlayMusic(5, 0.5f);
    Snd::PlayMusic(5, 0.1f);
    EXPECT_FLOAT_EQ(Snd::getFadeStep(), 0.5f);
}

TEST_F(SndMusic, SilenceAndUnknownTracksFadeTheMusicOut)
{
    for (int32_t request : {-1, 55, -7, 1000})
    {
        const VoiceHandle voice = startTrack(3);
        // -1 and any index outside 0..54 are stored as -1. With step 0.5 the voice is at 0.5 after
        // one update and stopped after the second.
        Snd::PlayMusic(request, 0.5f);
        EXPECT_EQ(Snd::getRequestedTrack(), -1) << request;
        Snd::update();
        EXPECT_FLOAT_EQ(audio.voice(voice).volume, 0.5f);
        Snd::update();
        EXPECT_TRUE(audio.voice(voice).stopped);
        expectSilent();
        const size_t voices = audio.voices.size();
        Snd::update();
        EXPECT_EQ(audio.voices.size(), voices) << "nothing new starts";
    }
}

TEST_F(SndMusic, FadingAMutedTrackToSilenceStopsIt)
{
    const VoiceHandle voice = startTrack(3);
    // A muted voice is already at 0, so one update ends the fade, stops it and drops the wave.
    Snd::muteMusic(true);
    Snd::PlayMusic(-1, Snd::kDefaultFadeStep);
    Snd::update();
    EXPECT_TRUE(audio.voice(voice).stopped);
    expectSilent();
    EXPECT_EQ(audio.references("m_waterfall_island.wave"), 0);
}

TEST_F(SndMusic, AJingleEndsByItselfAndLeavesTheMusicSilent)
{
    // Track 26 plays once and does not count as looping.
    const VoiceHandle voice = startTrack(26);
    EXPECT_EQ(audio.voice(voice).params.loops, 1);
    EXPECT_FALSE(Snd::isMusicLooping());

    Snd::pauseMusic(true);
    EXPECT_TRUE(audio.voice(voice).paused);
    Snd::pauseMusic(false);
    EXPECT_FALSE(audio.voice(voice).paused);

    // When the fake ends the voice, the next update clears the music state and releases the wave
    // instead of restarting.
    audio.finish(voice);
    Snd::update();
    expectSilent();
    EXPECT_EQ(audio.references("m_item_obtain.wave"), 0);

    for (int32_t jingle : {33, 41, 48})
    {
        EXPECT_EQ(audio.voice(startTrack(jingle)).params.loops, 1) << jingle;
        Snd::stopMusic();
    }
}

TEST_F(SndMusic, PauseMusicLeavesLoopingTracksAlone)
{
    const VoiceHandle voice = startTrack(3);
    // On a looping track pauseMusic does nothing, and the fake receives no pause.
    Snd::pauseMusic(true);
    EXPECT_FALSE(audio.voice(voice).paused);
    EXPECT_TRUE(audio.pauses.empty());
}

TEST_F(SndMusic, AVoiceTakenByTheEngineOrRefusedLeavesTheMusicSilent)
{
    const VoiceHandle voice = startTrack(3);
    // A voice that ends outside Snd is not restarted at the next update.
    audio.finish(voice); // taken for another sound
    Snd::update();
    expectSilent();

    // With voices refused, no voice starts for track 5, the following update settles to silence,
    // and no wave reference is kept.
    audio.refuse = true;
    Snd::PlayMusic(5, Snd::kDefaultFadeStep);
    Snd::update();
    EXPECT_EQ(Snd::getMusicVoice(), 0u);
    Snd::update();
    expectSilent();
    EXPECT_EQ(audio.references("m_forest_island.wave"), 0);
}

TEST_F(SndMusic, StopMusicWithoutAVoiceKeepsAPendingRequest)
{
    Snd::PlayMusic(3, Snd::kDefaultFadeStep);
    // There is no voice to stop, so the request for track 3 survives and starts at the next
    // update.
    Snd::stopMusic();
    EXPECT_EQ(Snd::getRequestedTrack(), 3);
    Snd::update();
    EXPECT_NE(Snd::getMusicVoice(), 0u);
}

TEST_F(SndMusic, StopMusicThenRequestingTheSameTrackDoesNotRestartIt)
{
    const VoiceHandle voice = startTrack(3);
    Snd::stopMusic();
    EXPECT_TRUE(audio.voice(voice).stopped);
    EXPECT_EQ(Snd::getRequestedTrack(), -1);
    EXPECT_EQ(Snd::getPlayingTrack(), 3) << "the playing index is left";
    // The playing index is still 3, so this counts as a repeat and no voice starts.
    Snd::PlayMusic(3, Snd::kDefaultFadeStep);
    Snd::update();
    EXPECT_EQ(Snd::getMusicVoice(), 0u);
    EXPECT_EQ(audio.voices.size(), 1u);

    // Without the new request the next update settles the playing index.
    Snd::PlayMusic(-1, Snd::kDefaultFadeStep);
    Snd::update();
    expectSilent();
}

TEST_F(SndMusic, AMissingTrackWaveRaisesTheFileLookupsException)
{
    // The update that would start track 5 throws the missing wave's exception and creates no
    // voice.
    audio.missing.insert("m_forest_island.wave");
    Snd::PlayMusic(5, Snd::kDefaultFadeStep);
    EXPECT_THROW(Snd::update(), Zentrel::Exception);
    EXPECT_TRUE(audio.voices.empty());
}

TEST_F(SndMusic, FadeOutMusicStepsTheVoiceDirectly)
{
    // With no music voice the result is 0. Otherwise the voice is lowered by the default step, and
    // what is left is returned.
    EXPECT_EQ(Snd::fadeOutMusic(), 0.0f) << "no voice";
    const VoiceHandle voice = startTrack(3);
    EXPECT_NEAR(Snd::fadeOutMusic(), 29.0f / 30.0f, 1e-6f);
    EXPECT_TRUE(Snd::isFading());
    // 29/30 - 0.5 is about 0.4667; the next 0.5 would go below 0, so the voice stops and 0 is
    // returned.
    EXPECT_FLOAT_EQ(Snd::fadeOutMusicBy(0.5f), 29.0f / 30.0f - 0.5f);
    EXPECT_EQ(Snd::fadeOutMusicBy(0.5f), 0.0f);
    EXPECT_TRUE(audio.voice(voice).stopped);
    EXPECT_FALSE(Snd::isFading());
    // The track that was requested and playing is no longer requested.
    expectSilent();

    // A step that reaches 0 exactly ends the track too.
    const VoiceHandle next = startTrack(5);
    // 1.0 - 0.5 is exactly 0.5, so plain equality holds, and the second step lands on 0.
    EXPECT_EQ(Snd::fadeOutMusicBy(0.5f), 0.5f);
    EXPECT_EQ(Snd::fadeOutMusicBy(0.5f), 0.0f);
    EXPECT_TRUE(audio.voice(next).stopped);
    expectSilent();
}

TEST_F(SndMusic, InitReplacesTheManagerWithoutStoppingItsVoices)
{
    const VoiceHandle voice = startTrack(3);
    Snd::setSfxVolume(0.3f);
    // The old manager drops its music wave reference without stopping the voice. The new one
    // starts silent, with both volumes at 1 and the default fade step.
    createSnd({});
    EXPECT_TRUE(audio.voice(voice).playing);
    EXPECT_EQ(audio.references("m_waterfall_island.wave"), 0) << "the old manager released its wave";
    expectSilent();
    EXPECT_EQ(Snd::getSfxVolume(), 1.0f);
    EXPECT_EQ(Snd::getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Snd::getFadeStep(), Snd::kDefaultFadeStep);
}

} // namespace
