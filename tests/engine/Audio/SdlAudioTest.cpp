// The SDL endpoint under SDL's dummy audio driver.
#include "platform/AudioBackend.h"

#include "platform/Env.h"
#include "tests/engine/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>


namespace
{

struct Rendered
{
    std::atomic<uint32_t> calls{0};
    std::atomic<uint32_t> frames{0};

    static void render(void* context, void* interleaved, uint32_t frames)
    {
        auto* self = static_cast<Rendered*>(context);
        std::fill(static_cast<float*>(interleaved), static_cast<float*>(interleaved) + 2 * frames, 0.0f);
        self->frames += frames;
        ++self->calls;
    }
};

TEST(SdlAudio, OpensTheDefaultEndpointInFloatStereoAndRendersOnItsThread)
{
    // SDL reads the driver when its audio starts, which every open does anew.
    platform::setEnv("SDL_AUDIODRIVER", "dummy");
    // The real backend, not the tests' fake.
    platform::setAudioBackend(nullptr);
    Rendered rendered;
    std::string error;
    platform::AudioFormat wanted{48000, 2, platform::AudioSampleFormat::Float32, 512};
    std::unique_ptr<platform::AudioEndpoint> endpoint =
        platform::audioBackend().open(wanted, &Rendered::render, &rendered, error);
    ASSERT_NE(endpoint, nullptr) << error;
    EXPECT_EQ(endpoint->format().sampleFormat, platform::AudioSampleFormat::Float32);
    EXPECT_EQ(endpoint->format().channels, 2u);
    EXPECT_GT(endpoint->format().sampleRate, 0u);
    EXPECT_EQ(endpoint->format().bufferFrames, 512u);
    EXPECT_EQ(endpoint->status(), platform::AudioStatus::NotStarted);
    EXPECT_EQ(rendered.calls, 0u);

    endpoint->start();
    EXPECT_EQ(endpoint->status(), platform::AudioStatus::Playing);
    EXPECT_TRUE(zentrel_test::waitUntil([&] { return rendered.calls >= 2; }));
    EXPECT_EQ(rendered.frames % 512, 0u);
    endpoint.reset(); // closes from this thread, never from the callback's

    // Opened again after a close, as the logical device does every time it returns.
    endpoint = platform::audioBackend().open(wanted, &Rendered::render, &rendered, error);
    EXPECT_NE(endpoint, nullptr) << error;
    platform::setAudioBackend(&zentrel_test::fakeAudioBackend());
}

} // namespace
