// The game's sound manager: named sound effects in eight tracked slots, the one
// music track with its switching fades, effects placed relative to the heroine, the
// user's volumes and the music volumes that rooms and scenes keep mounted. One
// object reached through static functions; game thread only.
#pragma once

#include "engine/Audio/Audio.h"
#include "engine/Core/Volume.h"
#include "game/sound/AudioPort.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zentrel::Text
{
class TextSheet;
}

// Where the listener (the heroine) stands, in tiles.
class SoundListener
{
public:
    virtual ~SoundListener() = default;
    // False when there is nobody to listen (outside rooms).
    virtual bool getListenerPosition(float& x, float& y) const = 0;
};

struct SndSetup
{
    // The engine's port when null.
    AudioPort* audio = nullptr;
    // The mix table, with one reference handed to the sound manager; "SoundMix.text"
    // is loaded when null.
    Zentrel::Text::TextSheet* mixTable = nullptr;
    // Runs one application frame; used while mounted volumes are still loading.
    std::function<void()> stepFrame;
};

class Snd
{
public:
    using VoiceHandle = Zentrel::Audio::VoiceHandle;

    static constexpr int kSlotCount = 8;
    static constexpr int32_t kNoTrack = -1;
    static constexpr int32_t kLastTrack = 54;
    static constexpr int32_t kMusicPriority = 30;
    static constexpr float kHearingRangeSquared = 900.0f;
    static constexpr float kPanDivisor = 15.0f;
    static constexpr float kDefaultFadeStep = 1.0f / 30.0f;
    // Names are assembled with their ".wave" in a buffer of this size; a longer one
    // names no sound.
    static constexpr size_t kNameBufferSize = 96;
    static constexpr size_t kSpecialVolumeReserve = 5;

    struct Slot
    {
        VoiceHandle voice = 0;
        int32_t priority = 0; // 0: free
        float baseVolume = 0.0f;
    };

    // Creates the sound manager, replacing (and destroying) a previous one. The
    // previous one's voices are not stopped.
    static void init(const SndSetup& setup = SndSetup());
    // Destroys the sound manager and releases the kept music volumes.
    static void shutdown();
    static bool exists();
    // The listener that positional sounds are heard by; null: nobody.
    static void setListener(const SoundListener* listener);
    static const SoundListener* getListener();

    static void update();

    static void playSound(VoiceHandle* out, const char* name, int32_t priority, int32_t loops, float volume,
                          float pan, float pitch);
    // Once, in the centre (-1 pitch: the mix table's variance); out, when given,
    // receives the voice. While no sound manager exists nothing plays and out is left
    // as it is.
    static void playOnce(const char* name, int32_t priority, float pitch = -1.0f, VoiceHandle* out = nullptr,
                         float volume = 1.0f);
    // Once at a point, range scale 1 (-1 pitch: the mix table's variance). While no
    // sound manager exists nothing plays.
    static void playOnceAt(float x, float y, const char* name, int32_t priority, float pitch = -1.0f);
    // The same at an object's position (see playSoundAtObject).
    template <typename Object>
    static void playOnceAtObject(const Object& object, const char* name, int32_t priority, float pitch = -1.0f)
    {
        const auto& position = object.getPosition();
        playOnceAt(position.x, position.y, name, priority, pitch);
    }
    static void playSoundWithPitch(VoiceHandle* out, const char* name, float pitch, int32_t priority,
                                   int32_t loops, float volume, float pan);
    static void playSoundWithVolume(VoiceHandle* out, const char* name, float volume, float pitch,
                                    int32_t priority, int32_t loops, float pan);
    static void playRandomSound(VoiceHandle* out, const char* baseName, int32_t variantCount, int32_t priority,
                                int32_t loops, float volume, float pan, float pitch);
    static void playSoundAt(VoiceHandle* out, float x, float y, const char* name, int32_t priority, int32_t loops,
                            float rangeScale, float pitch);
    static void playSoundAtWithPitch(VoiceHandle* out, float x, float y, const char* name, float pitch,
                                     int32_t priority, int32_t loops, float rangeScale);
    // At an object's position: anything whose getPosition() gives a reference to its
    // {x, y} in tiles (the drawables).
    template <typename Object>
    static void playSoundAtObject(VoiceHandle* out, const Object& object, const char* name, int32_t priority,
                                  int32_t loops, float rangeScale, float pitch)
    {
        const auto& position = object.getPosition();
        playSoundAt(out, position.x, position.y, name, priority, loops, rangeScale, pitch);
    }
    template <typename Object>
    static void playSoundAtObjectWithPitch(VoiceHandle* out, const Object& object, const char* name, float pitch,
                                           int32_t priority, int32_t loops, float rangeScale)
    {
        playSoundAtObject(out, object, name, priority, loops, rangeScale, pitch);
    }
    // Moves a playing effect; the new gain, 0 when it is out of range or not an
    // effect slot's voice.
    static float updateSoundPosition(const VoiceHandle* handle, float x, float y, float rangeScale);
    static bool isInHearingRange(float x, float y);

    static void stopAllSounds();
    static void pauseAllSounds();
    static void resumeAllSounds();
    // One fade step of the effect slots; the largest base volume left.
    static float fadeOutSounds(float step);

    static void PlayMusic(int32_t track, float fadeStep);
    static void stopMusic();
    static float fadeOutMusicBy(float step);
    static float fadeOutMusic();
    static void muteMusic(bool mute);
    static void pauseMusic(bool pause);
    static bool isMusicPlaying();
    static int32_t getMusicIndex();
    // The track's resource base name; null for -1, "Invalid/FadeOut" outside -1..54.
    static const char* getMusicName(int32_t track);

    static void setMusicVolume(float volume);
    static void setSfxVolume(float volume);
    static float getMusicVolume();
    static float getSfxVolume();

    static bool LoadSpecialMusicVolume(const char* name);
    static uint32_t getSpecialMusicVolumeCount();
    static void unloadSpecialMusicVolumes(bool flag);
    static void reserveSpecialMusicVolumes();
    static size_t getSpecialMusicVolumeCapacity();

    // The audio port that the sound manager plays through.
    static AudioPort& audio();

    // State, for the application and for tests.
    static const Slot& getSlot(int index);
    static VoiceHandle getMusicVoice();
    static int32_t getRequestedTrack();
    static int32_t getPlayingTrack();
    static uint32_t getTrackHash();
    static float getTrackMixVolume();
    static float getFadeStep();
    static bool isFading();
    static bool isMusicLooping();

    ~Snd();
    Snd(const Snd&) = delete;
    Snd& operator=(const Snd&) = delete;

private:
    explicit Snd(const SndSetup& setup);

    static Snd& self();
    bool readMix(const char* name, uint32_t column, double& value) const;
    void startSlotSound(VoiceHandle* out, AudioPort::Wave* wave, const Zentrel::Audio::PlayParams& params);
    bool gainAndPan(float x, float y, float rangeScale, float& gain, float& pan) const;
    void releaseMusicWave();
    void StartRequestedSong();

    AudioPort* m_audio;
    Zentrel::Text::TextSheet* m_mixTable = nullptr;
    uint32_t m_volumeColumn = 0;
    uint32_t m_pitchColumn = 0;
    VoiceHandle m_musicVoice = 0;
    AudioPort::Wave* m_musicWave = nullptr;
    bool m_musicLooping = false;
    float m_trackMixVolume = 1.0f;
    uint32_t m_trackHash = 0;
    int32_t m_requestedTrack = kNoTrack;
    int32_t m_playingTrack = kNoTrack;
    bool m_fading = false;
    float m_fadeStep = kDefaultFadeStep;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    Slot m_slots[kSlotCount];
    std::function<void()> m_stepFrame;
};
