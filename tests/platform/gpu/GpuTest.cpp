/*
 * Tests a headless GPU layer that records commands first and executes them later. A
 * DeferredContext records state changes, clears, draws and mapped writes as pending commands.
 * finishCommandList moves those commands into a CommandList, which the Device executes before
 * pixels are read back. The GpuTest suite shares one Device, and each test gets a fresh context.
 * Helpers build targets, textures, buffers and a full pipeline so tests can draw quads and inspect
 * single pixels. Errors from compiling shaders surface later, through flushPending. Standalone
 * tests cover result names, format row sizes, recording without a device, teardown order and
 * loaded modules.
 */
#include "platform/gpu/Gpu.h"

#include <gtest/gtest.h>

#include <array>
#include <link.h>
#include <set>
#include <string>
#include <cstring>
#include <thread>

namespace gpu = platform::gpu;

namespace
{

// The input names are the semantic names the input layout must match. INSTANCE_OFFSET shifts the
// whole quad, and depth is fixed at 0.5.
const char kVertexSource[] = R"(#version 330 core
layout(location = 0) in vec2 POSITION;
layout(location = 1) in vec2 TEXCOORD;
layout(location = 2) in vec4 COLOR;
layout(location = 3) in vec2 INSTANCE_OFFSET;
out vec2 vTexCoord;
out vec4 vColor;
void main()
{
    gl_Position = vec4(POSITION + INSTANCE_OFFSET, 0.5, 1.0);
    vTexCoord = TEXCOORD;
    vColor = COLOR;
}
)";

// Samples the bound texture and multiplies the result by the vertex colour and by the Tint block,
// which is bound at pixel constant slot 0 as 16 bytes.
const char kPixelSource[] = R"(#version 330 core
uniform sampler2D g_texture;
layout(std140) uniform Tint
{
    vec4 cTint;
};
in vec2 vTexCoord;
in vec4 vColor;
out vec4 target;
void main()
{
    target = texture(g_texture, vTexCoord) * vColor * cTint;
}
)";

// A 20-byte vertex matching the layout offsets: position at 0, texcoord at 8, and four normalized
// colour bytes at 16.
struct Vertex
{
    float x, y, u, v;
    uint8_t r, g, b, a;
};

class GpuTest : public ::testing::Test
{
  protected:
    // Runs once per suite. SetUp checks for the device before each test, so a failed creation
    // stops every test here.
    static void SetUpTestSuite()
    {
        gpu::selectHeadlessDisplay();
        ASSERT_EQ(gpu::Device::create(&s_device), gpu::kOk);
    }
    static void TearDownTestSuite() { s_device.reset(); }

    // Each test records on its own deferred context, so no recorded state carries over between
    // tests.
    void SetUp() override
    {
        ASSERT_TRUE(s_device);
        ASSERT_EQ(s_device->createDeferredContext(&m_context), gpu::kOk);
    }

    // One-level render target that can also be sampled. Its view is returned through view.
    gpu::Texture2DPtr makeTarget(uint32_t width, uint32_t height, gpu::RenderTargetViewPtr* view)
    {
        gpu::Texture2DDesc desc{width,
                                height,
                                1,
                                gpu::Format::R8G8B8A8Unorm,
                                gpu::Usage::Default,
                                gpu::kBindRenderTarget | gpu::kBindShaderResource};
        gpu::Texture2DPtr texture;
        EXPECT_EQ(s_device->createTexture2D(desc, nullptr, &texture), gpu::kOk);
        EXPECT_EQ(s_device->createRenderTargetView(texture, view), gpu::kOk);
        return texture;
    }

    // Immutable one-level texture filled from data. Only its shader view is returned.
    gpu::ShaderResourceViewPtr makeTexture(gpu::Format format, uint32_t width, uint32_t height,
                                           const void* data)
    {
        gpu::Texture2DDesc desc{width, height, 1, format, gpu::Usage::Immutable, gpu::kBindShaderResource};
        gpu::SubresourceData level{data, 0};
        gpu::Texture2DPtr texture;
        EXPECT_EQ(s_device->createTexture2D(desc, &level, &texture), gpu::kOk);
        gpu::ShaderResourceViewPtr view;
        EXPECT_EQ(s_device->createShaderResourceView(texture, &view), gpu::kOk);
        return view;
    }

    // With dynamic set, the buffer can be mapped. Otherwise it is Immutable and, as
    // RejectsInvalidDescriptions shows, needs data at creation.
    gpu::BufferPtr makeBuffer(uint32_t bind, const void* data, uint32_t size, bool dynamic = false)
    {
        gpu::BufferDesc desc{size, dynamic ? gpu::Usage::Dynamic : gpu::Usage::Immutable, bind, dynamic};
        gpu::BufferPtr buffer;
        EXPECT_EQ(s_device->createBuffer(desc, data, &buffer), gpu::kOk);
        return buffer;
    }

    // Binds shaders, layout, a white texture, a tint of one and a quad covering
    // the viewport (two triangles); instance offsets come from slot 1.
    void bindPipeline(const gpu::ShaderResourceViewPtr& texture, const float tint[4] = nullptr)
    {
        gpu::VertexShaderPtr vs;
        gpu::PixelShaderPtr ps;
        ASSERT_EQ(s_device->createVertexShader(kVertexSource, sizeof kVertexSource - 1, &vs), gpu::kOk);
        ASSERT_EQ(s_device->createPixelShader(kPixelSource, sizeof kPixelSource - 1, &ps), gpu::kOk);
        // Per-vertex elements read slot 0 at the Vertex offsets. INSTANCE_OFFSET reads slot 1 and
        // advances once per instance.
        const gpu::InputElement elements[] = {
            {"POSITION", 0, gpu::Format::R32G32Float, 0, 0, false, 0},
            {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 8, false, 0},
            {"COLOR", 0, gpu::Format::R8G8B8A8Unorm, 0, 16, false, 0},
            {"INSTANCE_OFFSET", 0, gpu::Format::R32G32Float, 1, 0, true, 1},
        };
        gpu::InputLayoutPtr layout;
        ASSERT_EQ(s_device->createInputLayout(elements, 4, vs, &layout), gpu::kOk);
        const float one[4] = {1, 1, 1, 1};
        // Kept in members so these buffers stay alive for the rest of the test.
        m_tint = makeBuffer(gpu::kBindConstantBuffer, tint ? tint : one, 16);
        const float noOffset[2] = {0, 0};
        // A single zero offset, so draws that use only instance 0 land unshifted.
        m_instances = makeBuffer(gpu::kBindVertexBuffer, noOffset, 8);
        gpu::SamplerStatePtr sampler;
        gpu::SamplerDesc samplerDesc;
        // Point filtering returns exact texels, so the expected pixels need no tolerance for
        // filtering between texels.
        samplerDesc.minFilter = samplerDesc.magFilter = samplerDesc.mipFilter = gpu::Filter::Point;
        ASSERT_EQ(s_device->createSamplerState(samplerDesc, &sampler), gpu::kOk);
        gpu::RasterizerStatePtr rasterizer;
        // No culling, so the winding order of the quad's triangles does not matter.
        ASSERT_EQ(s_device->createRasterizerState({gpu::CullMode::None, false, true, false}, &rasterizer),
                  gpu::kOk);
        gpu::DepthStencilStatePtr noDepth;
        ASSERT_EQ(s_device->createDepthStencilState({false, false, gpu::CompareFunc::Less}, &noDepth),
                  gpu::kOk);

        m_context->setVertexShader(vs);
        m_context->setPixelShader(ps);
        m_context->setInputLayout(layout);
        m_context->setPixelConstantBuffer(0, m_tint);
        m_context->setPixelTexture(0, texture);
        m_context->setPixelSampler(0, sampler);
        m_context->setRasterizerState(rasterizer);
        m_context->setDepthStencilState(noDepth, 0);
        m_context->setTopology(gpu::Topology::TriangleList);
        const uint32_t stride = 8;
        const uint32_t offset = 0;
        // Only slot 1 is bound here. bindQuad or the test itself binds slot 0.
        m_context->setVertexBuffers(1, 1, &m_instances, &stride, &offset);
    }

    // Two triangles spanning x0..x1 and y0..y1 in clip space. v is 0 at y1 and 1 at y0, so texture
    // row 0 maps to the top edge.
    void bindQuad(float x0, float y0, float x1, float y1, std::array<uint8_t, 4> colour)
    {
        const auto [r, g, b, a] = colour;
        const Vertex vertices[6] = {{x0, y1, 0, 0, r, g, b, a}, {x1, y1, 1, 0, r, g, b, a},
                                    {x0, y0, 0, 1, r, g, b, a}, {x1, y1, 1, 0, r, g, b, a},
                                    {x1, y0, 1, 1, r, g, b, a}, {x0, y0, 0, 1, r, g, b, a}};
        // Each quad gets a new buffer kept in m_quads, so earlier draws keep the vertices they
        // were recorded with.
        m_quads.push_back(makeBuffer(gpu::kBindVertexBuffer, vertices, sizeof vertices));
        const uint32_t stride = sizeof(Vertex);
        const uint32_t offset = 0;
        m_context->setVertexBuffers(0, 1, &m_quads.back(), &stride, &offset);
    }

    // Finishing empties the context's pending commands, and the device then runs the finished
    // list.
    void execute()
    {
        gpu::CommandListPtr list;
        ASSERT_EQ(m_context->finishCommandList(&list), gpu::kOk);
        ASSERT_EQ(s_device->executeCommandList(*list), gpu::kOk);
    }

    // Returns 4 bytes per pixel in row order, which is how the tests index channels i to i + 3.
    std::vector<uint8_t> read(const gpu::Texture2DPtr& texture, uint32_t x, uint32_t y, uint32_t w,
                              uint32_t h)
    {
        std::vector<uint8_t> pixels;
        EXPECT_EQ(s_device->readPixels(texture, x, y, w, h, &pixels), gpu::kOk);
        return pixels;
    }

    std::array<uint8_t, 4> pixel(const gpu::Texture2DPtr& texture, uint32_t x, uint32_t y)
    {
        auto p = read(texture, x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }

    gpu::ShaderResourceViewPtr white()
    {
        // Every byte is 0xFF, so the texel is opaque white whatever the channel order.
        const uint32_t texel = 0xFFFFFFFF;
        return makeTexture(gpu::Format::R8G8B8A8Unorm, 1, 1, &texel);
    }

    static gpu::DevicePtr s_device;
    gpu::DeferredContextPtr m_context;
    gpu::BufferPtr m_tint;
    gpu::BufferPtr m_instances;
    std::vector<gpu::BufferPtr> m_quads;
};

gpu::DevicePtr GpuTest::s_device;

using Pixel = std::array<uint8_t, 4>;

TEST(GpuResultTest, NamesAndDescriptions)
{
    EXPECT_EQ(gpu::resultName(gpu::kOutOfMemory), "E_OUTOFMEMORY");
    EXPECT_EQ(gpu::resultDescription(gpu::kOutOfMemory), "Ran out of memory.");
    EXPECT_EQ(gpu::resultName(gpu::kUnsupported), "DXGI_ERROR_UNSUPPORTED");
    // A code with no known name is shown as the hex of its value, with a generic description.
    EXPECT_EQ(gpu::resultName(static_cast<gpu::Result>(0x8BAD0001u)), "0x8BAD0001");
    EXPECT_EQ(gpu::resultDescription(static_cast<gpu::Result>(0x8BAD0001u)), "Unknown error.");
    EXPECT_TRUE(gpu::failed(gpu::kFail));
    // kFalse is a success code, so failed rejects it.
    EXPECT_FALSE(gpu::failed(gpu::kFalse));
}

TEST(GpuFormatTest, RowSizesOfCompressedAndPlainFormats)
{
    // A BC1 block is 4 texels wide and 8 bytes long. Width 1 still needs one block (8 bytes), and
    // width 9 needs three (24).
    EXPECT_EQ(gpu::rowBytes(gpu::Format::BC1Unorm, 1), 8u);
    EXPECT_EQ(gpu::rowBytes(gpu::Format::BC1Unorm, 9), 24u);
    // A BC3 block is 16 bytes, so width 8 takes two blocks, 32 bytes.
    EXPECT_EQ(gpu::rowBytes(gpu::Format::BC3Unorm, 8), 32u);
    // Compressed rows count blocks, so 5 texel rows round up to 2 block rows.
    EXPECT_EQ(gpu::rowCount(gpu::Format::BC2Unorm, 5), 2u);
    // Plain formats take 4 bytes per pixel, so 3 pixels give 12 bytes, and rows are counted one
    // per texel row.
    EXPECT_EQ(gpu::rowBytes(gpu::Format::B8G8R8A8Unorm, 3), 12u);
    EXPECT_EQ(gpu::rowCount(gpu::Format::R8G8B8A8Unorm, 7), 7u);
}

TEST_F(GpuTest, DescribesAThreeThreeCoreContext)
{
    // The shaders here declare version 330 core.
    EXPECT_NE(s_device->description().find("3.3"), std::string::npos) << s_device->description();
}

TEST_F(GpuTest, RejectsInvalidDescriptions)
{
    gpu::BufferPtr buffer;
    const uint8_t bytes[32] = {};
    // An immutable buffer with no data is refused.
    EXPECT_EQ(
        s_device->createBuffer({16, gpu::Usage::Immutable, gpu::kBindVertexBuffer, false}, nullptr, &buffer),
        gpu::kInvalidArg);
    // A 20-byte constant buffer is refused, while the 16-byte Tint buffer is accepted.
    EXPECT_EQ(
        s_device->createBuffer({20, gpu::Usage::Dynamic, gpu::kBindConstantBuffer, true}, nullptr, &buffer),
        gpu::kInvalidArg);
    // Immutable usage combined with the dynamic flag is refused.
    EXPECT_EQ(
        s_device->createBuffer({16, gpu::Usage::Immutable, gpu::kBindVertexBuffer, true}, bytes, &buffer),
        gpu::kInvalidArg);
    // Failed creations leave the output empty.
    EXPECT_FALSE(buffer);

    gpu::Texture2DPtr texture;
    // A zero width is refused.
    EXPECT_EQ(s_device->createTexture2D(
                  {0, 4, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindShaderResource},
                  nullptr, &texture),
              gpu::kInvalidArg);
    EXPECT_EQ(s_device->createTexture2D(
                  {4, 4, 4, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindShaderResource},
                  nullptr, &texture),
              gpu::kInvalidArg); // a 4 x 4 texture has three levels
    // A block-compressed format cannot be bound as a render target.
    EXPECT_EQ(
        s_device->createTexture2D(
            {4, 4, 1, gpu::Format::BC1Unorm, gpu::Usage::Default, gpu::kBindRenderTarget}, nullptr, &texture),
        gpu::kInvalidArg);

    // A target that cannot be sampled gives no shader view.
    ASSERT_EQ(s_device->createTexture2D(
                  {4, 4, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindRenderTarget}, nullptr,
                  &texture),
              gpu::kOk);
    gpu::ShaderResourceViewPtr view;
    EXPECT_EQ(s_device->createShaderResourceView(texture, &view), gpu::kInvalidArg);
    gpu::DepthStencilViewPtr depthView;
    // A colour texture gets no depth view either.
    EXPECT_EQ(s_device->createDepthStencilView(texture, &depthView), gpu::kInvalidArg);

    // Layout elements must name inputs of the shader.
    gpu::VertexShaderPtr vs;
    ASSERT_EQ(s_device->createVertexShader(kVertexSource, sizeof kVertexSource - 1, &vs), gpu::kOk);
    const gpu::InputElement unknown{"NORMAL", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0};
    const gpu::InputElement wrongIndex{"TEXCOORD", 1, gpu::Format::R32G32Float, 0, 0, false, 0};
    gpu::InputLayoutPtr layout;
    // The shader has no input with this name.
    EXPECT_EQ(s_device->createInputLayout(&unknown, 1, vs, &layout), gpu::kInvalidArg);
    // The name exists, but only at index 0.
    EXPECT_EQ(s_device->createInputLayout(&wrongIndex, 1, vs, &layout), gpu::kInvalidArg);
    // None of the refused calls leaves an error waiting for the next flush.
    EXPECT_EQ(s_device->flushPending(), gpu::kOk);
}

TEST_F(GpuTest, ABrokenShaderIsReportedWhenItComesToLife)
{
    const char broken[] = "#version 330 core\nvoid main() { undefined_call(); }\n";
    gpu::PixelShaderPtr ps;
    // Creation succeeds because compilation is deferred. The next flush reports the error and then
    // clears it.
    ASSERT_EQ(s_device->createPixelShader(broken, sizeof broken - 1, &ps), gpu::kOk);
    EXPECT_EQ(s_device->flushPending(), gpu::kInvalidArg);
    EXPECT_EQ(s_device->flushPending(), gpu::kOk);
}

TEST_F(GpuTest, MappedWritesAreRecordedAsCopiesOfTheWrittenRange)
{
    // A dynamic 64-byte buffer made with no initial data.
    auto buffer = makeBuffer(gpu::kBindVertexBuffer, nullptr, 64, true);
    void* data = nullptr;
    ASSERT_EQ(m_context->map(buffer, gpu::MapMode::WriteDiscard, &data), gpu::kOk);
    void* again = nullptr;
    // A buffer that is already mapped cannot be mapped again until it is unmapped.
    EXPECT_EQ(m_context->map(buffer, gpu::MapMode::WriteDiscard, &again), gpu::kInvalidCall);
    std::memset(static_cast<uint8_t*>(data) + 8, 7, 4);
    // Only bytes 8 to 11, the range passed to unmap, are recorded.
    m_context->unmap(buffer, 8, 4);
    ASSERT_EQ(m_context->map(buffer, gpu::MapMode::WriteNoOverwrite, &data), gpu::kOk);
    std::memset(static_cast<uint8_t*>(data) + 8, 9, 4); // later writes leave the first copy alone
    // The range 60 to 159 runs past the 64-byte end, so only bytes 60 to 63 are kept.
    m_context->unmap(buffer, 60, 100);

    // Each map and unmap pair produced exactly one write command.
    ASSERT_EQ(m_context->pending().size(), 2u);
    const auto& first = std::get<gpu::cmd::WriteBuffer>(m_context->pending()[0]);
    // WriteDiscard marks its copy as a discard, and WriteNoOverwrite does not.
    EXPECT_TRUE(first.discard);
    EXPECT_EQ(first.offset, 8u);
    EXPECT_EQ(first.bytes, std::vector<uint8_t>(4, 7));
    const auto& second = std::get<gpu::cmd::WriteBuffer>(m_context->pending()[1]);
    EXPECT_FALSE(second.discard);
    EXPECT_EQ(second.offset, 60u);
    EXPECT_EQ(second.bytes.size(), 4u); // clipped to the buffer

    auto immutable = makeBuffer(gpu::kBindVertexBuffer, data, 16);
    // An immutable buffer cannot be mapped.
    EXPECT_EQ(m_context->map(immutable, gpu::MapMode::WriteDiscard, &data), gpu::kInvalidArg);

    gpu::CommandListPtr list;
    ASSERT_EQ(m_context->finishCommandList(&list), gpu::kOk);
    EXPECT_EQ(list->commands().size(), 2u);
    // The finished list took both commands and left the context with nothing pending.
    EXPECT_TRUE(m_context->pending().empty());
}

TEST_F(GpuTest, FinishingWithABufferStillMappedFails)
{
    auto buffer = makeBuffer(gpu::kBindVertexBuffer, nullptr, 16, true);
    void* data = nullptr;
    ASSERT_EQ(m_context->map(buffer, gpu::MapMode::WriteDiscard, &data), gpu::kOk);
    gpu::CommandListPtr list;
    // Finishing is refused while a map is open, and succeeds once the buffer is unmapped.
    EXPECT_EQ(m_context->finishCommandList(&list), gpu::kInvalidCall);
    m_context->unmap(buffer);
    EXPECT_EQ(m_context->finishCommandList(&list), gpu::kOk);
}

TEST_F(GpuTest, ClearFillsTheWholeTargetWhateverTheViewportAndMasks)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(8, 4, &view);
    gpu::BlendStatePtr noWrites;
    gpu::BlendDesc masked;
    // A blend state that writes no channel, to show that clears ignore it.
    masked.writeMask = 0;
    ASSERT_EQ(s_device->createBlendState(masked, &noWrites), gpu::kOk);
    m_context->setBlendState(noWrites);
    // The viewport covers only a 2 x 2 part of the 8 x 4 target.
    m_context->setViewport({2, 1, 2, 2, 0, 1});
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_context->clearRenderTarget(view, colour);
    execute();
    const auto pixels = read(target, 0, 0, 8, 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // The green value 0.5 becomes 128 (0.5 * 255 = 127.5, rounded up).
        ASSERT_EQ((Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), (Pixel{255, 128, 0, 255}))
            << i;
    }
}

TEST_F(GpuTest, ViewportRowsCountFromTheTop)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(16, 16, &view);
    const float black[4] = {0, 0, 0, 1};
    m_context->setRenderTargets(view, nullptr);
    m_context->clearRenderTarget(view, black);
    // The viewport spans columns 4 to 11 and rows 2 to 5.
    m_context->setViewport({4, 2, 8, 4, 0, 1});
    bindPipeline(white());
    // Only the top half of the viewport (clip y from 0 to 1).
    bindQuad(-1, 0, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    for (uint32_t y = 0; y < 16; ++y)
    {
        for (uint32_t x = 0; x < 16; ++x)
        {
            // Clip y 0 to 1 is the upper half of the 4-row viewport, so rows 2 and 3 are lit and
            // rows 4 and 5 are not.
            const bool lit = x >= 4 && x < 12 && y >= 2 && y < 4;
            EXPECT_EQ(pixel(target, x, y)[0], lit ? 255 : 0) << x << "," << y;
        }
    }
}

TEST_F(GpuTest, TextureRowZeroIsSampledAtTheTopAndChannelOrderFollowsTheFormat)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(2, 2, &view);
    // Row 0: red, green; row 1: blue, white. Bytes B, G, R, A.
    const uint8_t bgra[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 2, 2, 0, 1});
    // The target reads back as R, G, B, A whatever the source format's byte order.
    bindPipeline(makeTexture(gpu::Format::B8G8R8A8Unorm, 2, 2, bgra));
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    EXPECT_EQ(pixel(target, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(target, 1, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(target, 0, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(target, 1, 1), (Pixel{255, 255, 255, 255}));
}

TEST_F(GpuTest, CompressedTexturesDecode)
{
    // One BC1 block: colour 0 pure red (0xF800), colour 1 pure blue (0x001F), all
    // texels index 0 except the first row, index 1.
    const uint8_t bc1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x00, 0x00, 0x00};
    // One BC3 block: alpha endpoints 255 and 0 with every index 1 (alpha 0), colour red.
    const uint8_t bc3[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(4, 4, &view);
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 4, 4, 0, 1});
    bindPipeline(makeTexture(gpu::Format::BC1Unorm, 4, 4, bc1));
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    EXPECT_EQ(pixel(target, 2, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(target, 2, 3), (Pixel{255, 0, 0, 255}));

    bindPipeline(makeTexture(gpu::Format::BC3Unorm, 4, 4, bc3));
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 4, 4, 0, 1});
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    // No blend state is set, so the source alpha of 0 is written as is.
    EXPECT_EQ(pixel(target, 1, 1), (Pixel{255, 0, 0, 0}));
}

TEST_F(GpuTest, BlendStatesOffAlphaAndAdditive)
{
    struct Case
    {
        gpu::BlendDesc blend;
        Pixel expected;
    };
    // A default-constructed BlendDesc leaves blending off, so the source is written unchanged:
    // (255, 0, 0, 64).
    gpu::BlendDesc off;
    // With source alpha a = 64/255 ≈ 0.25, red is 255 * 0.25 ≈ 64 and blue is 255 * (1 - 0.25) ≈
    // 191. Alpha adds 64 + 128 = 192.
    gpu::BlendDesc alpha{true,
                         gpu::BlendFactor::SrcAlpha,
                         gpu::BlendFactor::InvSrcAlpha,
                         gpu::BlendOp::Add,
                         gpu::BlendFactor::One,
                         gpu::BlendFactor::One,
                         gpu::BlendOp::Add,
                         0xF};
    // The destination is added at full weight, so blue stays at 255, red is still 64 and alpha is
    // again 64 + 128 = 192.
    gpu::BlendDesc additive{true,
                            gpu::BlendFactor::SrcAlpha,
                            gpu::BlendFactor::One,
                            gpu::BlendOp::Add,
                            gpu::BlendFactor::One,
                            gpu::BlendFactor::One,
                            gpu::BlendOp::Add,
                            0xF};
    // Destination (0, 0, 255, 128 / 255); source (255, 0, 0) with alpha 64 / 255.
    const Case cases[] = {
        {off, {255, 0, 0, 64}},
        {alpha, {64, 0, 191, 192}},
        {additive, {64, 0, 255, 192}},
    };
    for (const Case& c : cases)
    {
        gpu::RenderTargetViewPtr view;
        auto target = makeTarget(4, 4, &view);
        // Destination alpha is 128/255, which reads back as 128.
        const float destination[4] = {0, 0, 1, 128.0f / 255.0f};
        gpu::BlendStatePtr blend;
        ASSERT_EQ(s_device->createBlendState(c.blend, &blend), gpu::kOk);
        m_context->setRenderTargets(view, nullptr);
        m_context->clearRenderTarget(view, destination);
        m_context->setViewport({0, 0, 4, 4, 0, 1});
        m_context->setBlendState(blend);
        bindPipeline(white());
        bindQuad(-1, -1, 1, 1, {255, 0, 0, 64});
        m_context->draw(6, 0);
        execute();
        const Pixel got = pixel(target, 1, 1);
        for (int i = 0; i < 4; ++i)
        {
            // A tolerance of 1 covers rounding in the blend arithmetic.
            EXPECT_NEAR(got[i], c.expected[i], 1) << "channel " << i << " of case " << (&c - cases);
        }
    }
}

TEST_F(GpuTest, DiscardKeepsEarlierDrawsReadingTheirOwnData)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(4, 2, &view);
    const float black[4] = {0, 0, 0, 1};
    m_context->setRenderTargets(view, nullptr);
    m_context->clearRenderTarget(view, black);
    m_context->setViewport({0, 0, 4, 2, 0, 1});
    bindPipeline(white());
    // One dynamic buffer is reused for both quads, each time with WriteDiscard.
    auto vertices = makeBuffer(gpu::kBindVertexBuffer, nullptr, 6 * sizeof(Vertex), true);
    const uint32_t stride = sizeof(Vertex);
    const uint32_t offset = 0;
    m_context->setVertexBuffers(0, 1, &vertices, &stride, &offset);
    auto writeQuad = [&](float x0, float x1, uint8_t green)
    {
        void* data = nullptr;
        ASSERT_EQ(m_context->map(vertices, gpu::MapMode::WriteDiscard, &data), gpu::kOk);
        const Vertex quad[6] = {{x0, 1, 0, 0, 0, green, 0, 255},  {x1, 1, 0, 0, 0, green, 0, 255},
                                {x0, -1, 0, 0, 0, green, 0, 255}, {x1, 1, 0, 0, 0, green, 0, 255},
                                {x1, -1, 0, 0, 0, green, 0, 255}, {x0, -1, 0, 0, 0, green, 0, 255}};
        std::memcpy(data, quad, sizeof quad);
        m_context->unmap(vertices);
        // Each draw is recorded right after its own write. When the list runs, the first draw must
        // still see the first write, not the second.
        m_context->draw(6, 0);
    };
    // The left half gets green 100 and the right half green 200.
    writeQuad(-1, 0, 100);
    writeQuad(0, 1, 200);
    execute();
    EXPECT_EQ(pixel(target, 0, 0)[1], 100);
    EXPECT_EQ(pixel(target, 3, 1)[1], 200);
}

TEST_F(GpuTest, InstancedDrawsHonourTheStartInstanceAndBaseVertex)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(4, 1, &view);
    const float black[4] = {0, 0, 0, 1};
    m_context->setRenderTargets(view, nullptr);
    m_context->clearRenderTarget(view, black);
    m_context->setViewport({0, 0, 4, 1, 0, 1});
    bindPipeline(white());
    // Quad covering the leftmost quarter, stored after two unused vertices.
    const Vertex vertices[6] = {{},
                                {},
                                {-1, 1, 0, 0, 255, 255, 255, 255},
                                {-0.5f, 1, 0, 0, 255, 255, 255, 255},
                                {-1, -1, 0, 0, 255, 255, 255, 255},
                                {-0.5f, -1, 0, 0, 255, 255, 255, 255}};
    // The indices are relative. A base vertex of 2 makes them address vertices 2 to 5, which skips
    // the two empty vertices.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // Offsets per instance: 0, 0.5, 1.0, 1.5 in clip units (one quarter each).
    const float offsets[8] = {0, 0, 0.5f, 0, 1.0f, 0, 1.5f, 0};
    auto vertexBuffer = makeBuffer(gpu::kBindVertexBuffer, vertices, sizeof vertices);
    auto indexBuffer = makeBuffer(gpu::kBindIndexBuffer, indices, sizeof indices);
    auto instanceBuffer = makeBuffer(gpu::kBindVertexBuffer, offsets, sizeof offsets);
    const gpu::BufferPtr buffers[2] = {vertexBuffer, instanceBuffer};
    const uint32_t strides[2] = {sizeof(Vertex), 8};
    const uint32_t offsetsInBytes[2] = {0, 0};
    // Binding two slots from 0 replaces bindPipeline's zero-offset buffer in slot 1.
    m_context->setVertexBuffers(0, 2, buffers, strides, offsetsInBytes);
    m_context->setIndexBuffer(indexBuffer, gpu::Format::R16Uint, 0);
    // Arguments are index count 6, instance count 2, start index 0, base vertex 2 and start
    // instance 2. Instances 2 and 3 shift the quad by 1.0 and 1.5 clip units, lighting pixels 2
    // and 3 only.
    m_context->drawIndexedInstanced(6, 2, 0, 2, 2); // instances 2 and 3
    execute();
    EXPECT_EQ(pixel(target, 0, 0)[0], 0);
    EXPECT_EQ(pixel(target, 1, 0)[0], 0);
    EXPECT_EQ(pixel(target, 2, 0)[0], 255);
    EXPECT_EQ(pixel(target, 3, 0)[0], 255);
}

TEST_F(GpuTest, DepthTestAndClearOfADepthTarget)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(2, 1, &view);
    gpu::Texture2DPtr depthTexture;
    ASSERT_EQ(s_device->createTexture2D(
                  {2, 1, 1, gpu::Format::D24UnormS8Uint, gpu::Usage::Default, gpu::kBindDepthStencil},
                  nullptr, &depthTexture),
              gpu::kOk);
    gpu::DepthStencilViewPtr depthView;
    ASSERT_EQ(s_device->createDepthStencilView(depthTexture, &depthView), gpu::kOk);
    const float black[4] = {0, 0, 0, 1};
    m_context->setRenderTargets(view, depthView);
    m_context->clearRenderTarget(view, black);
    m_context->setViewport({0, 0, 2, 1, 0, 1});
    bindPipeline(white());
    gpu::DepthStencilStatePtr depth;
    // Depth testing and writing are on, and a fragment passes only if its depth is Less than the
    // stored value.
    ASSERT_EQ(s_device->createDepthStencilState({true, true, gpu::CompareFunc::Less}, &depth), gpu::kOk);
    m_context->setDepthStencilState(depth, 0);
    // The left pixel's depth is cleared to 0.25, the right one's to 1.0; the quad is at 0.5.
    m_context->clearDepthStencil(depthView, 0.25f, 0);
    m_context->setViewport({1, 0, 1, 1, 0, 1});
    m_context->clearDepthStencil(depthView, 1.0f, 0); // clears ignore the viewport: whole target at 1.0
    // Restores the full viewport so the quad covers both pixels.
    m_context->setViewport({0, 0, 2, 1, 0, 1});
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    // Both pixels pass 0.5 < 1.0, which shows the second clear reached the left pixel despite its
    // one-pixel viewport.
    EXPECT_EQ(pixel(target, 0, 0)[0], 255);
    EXPECT_EQ(pixel(target, 1, 0)[0], 255);
}

TEST_F(GpuTest, TextureUpdatesRunBeforeTheNextExecution)
{
    gpu::Texture2DDesc desc{
        1, 1, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindShaderResource};
    const uint32_t red = 0xFF0000FF;
    const uint32_t green = 0xFF00FF00;
    gpu::SubresourceData level{&red, 4};
    gpu::Texture2DPtr texture;
    ASSERT_EQ(s_device->createTexture2D(desc, &level, &texture), gpu::kOk);
    gpu::ShaderResourceViewPtr textureView;
    ASSERT_EQ(s_device->createShaderResourceView(texture, &textureView), gpu::kOk);
    // The update is accepted now but takes effect before the next execution. Level 1 does not
    // exist, so that update is refused.
    ASSERT_EQ(s_device->updateTexture(texture, 0, &green, 4), gpu::kOk);
    EXPECT_EQ(s_device->updateTexture(texture, 1, &green, 4), gpu::kInvalidArg);

    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(1, 1, &view);
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 1, 1, 0, 1});
    bindPipeline(textureView);
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    // The drawn pixel shows the updated texel, not the one given at creation.
    EXPECT_EQ(pixel(target, 0, 0), (Pixel{0, 255, 0, 255}));
}

TEST_F(GpuTest, RegionUpdatesReplaceOnlyTheirBox)
{
    // An 8 x 8 BC1 texture of solid red blocks; the bottom-right block becomes blue.
    const uint8_t redBlock[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const uint8_t blueBlock[8] = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    std::vector<uint8_t> red;
    for (int i = 0; i < 4; ++i)
        red.insert(red.end(), redBlock, redBlock + 8);
    gpu::Texture2DDesc desc{8, 8, 1, gpu::Format::BC1Unorm, gpu::Usage::Default, gpu::kBindShaderResource};
    // An 8 x 8 BC1 texture has two blocks per row at 8 bytes each, so the pitch is 16, and there
    // are four blocks in all.
    gpu::SubresourceData level{red.data(), 16};
    gpu::Texture2DPtr texture;
    ASSERT_EQ(s_device->createTexture2D(desc, &level, &texture), gpu::kOk);
    // The box is left, top, width, height, so 4, 4, 4, 4 is exactly the bottom-right block.
    ASSERT_EQ(s_device->updateTextureRegion(texture, 0, {4, 4, 4, 4}, blueBlock, 0), gpu::kOk);

    // Boxes off the blocks or outside the level are refused; so are missing data and
    // an immutable texture.
    const gpu::TextureBox refused[] = {{2, 0, 4, 4}, {0, 0, 6, 4}, {4, 4, 8, 4}, {0, 8, 4, 4}, {0, 0, 0, 4}};
    // Refused, in order: a left edge not on a block boundary, a width that is not a whole number
    // of blocks, a box running past the right edge, a top at row 8 (outside the level), and a zero
    // width.
    for (const gpu::TextureBox& box : refused)
        EXPECT_EQ(s_device->updateTextureRegion(texture, 0, box, blueBlock, 0), gpu::kInvalidArg)
            << box.left << "," << box.top << " " << box.width << "x" << box.height;
    EXPECT_EQ(s_device->updateTextureRegion(texture, 0, {0, 0, 4, 4}, nullptr, 0), gpu::kInvalidArg);
    EXPECT_EQ(s_device->updateTextureRegion(texture, 1, {0, 0, 4, 4}, blueBlock, 0), gpu::kInvalidArg);

    gpu::ShaderResourceViewPtr textureView;
    ASSERT_EQ(s_device->createShaderResourceView(texture, &textureView), gpu::kOk);
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(8, 8, &view);
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 8, 8, 0, 1});
    bindPipeline(textureView);
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    execute();
    // (5, 6) lies in the bottom-right block, which the update turned blue.
    EXPECT_EQ(pixel(target, 5, 6), (Pixel{0, 0, 255, 255}));
    // One pixel from each of the other three blocks stays red.
    for (auto [x, y] : {std::pair{1u, 1u}, std::pair{5u, 1u}, std::pair{1u, 6u}, std::pair{3u, 3u}})
        EXPECT_EQ(pixel(target, x, y), (Pixel{255, 0, 0, 255})) << x << "," << y;

    // An uncompressed box may be any size; rows keep the caller's pitch.
    const uint32_t green[3] = {0xFF00FF00, 0xDEADBEEF, 0xFF00FF00};
    // A pitch of 8 bytes is two uint32 values per row, so row 0 takes green[0] and row 1 takes
    // green[2]. The middle value is skipped.
    ASSERT_EQ(s_device->updateTextureRegion(target, 0, {7, 0, 1, 2}, green, 8), gpu::kOk);
    EXPECT_EQ(pixel(target, 7, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(target, 7, 1), (Pixel{0, 255, 0, 255}));
    // Neighbours outside the 1 x 2 box keep the red drawn earlier.
    EXPECT_EQ(pixel(target, 6, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(target, 7, 2), (Pixel{255, 0, 0, 255}));
}

TEST_F(GpuTest, TheBenchmarkBaselineDrawsItsInstances)
{
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(4, 4, &view);
    // The unit quad scaled to the right half of clip space, then the top-left quarter.
    struct Instance
    {
        float rows[3][4];
        float slice;
        uint8_t colour[4];
    } instances[2] = {{{{1, 0, 0, 0}, {0, 2, 0, -1}, {0, 0, 1, 0}}, 0, {0, 255, 0, 255}},
                      {{{1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0, {255, 0, 0, 255}}};
    // 56 bytes: 48 for the rows, 4 for slice and 4 for the colour, with no padding.
    static_assert(sizeof(Instance) == 56);
    // A command list's state does not reach the baseline: here, a blend state that
    // writes no colour, left set when its list ended.
    gpu::BlendStatePtr noWrites;
    gpu::BlendDesc masked;
    masked.writeMask = 0;
    ASSERT_EQ(s_device->createBlendState(masked, &noWrites), gpu::kOk);
    m_context->setBlendState(noWrites);
    execute();
    // Draws straight into the target without a context, so the masked blend state left by the
    // executed list does not apply.
    ASSERT_EQ(s_device->drawBaselineQuads(target, instances, 2), gpu::kOk);
    // (3, 3) lies in the right half drawn by the first instance, and (0, 0) in the top-left
    // quarter drawn by the second.
    EXPECT_EQ(pixel(target, 3, 3), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(target, 0, 0), (Pixel{255, 0, 0, 255}));
    // A null target is refused.
    EXPECT_EQ(s_device->drawBaselineQuads(nullptr, instances, 2), gpu::kInvalidArg);
}

TEST_F(GpuTest, ResourcesMadeOnAnotherThreadAreUsable)
{
    gpu::ShaderResourceViewPtr texture;
    std::thread maker(
        [&]
        {
            const uint32_t blue = 0xFFFF0000;
            // The texture is created on a thread other than the one that draws.
            texture = makeTexture(gpu::Format::R8G8B8A8Unorm, 1, 1, &blue);
        });
    maker.join();
    gpu::RenderTargetViewPtr view;
    auto target = makeTarget(1, 1, &view);
    m_context->setRenderTargets(view, nullptr);
    m_context->setViewport({0, 0, 1, 1, 0, 1});
    bindPipeline(texture);
    bindQuad(-1, -1, 1, 1, {255, 255, 255, 255});
    m_context->draw(6, 0);
    // The list is executed on yet another thread.
    std::thread executor([&] { execute(); });
    executor.join();
    EXPECT_EQ(pixel(target, 0, 0), (Pixel{0, 0, 255, 255}));
}

} // namespace

namespace
{

TEST(GpuRecordingTest, RecordsWithoutADevice)
{
    // Recording touches no GL: objects made without a device can be recorded and inspected.
    gpu::DeferredContext context;
    auto buffer = std::make_shared<gpu::Buffer>(
        nullptr, gpu::BufferDesc{16, gpu::Usage::Dynamic, gpu::kBindVertexBuffer, true});
    buffer->m_shadow.assign(16, 0);
    auto texture = std::make_shared<gpu::Texture2D>(
        nullptr,
        gpu::Texture2DDesc{4, 4, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindRenderTarget});
    auto view = std::make_shared<gpu::RenderTargetView>(texture);
    context.setRenderTargets(view, nullptr);
    gpu::RenderTargetViewPtr colour;
    gpu::DepthStencilViewPtr depth;
    context.getRenderTargets(colour, depth);
    EXPECT_EQ(colour, view);
    const gpu::BufferPtr buffers[1] = {buffer};
    const uint32_t strides[1] = {16};
    const uint32_t offsets[1] = {0};
    context.setVertexBuffers(3, 1, buffers, strides, offsets);
    context.drawIndexedInstanced(6, 4, 0, 0, 2);
    // setRenderTargets, setVertexBuffers and the draw each add one command. getRenderTargets adds
    // none.
    ASSERT_EQ(context.pending().size(), 3u);
    // The slot passed as the first argument of setVertexBuffers is recorded as is.
    EXPECT_EQ(std::get<gpu::cmd::SetVertexBuffer>(context.pending()[1]).slot, 3u);
    // The fifth argument of drawIndexedInstanced is the start instance.
    EXPECT_EQ(std::get<gpu::cmd::DrawIndexedInstanced>(context.pending()[2]).startInstance, 2u);
    gpu::CommandListPtr list;
    ASSERT_EQ(context.finishCommandList(&list), gpu::kOk);
    EXPECT_EQ(list->commands().size(), 3u);
    context.getRenderTargets(colour, depth);
    EXPECT_FALSE(colour); // a new recording starts from the default state
}

} // namespace

TEST(GpuDeviceTest, ADeviceEndsWhileAQueuedUploadHoldsTheLastReferenceToItsTexture)
{
    gpu::selectHeadlessDisplay();
    std::shared_ptr<gpu::Device> device;
    ASSERT_EQ(gpu::Device::create(&device), gpu::kOk);
    const gpu::Texture2DDesc desc{4, 4, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindShaderResource};
    gpu::Texture2DPtr texture;
    ASSERT_EQ(device->createTexture2D(desc, nullptr, &texture), gpu::kOk);
    ASSERT_EQ(device->flushPending(), gpu::kOk); // the texture exists on the device
    const std::array<uint32_t, 4> pixels{};
    // A queued 2 x 2 upload at a pitch of 8 bytes (two pixels of 4 bytes).
    ASSERT_EQ(device->updateTextureRegion(texture, 0, {0, 0, 2, 2}, pixels.data(), 8), gpu::kOk);
    // The queued upload now holds the only remaining reference to the texture.
    texture.reset();
    device.reset(); // the texture's release must not wait on the queue the device is emptying
}

namespace
{

// Returns the paths of the shared objects currently mapped into the process. Entries with an empty
// name, such as the main program, are skipped.
std::set<std::string> loadedModules()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            // Returning 0 keeps dl_iterate_phdr going through every module.
            return 0;
        },
        &names);
    return names;
}

} // namespace

// The drivers stay mapped after the last device ends: their allocations outlive it.
TEST(GpuDeviceTest, TheModulesLoadedForADeviceStayLoadedAfterItEnds)
{
    gpu::selectHeadlessDisplay();
    std::shared_ptr<gpu::Device> device;
    ASSERT_EQ(gpu::Device::create(&device), gpu::kOk);
    const std::set<std::string> during = loadedModules();
    device.reset();
    const std::set<std::string> after = loadedModules();
    // Each module seen while the device was alive must still be mapped after it ends.
    for (const std::string& name : during)
        EXPECT_TRUE(after.count(name)) << name << " was unloaded";
}
