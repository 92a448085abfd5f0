// The audio endpoint under the engine's real output device: open the default
// playback endpoint in a wanted format, start it, ask whether it still plays, close.
// The endpoint calls the render callback on its own thread whenever it needs a
// buffer of interleaved samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

enum class AudioSampleFormat
{
    Float32,
    Int16,
    Other,
};

struct AudioFormat
{
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    AudioSampleFormat sampleFormat = AudioSampleFormat::Float32;
    uint32_t bufferFrames = 0;
};

enum class AudioStatus
{
    NotStarted,
    Playing,
    Stopped, // the endpoint stopped on its own: unplugged or lost
};

// Fills frames interleaved frames (in the endpoint's format) on the endpoint's thread.
using AudioRenderCallback = void (*)(void* context, void* interleaved, uint32_t frames);

class AudioEndpoint
{
public:
    virtual ~AudioEndpoint() = default; // closes; never called from the render callback

    virtual const AudioFormat& format() const = 0;
    virtual void start() = 0;
    virtual AudioStatus status() const = 0;
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // Opens the default playback endpoint, or returns null with a reason in error.
    // The format the endpoint really uses may differ from the wanted one.
    virtual std::unique_ptr<AudioEndpoint> open(const AudioFormat& wanted, AudioRenderCallback callback,
                                                void* context, std::string& error) = 0;
};

// The installed backend: SDL unless a test installed another.
AudioBackend& audioBackend();

// Installs a backend (tests); null restores SDL. The backend must outlive its use.
void setAudioBackend(AudioBackend* backend);

} // namespace platform
