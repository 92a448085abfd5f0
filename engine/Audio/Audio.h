// The audio interface that game code uses: the audio global, and voice handles
// through which sounds are started, steered and stopped. A handle is a number that
// stays safe to use after its voice has ended: every operation on a stale handle
// does nothing. The handle functions belong to the game thread.
#pragma once

#include <cstdint>

namespace Zentrel::Audio
{

class Global_impl;
class Wave;

// generation << 7 | slot index; 0 is never live.
using VoiceHandle = uint32_t;

struct PlayParams
{
    int32_t priority = 0; // the higher number wins when voices run out
    float volume = 1.0f;  // linear, before the mixer's curve
    float pan = 0.0f;     // -1 left .. 1 right
    float pitch = 1.0f;   // multiplies the playback rate
    int32_t loops = 1;    // passes through the wave's loop section, -1 for ever
};

namespace Global
{
// A counted reference to the audio global, creating it (and opening the output
// device) on first use.
Global_impl* acquire();
// A counted reference, or null when the audio global does not exist.
Global_impl* tryAcquire();
// Drops one reference; the last one destroys the audio global.
void release(Global_impl* global);
} // namespace Global

// Starts a voice; *handle is 0 when nothing plays (no wave, loops 0, or every
// voice busy with a higher priority).
void playWave(VoiceHandle* handle, Wave* wave, const PlayParams& params);
// Loads the named wave, plays it and drops the load's reference.
void playWaveByName(VoiceHandle* handle, const char* name, const PlayParams& params);

bool isVoicePlaying(const VoiceHandle* handle);
float getVoiceVolume(const VoiceHandle* handle);
void setVoiceVolume(const VoiceHandle* handle, float volume);
void setVoicePan(const VoiceHandle* handle, float pan);
void pauseVoice(const VoiceHandle* handle);
void resumeVoice(const VoiceHandle* handle);
void stopVoice(const VoiceHandle* handle);
// Ends every voice, music included; used when screens and scenes change.
void stopAllVoices();
// Ends every voice and destroys the handle table, which drops its reference to the
// audio global: at the program's end the global then goes with its last user, and its
// device thread ends before the statics are torn down. Handles from before must not
// be used again. False when a handle operation is running on another thread.
bool releaseVoiceTable();

// Under stepped time (engine/Core/SystemTime.h), the sound the clock has made due
// since the last call, rendered on the calling thread: the application calls it once a
// frame. Nothing otherwise, or without an audio global.
void renderSteppedAudio();

// The number of voices a handle can reach at once and the size of the handle table.
constexpr uint32_t kVoiceCount = 48;
constexpr uint32_t kVoiceSlots = 128;
constexpr uint32_t kGenerationLimit = 1u << 25;

// A flag that the application sets every frame; it does not affect playback.
class ActivityFlag
{
public:
    explicit ActivityFlag(bool active = false) : m_active(active) {}
    void set(bool active) { m_active = active; }
    bool get() const { return m_active; }

private:
    bool m_active;
};

} // namespace Zentrel::Audio
