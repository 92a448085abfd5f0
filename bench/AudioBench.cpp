// The mixer's cost: 48 voices mixed at the device's rate, reported as the fraction
// of real time one core spends mixing ("realtime" below: 0.05 means 5 %), for the
// vector loops the game runs and for the plain scalar loops, side by side.
#include "engine/Audio/Audio.h"
#include "engine/Audio/Device.h"
#include "engine/Audio/Global.h"
#include "engine/Audio/Wave.h"
#include "platform/AudioBackend.h"
#include "tools/datakit/WaveWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Zentrel::Audio;

// An endpoint that never asks for audio, so that only the benchmark mixes.
class QuietBackend final : public platform::AudioBackend
{
    class Endpoint final : public platform::AudioEndpoint
    {
    public:
        const platform::AudioFormat& format() const override { return m_format; }
        void start() override {}
        platform::AudioStatus status() const override { return platform::AudioStatus::Playing; }

    private:
        platform::AudioFormat m_format{48000, 2, platform::AudioSampleFormat::Float32, 512};
    };

public:
    std::unique_ptr<platform::AudioEndpoint> open(const platform::AudioFormat&, platform::AudioRenderCallback, void*,
                                                  std::string&) override
    {
        return std::make_unique<Endpoint>();
    }
};

uint32_t frozenClock()
{
    return 0;
}

Wave* toneWave(uint8_t channels, uint32_t rate, uint32_t frames)
{
    std::vector<std::vector<int16_t>> samples(channels, std::vector<int16_t>(frames));
    for (uint8_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            samples[c][i] = static_cast<int16_t>(12000 * std::sin(0.01 * (c + 1) * i));
    datakit::WaveSpec spec;
    spec.channels = channels;
    spec.sampleRate = rate;
    spec.streams.push_back(datakit::imaAdpcmEncode(samples));
    return Wave::createFromBytes("bench.wave", datakit::writeWave(spec));
}

void BM_Mix48Voices(benchmark::State& state, bool vector)
{
    setVectorMixing(vector);
    static QuietBackend backend;
    platform::setAudioBackend(&backend);
    setAudioClock(&frozenClock);
    const uint32_t frames = static_cast<uint32_t>(state.range(0));
    const uint32_t outputRate = 48000;

    Global_impl* global = Global::acquire();
    // Effects and music as a game mixes them: mono and stereo, 22050 to 48000 Hz,
    // varied pitch and pan.
    Wave* mono = toneWave(1, 22050, 200000);
    Wave* stereo = toneWave(2, 44100, 200000);
    std::vector<VoiceHandle> handles(kVoiceCount);
    for (uint32_t v = 0; v < kVoiceCount; ++v)
    {
        PlayParams params;
        params.loops = -1;
        params.volume = 0.5f + 0.01f * v;
        params.pan = -1.0f + 2.0f * v / kVoiceCount;
        params.pitch = 0.9f + 0.005f * v;
        playWave(&handles[v], v % 4 == 0 ? stereo : mono, params);
    }

    std::vector<float> left(frames), right(frames);
    float* buffers[2] = {left.data(), right.data()};
    for (auto _ : state)
    {
        global->mix(2, buffers, frames, outputRate);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    // Seconds of audio per second of mixing, inverted: the share of real time.
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * frames / outputRate,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    stopAllVoices();
    mono->release();
    stereo->release();
    Global::release(global);
    setVectorMixing(true);
}
BENCHMARK_CAPTURE(BM_Mix48Voices, vector, true)->Arg(512)->Arg(1470);
BENCHMARK_CAPTURE(BM_Mix48Voices, plain, false)->Arg(512)->Arg(1470);

} // namespace
