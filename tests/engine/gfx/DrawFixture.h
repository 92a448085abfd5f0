// A headless device, a small render target and a basic drawing module recording
// into one deferred context; pixels are read back after each run.
#pragma once

#include "engine/gfx/BasicDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace DrawTest {

namespace gpu = platform::gpu;
using Pixel = std::array<int, 4>;

class DrawFixture : public ::testing::Test
{
protected:
    // Width and height in pixels of the render target each test draws into.
    static constexpr uint32_t kSize = 32;

    // One device and one set of draw resources serve every test of a suite; the headless display
    // is selected just before the device is created.
    static void SetUpTestSuite()
    {
        if (!s_device)
        {
            gpu::selectHeadlessDisplay();
            ASSERT_EQ(gpu::Device::create(&s_device), gpu::kOk);
        }
        if (!s_resources)
            s_resources = std::make_shared<Zentrel::Gfx::BasicDrawResources>(s_device);
    }

    // The device goes with its suite, and with it the video subsystem, so that a later
    // suite starts from no device at all (the driver modules stay loaded either way).
    static void TearDownTestSuite()
    {
        // The draw resources were built from the device, so they are dropped before it.
        s_resources.reset();
        s_device.reset();
    }

    // Each test gets its own deferred context, a 32 by 32 RGBA target usable both as a render
    // target and as a shader resource, a fresh BasicDraw, and an opened frame.
    void SetUp() override
    {
        ASSERT_TRUE(s_device);
        ASSERT_EQ(s_device->createDeferredContext(&m_context), gpu::kOk);
        gpu::Texture2DDesc desc{kSize, kSize, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default,
                                gpu::kBindRenderTarget | gpu::kBindShaderResource};
        ASSERT_EQ(s_device->createTexture2D(desc, nullptr, &m_target), gpu::kOk);
        ASSERT_EQ(s_device->createRenderTargetView(m_target, &m_targetView), gpu::kOk);
        m_module = std::make_unique<Zentrel::Gfx::BasicDraw>(s_resources);
        startFrame();
    }

    // A null clear colour means opaque black; the target and viewport are bound before the
    // module's frame starts on the context.
    void startFrame(const float clear[4] = nullptr)
    {
        static const float black[4] = {0, 0, 0, 1};
        m_context->setRenderTargets(m_targetView, nullptr);
        m_context->setViewport({0, 0, float(kSize), float(kSize), 0, 1});
        m_context->clearRenderTarget(m_targetView, clear ? clear : black);
        m_module->frameStart(m_context);
    }

    // Submits everything recorded so far.
    void submit()
    {
        // Recording happens on the deferred context; only finishing it into a command list and
        // executing that on the device sends the work to the device.
        gpu::CommandListPtr list;
        ASSERT_EQ(m_context->finishCommandList(&list), gpu::kOk);
        ASSERT_EQ(s_device->executeCommandList(*list), gpu::kOk);
    }

    // A read shorter than four bytes returns all -1, which no real pixel matches, so a failed read
    // fails the comparison instead of indexing past the vector.
    Pixel pixel(uint32_t x, uint32_t y)
    {
        std::vector<uint8_t> p;
        EXPECT_EQ(s_device->readPixels(m_target, x, y, 1, 1, &p), gpu::kOk);
        if (p.size() < 4)
            return {-1, -1, -1, -1};
        return {p[0], p[1], p[2], p[3]};
    }

    // One uint32 per texel, so a row is width * 4 bytes; the texture is immutable and gets its
    // data at creation.
    gpu::ShaderResourceViewPtr texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& texels)
    {
        gpu::Texture2DDesc desc{width, height, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Immutable,
                                gpu::kBindShaderResource};
        gpu::SubresourceData level{texels.data(), width * 4};
        gpu::Texture2DPtr tex;
        EXPECT_EQ(s_device->createTexture2D(desc, &level, &tex), gpu::kOk);
        gpu::ShaderResourceViewPtr view;
        EXPECT_EQ(s_device->createShaderResourceView(tex, &view), gpu::kOk);
        return view;
    }

    // Counts the commands still pending in the context that hold the alternative T.
    template <typename T>
    size_t countPending() const
    {
        size_t n = 0;
        for (const gpu::Command& command : m_context->pending())
            n += std::holds_alternative<T>(command) ? 1 : 0;
        return n;
    }

    static inline gpu::DevicePtr s_device;
    static inline std::shared_ptr<Zentrel::Gfx::BasicDrawResources> s_resources;
    // Members first go, then the suite's device.
    gpu::DeferredContextPtr m_context;
    gpu::Texture2DPtr m_target;
    gpu::RenderTargetViewPtr m_targetView;
    std::unique_ptr<Zentrel::Gfx::BasicDraw> m_module;
};

// True when each of the four channels differs by at most tolerance, 2 by default, to allow for
// rounding in the rendered colours.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 2)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

} // namespace DrawTest
