/*
 * Tests the graphics device layer against a headless display: the three-line messages of
 * DxException, the shared device instance reached through DeviceRef, the shader and buffer
 * creation helpers, the conversion of engine matrices to their shader forms, and the Texture,
 * RenderTarget and DepthTarget wrappers. A global environment selects the headless display before
 * any test runs. The failing device creation runs in a death-test child, so that a failed driver
 * never meets a device the other tests created.
 */
#include "engine/gfx/Device.h"
#include "engine/gfx/GfxMath.h"
#include "engine/gfx/Texture.h"
#include "tests/engine/gfx/GfxFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gpu = platform::gpu;
using namespace Zentrel::Gfx;

namespace
{

// Registered at static initialisation, so the headless display is chosen before the first test;
// Google Test takes ownership of the environment, and the variable exists only to force the call.
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);

TEST(DxExceptionTest, MessageNameAndDescriptionOnThreeLines)
{
    // The expected text is the given context, then the result's name followed by a colon, then its
    // description, one per line.
    const Zentrel::DxException e =
        Zentrel::makeDxException("Texture : ID3D11Device::CreateTexture2D() failed", gpu::kOutOfMemory);
    EXPECT_STREQ(e.what(),
                 "Texture : ID3D11Device::CreateTexture2D() failed\nE_OUTOFMEMORY:\nRan out of memory.");
}

// The video driver is read only when the video subsystem starts, and a window or a
// display query keeps that subsystem up until the process ends: the failing creation
// runs in a process of its own, whatever ran before it.
TEST(DeviceGlobalTest, CreationFailureThrowsTheDeviceMessage)
{
    // The threadsafe style re-executes the test binary for the child instead of forking, so the
    // child's video subsystem starts fresh with the bogus driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected = "D3d : D3D11CreateDevice() failed\nDXGI_ERROR_UNSUPPORTED:\n" +
                                 gpu::resultDescription(gpu::kUnsupported);
    // The child reports only through its exit code and stderr: it exits 0 with the matching line
    // only when the text thrown equals the expected message and no device instance is left behind.
    EXPECT_EXIT(
        {
            gpu::selectDisplayDriver("no-such-driver");
            std::string thrown = "device created";
            try
            {
                // Constructing a DeviceRef is what creates the shared device, so with an unknown
                // driver this line is where the exception must come from.
                DeviceRef device;
            }
            catch (const Zentrel::DxException& e)
            {
                thrown = e.what();
            }
            const bool refused = thrown == expected && !DeviceGlobal::exists();
            std::fprintf(stderr, "%s\n", refused ? "refused with the device message" : thrown.c_str());
            std::exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "refused with the device message");
}

// References taken while one is alive share one instance, and the instance ends with the last
// reference.
TEST(DeviceGlobalTest, OneInstanceWhileReferenced)
{
    {
        DeviceRef first;
        DeviceRef second;
        EXPECT_EQ(&*first, &*second);
        EXPECT_TRUE(first->getDevice());
    }
    EXPECT_FALSE(DeviceGlobal::exists());
}

// Every shader is created into the same out pointer, so each call replaces the previous one; only
// the last vertex shader (the post shader) is checked for its single input.
TEST(DeviceGlobalTest, ShadersCompileAndBuffersAreCreated)
{
    DeviceRef device;
    const gpu::DevicePtr& d = device->getDevice();
    gpu::VertexShaderPtr vs;
    gpu::PixelShaderPtr ps;
    createVertexShader(d, getBasicVertexShader().data, getBasicVertexShader().size, vs);
    createPixelShader(d, getBasicPixelShaderModulate().data, getBasicPixelShaderModulate().size, ps);
    createPixelShader(d, getBasicPixelShaderSilhouette().data, getBasicPixelShaderSilhouette().size, ps);
    createVertexShader(d, getPostVertexShader().data, getPostVertexShader().size, vs);
    createPixelShader(d, getPostPixelShader().data, getPostPixelShader().size, ps);
    EXPECT_EQ(vs->inputs().size(), 1u);
    EXPECT_EQ(d->flushPending(), gpu::kOk);

    gpu::BufferPtr buffer;
    const uint16_t indices[3] = {0, 1, 2};
    createImmutableIndexBuffer(d, indices, sizeof indices, buffer);
    EXPECT_EQ(buffer->desc().usage, gpu::Usage::Immutable);
    // A dynamic buffer accepts no initial data and is CPU-writable, while the immutable vertex
    // buffer on the next line is expected to throw without data.
    createDynamicVertexBuffer(d, nullptr, 64, buffer);
    EXPECT_TRUE(buffer->desc().cpuWrite);
    EXPECT_THROW(createImmutableVertexBuffer(d, nullptr, 64, buffer), Zentrel::DxException);
    try
    {
        createVertexShader(d, nullptr, 0, vs);
        ADD_FAILURE();
    }
    catch (const Zentrel::DxException& e)
    {
        // rfind with position 0 only matches at the start, so this checks the message begins with
        // the context and result name; the description after it is left free.
        EXPECT_EQ(std::string(e.what()).rfind("D3d : CreateVertexShader() failed\nE_INVALIDARG:\n", 0), 0u);
    }
}

TEST(GfxMathTest, ShaderFormsOfTheMatrices)
{
    Matrix44 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = static_cast<float>(i * 4 + j);
    // With m[i][j] = 4i + j the shader form is the transpose with its third row negated:
    // rows[0][3] = m[3][0] = 12, rows[1][0] = m[0][1] = 1, rows[2][3] = -m[3][2] = -14, rows[3][2]
    // = m[2][3] = 11.
    const ShaderProjection p = toShaderProjection(m);
    EXPECT_EQ(p.rows[0][3], 12.0f); // column 0, row 3
    EXPECT_EQ(p.rows[1][0], 1.0f);
    EXPECT_EQ(p.rows[2][3], -14.0f); // third row negated
    EXPECT_EQ(p.rows[3][2], 11.0f);

    Matrix43 v;
    v.m[3][0] = 5.0f;
    v.m[1][0] = 2.0f;
    // The view is transposed too: m[3][0] = 5 lands in rows[0][3] and m[1][0] = 2 in rows[0][1],
    // while rows[2][2] keeps the 1 of the untouched default diagonal.
    const ShaderView s = toShaderView(v);
    EXPECT_EQ(s.rows[0][3], 5.0f);
    EXPECT_EQ(s.rows[0][1], 2.0f);
    EXPECT_EQ(s.rows[2][2], 1.0f);
}

TEST(TextureTest, AlphaFlagsFromPixels)
{
    struct Case
    {
        uint8_t alphas[2];
        uint8_t flags;
    };
    // Alpha 255 counts as opaque, 0 as transparent, anything between as translucent; the flags of
    // both pixels are or-ed together.
    const Case cases[] = {{{255, 255}, 0},
                          {{255, 0}, Texture::kHasTransparent},
                          {{128, 255}, Texture::kHasTranslucent},
                          {{0, 128}, Texture::kHasTransparent | Texture::kHasTranslucent}};
    for (const Case& c : cases)
    {
        // Two RGBA pixels of four bytes each, so the alphas sit at bytes 3 and 7.
        const uint8_t pixels[8] = {1, 2, 3, c.alphas[0], 4, 5, 6, c.alphas[1]};
        auto texture = Texture::createFromPixels(2, 1, pixels);
        EXPECT_EQ(texture->getAlphaFlags(), c.flags);
        EXPECT_EQ(texture->isOpaque(), c.flags == 0);
        EXPECT_EQ(texture->getWidth(), 2u);
        EXPECT_EQ(texture->getHeightF(), 1.0f);
    }
}

TEST(TextureTest, TargetsReportTheirSizesAndTextures)
{
    auto target = RenderTarget::createColour(1920, 1080);
    EXPECT_EQ(target->getSize()->width, 1920u);
    EXPECT_EQ(target->getSize()->height, 1080u);
    EXPECT_EQ(target->getSizeF()->width, 1920.0f);
    EXPECT_EQ(target->getSizeF()->height, 1080.0f);
    ASSERT_NE(target->getTexture(), nullptr);
    EXPECT_TRUE(target->getTexture()->isOpaque()); // wrapped: opaque whatever its content
    EXPECT_EQ(target->getTexture()->getWidth(), 1920u);

    DeviceRef device;
    gpu::Texture2DPtr backBuffer;
    ASSERT_EQ(device->getDevice()->createTexture2D(
                  {64, 32, 1, gpu::Format::R8G8B8A8Unorm, gpu::Usage::Default, gpu::kBindRenderTarget},
                  nullptr, &backBuffer),
              gpu::kOk);
    // A target wrapped round an existing back buffer has no Texture of its own; reset drops its
    // size to zero and its view.
    auto window = RenderTarget::create(backBuffer);
    EXPECT_EQ(window->getTexture(), nullptr);
    EXPECT_EQ(window->getWidth(), 64u);
    window->reset();
    EXPECT_EQ(window->getWidth(), 0u);
    EXPECT_FALSE(window->getView());
}

TEST(TextureTest, ADepthTargetReinitialisedKeepsTheOldViewForItsHolders)
{
    auto depth = DepthTarget::create(16, 8);
    const gpu::DepthStencilViewPtr old = depth->getView();
    // Re-initialising makes a new view and texture; the view held in old keeps its 16-wide texture
    // alive, as the next checks show.
    depth->init(32, 16);
    EXPECT_NE(depth->getView(), old);
    EXPECT_EQ(depth->getWidth(), 32u);
    EXPECT_EQ(old->texture()->desc().width, 16u); // still alive for its holder
    depth->reset();
    EXPECT_EQ(depth->getHeight(), 0u);
}

} // namespace
