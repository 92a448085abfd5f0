// Output devices. A physical device owns a render thread that asks its clients for
// frames, applies gain ramps and hands the result to the hardware: the endpoint
// device (the system's playback endpoint) or the silent device that consumes audio
// at the same pace. The logical device is the one client the program uses: it
// forwards render requests to the mixer, falls back to the silent device when the
// endpoint fails and looks for a working endpoint once a second while it has none.
#pragma once

#include "engine/Core/Random.h"
#include "engine/Core/Sync.h"
#include "engine/Core/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class AudioEndpoint;
}

namespace Zentrel::Audio
{

class Device_impl;
class DeviceClient;

// The clock that paces the silent device and times out the endpoint and the reopen
// poll: the system's tick count unless a test installs its own.
using TickCountFunction = uint32_t (*)();
void setAudioClock(TickCountFunction clock);
uint32_t audioTickCount();

// Fixed values of the devices.
constexpr uint32_t kSilentRate = 44100;
constexpr uint32_t kSilentChannels = 2;
constexpr uint32_t kSilentFrames = 1470;
constexpr uint32_t kSilentPeriodMs = 33;
// The most time the silent device catches up at once.
constexpr uint32_t kSilentBacklogMs = 1000;
constexpr uint32_t kEndpointBufferFrames = 512;
constexpr uint32_t kBufferTimeoutMs = 1000;
constexpr uint32_t kReopenPollMs = 1000;

// How the silent device keeps time: every 33 ms of the clock is one buffer.
struct SilentPacer
{
    uint32_t last = 0;
    uint32_t accumulated = 0;

    void start(uint32_t now)
    {
        last = now;
        accumulated = 0;
    }
    // Buffers due at the given time.
    uint32_t advance(uint32_t now);
    // Milliseconds until the next buffer is due.
    uint32_t waitMs() const { return kSilentPeriodMs - accumulated; }
};

class Device
{
public:
    virtual ~Device() = default;
};

// Renders a client's frames into planar buffers of the device's channel count.
using ClientRender = void (*)(void* context, Device_impl* device, float* const* buffers, uint32_t frames);
using ClientReset = void (*)(void* context);

class Device_impl : public Device
{
public:
    void addRef();
    void release();
    // Adds a reference unless the count is already 0 (the device is going away).
    bool tryAddRef();
    uint32_t getRefCount() const { return atomicLoad(m_refCount); }

    const char* getName() const { return m_name; }
    uint32_t getSampleRate() const { return m_sampleRate; }
    uint32_t getChannelCount() const { return m_channelCount; }
    uint32_t getBufferFrames() const { return m_bufferFrames; }

    // Fills the output buffers with frames frames (at most the buffer length).
    void render(uint32_t frames);
    float* const* getOutput() { return m_outputPointers.data(); }

    // Stores the error text and calls every client's reset callback.
    void fail(const std::string& message);
    bool hasFailed();
    std::string getError();

    // Ramps the output to 0; the faded event is set once it is silent.
    void fadeOut();
    Signal& getFadedEvent() { return m_faded; }
    float getGain();
    // A device whose render has stopped (failed endpoints) is not waited for.
    virtual bool rendersStill() { return !hasFailed(); }
    // Renders, on the calling thread, what a device without a render thread of its own
    // owes by the clock (the silent device under stepped time); nothing for the others.
    virtual void renderDue() {}

protected:
    Device_impl(const char* name, uint32_t sampleRate, uint32_t channelCount, uint32_t bufferFrames);
    uint32_t getSilentFrames();
    ~Device_impl() override;

private:
    friend class DeviceClient;

    uint32_t m_refCount = 0;
    const char* m_name;
    uint32_t m_sampleRate;
    uint32_t m_channelCount;
    uint32_t m_bufferFrames;
    CriticalSection m_lock;
    DeviceClient* m_clientFirst = nullptr;
    DeviceClient* m_clientLast = nullptr;
    std::vector<float> m_output;
    std::vector<float*> m_outputPointers;
    std::vector<float> m_scratch;
    std::vector<float*> m_scratchPointers;
    uint32_t m_silentFrames = 0;
    float m_gain = 1.0f;
    float m_targetGain = 1.0f;
    Signal m_faded;
    CriticalSection m_stateLock;
    std::string m_error;
    Random m_random; // the render thread's own generator
};

class DeviceClient
{
public:
    // A client with one reference, registered with the device.
    static DeviceClient* create(Device_impl* device, ClientRender render, ClientReset reset, void* context);
    void addRef();
    void release();

    Device_impl* getDevice() const { return m_device; }
    Signal& getFadedEvent() { return m_faded; }

private:
    friend class Device_impl;
    DeviceClient() = default;
    ~DeviceClient() = default;

    uint32_t m_refCount = 1;
    Device_impl* m_device = nullptr;
    DeviceClient* m_next = nullptr;
    DeviceClient* m_prev = nullptr;
    ClientRender m_render = nullptr;
    ClientReset m_reset = nullptr;
    void* m_context = nullptr;
    uint32_t m_silentFrames = 0;
    float m_gain = 1.0f;
    float m_targetGain = 1.0f;
    Signal m_faded;
};

// The system's playback endpoint (through the platform's audio backend).
class WasapiDevice_impl final : public Device_impl
{
public:
    // Opens the endpoint and starts rendering; raises Zentrel::Exception on failure.
    static WasapiDevice_impl* build();
    ~WasapiDevice_impl() override;
    bool rendersStill() override;

private:
    WasapiDevice_impl(std::unique_ptr<platform::AudioEndpoint> endpoint, uint32_t rate, uint32_t channels,
                      uint32_t bufferFrames);
    static void endpointCallback(void* context, void* interleaved, uint32_t frames);
    void watch();

    // The endpoint's callback context: the device, once it exists.
    std::unique_ptr<std::atomic<WasapiDevice_impl*>> m_pending;
    std::unique_ptr<platform::AudioEndpoint> m_endpoint;
    Thread m_thread;
    Signal m_bufferEvent; // set to stop the watching thread
    uint32_t m_lastBuffer = 0;
};

// The cached endpoint device with one more reference, else a new one; null when it
// cannot be built, and under stepped time, which plays on the silent device.
WasapiDevice_impl* getWasapiDevice();

// A device that renders and discards 1470 frames per 33 ms of the clock. Under stepped
// time (engine/Core/SystemTime.h) it has no thread: the frame renders what is due
// (renderSteppedAudio), so that sounds end after as many frames as in a paced run.
class NullDevice_impl final : public Device_impl
{
public:
    NullDevice_impl(uint32_t sampleRate, uint32_t channelCount);
    ~NullDevice_impl() override;
    bool rendersStill() override { return m_threaded && Device_impl::rendersStill(); }
    void renderDue() override;

private:
    void run();

    SilentPacer m_pacer;
    Signal m_stop;
    Thread m_thread;
    bool m_threaded = true;
};

// A new silent device with one reference and its thread running.
NullDevice_impl* createNullDevice(uint32_t sampleRate, uint32_t channelCount);

// The mixer as the logical device calls it.
using MixFunction = void (*)(void* context, uint32_t channels, float* const* buffers, uint32_t frames,
                             uint32_t sampleRate);

class LogicalDevice_impl
{
public:
    void addRef();
    void release();

    // Whether the current device is the endpoint (not the silent device).
    bool isReal();
    // The current physical device with one more reference (null when none).
    Device_impl* acquireDevice();
    // Looks for a device again (also done by the device thread).
    void open();
    // The current device's renderDue.
    void renderDue();

private:
    friend struct LogicalDevice;
    LogicalDevice_impl(MixFunction mix, void* context);
    ~LogicalDevice_impl();
    void run();
    static void render(void* context, Device_impl* device, float* const* buffers, uint32_t frames);
    static void reset(void* context);

    uint32_t m_refCount = 1;
    Signal m_wake;
    uint32_t m_stop = 0;
    uint32_t m_reset = 0;
    Thread m_thread;
    CriticalSection m_lock;
    DeviceClient* m_client = nullptr;
    bool m_real = false;
    uint32_t m_openedAt = 0;
    MixFunction m_mix;
    void* m_mixContext;
};

struct LogicalDevice
{
    // A logical device with one reference, opened and with its thread running.
    static LogicalDevice_impl* create(MixFunction mix, void* context);
};

} // namespace Zentrel::Audio
