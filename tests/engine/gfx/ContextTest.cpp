/*
 * Tests how Context turns scope objects and setter calls into records of its current DisplayList,
 * and how those records become GPU commands. executeCurrentList sorts the list, runs it through
 * the context's handler table into the deferred device context and returns the pending commands,
 * so tests can inspect commands without drawing. Pixel tests instead call flush and read the
 * target back with readPixels. QuadModule is a handler registered with attach. Its begin callback
 * binds its pipeline, setMatrices fills its constant buffer and execute draws each record with the
 * blend state that the record's state word selects.
 */
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "tests/engine/gfx/GfxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace gpu = platform::gpu;
using namespace Zentrel::Gfx;

namespace
{

// Records of the deferred context after the current list has run through the handlers.
std::vector<gpu::Command> executeCurrentList(Context& context)
{
    // Sorts the records and hands them to the handler table. The pending commands are copied
    // before finishCommandList closes them into a list that is dropped, and clear empties the
    // display list, so the next call sees only new records.
    DisplayList* list = context.getCurrentDisplayList();
    list->sort();
    list->execute(context.handlerTable().data(), context.handlerTable().size());
    std::vector<gpu::Command> commands = context.getDeviceContext()->pending();
    gpu::CommandListPtr discarded;
    context.getDeviceContext()->finishCommandList(&discarded);
    list->clear();
    return commands;
}

// Keeps only the commands holding alternative T, in their recorded order.
template <typename T> std::vector<T> only(const std::vector<gpu::Command>& commands)
{
    std::vector<T> found;
    for (const gpu::Command& command : commands)
    {
        if (const T* c = std::get_if<T>(&command)) found.push_back(*c);
    }
    return found;
}

TEST(ContextTest, ViewportsCountRowsFromTheBottomEdge)
{
    Context::Ref context;
    auto target = RenderTarget::createColour(1280, 720);
    BindTargetScope bind(target.get(), nullptr);
    {
        // Binding the target alone produces a viewport covering the whole 1280 x 720 target.
        auto whole = only<gpu::cmd::SetViewport>(executeCurrentList(*context));
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0].viewport.topLeftX, 0.0f);
        EXPECT_EQ(whole[0].viewport.topLeftY, 0.0f);
        EXPECT_EQ(whole[0].viewport.width, 1280.0f);
        EXPECT_EQ(whole[0].viewport.height, 720.0f);
    }
    // After the first argument come left 100, bottom 50, right 300 and top 150, measured from the
    // bottom. That gives width 300 − 100 = 200, height 150 − 50 = 100 and a top row, counted from
    // above, of 720 − 150 = 570.
    ViewportScope viewport(0, 100, 50, 300, 150);
    auto part = only<gpu::cmd::SetViewport>(executeCurrentList(*context));
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(part[0].viewport.topLeftX, 100.0f);
    EXPECT_EQ(part[0].viewport.topLeftY, 570.0f);
    EXPECT_EQ(part[0].viewport.width, 200.0f);
    EXPECT_EQ(part[0].viewport.height, 100.0f);
    EXPECT_EQ(getViewportWidth(), 200u);
    EXPECT_EQ(getViewportHeightF(), 100.0f);
    EXPECT_EQ(getTargetHeightF(), 720.0f);
}

TEST(ContextTest, UnchangedStateRecordsNothing)
{
    Context::Ref context;
    auto target = RenderTarget::createColour(64, 32);
    BindTargetScope bind(target.get(), nullptr);
    // The scopes below restate state that is already set, so the record count has to stay at this
    // value.
    const size_t before = context->getCurrentDisplayList()->recordCount();
    {
        ViewportScope same(0, 0, 0, 64, 32);
        ViewportScope whole(1, 0, 0, 0, 0);
    }
    {
        BindTargetScope again(target.get(), nullptr);
    }
    EXPECT_EQ(context->getCurrentDisplayList()->recordCount(), before);
}

TEST(ContextTest, OnlyTheLastOfConsecutiveBindsAndClearsCounts)
{
    Context::Ref context;
    auto first = RenderTarget::createColour(8, 8);
    auto second = RenderTarget::createColour(8, 8);
    setCurrentTargets(first.get(), nullptr);
    // Executing empties the list, so the checks below see only the records that follow.
    executeCurrentList(*context);
    setCurrentTargets(second.get(), nullptr); // two binds in a row under the same matrices: one batch
    setCurrentTargets(first.get(), nullptr);
    clear(0xFF8000);
    addClearCommand(); // cancels the clear just before it
    auto commands = executeCurrentList(*context);
    // Of the two consecutive binds, only the last one (to first) is recorded.
    auto binds = only<gpu::cmd::SetRenderTargets>(commands);
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].colour, first->getView());
    EXPECT_TRUE(only<gpu::cmd::ClearRenderTarget>(commands).empty());

    // A recording starts without targets: the clear needs the bind of its own list.
    setCurrentTargets(second.get(), nullptr);
    clear(0xFF8000);
    commands = executeCurrentList(*context);
    auto clears = only<gpu::cmd::ClearRenderTarget>(commands);
    ASSERT_EQ(clears.size(), 1u);
    // 0xFF8000 reads as red 0xFF, green 0x80 and blue 0. Each channel is divided by 255, giving 1,
    // 128/255 and 0, with alpha set to 1.
    EXPECT_EQ(clears[0].colour[0], 1.0f);
    EXPECT_FLOAT_EQ(clears[0].colour[1], 128.0f / 255.0f);
    EXPECT_EQ(clears[0].colour[3], 1.0f);
    // Leaves no targets current, because this test set them directly rather than through a scope.
    setCurrentTargets(nullptr, nullptr);
}

TEST(ContextTest, AutomaticProjectionCentresTheViewportOnWholePixels)
{
    struct Case
    {
        float width, height;
        float left, bottom;
    };
    // The left and bottom edges round down from minus half the size, so −1921/2 = −960.5 becomes
    // −961. Then m[3][0] = −(−1922 + 1921)/1921 = 1/1921, while 1280 gives exactly 0.
    const Case cases[] = {{1921, 1081, -961, -541}, {1280, 720, -640, -360}};
    for (const Case& c : cases)
    {
        Context::DescEntry entry;
        // updateProjection returns true when it writes a new projection; calling it again with the
        // same size returns false.
        ASSERT_TRUE(Context::updateProjection(entry, c.width, c.height));
        const Matrix44& m = entry.desc.projection;
        EXPECT_FLOAT_EQ(m.m[0][0], 2.0f / c.width);
        EXPECT_FLOAT_EQ(m.m[3][0], -(2.0f * c.left + c.width) / c.width);
        EXPECT_FLOAT_EQ(m.m[3][1], -(2.0f * c.bottom + c.height) / c.height);
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(entry.desc.projection2, m);
        EXPECT_FALSE(Context::updateProjection(entry, c.width, c.height)); // cached
    }
    Context::DescEntry empty;
    // A zero width yields the zero matrix, and so does a farZ of 0.
    Context::updateProjection(empty, 0.0f, 100.0f);
    EXPECT_EQ(empty.desc.projection, Matrix44::zero());
    Context::DescEntry flat;
    flat.desc.farZ = 0.0f;
    Context::updateProjection(flat, 100.0f, 100.0f);
    EXPECT_EQ(flat.desc.projection, Matrix44::zero());
    Context::DescEntry manual;
    manual.desc.automaticProjection = 0;
    // With automaticProjection cleared, the call reports no update.
    EXPECT_FALSE(Context::updateProjection(manual, 100.0f, 100.0f));
}

TEST(ContextTest, DescriptionScopesAndSettersPushTheirMatrices)
{
    Context::Ref context;
    auto target = RenderTarget::createColour(200, 100);
    BindTargetScope bind(target.get(), nullptr);
    DisplayList* list = context->getCurrentDisplayList();
    {
        RenderTargetDesc desc;
        desc.automaticProjection = 0;
        desc.projection.m[0][0] = 4.0f;
        // The scope pushes its desc's manual projection, so the list's newest projection has 4 at
        // m[0][0].
        RenderTargetScope scope(desc);
        EXPECT_EQ(list->projection(list->projectionCount() - 1).m[0][0], 4.0f);
        const float transform[6] = {1, 0, 0, 1, 10, 20};
        // The last two elements of the 2D transform are the translation, which appears in row 3 of
        // the pushed view matrix.
        setViewTransform2D(transform);
        EXPECT_EQ(list->view(list->viewCount() - 1).m[3][1], 20.0f);
        // With 0 and 2, setModelTransform2D changes the current desc's projection so that m[2][2]
        // becomes 0.5, yet the projection stays manual.
        setModelTransform2D(transform, 0.0f, 2.0f);
        EXPECT_EQ(getCurrentRenderTargetDesc()->projection.m[2][2], 0.5f);
        EXPECT_EQ(getCurrentRenderTargetDesc()->automaticProjection, 0);
        setDrawParam(3.0f);
        EXPECT_EQ(getCurrentRenderTargetDesc()->drawParam, 3.0f);
    }
    // Back to the automatic projection of the 200 x 100 target.
    EXPECT_FLOAT_EQ(list->projection(list->projectionCount() - 1).m[0][0], 0.01f);
    // drawParam also reverts to its default when the scope closes.
    EXPECT_EQ(getCurrentRenderTargetDesc()->drawParam, 0.0f);
}

TEST(ContextTest, HandlersReuseTheLowestFreeIndex)
{
    Context::Ref context;
    DisplayList::Handler a, b, c;
    a.attach(context.get(), "A", nullptr, nullptr, nullptr, nullptr, nullptr);
    b.attach(context.get(), "B", nullptr, nullptr, nullptr, nullptr, nullptr);
    // Slots 0 and 1 already hold "<null>" and "RenderTarget", so the first attached handler gets
    // index 2.
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(b.index, 3);
    // Detaching frees index 2 and clears the handler's name, so C can take index 2.
    a.detach();
    EXPECT_TRUE(a.name.empty());
    c.attach(context.get(), "C", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(c.index, 2);
    // Reattaching a handler that already holds index 3 keeps that index and points the table entry
    // at it.
    b.attach(context.get(), "B2", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(context->handlerTable()[3], &b);
    EXPECT_EQ(context->handlerTable()[0]->name, "<null>");
    EXPECT_EQ(context->handlerTable()[1]->name, "RenderTarget");
}

TEST(ContextTest, ObjectsOfASubmittedListLiveOneFlushLonger)
{
    Context::Ref context;
    auto target = RenderTarget::createColour(4, 4);
    {
        BindTargetScope bind(target.get(), nullptr);
        clear(0x000000);
    }
    // The recorded clear holds a reference to the target in addition to the test's own.
    EXPECT_GT(target->counted()->refCount, 1u);
    context->flush();
    EXPECT_GT(target->counted()->refCount, 1u); // the submitted list still holds it
    // The second flush releases the list submitted by the first, leaving only the test's
    // reference.
    context->flush();
    EXPECT_EQ(target->counted()->refCount, 1u);
}

// A module that draws one quad covering the viewport with the basic shaders, in the
// blend state its state word names.
class QuadModule
{
  public:
    // Creates the device objects, then registers the handler last, passing this as the user
    // pointer that the static callbacks cast back.
    explicit QuadModule(Context& context) : m_context(context)
    {
        const gpu::DevicePtr& device = context.getDeviceGlobal().getDevice();
        createVertexShader(device, getBasicVertexShader().data, getBasicVertexShader().size, m_vs);
        createPixelShader(device, getBasicPixelShaderModulate().data, getBasicPixelShaderModulate().size,
                          m_ps);
        // Slot 0 holds 24-byte vertices (12 bytes of position, 8 of texture coordinates and 4 of
        // colour). Slot 1 holds one 56-byte instance whose offsets match the Instance struct
        // below.
        const gpu::InputElement elements[] = {
            {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0},
            {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 12, false, 0},
            {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, 20, false, 0},
            {"INSTANCE_XFM", 0, gpu::Format::R32G32B32A32Float, 1, 0, true, 1},
            {"INSTANCE_XFM", 1, gpu::Format::R32G32B32A32Float, 1, 16, true, 1},
            {"INSTANCE_XFM", 2, gpu::Format::R32G32B32A32Float, 1, 32, true, 1},
            {"INSTANCE_TEXSLICE", 0, gpu::Format::R32Float, 1, 48, true, 1},
            {"INSTANCE_COLOR", 0, gpu::Format::R8G8B8A8Unorm, 1, 52, true, 1},
        };
        EXPECT_EQ(device->createInputLayout(elements, 8, m_vs, &m_layout), gpu::kOk);
        struct Instance
        {
            float rows[3][4];
            float slice;
            uint32_t colour;
        } instance{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0.0f, 0xFFFFFFFF};
        createImmutableVertexBuffer(device, &instance, sizeof instance, m_instance);
        // Room for one quad (4 × 24 bytes), which is rewritten for each record.
        createDynamicVertexBuffer(device, nullptr, 4 * 24, m_vertices);
        // Vertices go top-left, top-right, bottom-left, bottom-right, so 0-1-2 and 1-3-2 split the
        // quad along its diagonal.
        const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        createImmutableIndexBuffer(device, indices, sizeof indices, m_indices);
        // 112 bytes hold a 64-byte projection followed by a 48-byte view, in the order setMatrices
        // writes them.
        EXPECT_EQ(device->createBuffer({112, gpu::Usage::Dynamic, gpu::kBindConstantBuffer, true}, nullptr,
                                       &m_constants),
                  gpu::kOk);
        // A 1 x 1 white texture makes the modulate shader output the vertex colour unchanged.
        const uint32_t white = 0xFFFFFFFF;
        gpu::Texture2DPtr texture;
        gpu::SubresourceData data{&white, 4};
        device->createTexture2D(
            {1, 1, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Immutable, gpu::kBindShaderResource}, &data,
            &texture);
        device->createShaderResourceView(texture, &m_white);
        gpu::SamplerDesc sampler;
        sampler.magFilter = sampler.mipFilter = gpu::Filter::Point;
        device->createSamplerState(sampler, &m_sampler);
        // No culling, so the quad's winding does not matter; depth testing and writing are off.
        device->createRasterizerState({gpu::CullMode::None, false, true, false}, &m_rasterizer);
        device->createDepthStencilState({false, false, gpu::CompareFunc::Less}, &m_depth);
        using F = gpu::BlendFactor;
        // Entry 0 uses the default description, entry 1 classic alpha blending and entry 2
        // additive blending weighted by source alpha. Alpha itself is summed with One, One in
        // entries 1 and 2.
        device->createBlendState({}, &m_blends[0]);
        device->createBlendState(
            {true, F::SrcAlpha, F::InvSrcAlpha, gpu::BlendOp::Add, F::One, F::One, gpu::BlendOp::Add, 0xF},
            &m_blends[1]);
        device->createBlendState(
            {true, F::SrcAlpha, F::One, gpu::BlendOp::Add, F::One, F::One, gpu::BlendOp::Add, 0xF},
            &m_blends[2]);
        m_handler.attach(&context, "Quad", &QuadModule::begin, nullptr, &QuadModule::setMatrices,
                         &QuadModule::execute, this);
    }

    // A quad of the given half size centred on the origin, in the colour (R, G, B, A bytes).
    void add(uint32_t blend, float halfWidth, float halfHeight, uint32_t rgba)
    {
        // One state word (the blend index) and a 12-byte payload: half width, half height and the
        // packed colour.
        auto* payload = reinterpret_cast<float*>(
            m_context.getCurrentDisplayList()->addRecord(true, m_handler, &blend, 1, 12));
        payload[0] = halfWidth;
        payload[1] = halfHeight;
        std::memcpy(&payload[2], &rgba, 4);
    }

  private:
    // Binds every piece of pipeline state the draws rely on: shaders, layout, constants, texture,
    // sampler, rasterizer, depth, topology and buffers.
    static void begin(void* user)
    {
        auto* self = static_cast<QuadModule*>(user);
        const gpu::DeferredContextPtr& dc = self->m_context.getDeviceContext();
        dc->setVertexShader(self->m_vs);
        dc->setPixelShader(self->m_ps);
        dc->setInputLayout(self->m_layout);
        dc->setVertexConstantBuffer(0, self->m_constants);
        dc->setPixelTexture(0, self->m_white);
        dc->setPixelSampler(0, self->m_sampler);
        dc->setRasterizerState(self->m_rasterizer);
        dc->setDepthStencilState(self->m_depth, 0);
        dc->setTopology(gpu::Topology::TriangleList);
        const gpu::BufferPtr buffers[2] = {self->m_vertices, self->m_instance};
        // An instance stride of 0 makes every vertex read the single instance at offset 0.
        const uint32_t strides[2] = {24, 0};
        const uint32_t offsets[2] = {0, 0};
        dc->setVertexBuffers(0, 2, buffers, strides, offsets);
        dc->setIndexBuffer(self->m_indices, gpu::Format::R16Uint, 0);
    }

    static void setMatrices(void* user, const Matrix44& projection, const Matrix43& view)
    {
        auto* self = static_cast<QuadModule*>(user);
        const gpu::DeferredContextPtr& dc = self->m_context.getDeviceContext();
        void* data = nullptr;
        // WriteDiscard replaces the whole buffer, so both matrices are written on every call.
        ASSERT_EQ(dc->map(self->m_constants, gpu::MapMode::WriteDiscard, &data), gpu::kOk);
        const ShaderProjection p = toShaderProjection(projection);
        const ShaderView v = toShaderView(view);
        std::memcpy(data, &p, 64);
        std::memcpy(static_cast<uint8_t*>(data) + 64, &v, 48);
        dc->unmap(self->m_constants, 0, 112);
    }

    static void execute(void* user, const uint32_t* state, uint8_t* const* records, uint32_t count)
    {
        auto* self = static_cast<QuadModule*>(user);
        const gpu::DeferredContextPtr& dc = self->m_context.getDeviceContext();
        // state[0] is the record's blend index and must be 0, 1 or 2 to name an entry of m_blends.
        dc->setBlendState(self->m_blends[state[0]]);
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* payload = reinterpret_cast<const float*>(records[i]);
            const float w = payload[0];
            const float h = payload[1];
            uint32_t colour;
            std::memcpy(&colour, &payload[2], 4);
            struct Vertex
            {
                float x, y, z, u, v;
                uint32_t colour;
            } quad[4] = {{-w, h, 0, 0, 0, colour},
                         {w, h, 0, 1, 0, colour},
                         {-w, -h, 0, 0, 1, colour},
                         {w, -h, 0, 1, 1, colour}};
            void* data = nullptr;
            // Mapping with discard for each record gives every draw fresh contents in the
            // single-quad buffer.
            ASSERT_EQ(dc->map(self->m_vertices, gpu::MapMode::WriteDiscard, &data), gpu::kOk);
            std::memcpy(data, quad, sizeof quad);
            dc->unmap(self->m_vertices);
            dc->drawIndexed(6, 0, 0);
        }
    }

    Context& m_context;
    DisplayList::Handler m_handler;
    gpu::VertexShaderPtr m_vs;
    gpu::PixelShaderPtr m_ps;
    gpu::InputLayoutPtr m_layout;
    gpu::BufferPtr m_instance, m_vertices, m_indices, m_constants;
    gpu::ShaderResourceViewPtr m_white;
    gpu::SamplerStatePtr m_sampler;
    gpu::RasterizerStatePtr m_rasterizer;
    gpu::DepthStencilStatePtr m_depth;
    gpu::BlendStatePtr m_blends[3];
};

TEST(ContextPixelTest, ViewportClearAndBlendStatesReadBackExactly)
{
    Context::Ref context;
    QuadModule quads(*context);
    auto target = RenderTarget::createColour(1280, 720);
    struct Case
    {
        uint32_t blend;
        uint8_t expected[4];
    };
    // Clear colour 0x0000FF; the quad is red with alpha 0x40.
    const Case cases[] = {
        {0, {255, 0, 0, 64}},
        {1, {64, 0, 191, 255}},
        {2, {64, 0, 255, 255}},
    };
    // Colour 0x400000FF stores the bytes FF, 00, 00, 40: red with alpha 64/255 ≈ 0.251. Blend 0
    // writes it as is. Blend 1 gives red 64 and blue 255 × 0.749 = 191. Blend 2 adds 64 red to the
    // 255 blue. Alpha sums to at least 255 under blends 1 and 2.
    for (const Case& c : cases)
    {
        {
            BindTargetScope bind(target.get(), nullptr);
            clear(0x0000FF);
            // The viewport runs from (100, 50) to (300, 150) measured from the bottom; the
            // read-back below counts rows from the top.
            ViewportScope viewport(0, 100, 50, 300, 150);
            // The automatic projection maps one unit to one pixel around the viewport's centre.
            quads.add(c.blend, 100.0f, 50.0f, 0x400000FF);
        }
        // flush executes and submits the list, so readPixels sees the drawn result.
        context->flush();
        std::vector<uint8_t> pixels;
        ASSERT_EQ(context->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, 1280, 720,
                                                                     &pixels),
                  gpu::kOk);
        size_t lit = 0;
        for (uint32_t y = 0; y < 720; ++y)
        {
            for (uint32_t x = 0; x < 1280; ++x)
            {
                const uint8_t* p = &pixels[(size_t{y} * 1280 + x) * 4];
                // 720 − 150 = 570 and 720 − 50 = 670 turn the bottom-up viewport into top-down
                // rows.
                const bool inside = x >= 100 && x < 300 && y >= 570 && y < 670;
                const uint8_t clearColour[4] = {0, 0, 255, 255};
                const uint8_t* expected = inside ? c.expected : clearColour;
                bool same = true;
                for (int i = 0; i < 4; ++i)
                    same = same && std::abs(int{p[i]} - int{expected[i]}) <= 1;
                if (!same)
                {
                    ADD_FAILURE() << "blend " << c.blend << " pixel " << x << "," << y << " = " << int{p[0]}
                                  << "," << int{p[1]} << "," << int{p[2]} << "," << int{p[3]};
                    // Stops at the first wrong pixel instead of reporting up to 921,600 failures.
                    return;
                }
                lit += inside;
            }
        }
        // Every pixel of the 200 x 100 viewport has to match the blended colour.
        EXPECT_EQ(lit, 200u * 100u);
    }
}

} // namespace

namespace
{

TEST(ContextPixelTest, EachFrameOpensWithTheWindowsTargetsClearedToBlack)
{
    Zentrel::Gfx::Context::Ref context;
    auto backBuffer = RenderTarget::createColour(16, 8);
    auto depth = DepthTarget::create(16, 8);
    GfxTest::FakeWindow window;
    window.backBuffer = backBuffer.get();
    window.depthTarget = depth.get();
    // From here the context treats this back buffer and depth target as the window's targets.
    context->addWindow(&window);
    {
        BindTargetScope bind(backBuffer.get(), nullptr);
        clear(0xFFFFFF);
    }
    // Fills the back buffer white first, so the black checked below proves that the frame's clear
    // ran.
    context->flush(); // white
    // Records a bind of the window's targets and a clear, which are the two records checked next.
    context->resetDefaultTarget();
    const auto* list = context->getCurrentDisplayList();
    EXPECT_EQ(list->recordCount(), 2u); // bind, clear
    context->flush();                   // the frame's own bind and clear
    std::vector<uint8_t> pixels;
    ASSERT_EQ(
        context->getDeviceGlobal().getDevice()->readPixels(backBuffer->getGpuTexture(), 0, 0, 16, 8, &pixels),
        gpu::kOk);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // The sum of R, G and B is 0 only when all three are 0.
        ASSERT_EQ(pixels[i] + pixels[i + 1] + pixels[i + 2], 0) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
    // The window is a local variable, so it is removed from the context before it goes out of
    // scope.
    context->removeWindow(&window);
}

} // namespace
