// The audio global as the game's sound code sees it: waves by name and voices by
// handle. The game uses the engine's port; tests put a recording stand-in in its
// place.
#pragma once

#include "engine/Audio/Audio.h"


class AudioPort
{
public:
    // An opaque loaded wave: the engine's wave, or whatever a stand-in hands out.
    struct Wave;

    virtual ~AudioPort() = default;

    // The wave of that resource name (with its ".wave") with one reference owned by
    // the caller. A name without a resource raises the file lookup's exception.
    virtual Wave* loadWave(const char* name) = 0;
    virtual void releaseWave(Wave* wave) = 0;

    virtual void playWave(Zentrel::Audio::VoiceHandle* handle, Wave* wave, const Zentrel::Audio::PlayParams& params) = 0;
    virtual bool isVoicePlaying(const Zentrel::Audio::VoiceHandle* handle) = 0;
    virtual float getVoiceVolume(const Zentrel::Audio::VoiceHandle* handle) = 0;
    virtual void setVoiceVolume(const Zentrel::Audio::VoiceHandle* handle, float volume) = 0;
    virtual void setVoicePan(const Zentrel::Audio::VoiceHandle* handle, float pan) = 0;
    virtual void pauseVoice(const Zentrel::Audio::VoiceHandle* handle) = 0;
    virtual void resumeVoice(const Zentrel::Audio::VoiceHandle* handle) = 0;
    virtual void stopVoice(const Zentrel::Audio::VoiceHandle* handle) = 0;

    // The port over the engine's audio global.
    static AudioPort& engine();
};

