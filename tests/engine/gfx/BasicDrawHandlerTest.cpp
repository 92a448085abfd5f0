/*
 * Tests `BasicDrawHandler`, which records immediate draw commands into the context's current
 * display list and draws them when the context flushes. `addImmediate` takes a draw state,
 * instance data, a fill callback and a payload size, and returns storage for the payload. When the
 * list runs, the callback gets the payload back and writes vertices and indices into a `BasicDraw`
 * allocation. The list keeps the resources its records use (meshes, texture views) until a later
 * flush clears it, and records with the same state share one kept entry. The fixture selects a
 * headless display, then makes a context, a 16 x 8 colour target, shared resources and the
 * handler.
 */
#include "engine/gfx/BasicDrawHandler.h"

#include "engine/gfx/Texture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zentrel::Gfx;
namespace gpu = platform::gpu;

namespace {

// Plain data copied into and out of command payloads with `memcpy`.
struct Square
{
    float x0, y0, x1, y1;
    uint32_t colour;
};

void fillSquare(const void* payload, const BasicDrawCommand&, BasicDraw& module)
{
    Square s;
    std::memcpy(&s, payload, sizeof s);
    // Four corners and six indices make two triangles, (0, 1, 2) and (2, 1, 3). Each index is
    // offset by `baseVertex` so it points at this allocation's vertices.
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

// A module joined to a thread's context, drawing into a 16 x 8 target.
class BasicDrawHandlerTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so the comma expression selects the headless
    // display before `context` is built.
    bool headless = (gpu::selectHeadlessDisplay(), true);
    Context::Ref context;
    Zentrel::IntrusivePtr<RenderTarget> target = RenderTarget::createColour(16, 8);
    // Built from the context's device, which is why it is declared after `context`.
    std::shared_ptr<BasicDrawResources> resources =
        std::make_shared<BasicDrawResources>(context->getDeviceGlobal().getDevice());
    BasicDrawHandler handler{*context, resources};
};

TEST_F(BasicDrawHandlerTest, CommandsRecordedIntoTheDisplayListDrawWhenItRuns)
{
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        DrawState alpha;
        alpha.blend = 1;
        // Coordinates are pixels about the centre of the 16 x 8 target, so x from -8 to 0 and y
        // from -4 to 4 cover the whole left half.
        const Square left{-8, -4, 0, 4, 0xFF0000FFu}; // pixels about the target's centre
        std::memcpy(handler.addImmediate(alpha, InstanceData{}, fillSquare, sizeof left), &left, sizeof left);
        const Square right{0, -4, 8, 4, 0xFF00FF00u};
        std::memcpy(handler.addImmediate(alpha, InstanceData{}, fillSquare, sizeof right), &right, sizeof right);
        // The records are held in the display list before anything is drawn; nothing reaches the
        // target until `flush`.
        EXPECT_EQ(context->getCurrentDisplayList()->retainedCount() >= 2, true);
        context->flush();
    }
    std::vector<uint8_t> pixels;
    // Reads back 16 x 8 pixels at 4 bytes each. Index (4 * 16 + 2) * 4 = 264 is the first byte of
    // row 4, column 2, checked as red below, and +1 is green.
    ASSERT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 16, 8, &pixels),
              gpu::kOk);
    // Left half red, right half green.
    EXPECT_EQ(pixels[(4 * 16 + 2) * 4 + 0], 255);
    EXPECT_EQ(pixels[(4 * 16 + 2) * 4 + 1], 0);
    EXPECT_EQ(pixels[(4 * 16 + 13) * 4 + 0], 0);
    EXPECT_EQ(pixels[(4 * 16 + 13) * 4 + 1], 255);
}

#include "engine/gfx/StockQuads.h"

TEST_F(BasicDrawHandlerTest, StockRectanglesThroughTheDisplayListKeepTheirMeshAlive)
{
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        auto meshes = std::make_unique<StockMeshSet>(resources);
        // Watches the corner mesh. After `meshes` is dropped the mesh stays alive because the
        // display list holds it, until the second flush clears that list.
        std::weak_ptr<TriMesh> corner = meshes->cornerQuad();
        // Pixels about the centre, y up: the top half of the target in blue.
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        // A y-up rectangle from (-8, 0) to (8, 4) covers the top half. It shows in readback rows 0
        // to 3, with blue at byte offset +2.
        drawTexturedRect(handler, *meshes, identity, {-8, 0}, {8, 4}, nullptr, true, 0x0000FF, 255);
        meshes.reset();
        EXPECT_FALSE(corner.expired()); // the list holds it
        context->flush();
        context->flush(); // clears the list that held it
        EXPECT_TRUE(corner.expired());
    }
    std::vector<uint8_t> pixels;
    ASSERT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 16, 8, &pixels),
              gpu::kOk);
    EXPECT_EQ(pixels[(1 * 16 + 8) * 4 + 2], 255); // top half
    EXPECT_EQ(pixels[(6 * 16 + 8) * 4 + 2], 0);   // bottom half
}

TEST_F(BasicDrawHandlerTest, RecordsOfOneStateShareOneKeepingForTheLifeOfTheirList)
{
    // A 2 x 2 white texture that is dropped at the end of the block, while `textured.view` keeps
    // its view.
    const uint32_t white[4] = {~0u, ~0u, ~0u, ~0u};
    DrawState textured;
    textured.blend = 1;
    std::weak_ptr<gpu::ShaderResourceView> view;
    {
        Zentrel::IntrusivePtr<Texture> texture = Texture::createFromPixels(2, 2, white);
        textured.view = texture->getView();
        view = textured.view;
    }
    DrawState plain;
    plain.blend = 1;
    const Square left{-8, -4, 0, 4, 0xFF0000FFu};
    const Square right{0, -4, 8, 4, 0xFF00FF00u};
    const auto add = [&](const DrawState& state, const Square& square) {
        std::memcpy(handler.addImmediate(state, InstanceData{}, fillSquare, sizeof square), &square, sizeof square);
    };
    const auto redAndGreen = [&] {
        std::vector<uint8_t> pixels;
        EXPECT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 16, 8, &pixels),
                  gpu::kOk);
        return pixels.size() == 16 * 8 * 4 && pixels[(4 * 16 + 2) * 4 + 0] == 255 &&
               pixels[(4 * 16 + 2) * 4 + 1] == 0 && pixels[(4 * 16 + 13) * 4 + 0] == 0 &&
               pixels[(4 * 16 + 13) * 4 + 1] == 255;
    };
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        const size_t before = context->getCurrentDisplayList()->retainedCount();
        // Three records with one state add a single kept entry, and a record with a different
        // state adds a second.
        for (int i = 0; i < 3; ++i)
            add(textured, left);
        EXPECT_EQ(context->getCurrentDisplayList()->retainedCount(), before + 1);
        add(plain, right);
        EXPECT_EQ(context->getCurrentDisplayList()->retainedCount(), before + 2);
        // With no pointer left outside the list, the view lives on until the second flush clears
        // the list that held it.
        textured.view.reset();
        EXPECT_FALSE(view.expired()); // the list holds it
        context->flush();
    }
    EXPECT_TRUE(redAndGreen());
    context->flush(); // clears the list that held the texture
    EXPECT_TRUE(view.expired());

    // A list cleared since shares nothing with the records it held before: the same
    // state is kept anew.
    textured.view = resources->m_whiteView;
    for (int frame = 0; frame < 3; ++frame)
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
        const size_t before = context->getCurrentDisplayList()->retainedCount();
        add(plain, right); // the state last recorded before the clear
        add(textured, left);
        EXPECT_EQ(context->getCurrentDisplayList()->retainedCount(), before + 2);
        context->flush();
        EXPECT_TRUE(redAndGreen());
    }
}
