/*
 * Checks the triangle mesh type from creation to pixels: creation limits, index generation and
 * vertex conversion, how draw arguments pick the blend state, partial triangle ranges, vertex
 * updates, GPU-resident static meshes, splitting of large dynamic meshes, and the stock quad
 * helpers. Most tests record draws into a BasicDrawRecording, replay it into the fixture's module,
 * submit, and then read pixels of the 32 x 32 target, where pixel(x, y) counts rows from the top.
 * Packed colours put alpha in the top byte and red in the lowest, so 0xFF0000FF is opaque red.
 * Tests that draw a second frame call frameEnd and then startFrame before recording again.
 */
#include "DrawFixture.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/StockQuads.h"

#include <string>

using namespace Zentrel::Gfx;
using namespace DrawTest;

namespace {

// Two-by-three transform for draw: the first four values are the linear part and the last two a
// translation, as the shifted transform further down shows, so these leave clip positions
// unchanged.
const float kIdentity[6] = {1, 0, 0, 1, 0, 0};

// A square of two triangles from (x0, y0) to (x1, y1) in clip space.
std::vector<SourceVertex> square(float x0, float y0, float x1, float y1, float alpha = 1.0f)
{
    // Vertex fields run position, texture u and v, then red, green, blue and alpha; the corners go
    // (x0,y0), (x0,y1), (x1,y1), (x1,y0), with u and v following x and y from 0 to 1, and all
    // corners white.
    return {{x0, y0, 0, 0, 0, 1, 1, 1, alpha}, {x0, y1, 0, 0, 1, 1, 1, 1, alpha}, {x1, y1, 0, 1, 1, 1, 1, 1, alpha},
            {x1, y0, 0, 1, 0, 1, 1, 1, alpha}};
}
// Two triangles sharing the diagonal from corner 0 to corner 2.
const uint32_t kSquareIndices[6] = {0, 1, 2, 0, 2, 3};

// Adds a recording shared by a test's draws and a helper that runs and submits it.
class MeshTest : public DrawFixture
{
protected:
    // Replays the recorded draws into the fixture's module and submits the frame so the target can
    // be read back.
    void run()
    {
        m_recording.run(*m_module);
        submit();
    }
    BasicDrawRecording m_recording;
};

} // namespace

TEST_F(MeshTest, CreationLimitsAndVertexConversion)
{
    try
    {
        // One triangle counts as three indices, which is why the message reports 3; the vertex
        // count alone breaks the limit here.
        TriMesh::createDynamic(s_resources, 65537, nullptr, 1, nullptr);
        FAIL();
    }
    catch (const Zentrel::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Attempt to create TriMesh with 65537 verts and 3 indices.  Only 65536 of each are allowed");
    }
    // 21846 triangles need 65538 indices, two past the limit.
    EXPECT_THROW(TriMesh::createStatic(s_resources, 3, nullptr, 21846, nullptr), Zentrel::Exception);
    // 21845 triangles give 65535 indices, the most that fit, and with no index data each index
    // equals its position.
    TriMeshPtr largest = TriMesh::createDynamic(s_resources, 65536, nullptr, 21845, nullptr);
    EXPECT_EQ(largest->indexCount(), 65535u);
    EXPECT_EQ(largest->memoryIndices()[65534], 65534u);

    SourceVertex vertex{1, 2, 3, 0.5f, 0.25f, 1.0f, 0.5f, 0.0f, 1.0f};
    ImmediateVertex converted = convertSourceVertex(vertex);
    // v is flipped: 1 - 0.25 gives 0.75, while u passes through unchanged.
    EXPECT_EQ(converted.v, 0.75f);
    EXPECT_EQ(converted.u, 0.5f);
    // Red 1.0 fills the lowest byte with 0xFF, green 0.5 becomes 0x7F, blue 0 gives 0x00 and alpha
    // 1.0 the top 0xFF.
    EXPECT_EQ(converted.colour, 0xFF007FFFu);
    // Without indices, index i is the vertex i (the last vertex past the end).
    TriMeshPtr fan = TriMesh::createDynamic(s_resources, 2, nullptr, 1, nullptr);
    EXPECT_EQ(fan->memoryIndices(), (std::vector<uint16_t>{0, 1, 1}));
    // With no vertex data the colour comes out opaque white.
    EXPECT_EQ(fan->memoryVertices()[0].colour, 0xFFFFFFFFu);
}

TEST_F(MeshTest, BlendFollowsFlagsAlphaAndTranslucency)
{
    auto opaqueVertices = square(-1, -1, 1, 1);
    auto halfVertices = square(-1, -1, 1, 1, 0.5f);
    TriMeshPtr dynamic = TriMesh::createDynamic(s_resources, 4, opaqueVertices.data(), 2, kSquareIndices);
    TriMeshPtr opaque = TriMesh::createStatic(s_resources, 4, opaqueVertices.data(), 2, kSquareIndices);
    TriMeshPtr translucent = TriMesh::createStatic(s_resources, 4, halfVertices.data(), 2, kSquareIndices);
    struct Case
    {
        const TriMesh* mesh;
        uint32_t alpha;
        uint32_t flags;
        bool textured;
        bool textureOpaque;
        uint8_t blend;
    };
    // With flag 2 and alpha 255 the dynamic and the translucent mesh both record blend 0, while
    // alpha 200 keeps blending on; without flags those two blend (1) and the opaque static mesh
    // does not, unless a texture not marked opaque is bound. Flag 1 selects blend 2.
    const Case cases[] = {
        {dynamic.get(), 255, 0, false, false, 1},     {dynamic.get(), 255, 2, false, false, 0},
        {dynamic.get(), 200, 2, false, false, 1},     {translucent.get(), 255, 0, false, false, 1},
        {translucent.get(), 255, 2, false, false, 0}, {opaque.get(), 255, 0, false, false, 0},
        {opaque.get(), 255, 0, true, false, 1},       {opaque.get(), 255, 0, true, true, 0},
        {opaque.get(), 255, 1, false, false, 2},
    };
    // One white texel serves as the bound texture in the textured cases.
    auto view = texture(1, 1, {0xFFFFFFFFu});
    for (const Case& c : cases)
    {
        // After the texture come texture-is-opaque, RGB tint, alpha, first triangle, triangle
        // count (0xFFFFFFFF for all to the end) and flags.
        c.mesh->draw(m_recording, kIdentity, c.textured ? view : nullptr, c.textureOpaque, 0xFFFFFF, c.alpha, 0,
                     0xFFFFFFFF, c.flags);
        ASSERT_EQ(m_recording.size(), 1u);
        // The case index is streamed so a failure names its row.
        EXPECT_EQ(m_recording.stateAt(0).blend, c.blend) << (&c - cases);
        // Depth stays 0 in every case.
        EXPECT_EQ(m_recording.stateAt(0).depth, 0);
        // Cleared so the next case again finds its single state at index 0.
        m_recording.clear();
    }
    // Nothing is recorded for alpha 0 or a range past the end.
    opaque->draw(m_recording, kIdentity, nullptr, false, 0xFFFFFF, 0, 0, 0xFFFFFFFF, 0);
    opaque->draw(m_recording, kIdentity, nullptr, false, 0xFFFFFF, 255, 2, 0xFFFFFFFF, 0);
    EXPECT_EQ(m_recording.size(), 0u);
}

TEST_F(MeshTest, MemoryMeshColoursAndPartialRanges)
{
    // 18 triangles over 16 vertices, like a nine-slice panel; the last two cover the screen.
    std::vector<SourceVertex> vertices(16, SourceVertex{0, 0, 0, 0, 0, 1, 1, 1, 1});
    auto full = square(-1, -1, 1, 1);
    for (int i = 0; i < 4; ++i)
        vertices[12 + i] = full[i];
    // The first 48 indices are all 0, making triangles 0 to 15 degenerate; the last six point at
    // the square in vertices 12 to 15.
    std::vector<uint32_t> indices(54, 0);
    for (int i = 0; i < 6; ++i)
        indices[48 + i] = 12 + kSquareIndices[i];
    TriMeshPtr panel = TriMesh::createDynamic(s_resources, 16, vertices.data(), 18, indices.data());
    // Triangles 16 and 17 only, tinted 0x808080, so the white square comes out at 128 grey.
    panel->draw(m_recording, kIdentity, nullptr, false, 0x808080, 255, 16, 2, TriMesh::kOpaque);
    m_recording.run(*m_module);
    // All 16 vertices are written even though only two triangles are drawn.
    EXPECT_EQ(m_module->verticesWritten(), 16u);
    size_t draws = 0;
    for (const gpu::Command& command : m_context->pending())
        if (auto* draw = std::get_if<gpu::cmd::DrawIndexed>(&command))
        {
            // Only the two chosen triangles reach the GPU, as one indexed draw of 6 indices.
            EXPECT_EQ(draw->indexCount, 6u);
            ++draws;
        }
    EXPECT_EQ(draws, 1u);
    submit();
    EXPECT_TRUE(near(pixel(16, 16), {128, 128, 128, 255}));
    // Updated vertices take effect on the next draw; white keeps the vertex colours.
    std::vector<SourceVertex> red = full;
    for (SourceVertex& v : red)
        v.g = v.b = 0;
    // Replaces the four screen-covering vertices, starting at vertex 12, with red ones.
    panel->updateVertices(12, 100, red.data());
    // Ends the first frame and starts another so the updated mesh is drawn into a fresh target.
    m_module->frameEnd();
    startFrame();
    panel->draw(m_recording, kIdentity, nullptr, false, 0xFFFFFF, 255, 16, 0xFFFFFFFF, TriMesh::kOpaque);
    run();
    EXPECT_TRUE(near(pixel(16, 16), {255, 0, 0, 255}));
}

TEST_F(MeshTest, StaticMeshOnTheGpuIsDrawnAsAnInstance)
{
    // 300 vertices: above the memory-mesh limit. The last four make the right half.
    std::vector<SourceVertex> vertices(300, SourceVertex{0, 0, 0, 0, 0, 0, 0, 1, 1});
    auto half = square(0, -1, 1, 1);
    for (int i = 0; i < 4; ++i)
    {
        vertices[296 + i] = half[i];
        vertices[296 + i].g = vertices[296 + i].b = 0;
    }
    std::vector<uint32_t> indices(6);
    for (int i = 0; i < 6; ++i)
        indices[i] = 296 + kSquareIndices[i];
    TriMeshPtr mesh = TriMesh::createStatic(s_resources, 300, vertices.data(), 2, indices.data());
    // With 300 vertices the static mesh is held on the GPU rather than in memory.
    ASSERT_FALSE(mesh->isInMemory());
    // A translation of -0.5 in clip x is 8 pixels of the 32-pixel target: the half square over
    // clip x 0 to 1 (pixels 16 to 31) lands on pixels 8 to 23.
    const float shiftLeft[6] = {1, 0, 0, 1, -0.5f, 0};
    mesh->draw(m_recording, shiftLeft, nullptr, false, 0xFFFFFF, 255, 0, 0xFFFFFFFF, 0);
    m_recording.run(*m_module);
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexedInstanced>(), 1u);
    submit();
    EXPECT_TRUE(near(pixel(16, 16), {255, 0, 0, 255})); // moved left by a quarter of the target
    // Pixel 28 lies right of the moved square and shows the cleared background.
    EXPECT_TRUE(near(pixel(28, 16), {0, 0, 0, 255}));
}

TEST_F(MeshTest, DynamicMeshLargerThanTheBuffersIsDrawnInPieces)
{
    // 20,000 triangles with their own vertices (60,000): all degenerate but the last, which covers the target.
    const uint32_t triangles = 20000;
    std::vector<SourceVertex> vertices(triangles * 3, SourceVertex{-1, -1, 0, 0, 0, 1, 1, 1, 1});
    // A green triangle with corners (-1,-1), (-1,3) and (3,-1); its long edge passes through
    // (1,1), so it covers the whole clip square.
    const SourceVertex big[3] = {{-1, -1, 0, 0, 0, 0, 1, 0, 1}, {-1, 3, 0, 0, 0, 0, 1, 0, 1}, {3, -1, 0, 0, 0, 0, 1, 0, 1}};
    for (int i = 0; i < 3; ++i)
        vertices[(triangles - 1) * 3 + i] = big[i];
    // Each triangle uses its own three vertices: index i is vertex i.
    std::vector<uint32_t> indices(triangles * 3);
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    TriMeshPtr mesh = TriMesh::createDynamic(s_resources, triangles * 3, vertices.data(), triangles, indices.data());
    mesh->draw(m_recording, kIdentity, nullptr, false, 0xFFFFFF, 255, 0, 0xFFFFFFFF, TriMesh::kOpaque);
    m_recording.run(*m_module);
    // At least four indexed draws show the 60,000 indices were drawn in several pieces.
    EXPECT_GE(countPending<gpu::cmd::DrawIndexed>(), 4u);
    submit();
    EXPECT_TRUE(near(pixel(16, 16), {0, 255, 0, 255}));
}

TEST_F(MeshTest, StockQuadsCoverTheirRectangles)
{
    StockMeshSet meshes(s_resources);
    // Pixel space with y up: (px, py) maps to clip (px / 16 - 1, py / 16 - 1).
    const float pixels[6] = {1.0f / 16, 0, 0, 1.0f / 16, -1, -1};
    // A red quad 10 x 20 centred on (16, 16): x 11..20, y 6..25 (rows from the bottom).
    float centred[6] = {pixels[0], 0, 0, pixels[3], 0, 0};
    // Size 10 x 20 centred on 16 spans x 11 to 21 and y 6 to 26 with the far edges excluded, so
    // the last lit pixels are 20 and 25.
    drawTexturedQuad(m_recording, meshes, centred, {10, 20}, nullptr, false, 0xFF0000, 255);
    // A green rectangle from (2, 3) to (6, 5).
    drawTexturedRect(m_recording, meshes, pixels, {2, 3}, {6, 5}, nullptr, false, 0x00FF00, 255);
    run();
    // Converts a y-up row into pixel's rows counted from the top.
    auto at = [&](int x, int yUp) { return pixel(x, kSize - 1 - yUp); };
    EXPECT_TRUE(near(at(11, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(20, 16), {255, 0, 0, 255}));
    // Pixels just past each edge of both rectangles must stay black.
    EXPECT_TRUE(near(at(10, 16), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(21, 16), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(16, 6), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(16, 25), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(16, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(16, 26), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(2, 3), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(5, 4), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(1, 3), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(6, 4), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(3, 5), {0, 0, 0, 255}));
}

TEST_F(MeshTest, TexturedQuadShowsTheTextureUpright)
{
    StockMeshSet meshes(s_resources);
    // Top row red, bottom row blue.
    auto view = texture(1, 2, {0xFF0000FFu, 0xFFFF0000u});
    // Scale 2 stretches the unit quad, centred on the origin, to clip -1 to 1, the whole target.
    const float fullScreen[6] = {2, 0, 0, 2, 0, 0};
    drawTexturedQuad(m_recording, meshes, fullScreen, {1, 1}, view, true, 0xFFFFFF, 255);
    // A texture flagged opaque with full alpha records blend 0.
    EXPECT_EQ(m_recording.stateAt(0).blend, 0);
    run();
    // Texture row 0 (red) appears at the top of the target and row 1 (blue) at the bottom.
    EXPECT_TRUE(near(pixel(16, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(16, 29), {0, 0, 255, 255}));
}

#include "engine/gfx/CursorTexture.h"

TEST_F(MeshTest, ArrowCursorDrawnFromItsTexture)
{
    int32_t hotX = -1, hotY = -1;
    // The hot spot comes back as (0, 31).
    auto arrow = makeSystemCursorTexture(s_device, 1, &hotX, &hotY);
    EXPECT_EQ(hotX, 0);
    EXPECT_EQ(hotY, 31);
    const float clear[4] = {0, 0, 1, 1};
    // Restarts the frame cleared to blue so transparent cursor texels can be told apart from the
    // black outline.
    m_module->frameEnd();
    startFrame(clear);
    // The 32 x 32 cursor over the whole target, pixel for pixel.
    StockMeshSet meshes(s_resources);
    const float fullScreen[6] = {2, 0, 0, 2, 0, 0};
    // Not marked opaque, so the cursor's alpha decides what shows over the background.
    drawTexturedQuad(m_recording, meshes, fullScreen, {1, 1}, arrow, false, 0xFFFFFF, 255);
    run();
    EXPECT_TRUE(near(pixel(0, 0), {0, 0, 0, 255}));       // the tip's outline
    EXPECT_TRUE(near(pixel(2, 5), {255, 255, 255, 255})); // inside the arrow
    EXPECT_TRUE(near(pixel(20, 5), {0, 0, 255, 255}));    // transparent: the background shows
}
