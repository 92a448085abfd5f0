/*
 * Tests Snd's positional effects, placed relative to a listener that the SndPosition fixture puts
 * at (100, 40). The expected values fit a hearing radius of 30. With d the distance, r = (1 -
 * (d/30)^2) x rangeScale, capped at 1. The gain is 1 - (1 - r)^2, and the pan is dx/15 clamped to
 * [-1, 1]. The gain then passes through the sound's mix cell. A sound at distance 30 or more, or
 * with no listener present, is not played, and its handle is zeroed.
 */
#include "tests/game/sound/FakeAudio.h"

#include <gtest/gtest.h>

using sound_test::SoundFixture;
using VoiceHandle = Zentrel::Audio::VoiceHandle;

namespace
{

class SndPosition : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // Every position below is an offset from this listener.
        listener.x = 100.0f;
        listener.y = 40.0f;
    }
};

TEST_F(SndPosition, GainAndPanFollowTheDistanceFromTheHeroine)
{
    struct Case
    {
        float dx, dy, rangeScale;
        float gain, pan;
    } cases[] = {
        {15.0f, 0.0f, 1.0f, 0.9375f, 1.0f},         // 1 - 0.25^2
        {-7.5f, 0.0f, 1.0f, 0.99609375f, -0.5f},    // r = 0.9375
        {0.0f, 0.0f, 1.0f, 1.0f, 0.0f},             //
        {15.0f, 0.0f, 2.0f, 1.0f, 1.0f},            // r capped at 1
        {0.0f, 15.0f, 0.5f, 0.609375f, 0.0f},       // r = 0.375
        {-40.0f * 0.5f, 0.0f, 1.0f, 0.8024691f, -1.0f}, // pan clamped
    };
    // Example: dx 15 gives d/30 = 0.5, r = 0.75, gain 1 - 0.25^2 = 0.9375 and pan 1. With
    // rangeScale 0.5, r is 0.375 and gain is 1 - 0.625^2 = 0.609375.
    for (const Case& c : cases)
    {
        VoiceHandle handle = 0;
        Snd::playSoundAt(&handle, listener.x + c.dx, listener.y + c.dy, "door", 10, 1, c.rangeScale, 1.0f);
        ASSERT_NE(handle, 0u) << c.dx << "," << c.dy;
        EXPECT_NEAR(audio.voice(handle).params.volume, c.gain, 1e-6f) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(audio.voice(handle).params.pan, c.pan) << c.dx << "," << c.dy;
        Snd::stopAllSounds();
        Snd::update();
    }
}

TEST_F(SndPosition, TheGainPassesThroughTheMixVolume)
{
    VoiceHandle handle = 0;
    // 0.9375 at dx 15 times the "half" cell 0.5 gives 0.46875. In this call the pitch comes before
    // the priority.
    Snd::playSoundAtWithPitch(&handle, listener.x + 15.0f, listener.y, "half", 1.5f, 10, 1, 1.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.volume, 0.46875f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.pitch, 1.5f);
}

TEST_F(SndPosition, AnObjectIsHeardAtItsPosition)
{
    struct Point
    {
        float x, y;
    };
    struct Thing
    {
        Point position;
        const Point& getPosition() const { return position; }
    };
    // Thing offers only getPosition, which is all the call needs from it; dx 15 gives gain 0.9375
    // and pan 1.
    const Thing thing{{listener.x + 15.0f, listener.y}};
    VoiceHandle handle = 0;
    Snd::playSoundAtObjectWithPitch(&handle, thing, "door", 0.5f, 12, 3, 1.0f);
    ASSERT_NE(handle, 0u);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.volume, 0.9375f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.pan, 1.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).params.pitch, 0.5f);
    EXPECT_EQ(audio.voice(handle).params.priority, 12);
    EXPECT_EQ(audio.voice(handle).params.loops, 3);
}

// Once at an object's place, range scale 1, the sound's own pitch variance; without a
// sound manager nothing plays (and nothing throws).
TEST_F(SndPosition, PlayOnceAtAnObjectPlaysOnceAtItsPlaceAndNothingWithoutAManager)
{
    struct Point
    {
        float x, y;
    };
    struct Thing
    {
        Point position;
        const Point& getPosition() const { return position; }
    };
    const Thing thing{{listener.x - 7.5f, listener.y}};
    // dx -7.5 gives gain 0.99609375 and pan -0.5. The pitch is drawn from the "varied" cell, so
    // only its bounds are checked.
    Snd::playOnceAtObject(thing, "varied", 15);
    ASSERT_EQ(audio.playOrder.size(), 1u);
    const auto& voice = audio.voice(audio.playOrder.back());
    EXPECT_EQ(voice.wave, "varied.wave");
    EXPECT_EQ(voice.params.priority, 15);
    EXPECT_EQ(voice.params.loops, 1);
    EXPECT_NEAR(voice.params.volume, 0.99609375f, 1e-6f);
    EXPECT_FLOAT_EQ(voice.params.pan, -0.5f);
    EXPECT_GE(voice.params.pitch, 0.8f);
    EXPECT_LE(voice.params.pitch, 1.2f);

    // After shutdown neither call throws, and playOrder stays at one.
    Snd::shutdown();
    EXPECT_NO_THROW(Snd::playOnceAtObject(thing, "varied", 15));
    EXPECT_NO_THROW(Snd::playOnceAt(listener.x, listener.y, "door", 10, 1.0f));
    EXPECT_EQ(audio.playOrder.size(), 1u);
    createSnd({});
}

TEST_F(SndPosition, ThirtyTilesAwayIsSilent)
{
    // Each offset is at distance 30 or more ({18, 24} is exactly 30), so nothing plays and each
    // handle is zeroed from 9.
    const float offsets[][2] = {{30.0f, 0.0f}, {0.0f, -30.0f}, {18.0f, 24.0f}, {40.0f, 40.0f}};
    for (const auto& offset : offsets)
    {
        VoiceHandle handle = 9;
        Snd::playSoundAt(&handle, listener.x + offset[0], listener.y + offset[1], "door", 10, 1, 1.0f, 1.0f);
        EXPECT_EQ(handle, 0u);
        EXPECT_FALSE(Snd::isInHearingRange(listener.x + offset[0], listener.y + offset[1]));
    }
    EXPECT_TRUE(audio.voices.empty());
    // Just inside the radius counts as in range.
    EXPECT_TRUE(Snd::isInHearingRange(listener.x + 29.9f, listener.y));
}

TEST_F(SndPosition, WithoutAHeroineNothingIsInRange)
{
    // A listener that is not present puts every position out of range, and so does having no
    // listener.
    listener.present = false;
    VoiceHandle handle = 9;
    Snd::playSoundAt(&handle, listener.x, listener.y, "door", 10, 1, 1.0f, 1.0f);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(Snd::isInHearingRange(listener.x, listener.y));

    Snd::setListener(nullptr);
    EXPECT_FALSE(Snd::isInHearingRange(0.0f, 0.0f));
}

TEST_F(SndPosition, UpdateSoundPositionMovesAPlayingEffect)
{
    Snd::setSfxVolume(0.5f);
    VoiceHandle handle = 0;
    // Loops -1 keeps the effect running while it is moved.
    Snd::playSoundAt(&handle, listener.x, listener.y, "half", 10, -1, 1.0f, 1.0f);
    ASSERT_NE(handle, 0u);

    // Moving to dx 15 returns gain 0.9375 and sets pan 1; the voice plays that base volume times
    // the effects volume 0.5.
    EXPECT_FLOAT_EQ(Snd::updateSoundPosition(&handle, listener.x + 15.0f, listener.y, 1.0f), 0.9375f);
    EXPECT_FLOAT_EQ(audio.voice(handle).pan, 1.0f);
    // The new gain is the slot's base volume; the mix cell is not applied again.
    EXPECT_FLOAT_EQ(Snd::getSlot(0).baseVolume, 0.9375f);
    EXPECT_FLOAT_EQ(audio.voice(handle).volume, 0.9375f * 0.5f);

    // Out of range: 0, and the voice keeps what it had.
    EXPECT_EQ(Snd::updateSoundPosition(&handle, listener.x + 31.0f, listener.y, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).pan, 1.0f);
    EXPECT_FLOAT_EQ(audio.voice(handle).volume, 0.9375f * 0.5f);

    // A voice that is not one of the slots', or that ended, is not moved.
    AudioPort::Wave* wave = audio.loadWave("other.wave");
    VoiceHandle stranger = 0;
    audio.playWave(&stranger, wave, Zentrel::Audio::PlayParams());
    audio.releaseWave(wave);
    ASSERT_TRUE(audio.isVoicePlaying(&stranger));
    EXPECT_EQ(Snd::updateSoundPosition(&stranger, listener.x, listener.y, 1.0f), 0.0f);
    audio.finish(handle);
    EXPECT_EQ(Snd::updateSoundPosition(&handle, listener.x, listener.y, 1.0f), 0.0f);
    const VoiceHandle none = 0;
    EXPECT_EQ(Snd::updateSoundPosition(&none, listener.x, listener.y, 1.0f), 0.0f);
}

} // namespace
