// Particle batches on a thread holding the particle state record draws into the
// thread's display list; the end of frame switches the renderers that drew.
#include "engine/Core/SystemTime.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "engine/magic/ParticleRenderer.h"
#include "engine/render/PictureDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace
{

using Zentrel::Magic::ParticleRenderer;
namespace Gfx = Zentrel::Gfx;
namespace gpu = platform::gpu;

const float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct Scaled
{
    float x, y, z;
    uint8_t alpha, pad[3];
    float scale;
};
static_assert(sizeof(Scaled) == 20);

class ParticleDrawTest : public ::testing::Test
{
protected:
    ParticleDrawTest()
    {
        gpu::selectHeadlessDisplay();
        Gfx::FrameHooks hooks;
        hooks.sleepZero = [](void* user) { static_cast<ParticleDrawTest*>(user)->clock.advance(100000); };
        hooks.foregroundIsCurrentThread = [](void*) { return true; };
        hooks.user = this;
        Gfx::setFrameHooks(hooks);
        context.emplace();
        target = Gfx::RenderTarget::createColour(16, 16);
        ParticleRenderer::acquireThreadState();
    }
    ~ParticleDrawTest() override
    {
        ParticleRenderer::releaseThreadState();
        target = nullptr;
        context.reset();
        Gfx::setFrameHooks({});
    }

    std::vector<uint8_t> readBack()
    {
        std::vector<uint8_t> pixels;
        EXPECT_EQ((*context)->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 16, 16, &pixels),
                  gpu::kOk);
        pixels.resize(16 * 16 * 4);
        return pixels;
    }
    static int red(const std::vector<uint8_t>& p, int x, int y) { return p[(y * 16 + x) * 4]; }

    Zentrel::ScopedTestClock clock{5000000000};
    std::optional<Gfx::Context::Ref> context;
    Zentrel::IntrusivePtr<Gfx::RenderTarget> target;
};

TEST_F(ParticleDrawTest, BatchesDrawThroughTheDisplayListAndTheFrameEndSwitchesHalves)
{
    Zentrel::IntrusivePtr<ParticleRenderer> renderer = ParticleRenderer::create(8);
    renderer->setColour(0xFF0000);
    // Two 4-pixel particles about the target's centre (y up): left-top and right-bottom.
    const Scaled left{-4, 4, 0, 255, {}, 4};
    const Scaled right{4, -4, 0, 255, {}, 4};
    {
        Gfx::BindTargetScope bind(target.get(), nullptr);
        Gfx::clear(0x000000);
        const size_t retained = (*context)->getCurrentDisplayList()->retainedCount();
        renderer->beginBatchEx(kIdentity, 0, false);
        renderer->addScaledParticles(&left, 1, sizeof left);
        renderer->flush();
        EXPECT_TRUE(renderer->isLinked());
        const size_t afterFirst = (*context)->getCurrentDisplayList()->retainedCount();
        EXPECT_GT(afterFirst, retained);
        renderer->beginBatchEx(kIdentity, 0, false);
        renderer->addScaledParticles(&right, 1, sizeof right);
        renderer->flush();
        EXPECT_EQ(renderer->getWritten(), 2u);
        // A second batch in the frame adds its record only: the renderer is linked and retained
        // once, and the record of the same state shares the first one's keeping.
        EXPECT_EQ((*context)->getCurrentDisplayList()->retainedCount(), afterFirst);
        // The list keeps the renderer and its vertices after the caller lets go.
        ParticleRenderer* raw = renderer.get();
        renderer = nullptr;
        Gfx::nextFrame(); // submits the list and ends the frame
        EXPECT_FALSE(raw->isLinked());
        EXPECT_EQ(raw->getWritten(), 0u);
        EXPECT_EQ(raw->getHalf(), 1u);
    }
    const std::vector<uint8_t> pixels = readBack();
    EXPECT_EQ(red(pixels, 5, 5), 255);   // the left-top particle covers pixels 2..5
    EXPECT_EQ(red(pixels, 10, 10), 255); // the right-bottom one pixels 10..13
    EXPECT_EQ(red(pixels, 10, 5), 0);
    EXPECT_EQ(red(pixels, 5, 10), 0);
}

TEST_F(ParticleDrawTest, WithoutTheThreadStateBatchesAreKeptButNotRecorded)
{
    ParticleRenderer::releaseThreadState();
    Zentrel::IntrusivePtr<ParticleRenderer> renderer = ParticleRenderer::create(4);
    const size_t retained = (*context)->getCurrentDisplayList()->retainedCount();
    const Scaled one{0, 0, 0, 255, {}, 4};
    renderer->beginBatch(kIdentity, 0);
    renderer->addScaledParticles(&one, 1, sizeof one);
    renderer->flush();
    EXPECT_EQ(renderer->getBatches().size(), 1u);
    EXPECT_FALSE(renderer->isLinked());
    EXPECT_EQ((*context)->getCurrentDisplayList()->retainedCount(), retained);
    ParticleRenderer::acquireThreadState(); // balanced by the fixture
}

} // namespace
