// The audio endpoint on SDL: the default playback device in 32-bit float stereo.
#include "platform/AudioBackend.h"
#include "platform/System.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

namespace platform
{

namespace
{

class SdlAudioEndpoint final : public AudioEndpoint
{
public:
    SdlAudioEndpoint(AudioRenderCallback callback, void* context) : m_callback(callback), m_context(context) {}

    ~SdlAudioEndpoint() override
    {
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        quitSdlSubsystem(SDL_INIT_AUDIO);
    }

    bool open(const AudioFormat& wanted, std::string& error)
    {
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = static_cast<int>(wanted.sampleRate);
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(wanted.channels);
        want.samples = static_cast<Uint16>(wanted.bufferFrames);
        want.callback = &SdlAudioEndpoint::render;
        want.userdata = this;
        SDL_AudioSpec have;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_device == 0)
        {
            error = std::string("SDL_OpenAudioDevice() failed - ") + SDL_GetError();
            return false;
        }
        m_format.sampleRate = static_cast<uint32_t>(have.freq);
        m_format.channels = have.channels;
        m_format.sampleFormat = have.format == AUDIO_F32SYS ? AudioSampleFormat::Float32
                                : have.format == AUDIO_S16SYS ? AudioSampleFormat::Int16
                                                              : AudioSampleFormat::Other;
        m_format.bufferFrames = have.samples;
        m_frameBytes = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
        return true;
    }

    const AudioFormat& format() const override { return m_format; }

    void start() override
    {
        m_started = true;
        SDL_PauseAudioDevice(m_device, 0);
    }

    AudioStatus status() const override
    {
        if (!m_started)
            return AudioStatus::NotStarted;
        return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING ? AudioStatus::Playing : AudioStatus::Stopped;
    }

private:
    static void SDLCALL render(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlAudioEndpoint*>(userdata);
        if (self->m_frameBytes == 0)
        {
            std::memset(stream, 0, static_cast<size_t>(length));
            return;
        }
        self->m_callback(self->m_context, stream, static_cast<uint32_t>(length) / self->m_frameBytes);
    }

    AudioRenderCallback m_callback;
    void* m_context;
    SDL_AudioDeviceID m_device = 0;
    AudioFormat m_format;
    uint32_t m_frameBytes = 0;
    bool m_started = false;
};

class SdlAudioBackend final : public AudioBackend
{
public:
    std::unique_ptr<AudioEndpoint> open(const AudioFormat& wanted, AudioRenderCallback callback, void* context,
                                        std::string& error) override
    {
        // The subsystem is initialised again at each attempt, so a failure is retried;
        // every successful initialisation is paired with a quit by its endpoint or here.
        if (initSdlSubsystem(SDL_INIT_AUDIO) != 0)
        {
            error = std::string("SDL_InitSubSystem(SDL_INIT_AUDIO) failed - ") + SDL_GetError();
            return nullptr;
        }
        // Without a playback device there is no endpoint; opening anyway makes some
        // drivers print a complaint at every attempt.
        if (SDL_GetNumAudioDevices(0) == 0)
        {
            quitSdlSubsystem(SDL_INIT_AUDIO);
            error = "No audio playback device";
            return nullptr;
        }
        auto endpoint = std::make_unique<SdlAudioEndpoint>(callback, context);
        if (!endpoint->open(wanted, error))
            return nullptr; // the endpoint's destructor quits the subsystem
        return endpoint;
    }
};

std::atomic<AudioBackend*> g_installed{nullptr};

} // namespace

AudioBackend& audioBackend()
{
    if (AudioBackend* backend = g_installed.load())
        return *backend;
    // Never destroyed: a device thread that outlives main still finds it.
    static SdlAudioBackend& sdl = *new SdlAudioBackend;
    return sdl;
}

void setAudioBackend(AudioBackend* backend)
{
    g_installed.store(backend);
}

} // namespace platform
