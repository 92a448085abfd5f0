#include "engine/gfx/BasicDrawHandler.h"

#include "engine/gfx/Texture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zentrel::Gfx;
namespace gpu = platform::gpu;

namespace {

struct Square
{
    float x0, y0, x1, y1;
    uint32_t colour;
};

void fillSquare(const void* payload, const BasicDrawCommand&, BasicDraw& module)
{
    Square s;
    std::memcpy(&s, payload, sizeof s);
    BasicDraw::Allocation a = module.allocate(4, 6);
    a.vertices[0] = {s.x0, s.y0, 0, 0, 1, s.colour};
    a.vertices[1] = {s.x0, s.y1, 0, 0, 0, s.colour};
    a.vertices[2] = {s.x1, s.y0, 0, 1, 1, s.colour};
    a.vertices[3] = {s.x1, s.y1, 0, 1, 0, s.colour};
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        a.indices[i] = static_cast<uint16_t>(a.baseVertex + order[i]);
}

} // namespace

TEST(BasicDrawHandlerTest, CommandsRecordedIntoTheDisplayListDrawWhenItRuns)
{
    gpu::selectHeadlessDisplay();
    Context::Ref context;
    auto target = RenderTarget::createColour(16, 8);
    auto resources = std::make_shared<BasicDrawResources>(context->getDeviceGlobal().getDevice());
    BasicDrawHandler handler(*context, resources);
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        DrawState alpha;
        alpha.blend = 1;
        const Square left{-8, -4, 0, 4, 0xFF0000FFu}; // pixels about the target's centre
        std::memcpy(handler.addImmediate(alpha, InstanceData{}, fillSquare, sizeof left), &left, sizeof left);
        const Square right{0, -4, 8, 4, 0xFF00FF00u};
        std::memcpy(handler.addImmediate(alpha, InstanceData{}, fillSquare, sizeof right), &right, sizeof right);
        EXPECT_EQ(context->getCurrentDisplayList()->retainedCount() >= 2, true);
        context->flush();
    }
    std::vector<uint8_t> pixels;
    ASSERT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 16, 8, &pixels),
              gpu::kOk);
    // Left half red, right half green.
    EXPECT_EQ(pixels[(4 * 16 + 2) * 4 + 0], 255);
    EXPECT_EQ(pixels[(4 * 16 + 2) * 4 + 1], 0);
    EXPECT_EQ(pixels[(4 * 16 + 13) * 4 + 0], 0);
    EXPECT_EQ(pixels[(4 * 16 + 13) * 4 + 1], 255);
}
