#include "engine/Audio/Device.h"

#include "engine/Audio/Audio.h"
#include "engine/Audio/Global.h"
#include "engine/Core/Exception.h"
#include "engine/Core/SystemTime.h"
#include "tests/engine/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace Zentrel::Audio
{
namespace
{

using zentrel_test::fakeAudioBackend;
using zentrel_test::ManualAudioClock;
using zentrel_test::waitUntil;

TEST(SilentPacer, RendersOneBufferPer33Milliseconds)
{
    SilentPacer pacer;
    pacer.start(5000);
    EXPECT_EQ(pacer.waitMs(), 33u);
    EXPECT_EQ(pacer.advance(5020), 0u);
    EXPECT_EQ(pacer.waitMs(), 13u);
    EXPECT_EQ(pacer.advance(5033), 1u);
    EXPECT_EQ(pacer.advance(5033 + 330), 10u);
    // A second of the clock is 30 buffers and 10 ms left over: 44100 frames.
    SilentPacer second;
    second.start(0xFFFFFF00u); // the tick count wraps
    EXPECT_EQ(second.advance(0xFFFFFF00u + 1000u), 30u);
    EXPECT_EQ(30u * kSilentFrames, 44100u);
    // A jump of the clock catches up one second at most.
    EXPECT_EQ(second.advance(0xFFFFFF00u + 1000u + 3600000u), 30u);
}

struct CountingClient
{
    std::atomic<uint32_t> frames{0};
    std::atomic<uint32_t> calls{0};
    std::atomic<uint32_t> channels{0};
    float value = 0.0f;

    static void render(void* context, Device_impl* device, float* const* buffers, uint32_t frames)
    {
        auto* self = static_cast<CountingClient*>(context);
        for (uint32_t c = 0; c < device->getChannelCount(); ++c)
            std::fill(buffers[c], buffers[c] + frames, self->value);
        self->channels = device->getChannelCount();
        self->frames += frames;
        ++self->calls;
    }
};

TEST(NullDevice, ConsumesAudioAtTheClocksPace)
{
    ManualAudioClock::install();
    NullDevice_impl* device = createNullDevice(kSilentRate, kSilentChannels);
    EXPECT_STREQ(device->getName(), "Null");
    EXPECT_EQ(device->getSampleRate(), 44100u);
    EXPECT_TRUE(device->getFadedEvent().isSet()); // nothing to fade on a silent device
    CountingClient counter;
    DeviceClient* client = DeviceClient::create(device, &CountingClient::render, nullptr, &counter);

    ManualAudioClock::advance(330);
    EXPECT_TRUE(waitUntil([&] { return counter.frames == 10 * 1470; }));
    ManualAudioClock::advance(20);
    ManualAudioClock::advance(13);
    EXPECT_TRUE(waitUntil([&] { return counter.frames == 11 * 1470; }));
    EXPECT_EQ(counter.calls, 11u);
    EXPECT_EQ(counter.channels, 2u);

    client->release();
    device->release();
}

TEST(EndpointDevice, SixteenBitMixFormatIsRefused)
{
    fakeAudioBackend().available = true;
    fakeAudioBackend().format.sampleFormat = platform::AudioSampleFormat::Int16;
    try
    {
        WasapiDevice_impl::build();
        ADD_FAILURE() << "a 16-bit endpoint was accepted";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unsupported wasapi format.  Expected 32-bit float");
    }
    EXPECT_EQ(getWasapiDevice(), nullptr);
    EXPECT_FALSE(fakeAudioBackend().hasEndpoint());
    fakeAudioBackend().format.sampleFormat = platform::AudioSampleFormat::Float32;
}

TEST(EndpointDevice, RendersClientsAndFadesOutInFiveMilliseconds)
{
    fakeAudioBackend().available = true;
    WasapiDevice_impl* device = getWasapiDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->getName(), "WASAPI");
    EXPECT_EQ(device->getSampleRate(), 48000u);
    WasapiDevice_impl* again = getWasapiDevice();
    EXPECT_EQ(again, device); // cached
    again->release();

    CountingClient first, second;
    first.value = 0.25f;
    second.value = 0.5f;
    DeviceClient* a = DeviceClient::create(device, &CountingClient::render, nullptr, &first);
    DeviceClient* b = DeviceClient::create(device, &CountingClient::render, nullptr, &second);
    std::vector<float> out = fakeAudioBackend().pull(512);
    EXPECT_FLOAT_EQ(out[0], 0.75f); // clients add up
    EXPECT_FLOAT_EQ(out[1023], 0.75f);

    device->fadeOut();
    EXPECT_FALSE(device->getFadedEvent().isSet());
    out = fakeAudioBackend().pull(512);
    // 5 ms at 48000 Hz is 240 frames of ramp.
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_LT(out[2 * 120], 0.75f * 0.51f);
    EXPECT_GT(out[2 * 120], 0.75f * 0.49f);
    EXPECT_NEAR(out[2 * 240], 0.0f, 1e-5);
    EXPECT_EQ(out[2 * 242], 0.0f);
    EXPECT_EQ(out[2 * 511 + 1], 0.0f);
    EXPECT_TRUE(device->getFadedEvent().isSet());
    EXPECT_TRUE(a->getFadedEvent().isSet());

    b->release();
    a->release();
    device->release();
    EXPECT_FALSE(fakeAudioBackend().hasEndpoint());
}

void mixNothing(void*, uint32_t, float* const*, uint32_t, uint32_t) {}

struct LogicalDeviceRef
{
    LogicalDevice_impl* device = LogicalDevice::create(&mixNothing, nullptr);
    ~LogicalDeviceRef()
    {
        zentrel_test::whileEndpointPulls([this] { device->release(); });
    }
    LogicalDevice_impl* operator->() const { return device; }

    std::string deviceName() const
    {
        Device_impl* physical = device->acquireDevice();
        std::string name = physical ? physical->getName() : "";
        if (physical)
            physical->release();
        return name;
    }
};

TEST(LogicalDevice, FallsBackToSilenceAndReturnsToTheEndpointWhenItOpens)
{
    ManualAudioClock::install();
    fakeAudioBackend().available = false;
    LogicalDeviceRef logical;
    EXPECT_FALSE(logical->isReal());
    EXPECT_EQ(logical.deviceName(), "Null");

    // Retried once a second of the clock; the endpoint is back.
    fakeAudioBackend().available = true;
    const int opens = fakeAudioBackend().opens;
    ManualAudioClock::advance(999);
    ManualAudioClock::advance(1);
    EXPECT_TRUE(waitUntil([&] { return logical->isReal(); }));
    EXPECT_GT(fakeAudioBackend().opens, opens);
    EXPECT_EQ(logical.deviceName(), "WASAPI");
}

TEST(LogicalDevice, AnEndpointThatRunsOutOfMemoryGivesTheSilentDevice)
{
    ManualAudioClock::install();
    fakeAudioBackend().available = true;
    fakeAudioBackend().openThrowsBadAlloc = true;
    EXPECT_EQ(getWasapiDevice(), nullptr);
    {
        LogicalDeviceRef logical;
        EXPECT_FALSE(logical->isReal());
        EXPECT_EQ(logical.deviceName(), "Null");
    }
    fakeAudioBackend().openThrowsBadAlloc = false;
}

TEST(LogicalDevice, LostEndpointMovesToSilenceAndBack)
{
    ManualAudioClock::install();
    fakeAudioBackend().available = true;
    LogicalDeviceRef logical;
    ASSERT_TRUE(logical->isReal());

    fakeAudioBackend().lose(); // unplugged: the endpoint stops
    EXPECT_TRUE(waitUntil([&] { return !logical->isReal(); }));
    EXPECT_EQ(logical.deviceName(), "Null");
    EXPECT_TRUE(waitUntil([&] { return !fakeAudioBackend().hasEndpoint(); })); // closed, not from its callback

    // The device thread notes when it fell back on its own schedule, so keep the clock
    // moving until the once-a-second retry brings the endpoint back.
    EXPECT_TRUE(waitUntil([&] {
        ManualAudioClock::advance(50);
        return logical->isReal();
    }));
}

TEST(LogicalDevice, ASecondWithoutABufferCountsAsAFailure)
{
    ManualAudioClock::install();
    fakeAudioBackend().available = true;
    LogicalDeviceRef logical;
    ASSERT_TRUE(logical->isReal());
    Device_impl* endpoint = logical->acquireDevice();
    fakeAudioBackend().pull(512);
    ManualAudioClock::advance(999);
    fakeAudioBackend().pull(512); // a buffer in time resets the wait
    ManualAudioClock::advance(999);
    EXPECT_TRUE(logical->isReal());
    ManualAudioClock::advance(1);
    EXPECT_TRUE(waitUntil([&] { return !logical->isReal(); }));
    EXPECT_EQ(endpoint->getError(), "Timed out in audio thread waiting for buffer event");
    endpoint->release();
}

TEST(AudioGlobal, RunsOnTheSilentDeviceWithoutAnEndpointAndItsVoicesEnd)
{
    ManualAudioClock::install();
    fakeAudioBackend().available = false;
    Global_impl* global = Global::acquire();
    EXPECT_FALSE(global->getLogicalDevice()->isReal());
    // Game code waiting for a sound to end still sees it end: the silent device
    // consumes it at the clock's pace.
    Wave* wave = zentrel_test::constantWave(1, {1000}, {1000});
    VoiceHandle handle = 0;
    playWave(&handle, wave, PlayParams());
    EXPECT_TRUE(isVoicePlaying(&handle));
    ManualAudioClock::advance(33);
    EXPECT_TRUE(waitUntil([&] { return !isVoicePlaying(&handle); }));
    wave->release();
    zentrel_test::whileEndpointPulls([global] { Global::release(global); });
}

TEST(AudioGlobal, UnderSteppedTimeTheFramesRenderTheSilentDeviceAndNothingElseDoes)
{
    // The audio global of earlier tests goes with the voice table's hold on it: stepped
    // time is set before the audio starts, as the program does.
    zentrel_test::whileEndpointPulls([] { EXPECT_TRUE(releaseVoiceTable()); });
    Global_impl* earlier = Global::tryAcquire();
    Global::release(earlier);
    ASSERT_EQ(earlier, nullptr);
    // The clocks of stepped time, with an endpoint there to be refused.
    ManualAudioClock::uninstall();
    startSteppedTime();
    fakeAudioBackend().available = true;
    Global_impl* global = Global::acquire();
    EXPECT_FALSE(global->getLogicalDevice()->isReal());

    // 4000 frames at the silent device's rate: the third buffer of 1470 ends the voice,
    // due 99 ms after the device began, at the sixth frame of 60 a second.
    Wave* wave = zentrel_test::constantWave(1, {4000}, {1000}, 0, 0, kSilentRate);
    VoiceHandle handle = 0;
    playWave(&handle, wave, PlayParams());
    for (int i = 0; i < 100; ++i)
        renderSteppedAudio(); // no time has passed: nothing is due
    EXPECT_TRUE(isVoicePlaying(&handle));
    constexpr int64_t kFrame = 1000000000 / 60;
    for (int frame = 1; frame <= 5; ++frame)
    {
        stepTime(kFrame);
        renderSteppedAudio();
        EXPECT_TRUE(isVoicePlaying(&handle)) << frame;
    }
    stepTime(kFrame);
    renderSteppedAudio();
    EXPECT_FALSE(isVoicePlaying(&handle));

    wave->release();
    Global::release(global);
    EXPECT_TRUE(releaseVoiceTable()); // the silent device without a thread goes too
    stopSteppedTime();
    ManualAudioClock::install();
}

} // namespace
} // namespace Zentrel::Audio
