// The drawing modules of a thread's graphics context: one set per context, reached
// through the context, recording into its display list.
#include "engine/Core/Profiler.h"
#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "engine/gfx/PostHandler.h"
#include "engine/gfx/StockQuads.h"
#include "engine/gfx/StockText.h"
#include "engine/gfx/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

using namespace Zentrel::Gfx;
namespace gpu = platform::gpu;

namespace
{

std::vector<std::string> handlerNames(Context& context)
{
    std::vector<std::string> names;
    for (const DisplayList::Handler* handler : context.handlerTable())
        if (handler != nullptr)
            names.push_back(handler->name);
    return names;
}

TEST(ThreadModulesTest, OneSetOfModulesPerContextWithResourcesSharedByAllThreads)
{
    std::weak_ptr<BasicDrawResources> resources;
    {
        ContextRef first;
        Context& context = *first;
        EXPECT_EQ(handlerNames(context), (std::vector<std::string>{"<null>", "RenderTarget", "BasicDraw", "Post"}));
        BasicDrawHandler* draw = &context.getBasicDraw();
        resources = draw->module().resources();
        {
            ContextRef second;
            EXPECT_EQ(second.get(), &context);
            EXPECT_EQ(&second->getBasicDraw(), draw);
            EXPECT_EQ(&second->getStockText(), &context.getStockText());
            EXPECT_EQ(handlerNames(context).size(), 4u);
        }
        const StockMeshSet* meshes = context.getStockMeshes().get();
        std::thread other(
            [&]
            {
                ContextRef theirs;
                EXPECT_NE(theirs.get(), &context);
                EXPECT_NE(&theirs->getBasicDraw(), draw);
                EXPECT_EQ(theirs->getBasicDraw().module().resources(), resources.lock());
                EXPECT_EQ(theirs->getStockMeshes().get(), meshes);
            });
        other.join();
    }
    EXPECT_EQ(Context::getIfBuilt(), nullptr);
    EXPECT_TRUE(resources.expired()); // gone with the last module
}

TEST(ThreadModulesTest, StockTextSettingsReturnToTheDefaultsEachFrame)
{
    FrameHooks hooks;
    hooks.sleepZero = [](void*) {};
    hooks.foregroundIsCurrentThread = [](void*) { return true; };
    setFrameHooks(hooks);
    {
        ContextRef context;
        StockText& text = context->getStockText();
        text.selectFont(2);
        text.setOutline(true);
        EXPECT_EQ(text.currentFont().font.ascent, 7); // family 0, size 0
        nextFrame();
        EXPECT_EQ(text.currentFont().font.ascent, 12); // slot 0: family 1, size 2
        EXPECT_FALSE(text.isOutlined());
    }
    setFrameHooks({});
}

TEST(ThreadModulesTest, TheFlushIsAProfilerZoneThatTakesTheSubmissionColour)
{
    struct Colours : Zentrel::Profiler
    {
        std::vector<std::string> events;
        void beginZone(const Zentrel::ProfileZone& zone) override { add("begin", zone); }
        void endZone(const Zentrel::ProfileZone& zone) override { add("end", zone); }
        void colourChanged(const Zentrel::ProfileZone& zone) override { add("colour", zone); }
        void add(const char* what, const Zentrel::ProfileZone& zone)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%s %06x", what, zone.getColour());
            events.push_back(text);
        }
    } profiler;
    Context::Ref context;
    Zentrel::Profiler::attach(&profiler);
    context->flush();
    Zentrel::Profiler::attach(nullptr);
    EXPECT_EQ(profiler.events, (std::vector<std::string>{"begin ffff00", "colour 7000c0", "end 7000c0"}));
}

// The basic drawing, post and stock text modules of the thread draw into one target
// through the thread forms of their operations.
TEST(ThreadModulesTest, QuadPostAndTextDrawThroughTheThreadsModules)
{
    ContextRef context;
    auto target = RenderTarget::createColour(64, 32);
    // Two texels: red above blue (bytes B, G, R, A).
    const uint32_t texels[2] = {0xFFFF0000u, 0xFF0000FFu};
    auto texture = Texture::createFromPixels(1, 2, texels);
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        // Units are pixels about the target's centre, y up: a 16 x 16 quad centred
        // 16 pixels left of the centre covers pixels 8 to 23 both ways.
        const float left[6] = {1, 0, 0, 1, -16, 0};
        drawTexturedQuad(left, {16, 16}, texture.get(), 0xFFFFFF, 255);
        // The right quarter of the target, in clip coordinates.
        addPostCommand(*texture, 0.5f, -1.0f, 1.0f, 1.0f);
        const float centre[6] = {1, 0, 0, 1, 0, 0};
        drawStockText(centre, "#");
    }
    context->flush();
    std::vector<uint8_t> pixels;
    ASSERT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 64, 32, &pixels),
              gpu::kOk);
    auto at = [&](uint32_t x, uint32_t y)
    {
        const uint8_t* p = &pixels[(size_t{y} * 64 + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    using Rgba = std::array<int, 4>;
    EXPECT_EQ(at(8, 8), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(23, 15), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(23, 16), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(8, 23), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(7, 8), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(8, 24), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(48, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(63, 31), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(47, 0), (Rgba{0, 0, 0, 255}));
    // The glyph lights white pixels about the centre and nowhere else.
    size_t white = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 24; x < 48; ++x)
        {
            const Rgba p = at(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            {
                ++white;
                EXPECT_TRUE(x >= 26 && x < 38 && y >= 8 && y < 24) << x << "," << y;
            }
        }
    EXPECT_GT(white, 10u);
}

} // namespace
