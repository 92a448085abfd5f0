// Sound emitters placed in a room: a looping sound, or a one-shot sound repeated at
// random intervals, heard everywhere or placed relative to the heroine. Emitters of
// one sound share a voice: the loudest keeps playing. The room that owns an emitter
// calls its tick once per frame.
#pragma once

#include "engine/Audio/Audio.h"

#include <cstdint>

// The drawing layer an emitter sits on: converts its position to the main plane's.
class SoundPlane
{
public:
    virtual ~SoundPlane() = default;
    virtual void toMainPlane(float x, float y, float& outX, float& outY) const = 0;
};

// The placed-object record of an ambient sound player: its position in tiles and
// its parameters p0..p4 as stored in the level.
struct AmbientSoundRecord
{
    float x = 0.0f;
    float y = 0.0f;
    uint32_t params[5] = {};
};

class AmbientSound
{
public:
    using VoiceHandle = Zentrel::Audio::VoiceHandle;

    static constexpr uint8_t kSoundCount = 14;
    static constexpr int32_t kPriority = 2;
    static constexpr int32_t kStopDelay = 30;
    static constexpr uint16_t kOutOfRangeLimit = 10;

    // A null plane is the main plane.
    AmbientSound(const SoundPlane* plane, const AmbientSoundRecord& record);
    AmbientSound(const SoundPlane* plane, float x, float y, uint8_t soundIndex, uint16_t interval,
                 uint16_t minimumInterval, bool positional, float volume, float lowestPitch, float highestPitch);
    ~AmbientSound();
    AmbientSound(const AmbientSound&) = delete;
    AmbientSound& operator=(const AmbientSound&) = delete;

    void tick();
    // The position in main-plane tiles; a positional emitter takes the heroine's y.
    void getPosition(float& x, float& y) const;
    void resolveGroupVoice();
    // Silences the emitter for 30 frames.
    void stop();
    // Silences a playing emitter for good; a waiting one is left alone.
    void pause();

    // The sound's resource base name; null for an index outside the table.
    static const char* getSoundName(uint8_t index);
    // The voice that speaks for a sound; 0 outside the table.
    static VoiceHandle getGroupVoice(uint8_t index);
    // Forgets every group's voice (a new session).
    static void resetGroups();

    VoiceHandle getVoice() const { return m_voice; }
    uint16_t getCounter() const { return m_counter; }
    uint16_t getWait() const { return m_wait; }
    uint16_t getOutOfRangeFrames() const { return m_outOfRangeFrames; }
    uint8_t getSoundIndex() const { return m_soundIndex; }
    uint16_t getInterval() const { return m_interval; }
    uint16_t getMinimumInterval() const { return m_minimumInterval; }
    float getVolume() const { return m_volume; }
    bool isPositional() const { return m_positional != 0; }
    float getLowestPitch() const { return m_pitchRange[0]; }
    float getHighestPitch() const { return m_pitchRange[1]; }
    int32_t getDelay() const { return m_delay; }
    bool isPaused() const { return m_paused; }

private:
    void chooseFirstWait();
    bool voicePlays() const;
    void stopVoiceIfPlaying();

    const SoundPlane* m_plane;
    float m_x;
    float m_y;
    VoiceHandle m_voice = 0;
    uint16_t m_counter = 0;
    uint16_t m_outOfRangeFrames = 0;
    uint16_t m_wait = 0;
    uint8_t m_soundIndex;
    uint16_t m_interval;
    uint16_t m_minimumInterval;
    float m_volume;
    uint8_t m_positional;
    float m_pitchRange[2];
    int32_t m_delay = 0;
    bool m_paused = false;
};
