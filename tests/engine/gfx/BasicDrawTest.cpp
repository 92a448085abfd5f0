/*
 * Exercises the BasicDraw module through a BasicDrawRecording. Each immediate record carries a
 * small payload and a fill callback that writes vertices and indices into space reserved with
 * allocate. Each instanced record adds one instance of a prebuilt quad. Tests add records, then
 * replay them into the module with m_recording.run. They then either count the commands pending in
 * the deferred context or call submit and read pixels of the 32 x 32 target, so run comes before
 * submit and submit before any pixel read. InstancedDrawTest builds on BasicDrawTest with a unit
 * quad that SetUp creates.
 */
#include "DrawFixture.h"

#include "engine/Core/Exception.h"

#include <cstring>

using namespace Zentrel::Gfx;
using namespace DrawTest;

namespace {

// A quad in clip coordinates with texture coordinates 0..1 (v = 0 at the top).
struct QuadPayload
{
    float x0, y0, x1, y1;
    uint32_t colour;
};

// Fill callback for immediate quads: it copies the payload out with memcpy so its alignment does
// not matter, moves the four corners by the instance transform and writes two triangles into the
// reserved space.
void fillQuad(const void* payload, const BasicDrawCommand& command, BasicDraw& module)
{
    QuadPayload quad;
    std::memcpy(&quad, payload, sizeof quad);
    BasicDraw::Allocation a = module.allocate(4, 6);
    // Only elements 0, 1, 3, 4, 9 and 10 are read: x' = x·m0 + y·m3 + m9 and y' = x·m1 + y·m4 +
    // m10, so an identity transform with zero translation leaves the clip coordinates as given.
    const float* m = command.instance.transform;
    // Corners go (x0,y0), (x0,y1), (x1,y0), (x1,y1); v is 1 at y0 and 0 at y1, so with y1 above y0
    // the top row of the texture lands at the top of the quad.
    const float corners[4][4] = {{quad.x0, quad.y0, 0, 1}, {quad.x0, quad.y1, 0, 0}, {quad.x1, quad.y0, 1, 1},
                                 {quad.x1, quad.y1, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const float x = corners[i][0], y = corners[i][1];
        a.vertices[i] = {x * m[0] + y * m[3] + m[9], x * m[1] + y * m[4] + m[10], 0, corners[i][2], corners[i][3],
                         quad.colour};
    }
    // Triangles 0-1-2 and 2-1-3 share the diagonal from corner 1 to corner 2.
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        a.indices[i] = static_cast<uint16_t>(a.baseVertex + order[i]);
}

// Reserves a fixed number of vertices and indices and draws nothing visible.
void fillBulk(const void* payload, const BasicDrawCommand&, BasicDraw& module)
{
    // counts[0] is the number of vertices to reserve and counts[1] the number of indices.
    uint32_t counts[2];
    std::memcpy(counts, payload, sizeof counts);
    BasicDraw::Allocation a = module.allocate(counts[0], counts[1]);
    for (uint32_t i = 0; i < counts[0]; ++i)
        a.vertices[i] = {};
    for (uint32_t i = 0; i < counts[1]; ++i)
        a.indices[i] = a.baseVertex;
}

class BasicDrawTest : public DrawFixture
{
protected:
    // The vertex colour reaches each vertex through the payload and the instance colour goes into
    // InstanceData; both default to opaque white so that either one alone decides the colour.
    void addQuad(const DrawState& state, float x0, float y0, float x1, float y1, uint32_t vertexColour = 0xFFFFFFFF,
                 uint32_t instanceColour = 0xFFFFFFFF)
    {
        InstanceData instance;
        instance.colour = instanceColour;
        QuadPayload quad{x0, y0, x1, y1, vertexColour};
        // addImmediate returns storage of the requested size for the payload, which fillQuad reads
        // back when the recording runs.
        std::memcpy(m_recording.addImmediate(state, instance, fillQuad, sizeof quad), &quad, sizeof quad);
    }
    void run()
    {
        // Turns the records into commands, then submit renders them so pixel() sees the result.
        m_recording.run(*m_module);
        submit();
    }

    BasicDrawRecording m_recording;
};

} // namespace

TEST_F(BasicDrawTest, ModulateShaderMultipliesTextureAndColours)
{
    // Left half red, right half white; rows the same.
    auto view = texture(2, 1, {0xFF0000FFu, 0xFFFFFFFFu});
    DrawState state;
    state.view = view;
    // Modulate multiplies per channel. On the left, the red texel times 0xFF008080 keeps half the
    // red (255 × 128/255 = 128) and no green. On the right, the white texel gives 128 red and 128
    // green.
    addQuad(state, -1, -1, 1, 1, 0xFF008080u); // half red, half green
    run();
    EXPECT_TRUE(near(pixel(4, 16), {128, 0, 0, 255})) << pixel(4, 16)[0] << "," << pixel(4, 16)[1];
    EXPECT_TRUE(near(pixel(28, 16), {128, 128, 0, 255}));
}

TEST_F(BasicDrawTest, NullTextureDrawsTheVertexColour)
{
    DrawState state;
    // Clip y 0..1 is the top half: row 4 is inside and green, while row 28 keeps the black clear.
    addQuad(state, -1, 0, 1, 1, 0xFF00FF00u); // green, top half only
    run();
    EXPECT_TRUE(near(pixel(16, 4), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(16, 28), {0, 0, 0, 255}));
}

TEST_F(BasicDrawTest, ATextureDrawnAfterTheWhiteOneIsStillFilteredWhenMinified)
{
    // A 64 x 64 checker on the 32 x 32 target: each pixel's centre falls where four
    // texels meet, so filtering gives grey and nearest sampling black or white.
    std::vector<uint32_t> checker(64 * 64);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            checker[y * 64 + x] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    DrawState textured;
    textured.view = texture(64, 64, checker);
    // Strips of 8 rows from the top: green, checker, green, checker.
    for (const float top : {1.0f, 0.0f})
    {
        // At 16 rows per clip unit, the first pass covers rows 0–7 green and 8–15 checker, and the
        // second covers rows 16–23 green and 24–31 checker, so untextured and textured batches
        // alternate.
        addQuad(DrawState{}, -1, top - 0.5f, 1, top, 0xFF00FF00u);
        addQuad(textured, -1, top - 1.0f, 1, top - 0.5f);
    }
    run();
    for (const uint32_t y : {4u, 20u})
        EXPECT_TRUE(near(pixel(16, y), {0, 255, 0, 255})) << y;
    for (const uint32_t y : {12u, 28u})
        for (const uint32_t x : {3u, 16u})
            EXPECT_TRUE(near(pixel(x, y), {128, 128, 128, 255}, 3)) << x << "," << y << ": " << pixel(x, y)[0];
}

TEST_F(BasicDrawTest, SilhouetteShaderKeepsOnlyTheTextureAlpha)
{
    // Opaque blue on the left, transparent on the right.
    auto view = texture(2, 1, {0xFFFF0000u, 0x00FFFFFFu});
    DrawState state;
    state.view = view;
    // Pixel shader 1 with blend 1: the left texel's alpha of 1 lets the red vertex colour through,
    // and the right texel's alpha of 0 leaves the black clear.
    state.pixelShader = 1;
    state.blend = 1;
    addQuad(state, -1, -1, 1, 1, 0xFF0000FFu); // red
    run();
    EXPECT_TRUE(near(pixel(4, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(28, 16), {0, 0, 0, 255}));
}

TEST_F(BasicDrawTest, AlphaAndAdditiveBlending)
{
    const float blue[4] = {0, 0, 1, 1};
    // Ends the fixture's frame and starts one cleared to blue, so both blends have a non-black
    // destination.
    m_module->frameEnd();
    startFrame(blue);
    DrawState alpha;
    alpha.blend = 1;
    DrawState additive;
    additive.blend = 2;
    // Alpha 0x80 is 128/255 ≈ 0.502. Alpha blending gives red 255 × 0.502 = 128 and blue 255 ×
    // 0.498 = 127, while additive blending adds 128 red to the full 255 blue.
    addQuad(alpha, -1, 0, 1, 1, 0x800000FFu);     // half-transparent red above
    addQuad(additive, -1, -1, 1, 0, 0x800000FFu); // added below
    run();
    Pixel blended = pixel(16, 4);
    EXPECT_TRUE(near(blended, {128, 0, 127, 255}, 3)) << blended[0] << "," << blended[2];
    Pixel added = pixel(16, 28);
    EXPECT_TRUE(near(added, {128, 0, 255, 255}, 3)) << added[0] << "," << added[2];
}

TEST_F(BasicDrawTest, EqualStatesDrawOnceAndStateIsSetOnlyWhenItChanges)
{
    DrawState state;
    for (int i = 0; i < 5; ++i)
        addQuad(state, -1 + i * 0.2f, -1, -0.9f + i * 0.2f, 1);
    // Runs without submitting so the commands stay pending and can be counted; the second run
    // appends to the same pending list.
    m_recording.run(*m_module);
    // All five quads share one state, so they batch into a single indexed draw.
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexed>(), 1u);
    const size_t blendSets = countPending<gpu::cmd::SetBlendState>();
    // A second batch of another texture sets the texture, not the blend state.
    DrawState other = state;
    other.view = texture(1, 1, {0xFFFFFFFFu});
    addQuad(state, -1, -1, 1, 1);
    addQuad(other, -1, -1, 1, 1);
    m_recording.run(*m_module);
    // The earlier draw plus two new ones, because the two new states differ in their view.
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexed>(), 3u);
    // Each run begins afresh (a handler switch), so the blend state is set once per run.
    EXPECT_EQ(countPending<gpu::cmd::SetBlendState>(), blendSets * 2);
    submit();
}

TEST_F(BasicDrawTest, ImmediateGeometryPastTheBuffersDrawsWhatIsPendingFirst)
{
    DrawState state;
    // Each record asks for 4,000 vertices and 6,000 indices.
    const uint32_t counts[2] = {4000, 6000};
    for (int i = 0; i < 5; ++i)
        std::memcpy(m_recording.addImmediate(state, InstanceData{}, fillBulk, sizeof counts), counts, sizeof counts);
    m_recording.run(*m_module);
    // Four fit into 16,384 vertices; the fifth starts the buffers afresh.
    EXPECT_EQ(countPending<gpu::cmd::DrawIndexed>(), 2u);
    std::vector<gpu::cmd::DrawIndexed> draws;
    std::vector<bool> discards;
    for (const gpu::Command& command : m_context->pending())
    {
        if (auto* draw = std::get_if<gpu::cmd::DrawIndexed>(&command))
            draws.push_back(*draw);
        if (auto* write = std::get_if<gpu::cmd::WriteBuffer>(&command))
            discards.push_back(write->discard);
    }
    ASSERT_EQ(draws.size(), 2u);
    // The first draw covers four records: 4 × 6,000 indices.
    EXPECT_EQ(draws[0].indexCount, 24000u);
    EXPECT_EQ(draws[1].indexCount, 6000u);
    EXPECT_EQ(draws[1].startIndex, 0u);
    // Only vertices since the restart are counted, which is the fifth record's 4,000.
    EXPECT_EQ(m_module->verticesWritten(), 4000u);
    // The restart maps with discard again.
    ASSERT_EQ(discards.size(), 4u);
    // Two buffer writes per draw, so entries 2 and 3 are the writes after the restart.
    EXPECT_TRUE(discards[2] && discards[3]);
    submit();
}

TEST_F(BasicDrawTest, OversizedRequestThrowsInsteadOfWritingPastTheBuffers)
{
    DrawState state;
    // One vertex past kMaxVertices cannot fit even into empty buffers, so run throws instead of
    // restarting.
    const uint32_t counts[2] = {BasicDraw::kMaxVertices + 1, 6};
    std::memcpy(m_recording.addImmediate(state, InstanceData{}, fillBulk, sizeof counts), counts, sizeof counts);
    EXPECT_THROW(m_recording.run(*m_module), Zentrel::Exception);
}

namespace {

// Nine floats (36 bytes): position at offset 0, texture coordinates at 12 and colour at 20,
// matching the input layout built in SetUp.
struct SpriteVertex
{
    float x, y, z, u, v;
    float r, g, b, a;
};

} // namespace

class InstancedDrawTest : public BasicDrawTest
{
protected:
    void SetUp() override
    {
        BasicDrawTest::SetUp();
        // A unit quad from (0, 0) to (1, 1).
        const SpriteVertex vertices[4] = {{0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 1, 1, 1, 1},
                                          {1, 0, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 0, 1, 1, 1, 1}};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        // Immutable buffers receive their contents at creation; if an ASSERT fails here, SetUp
        // returns before m_state is filled in.
        ASSERT_EQ(s_device->createBuffer({sizeof vertices, gpu::Usage::Immutable, gpu::kBindVertexBuffer, false},
                                         vertices, &m_quad),
                  gpu::kOk);
        ASSERT_EQ(s_device->createBuffer({sizeof indices, gpu::Usage::Immutable, gpu::kBindIndexBuffer, false}, indices,
                                         &m_quadIndices),
                  gpu::kOk);
        const gpu::InputElement elements[3] = {
            {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0},
            {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 12, false, 0},
            {"COLOR", 0, gpu::Format::R32G32B32A32Float, 0, 20, false, 0},
        };
        m_state.layout = s_resources->createInputLayout(elements, 3);
        m_state.vertexBuffer = m_quad;
        m_state.indexBuffer = m_quadIndices;
    }

    void addSprite(float x, float y, float size, uint32_t colour)
    {
        // Scales the unit quad by size and moves its corner (0,0) to (x, y). For example,
        // addSprite(0, 0, 1, …) covers clip 0..1 on both axes, which is the top right quarter.
        const float affine[6] = {size, 0, 0, size, x, y};
        // Each sprite is one instance of the shared quad, drawn with the SpriteVertex stride and
        // the six indices from SetUp.
        m_recording.addInstanced(m_state, instanceFromAffine(affine, colour), sizeof(SpriteVertex), 6);
    }

    std::vector<gpu::cmd::DrawIndexedInstanced> instancedDraws() const
    {
        std::vector<gpu::cmd::DrawIndexedInstanced> draws;
        for (const gpu::Command& command : m_context->pending())
            if (auto* draw = std::get_if<gpu::cmd::DrawIndexedInstanced>(&command))
                draws.push_back(*draw);
        return draws;
    }

    gpu::BufferPtr m_quad;
    gpu::BufferPtr m_quadIndices;
    DrawState m_state;
};

TEST_F(InstancedDrawTest, Instances2049MakeTwoDraws)
{
    // 2,048 tiny sprites in the bottom left corner cover no pixel centre but fill the first draw.
    for (int i = 0; i < 2048; ++i)
        addSprite(-1.0f, -1.0f, 0.001f, instanceColour(0x0000FF, 255));
    addSprite(0.0f, 0.0f, 1.0f, instanceColour(0xFF0000, 255)); // the 2049th: the top right quarter, red
    m_recording.run(*m_module);
    auto draws = instancedDraws();
    ASSERT_EQ(draws.size(), 2u);
    // At most 2,048 instances go in one draw, so the 2049th starts a second draw.
    EXPECT_EQ(draws[0].instanceCount, 2048u);
    EXPECT_EQ(draws[1].instanceCount, 1u);
    EXPECT_EQ(draws[0].indexCount, 6u);
    submit();
    // Pixel (24, 8) lies in the top right quarter; (8, 24) in the bottom left keeps the clear
    // colour.
    EXPECT_TRUE(near(pixel(24, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(8, 24), {0, 0, 0, 255}));
}

TEST_F(InstancedDrawTest, FullInstanceBufferRestartsWithDiscard)
{
    for (int i = 0; i < 2000; ++i)
        addSprite(-1, -1, 0.001f, 0xFFFFFFFF);
    m_recording.run(*m_module);
    EXPECT_EQ(m_module->instancesUsed(), 2000u);
    // 48 fill the space exactly; the next batch starts again at 0.
    for (int i = 0; i < 48; ++i)
        addSprite(-1, -1, 0.001f, 0xFFFFFFFF);
    m_recording.run(*m_module);
    // The second run appends without discard and reaches exactly 2,048.
    EXPECT_EQ(m_module->instancesUsed(), 2048u);
    // Size 2 from (-1,-1) covers the whole target. With no room left, this one instance restarts
    // at 0 with a discard, so pixel (16, 16) turns green.
    addSprite(-1, -1, 2.0f, instanceColour(0x00FF00, 255));
    m_recording.run(*m_module);
    EXPECT_EQ(m_module->instancesUsed(), 1u);
    std::vector<bool> discards;
    for (const gpu::Command& command : m_context->pending())
        if (auto* write = std::get_if<gpu::cmd::WriteBuffer>(&command))
            discards.push_back(write->discard);
    EXPECT_EQ(discards, (std::vector<bool>{true, false, true}));
    submit();
    EXPECT_TRUE(near(pixel(16, 16), {0, 255, 0, 255}));
}
