/*
 * Adapts the engine's audio functions to the AudioPort interface. The opaque Wave pointer handed
 * out is the engine's wave pointer reinterpreted, so every wave passed back into these methods
 * must have come from this port's loadWave. engine() hands out one function-local instance, built
 * on its first call.
 */
#include "game/sound/AudioPort.h"

#include "engine/Audio/Wave.h"

namespace
{

// Only meaningful for pointers that EnginePort::loadWave returned.
Zentrel::Audio::Wave* toEngine(AudioPort::Wave* wave)
{
    return reinterpret_cast<Zentrel::Audio::Wave*>(wave);
}

class EnginePort final : public AudioPort
{
public:
    Wave* loadWave(const char* name) override
    {
        Zentrel::Audio::Wave* wave = nullptr;
        // load fills the pointer through its reference; the caller of loadWave owns the reference
        // it gets.
        Zentrel::Audio::Wave::load(wave, name);
        return reinterpret_cast<Wave*>(wave);
    }
    void releaseWave(Wave* wave) override
    {
        // A null wave is ignored.
        if (wave)
            toEngine(wave)->release();
    }
    void playWave(Zentrel::Audio::VoiceHandle* handle, Wave* wave, const Zentrel::Audio::PlayParams& params) override
    {
        Zentrel::Audio::playWave(handle, toEngine(wave), params);
    }
    bool isVoicePlaying(const Zentrel::Audio::VoiceHandle* handle) override { return Zentrel::Audio::isVoicePlaying(handle); }
    float getVoiceVolume(const Zentrel::Audio::VoiceHandle* handle) override { return Zentrel::Audio::getVoiceVolume(handle); }
    void setVoiceVolume(const Zentrel::Audio::VoiceHandle* handle, float volume) override
    {
        Zentrel::Audio::setVoiceVolume(handle, volume);
    }
    void setVoicePan(const Zentrel::Audio::VoiceHandle* handle, float pan) override { Zentrel::Audio::setVoicePan(handle, pan); }
    void pauseVoice(const Zentrel::Audio::VoiceHandle* handle) override { Zentrel::Audio::pauseVoice(handle); }
    void resumeVoice(const Zentrel::Audio::VoiceHandle* handle) override { Zentrel::Audio::resumeVoice(handle); }
    void stopVoice(const Zentrel::Audio::VoiceHandle* handle) override { Zentrel::Audio::stopVoice(handle); }
};

} // namespace

AudioPort& AudioPort::engine()
{
    // Built on first use and lives until the program exits; every caller shares it.
    static EnginePort port;
    return port;
}

