// Fakes for the audio tests: an endpoint backend driven by the test, a manual clock
// for the devices, fixture files and a wait with a time-out.
#pragma once

#include "engine/Audio/Device.h"
#include "engine/Audio/Wave.h"
#include "tools/datakit/WaveWriter.h"
#include "platform/AudioBackend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace zentrel_test
{

// The devices' clock, moved by the test.
struct ManualAudioClock
{
    static std::atomic<uint32_t>& now()
    {
        static std::atomic<uint32_t> value{1000};
        return value;
    }
    static uint32_t read() { return now().load(); }
    static void advance(uint32_t ms) { now().fetch_add(ms); }
    static void install() { Zentrel::Audio::setAudioClock(&ManualAudioClock::read); }
    static void uninstall() { Zentrel::Audio::setAudioClock(nullptr); }
};

// Polls the condition until it holds or five seconds pass (a hung device fails the
// test instead of hanging it).
inline bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// An endpoint backend whose buffers are pulled by the test.
class FakeAudioBackend final : public platform::AudioBackend
{
public:
    std::atomic<bool> available{true};
    platform::AudioFormat format{48000, 2, platform::AudioSampleFormat::Float32, 512};
    std::atomic<int> opens{0};
    // Opening runs out of memory.
    std::atomic<bool> openThrowsBadAlloc{false};

    class Endpoint final : public platform::AudioEndpoint
    {
    public:
        Endpoint(FakeAudioBackend& backend, platform::AudioRenderCallback callback, void* context)
            : m_backend(backend), m_callback(callback), m_context(context), m_format(backend.format)
        {
        }
        ~Endpoint() override
        {
            std::lock_guard<std::mutex> lock(m_backend.m_mutex);
            if (m_backend.m_current == this)
                m_backend.m_current = nullptr;
        }
        const platform::AudioFormat& format() const override { return m_format; }
        void start() override { m_started = true; }
        platform::AudioStatus status() const override
        {
            if (m_lost)
                return platform::AudioStatus::Stopped;
            return m_started ? platform::AudioStatus::Playing : platform::AudioStatus::NotStarted;
        }

    private:
        friend class FakeAudioBackend;
        FakeAudioBackend& m_backend;
        platform::AudioRenderCallback m_callback;
        void* m_context;
        platform::AudioFormat m_format;
        std::atomic<bool> m_started{false};
        std::atomic<bool> m_lost{false};
    };

    std::unique_ptr<platform::AudioEndpoint> open(const platform::AudioFormat&, platform::AudioRenderCallback callback,
                                                  void* context, std::string& error) override
    {
        ++opens;
        if (openThrowsBadAlloc)
            throw std::bad_alloc();
        if (!available)
        {
            error = "No audio playback device";
            return nullptr;
        }
        auto endpoint = std::make_unique<Endpoint>(*this, callback, context);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = endpoint.get();
        return endpoint;
    }

    bool hasEndpoint()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_current != nullptr;
    }

    // Pulls one buffer of interleaved frames from the open endpoint (empty without one).
    std::vector<float> pull(uint32_t frames)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current || !m_current->m_started)
            return {};
        std::vector<float> out(size_t(frames) * m_current->m_format.channels);
        m_current->m_callback(m_current->m_context, out.data(), frames);
        return out;
    }

    // The endpoint stops on its own, as when it is unplugged.
    void lose()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_current)
            m_current->m_lost = true;
    }

private:
    std::mutex m_mutex;
    Endpoint* m_current = nullptr;
};

inline std::vector<uint8_t> readFixture(const std::string& name)
{
    std::ifstream file(std::string(ZENTREL_AUDIO_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

inline std::vector<int16_t> readRawFixture(const std::string& name)
{
    const std::vector<uint8_t> bytes = readFixture(name);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

} // namespace zentrel_test

namespace zentrel_test
{

// The backend and clock every audio test runs with (installed before the first test).
FakeAudioBackend& fakeAudioBackend();

// Runs the action while the fake endpoint keeps asking for buffers, as a real one
// does while a device fades out at shutdown.
inline void whileEndpointPulls(const std::function<void()>& action)
{
    std::atomic<bool> done{false};
    std::thread endpoint([&] {
        while (!done)
            fakeAudioBackend().pull(256);
    });
    action();
    done = true;
    endpoint.join();
}

// A wave whose stream k holds frames[k] frames of the constant value values[k] (+100
// per channel): IMA nibble 0 at step index 0 keeps the predictor where it is.
inline Zentrel::Audio::Wave* constantWave(uint8_t channels, const std::vector<uint32_t>& frames, const std::vector<int16_t>& values,
                   uint16_t loopStart = 0, uint16_t loopEnd = 0, uint32_t rate = 48000)
{
    datakit::WaveSpec spec;
    spec.channels = channels;
    spec.loopStart = loopStart;
    spec.loopEnd = loopEnd;
    spec.sampleRate = rate;
    for (size_t k = 0; k < frames.size(); ++k)
    {
        std::vector<datakit::ImaState> states;
        for (uint8_t c = 0; c < channels; ++c)
            states.push_back({static_cast<int16_t>(values[k] + 100 * c), 0});
        spec.streams.push_back(
            datakit::imaAdpcmFromNibbles(std::vector<std::vector<uint8_t>>(channels, std::vector<uint8_t>(frames[k], 0)), states));
    }
    return Zentrel::Audio::Wave::createFromBytes("constant.wave", datakit::writeWave(spec));
}


} // namespace zentrel_test
