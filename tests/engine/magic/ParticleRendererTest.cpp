/*
 * Checks the quads that a particle renderer builds on the CPU side from caller records, with a
 * headless display set up once for all tests. Each test sets texture, colour, angle or size, opens
 * a batch with a 3x4 transform and a blend mode, adds records with a stride, and flushes. The
 * resulting ParticleBatch entries expose vertex pointers, quad counts and blend and depth codes.
 * The vertex store is used as two halves that endFrame alternates, and the static fill expands a
 * batch into transformed vertices and 16-bit indices.
 */
#include "engine/magic/ParticleRenderer.h"
#include "tests/engine/gfx/GfxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Registered during static initialisation, so the display exists before any test creates a
// renderer or texture; the test framework takes ownership and deletes it.
[[maybe_unused]] auto* const s_display = ::testing::AddGlobalTestEnvironment(new GfxTest::HeadlessDisplay);

using Zentrel::Magic::ParticleBatch;
using Zentrel::Magic::ParticleRenderer;
using Zentrel::Magic::ParticleVertex;

// The first nine values are a 3x3 matrix and the last three a translation, as the fill test's
// transform (scale by 2, move by (10, 20)) shows.
const float kRendererIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct ScaledVertex
{
    float x, y, z;
    uint8_t alpha, pad[3];
    float scale;
};
// The stride argument lets records carry padding; here alpha is padded to four bytes, which puts
// scale at offset 16.
static_assert(sizeof(ScaledVertex) == 20);

struct Framed
{
    float x, y, z;
    uint8_t frame, alpha, pad[2];
};

Zentrel::IntrusivePtr<Zentrel::Gfx::Texture> texture(uint32_t w, uint32_t h, uint8_t alpha)
{
    // Alpha goes in the top byte with white below it, so 255 makes isTextureOpaque true and 128
    // does not.
    std::vector<uint32_t> pixels(size_t(w) * h, uint32_t(alpha) << 24 | 0xFFFFFF);
    return Zentrel::Gfx::Texture::createFromPixels(w, h, pixels.data());
}

TEST(ParticleRendererTest, FramesAreCellsOfTheTexture)
{
    const auto renderer = ParticleRenderer::create(16);
    renderer->setTexture(texture(256, 128, 255), 3);
    // A shift of 2 means 4 columns across the 256-pixel width, so each cell is a quarter of the
    // width; the 128-pixel height gives two rows of half height.
    EXPECT_EQ(renderer->getColumnShift(), 2u);
    EXPECT_FLOAT_EQ(renderer->getCellWidth(), 0.25f);
    EXPECT_FLOAT_EQ(renderer->getCellHeight(), 0.5f);
    EXPECT_TRUE(renderer->isTextureOpaque());

    renderer->setColour(0x102030);
    renderer->setParticleSize(2.0f);
    renderer->beginBatch(kRendererIdentity, 0);
    const Framed particle{5, 6, 0.5f, 5, 200, {}};
    renderer->addFramedParticles(&particle, 1, sizeof particle);
    renderer->flush();
    ASSERT_EQ(renderer->getBatches().size(), 1u);
    const ParticleBatch& batch = renderer->getBatches()[0];
    EXPECT_EQ(batch.blend, 0); // opaque texture: no blending, depth written
    EXPECT_EQ(batch.depth, 2);
    const ParticleVertex* v = batch.vertices;
    // Frame 5 is column 1, row 1; corners at angle 0 around (5, 6) with size 2.
    const float expected[4][4] = {{4, 5, 0.25f, 1.0f}, {4, 7, 0.25f, 0.5f}, {6, 7, 0.5f, 0.5f}, {6, 5, 0.5f, 1.0f}};
    // Row 1 covers v from 0.5 to 1.0; the corners at y 5 take v 1.0 and those at y 7 take 0.5, so
    // v falls as y rises.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].z, 0.5f);
        // Colour 0x102030 is stored byte-reversed below alpha 200 (0xC8), which gives 0xC8302010.
        EXPECT_EQ(v[i].colour, 0xC8302010u); // alpha over bytes R, G, B
    }
}

TEST(ParticleRendererTest, RotationAndScaleOfScaledParticles)
{
    const auto renderer = ParticleRenderer::create(4);
    renderer->setTexture(Zentrel::IntrusivePtr<Zentrel::Gfx::Texture>(), 1);
    // A quarter turn maps each corner (x, y) to (y, -x), so (-2, -2) becomes (-2, 2).
    renderer->setAngle(float(M_PI / 2));
    renderer->setParticleSize(10.0f); // scaled particles use their own scale
    renderer->beginBatchEx(kRendererIdentity, ParticleRenderer::kAdditive, false);
    // A scale of 4 puts the corners 2 from the centre on each axis.
    const ScaledVertex particle{0, 0, 0, 255, {}, 4.0f};
    renderer->addScaledParticles(&particle, 1, sizeof particle);
    renderer->flush();
    const ParticleVertex* v = renderer->getBatches()[0].vertices;
    // The corners (-2, -2), (-2, 2), (2, 2), (2, -2) of angle 0, a quarter turn on.
    const float expected[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
    for (int i = 0; i < 4; ++i)
    {
        // A tolerance is used because the cosine of a float quarter turn is not exactly zero.
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-5) << i;
    }
    // Additive mode gives blend code 2; with no texture and beginBatchEx's last argument false,
    // the depth code here is 0, unlike the translucent case below.
    EXPECT_EQ(renderer->getBatches()[0].blend, 2);
    EXPECT_EQ(renderer->getBatches()[0].depth, 0);
}

TEST(ParticleRendererTest, AdditiveOnATranslucentTextureTestsDepthWithoutWrites)
{
    const auto renderer = ParticleRenderer::create(4);
    renderer->setTexture(texture(16, 16, 128), 1);
    EXPECT_FALSE(renderer->isTextureOpaque());
    renderer->beginBatch(kRendererIdentity, ParticleRenderer::kAdditive);
    const ScaledVertex p{0, 0, 0, 255, {}, 1.0f};
    renderer->addScaledParticles(&p, 1, sizeof p);
    renderer->flush();
    EXPECT_EQ(renderer->getBatches()[0].blend, 2);
    EXPECT_EQ(renderer->getBatches()[0].depth, 1);
}

TEST(ParticleRendererTest, HalvesAlternateAndWhatDoesNotFitIsDropped)
{
    // Each half holds three quads. The first batch takes two, the second fits one of its five, and
    // the other four are counted as dropped.
    const auto renderer = ParticleRenderer::create(3);
    std::vector<ScaledVertex> particles(5, ScaledVertex{1, 2, 0, 255, {}, 1.0f});
    renderer->beginBatch(kRendererIdentity, 0);
    renderer->addScaledParticles(particles.data(), 2, sizeof(ScaledVertex));
    renderer->flush();
    renderer->beginBatch(kRendererIdentity, 0);
    renderer->addScaledParticles(particles.data(), 5, sizeof(ScaledVertex)); // room for one
    renderer->flush();
    ASSERT_EQ(renderer->getBatches().size(), 2u);
    EXPECT_EQ(renderer->getBatches()[0].vertices, renderer->getBufferHalf(0));
    // A quad has four vertices, so the second batch starts 8 vertices into half 0, right after the
    // first two quads.
    EXPECT_EQ(renderer->getBatches()[1].vertices, renderer->getBufferHalf(0) + 8);
    EXPECT_EQ(renderer->getBatches()[1].quadCount, 1u);
    EXPECT_EQ(renderer->getDroppedThisFrame(), 4u);

    // endFrame switches to half 1 and clears the batch list, while the total keeps this frame's
    // four drops.
    renderer->endFrame();
    EXPECT_EQ(renderer->getHalf(), 1u);
    EXPECT_TRUE(renderer->getBatches().empty());
    renderer->beginBatch(kRendererIdentity, 0);
    renderer->addScaledParticles(particles.data(), 1, sizeof(ScaledVertex));
    renderer->flush();
    EXPECT_EQ(renderer->getBatches()[0].vertices, renderer->getBufferHalf(1));
    EXPECT_EQ(renderer->getDroppedTotal(), 4u);
}

TEST(ParticleRendererTest, FillTransformsVerticesAndNumbersQuads)
{
    const auto renderer = ParticleRenderer::create(2);
    const float transform[12] = {2, 0, 0, 0, 2, 0, 0, 0, 1, 10, 20, 0};
    renderer->beginBatch(transform, 0);
    const std::vector<ScaledVertex> particles(2, ScaledVertex{1, 1, 0, 255, {}, 2.0f});
    renderer->addScaledParticles(particles.data(), 2, sizeof(ScaledVertex));
    renderer->flush();
    ParticleVertex vertices[8];
    uint16_t indices[12];
    ParticleRenderer::fill(renderer->getBatches()[0], vertices, indices, 100);
    EXPECT_FLOAT_EQ(vertices[0].x, 10.0f); // (0, 0) scaled by 2 and moved by (10, 20)
    EXPECT_FLOAT_EQ(vertices[0].y, 20.0f);
    // Vertex 2 is the opposite corner (2, 2), which is doubled to 4 and moved by 10 to give 14.
    EXPECT_FLOAT_EQ(vertices[2].x, 14.0f);
    // Each quad gets two triangles, (0, 1, 2) and (0, 2, 3), offset by the base of 100 and by 4
    // for each further quad.
    const uint16_t expected[12] = {100, 101, 102, 100, 102, 103, 104, 105, 106, 104, 106, 107};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof expected), 0);
}

} // namespace
