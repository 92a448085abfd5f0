/*
 * Implements the physical devices, the endpoint device, the silent device and the logical device
 * that moves between them. Audio flows from the endpoint's callback or the silent device's thread
 * into Device_impl::render. That calls each registered client's render callback (for the logical
 * device, the mixer under its own lock), ramps the gains and sums the clients into the output.
 * g_deviceCache keeps a non-owning pointer to the endpoint device so that opens can share it.
 * g_clock lets tests replace the time base. A logical device opens once before its thread starts,
 * and later reopens only on that thread or through open.
 */
#include "engine/Audio/Device.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/Core/Lifetime.h"
#include "engine/Core/SystemTime.h"
#include "platform/AudioBackend.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace Zentrel::Audio
{

namespace
{

// Null means the platform tick count. It is atomic because the render threads read it while a test
// may swap it.
std::atomic<TickCountFunction> g_clock{nullptr};

// The endpoint device in use, shared by every open; each physical device holds a
// reference to the cache.
struct DeviceCache
{
    CriticalSection lock;
    WasapiDevice_impl* current = nullptr;
};

SingularResourceRef<DeviceCache, 0> g_deviceCache;

// Pieces of the render loop shared by the clients and the device.
void applyRamp(float* const* buffers, uint32_t channels, uint32_t frames, float& gain, float target, float step)
{
    // At full gain with nothing to ramp, the buffers keep what the client rendered. A gain held at
    // 0 with target 0 still goes through the loop and zeroes them.
    if (gain == target && gain >= 1.0f)
        return;
    for (uint32_t i = 0; i < frames; ++i)
    {
        for (uint32_t c = 0; c < channels; ++c)
            buffers[c][i] *= gain;
        // Moves one step per frame toward the target and clamps so it never overshoots. At 48000
        // Hz the step is 1/240, so a ramp from 1 to 0 takes 240 frames (5 ms).
        gain = gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
    }
}

// Only the eight probe positions of each channel are tested, not every sample. Sound that is
// nonzero only between probes counts as silence.
bool silentAtProbes(float* const* buffers, uint32_t channels, const uint32_t* probes)
{
    for (uint32_t p = 0; p < 8; ++p)
        for (uint32_t c = 0; c < channels; ++c)
            if (buffers[c][probes[p]] != 0.0f)
                return false;
    return true;
}

} // namespace

void setAudioClock(TickCountFunction clock)
{
    g_clock.store(clock);
}

uint32_t audioTickCount()
{
    const TickCountFunction clock = g_clock.load();
    return clock ? clock() : platform::tickCount();
}

// The unsigned difference stays correct across a wrap of the tick count.
uint32_t SilentPacer::advance(uint32_t now)
{
    // Silence is thrown away: after a jump of the clock (a suspended machine, a clock
    // replaced under test) there is nothing to catch up beyond a second's worth.
    accumulated += std::min<uint32_t>(now - last, kSilentBacklogMs);
    // Example: with last 1000 and now 1100, accumulated grows by 100 and the loop yields 3 buffers
    // with 1 ms left over. A jump of 5000 ms is capped at 1000, which gives 30 buffers with 10 ms
    // left over.
    last = now;
    uint32_t due = 0;
    while (accumulated >= kSilentPeriodMs)
    {
        accumulated -= kSilentPeriodMs;
        ++due;
    }
    return due;
}

// ---- Physical devices ----

Device_impl::Device_impl(const char* name, uint32_t sampleRate, uint32_t channelCount, uint32_t bufferFrames)
    : m_name(name), m_sampleRate(sampleRate), m_channelCount(channelCount), m_bufferFrames(bufferFrames)
{
    g_deviceCache.acquire();
    const size_t samples = size_t(channelCount) * bufferFrames;
    m_output.assign(samples, 0.0f);
    m_scratch.assign(samples, 0.0f);
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        m_outputPointers.push_back(m_output.data() + size_t(c) * bufferFrames);
        m_scratchPointers.push_back(m_scratch.data() + size_t(c) * bufferFrames);
    }
}

Device_impl::~Device_impl()
{
    g_deviceCache.release();
}

void Device_impl::addRef()
{
    atomicIncrement(m_refCount);
}

bool Device_impl::tryAddRef()
{
    uint32_t count = atomicLoad(m_refCount);
    while (count > 0)
    {
        const uint32_t seen = atomicCompareExchange(m_refCount, count + 1, count);
        if (seen == count)
            return true;
        count = seen;
    }
    return false;
}

void Device_impl::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

void Device_impl::render(uint32_t frames)
{
    frames = std::min(frames, m_bufferFrames);
    if (frames == 0)
        return;
    // The first and last frames are always probed, and six more are drawn at random from the
    // interior. With 2 frames or fewer those six are frame 0. With 1 frame, both fixed probes are
    // frame 0.
    uint32_t probes[8] = {0, frames - 1};
    for (uint32_t p = 2; p < 8; ++p)
        probes[p] = frames > 2 ? static_cast<uint32_t>(m_random.nextIntRange(1, static_cast<int32_t>(frames) - 1)) : 0;

    // The lock stays held across every client's render callback, so any lock a callback takes
    // nests inside this one.
    CriticalSectionLock lock(m_lock);
    const float step = 1.0f / (float(m_sampleRate) * 0.005f);
    const uint32_t halfSecond = m_sampleRate / 2;
    if (!m_clientFirst)
        for (float* channel : m_outputPointers)
            std::fill(channel, channel + frames, 0.0f);
    for (DeviceClient* client = m_clientFirst; client; client = client->m_next)
    {
        // The first client writes straight into the output. Later clients write into scratch and
        // are added to the output afterwards. With no clients the output was zeroed just above, so
        // silence is handed on.
        float* const* target = client == m_clientFirst ? m_outputPointers.data() : m_scratchPointers.data();
        client->m_render(client->m_context, this, target, frames);
        applyRamp(target, m_channelCount, frames, client->m_gain, client->m_targetGain, step);
        // The silent run grows across buffers, and any nonzero probe resets it to 0.
        client->m_silentFrames = silentAtProbes(target, m_channelCount, probes) ? client->m_silentFrames + frames : 0;
        // A client fading out is marked faded when its ramp reaches 0 or after more than half a
        // second of probed silence (more than 24000 frames at 48000 Hz).
        if (client->m_targetGain <= 0.0f && (client->m_gain == 0.0f || client->m_silentFrames > halfSecond))
        {
            client->m_gain = 0.0f;
            client->m_faded.set();
        }
        if (client != m_clientFirst)
            for (uint32_t c = 0; c < m_channelCount; ++c)
                for (uint32_t i = 0; i < frames; ++i)
                    m_outputPointers[c][i] += m_scratchPointers[c][i];
    }
    // The device's own ramp applies to the summed output, after each client's ramp.
    applyRamp(m_outputPointers.data(), m_channelCount, frames, m_gain, m_targetGain, step);
    m_silentFrames = silentAtProbes(m_outputPointers.data(), m_channelCount, probes) ? m_silentFrames + frames : 0;
    // Once the device itself has faded, every client is forced to gain and target 0 and signalled.
    // They then stay silent even if their targets were still 1.
    if (m_targetGain <= 0.0f && (m_gain == 0.0f || m_silentFrames > halfSecond))
    {
        m_gain = 0.0f;
        m_faded.set();
        for (DeviceClient* client = m_clientFirst; client; client = client->m_next)
        {
            client->m_gain = client->m_targetGain = 0.0f;
            client->m_faded.set();
        }
    }
}

// The error lives under m_stateLock, apart from m_lock, so hasFailed and getError do not wait
// behind a render. An empty message is replaced because hasFailed tests for non-empty text.
void Device_impl::fail(const std::string& message)
{
    {
        CriticalSectionLock state(m_stateLock);
        m_error = message.empty() ? "An unknown exception was thrown" : message;
    }
    // The reset callbacks only wake their owners; nothing here waits.
    CriticalSectionLock lock(m_lock);
    for (DeviceClient* client = m_clientFirst; client; client = client->m_next)
        if (client->m_reset)
            client->m_reset(client->m_context);
}

bool Device_impl::hasFailed()
{
    CriticalSectionLock state(m_stateLock);
    return !m_error.empty();
}

std::string Device_impl::getError()
{
    CriticalSectionLock state(m_stateLock);
    return m_error;
}

uint32_t Device_impl::getSilentFrames()
{
    CriticalSectionLock lock(m_lock);
    return m_silentFrames;
}

float Device_impl::getGain()
{
    CriticalSectionLock lock(m_lock);
    return m_gain;
}

// When the output is already at 0 or has been silent for over half a second, the fade completes
// here at once. This covers devices that no longer render.
void Device_impl::fadeOut()
{
    CriticalSectionLock lock(m_lock);
    m_targetGain = 0.0f;
    if (m_gain == 0.0f || m_silentFrames > m_sampleRate / 2)
    {
        m_gain = 0.0f;
        m_faded.set();
        for (DeviceClient* client = m_clientFirst; client; client = client->m_next)
        {
            client->m_gain = client->m_targetGain = 0.0f;
            client->m_faded.set();
        }
    }
}

// ---- Clients ----

DeviceClient* DeviceClient::create(Device_impl* device, ClientRender render, ClientReset reset, void* context)
{
    (void)sourceFileTag(__FILE__);
    // The client starts with one reference, from m_refCount's initialiser, and holds a device
    // reference that release drops last.
    auto* client = new DeviceClient();
    device->addRef();
    client->m_device = device;
    client->m_render = render;
    client->m_reset = reset;
    client->m_context = context;
    CriticalSectionLock lock(device->m_lock);
    listAppend(device->m_clientFirst, device->m_clientLast, client, &DeviceClient::m_next, &DeviceClient::m_prev);
    return client;
}

void DeviceClient::addRef()
{
    atomicIncrement(m_refCount);
}

// The client is unlinked under the device lock so that render never calls a freed client. The
// device goes last because releasing it may delete it.
void DeviceClient::release()
{
    if (atomicDecrement(m_refCount) != 0)
        return;
    Device_impl* device = m_device;
    {
        CriticalSectionLock lock(device->m_lock);
        listRemove(device->m_clientFirst, device->m_clientLast, this, &DeviceClient::m_next, &DeviceClient::m_prev);
    }
    delete this;
    device->release();
}

// ---- The endpoint device ----

WasapiDevice_impl::WasapiDevice_impl(std::unique_ptr<platform::AudioEndpoint> endpoint, uint32_t rate,
                                     uint32_t channels, uint32_t bufferFrames)
    : Device_impl("WASAPI", rate, channels, bufferFrames), m_endpoint(std::move(endpoint))
{
}

// 48000 Hz stereo float is only a request. The rate, channels and buffer length the endpoint
// reports are used as given, but anything other than 32-bit float is refused.
WasapiDevice_impl* WasapiDevice_impl::build()
{
    // The endpoint is opened before the device exists: its callback finds the device
    // through a pointer that is filled in once both exist (before the endpoint starts).
    platform::AudioFormat wanted;
    wanted.sampleRate = 48000;
    wanted.channels = 2;
    wanted.sampleFormat = platform::AudioSampleFormat::Float32;
    wanted.bufferFrames = kEndpointBufferFrames;

    // The atomic is heap-held so its address, given to the endpoint as context, stays fixed when
    // it moves into the device.
    auto pending = std::make_unique<std::atomic<WasapiDevice_impl*>>(nullptr);
    std::string error;
    std::unique_ptr<platform::AudioEndpoint> endpoint =
        platform::audioBackend().open(wanted, &WasapiDevice_impl::endpointCallback, pending.get(), error);
    if (!endpoint)
        throwException(error.empty() ? std::string("No audio endpoint") : error);
    const platform::AudioFormat format = endpoint->format();
    if (format.sampleFormat != platform::AudioSampleFormat::Float32 || format.channels == 0 ||
        format.sampleRate == 0 || format.bufferFrames == 0)
        throwException("Unsupported wasapi format.  Expected 32-bit float");
    (void)sourceFileTag(__FILE__);
    // Until the render thread runs, a failure (an allocation included) frees the
    // device, which closes the endpoint.
    std::unique_ptr<WasapiDevice_impl> device(
        new WasapiDevice_impl(std::move(endpoint), format.sampleRate, format.channels, format.bufferFrames));
    device->m_pending = std::move(pending);
    device->m_pending->store(device.get());

    Thread::Params params;
    params.priority = kThreadPriorityTimeCritical;
    params.name = "Wasapi audio thread";
    // Stamped before the endpoint starts, so the watch's one-second timeout counts from the start.
    device->m_lastBuffer = audioTickCount();
    device->m_endpoint->start();
    WasapiDevice_impl* started = device.get();
    // The thread starts last. The device is returned with no references, and getWasapiDevice adds
    // the caller's.
    device->m_thread.start([started] { started->watch(); }, params);
    return device.release();
}

WasapiDevice_impl::~WasapiDevice_impl()
{
    {
        // The cache is cleared only while it still points here, since getWasapiDevice may already
        // have replaced it.
        SingularResourceRef<DeviceCache, 0>::Ref cache(g_deviceCache);
        CriticalSectionLock lock(cache->lock);
        if (cache->current == this)
            cache->current = nullptr;
    }
    // Setting the event ends watch. The join comes before the endpoint is closed because watch
    // reads m_endpoint.
    m_bufferEvent.set();
    m_thread.join();
    // Let the last sound already handed to the endpoint play out.
    if (rendersStill() && getSilentFrames() < 3 * getBufferFrames())
        sleepMilliseconds(3 * getBufferFrames() * 1000 / getSampleRate());
    // Closing the endpoint waits for a callback in progress and ends them.
    m_endpoint.reset();
}

bool WasapiDevice_impl::rendersStill()
{
    return !hasFailed() && m_endpoint->status() == platform::AudioStatus::Playing;
}

void WasapiDevice_impl::endpointCallback(void* context, void* interleaved, uint32_t frames)
{
    // The context is the atomic filled in by build, not the device itself.
    WasapiDevice_impl* device = static_cast<std::atomic<WasapiDevice_impl*>*>(context)->load();
    if (!device)
        return; // the endpoint starts only once the device exists
    auto* out = static_cast<float*>(interleaved);
    const uint32_t channels = device->getChannelCount();
    // Longer requests are rendered in chunks of the buffer length and interleaved. For example,
    // 1200 frames with a 512-frame buffer become 512, 512 and 176.
    while (frames > 0)
    {
        const uint32_t n = std::min(frames, device->getBufferFrames());
        device->render(n);
        float* const* planar = device->getOutput();
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < channels; ++c)
                *out++ = planar[c][i];
        frames -= n;
    }
    // Each completed callback stamps the clock, and watch compares against that stamp.
    atomicStore(device->m_lastBuffer, audioTickCount());
}

void WasapiDevice_impl::watch()
{
    // The render callback stamps each buffer with the clock; this thread watches
    // for an endpoint that stopped or that has asked for nothing for a second.
    while (!m_bufferEvent.wait(20))
    {
        if (m_endpoint->status() == platform::AudioStatus::Stopped)
        {
            fail("The audio endpoint stopped");
            return;
        }
        // The unsigned difference tolerates a wrap. One second without a callback fails the
        // device.
        if (audioTickCount() - atomicLoad(m_lastBuffer) >= kBufferTimeoutMs)
        {
            fail("Timed out in audio thread waiting for buffer event");
            return;
        }
    }
}

WasapiDevice_impl* getWasapiDevice()
{
    // Under stepped time no endpoint is used; the caller falls back to the silent device.
    if (isTimeStepped())
        return nullptr;
    SingularResourceRef<DeviceCache, 0>::Ref cache(g_deviceCache);
    CriticalSectionLock lock(cache->lock);
    if (WasapiDevice_impl* device = cache->current)
    {
        // A device whose last reference is going away is not revived.
        if (device->tryAddRef())
            return device;
        // The dying device is dropped from the cache so that a fresh one is built and cached
        // below.
        cache->current = nullptr;
    }
    WasapiDevice_impl* device = nullptr;
    try
    {
        device = WasapiDevice_impl::build();
    }
    catch (...)
    {
        // Any failure to build the endpoint device (an allocation failure as much as a
        // refusing endpoint) leaves the caller on the silent device.
        return nullptr;
    }
    // The cache's pointer holds no reference, which is why tryAddRef guards reuse. This reference
    // is the caller's.
    device->addRef();
    cache->current = device;
    return device;
}

// ---- The silent device ----

NullDevice_impl::NullDevice_impl(uint32_t sampleRate, uint32_t channelCount)
    : Device_impl("Null", sampleRate, channelCount, kSilentFrames)
{
    // The silent device has nothing audible to fade, so its faded event is set from the start.
    getFadedEvent().set();
    m_pacer.start(audioTickCount());
    // Without a thread, renderDue is the only thing that renders this device.
    if (isTimeStepped())
    {
        m_threaded = false;
        return;
    }
    Thread::Params params;
    params.priority = kThreadPriorityHighest;
    params.name = "Null audio thread";
    m_thread.start([this] { run(); }, params);
}

NullDevice_impl::~NullDevice_impl()
{
    // No thread was started in stepped mode, so there is nothing to stop or join.
    if (!m_threaded)
        return;
    m_stop.set();
    m_thread.join();
}

void NullDevice_impl::renderDue()
{
    // A threaded silent device renders on its own thread, so here it does nothing.
    if (m_threaded)
        return;
    for (uint32_t due = m_pacer.advance(audioTickCount()); due > 0; --due)
        render(kSilentFrames);
}

void NullDevice_impl::run()
{
    // advance leaves accumulated below 33, so the wait is 1 to 33 ms, capped at 20 so that a test
    // clock is followed closely.
    while (!m_stop.wait(std::min<uint32_t>(m_pacer.waitMs(), 20)))
    {
        for (uint32_t due = m_pacer.advance(audioTickCount()); due > 0; --due)
            render(kSilentFrames);
    }
}

NullDevice_impl* createNullDevice(uint32_t sampleRate, uint32_t channelCount)
{
    (void)sourceFileTag(__FILE__);
    // The device is built with no references, and addRef gives the caller its one.
    auto* device = new NullDevice_impl(sampleRate, channelCount);
    device->addRef();
    return device;
}

// ---- The logical device ----

LogicalDevice_impl* LogicalDevice::create(MixFunction mix, void* context)
{
    (void)sourceFileTag(__FILE__);
    auto* device = new LogicalDevice_impl(mix, context);
    // The first device is chosen on the creating thread before run starts, and m_openedAt is taken
    // after that open.
    device->open();
    device->m_openedAt = audioTickCount();
    Thread::Params params;
    params.priority = kThreadPriorityNormal;
    params.name = "Zentrel::Audio::LogicalDevice";
    device->m_thread.start([device] { device->run(); }, params);
    return device;
}

LogicalDevice_impl::LogicalDevice_impl(MixFunction mix, void* context) : m_mix(mix), m_mixContext(context) {}

LogicalDevice_impl::~LogicalDevice_impl()
{
    // The thread goes first, so that no reopen races with the shutdown.
    atomicStore(m_stop, 1u);
    m_wake.set();
    m_thread.join();

    DeviceClient* client;
    {
        CriticalSectionLock lock(m_lock);
        // The client is taken out under the lock. The fade and the release happen outside it so
        // that the device's render, which takes this lock, can still finish the fade.
        client = std::exchange(m_client, nullptr);
    }
    if (client)
    {
        Device_impl* device = client->getDevice();
        device->fadeOut();
        // Only a device that still renders can finish the fade (5 ms of ramp).
        if (device->rendersStill())
            device->getFadedEvent().wait(kBufferTimeoutMs);
        client->release();
    }
}

void LogicalDevice_impl::addRef()
{
    atomicIncrement(m_refCount);
}

void LogicalDevice_impl::release()
{
    if (atomicDecrement(m_refCount) == 0)
        delete this;
}

bool LogicalDevice_impl::isReal()
{
    CriticalSectionLock lock(m_lock);
    return m_real;
}

Device_impl* LogicalDevice_impl::acquireDevice()
{
    CriticalSectionLock lock(m_lock);
    if (!m_client)
        return nullptr;
    // The reference is added under m_lock, so open cannot replace the client and free the device
    // in between.
    m_client->getDevice()->addRef();
    return m_client->getDevice();
}

void LogicalDevice_impl::open()
{
    DeviceClient* held = nullptr;
    DeviceClient* replaced = nullptr;
    Device_impl* device = nullptr;
    {
        CriticalSectionLock lock(m_lock);
        // The current client and its device get extra references so that both stay alive through a
        // replacement.
        held = m_client;
        if (held)
        {
            held->addRef();
            device = held->getDevice();
            device->addRef();
        }
        // The device stays only while it is the endpoint. Otherwise the endpoint is tried again,
        // and a failed or missing one falls to the silent device.
        bool real = m_real && device;
        if (!device || !real)
        {
            if (WasapiDevice_impl* endpoint = getWasapiDevice())
            {
                // The old device's reference is traded for the endpoint's.
                if (device)
                    device->release();
                device = endpoint;
                real = true;
            }
        }
        // A failed endpoint leads to the silent device and m_real false, so run's once-a-second
        // poll looks for an endpoint again.
        if (!device || device->hasFailed())
        {
            if (device)
                device->release();
            device = createNullDevice(kSilentRate, kSilentChannels);
            real = false;
        }
        // A new client is made only when the device changes. Reopening onto the same device keeps
        // the client and m_real.
        if (!m_client || m_client->getDevice() != device)
        {
            replaced = m_client;
            m_client = DeviceClient::create(device, &LogicalDevice_impl::render, &LogicalDevice_impl::reset, this);
            m_real = real;
        }
    }
    // Destroying a client takes its device's lock, which that device's render thread
    // holds while it waits for this device's lock: release only after leaving it.
    if (replaced)
        replaced->release();
    if (held)
        held->release();
    // This drops the reference open took, whether from held, getWasapiDevice or createNullDevice.
    // The client keeps its own.
    device->release();
}

void LogicalDevice_impl::renderDue()
{
    // Rendering takes this device's lock: the device is held outside it.
    if (Device_impl* device = acquireDevice())
    {
        device->renderDue();
        device->release();
    }
}

void LogicalDevice_impl::render(void* context, Device_impl* device, float* const* buffers, uint32_t frames)
{
    auto* self = static_cast<LogicalDevice_impl*>(context);
    // The device's render thread calls this while holding the device's m_lock. The order is
    // therefore the device lock, then this one.
    CriticalSectionLock lock(self->m_lock);
    self->m_mix(self->m_mixContext, device->getChannelCount(), buffers, frames, device->getSampleRate());
}

void LogicalDevice_impl::reset(void* context)
{
    auto* self = static_cast<LogicalDevice_impl*>(context);
    // fail calls this while holding the device lock, so the reset only flags it and wakes run,
    // which reopens on its own thread.
    atomicStore(self->m_reset, 1u);
    self->m_wake.set();
}

void LogicalDevice_impl::run()
{
    uint32_t since = m_openedAt;
    for (;;)
    {
        // The wake is reset before the flags are read, so a reset or stop set after the read still
        // ends the wait below.
        m_wake.reset();
        if (atomicLoad(m_stop))
            return;
        const bool real = isReal();
        // The device reopens on a reset request, or on the silent device once 1000 ms have passed
        // since the last open. For example, opened at 5000 and checked at 6000 means it reopens.
        if (atomicExchange(m_reset, 0u) || (!real && audioTickCount() - since >= kReopenPollMs))
        {
            open();
            since = audioTickCount();
            continue;
        }
        // On the silent device the clock is checked often, so that a test clock can
        // drive the once-a-second retry.
        m_wake.wait(real ? kWaitForever : 20);
    }
}

} // namespace Zentrel::Audio
