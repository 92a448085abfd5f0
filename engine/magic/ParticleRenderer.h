// Turns arrays of particle records into textured, rotated quads, written directly as
// final vertices into a double-buffered array: one half is written during a frame
// while the other may still be read by the previous frame's drawing. Each flush
// closes a batch, drawn as one command. What does not fit the capacity is dropped
// and counted, never written past the end.
//
// On a thread that holds the particle state (acquireThreadState), each flushed batch
// is recorded as a basic-drawing command into the thread's current display list,
// which keeps the renderer alive until it has run; the state's end-of-frame callback
// switches every renderer that drew this frame to its other half.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureResource.h"
#include "engine/gfx/BasicDraw.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel::Magic
{

// A finished particle vertex: position, texture coordinates, colour bytes R, G, B, A.
struct ParticleVertex
{
    float x, y, z;
    float u, v;
    uint32_t colour;
};
static_assert(sizeof(ParticleVertex) == 24);

// One closed batch: its state, its transform and its quads (four vertices each).
struct ParticleBatch
{
    uint8_t blend = 1; // 0 opaque, 1 alpha, 2 additive
    uint8_t depth = 0; // 0 off, 1 test, 2 test and write
    const void* view = nullptr;
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const ParticleVertex* vertices = nullptr;
    uint32_t quadCount = 0;
};

class ParticleRenderer
{
public:
    // Take and drop the calling thread's particle state (its graphics context
    // reference and end-of-frame callback); counted.
    static void acquireThreadState();
    static void releaseThreadState();

    enum Flags : uint32_t
    {
        kAdditive = 1,
    };

    // A renderer for `capacity` particles a frame, with one reference.
    static IntrusivePtr<ParticleRenderer> create(uint32_t capacity);
    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }

    // A texture of frames in rows of framesPerRow square cells; null for the
    // built-in white texture.
    void setTexture(const IntrusivePtr<Gfx::Texture>& texture, uint32_t framesPerRow);
    void setTexture(const IntrusivePtr<Gfx::TextureResource>& texture, uint32_t framesPerRow);
    void setColour(uint32_t rgb) { m_colour = (m_colour & 0xFF000000u) | (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }
    void setParticleSize(float size) { m_size = size; }
    void setAngle(float radians) { m_angle = radians; }
    void setFrame(uint32_t frame) { m_frame = frame; }

    void beginBatch(const float transform[12], uint32_t flags) { beginBatchEx(transform, flags, true); }
    void beginBatchEx(const float transform[12], uint32_t flags, bool depthTest);
    // Records: f32 x, y, z, then u8 alpha at 12 and f32 scale at 16 (scaled);
    // u8 frame at 12 and alpha at 13 (framed); both with scale at 16 (scaled framed).
    void addScaledParticles(const void* records, uint32_t count, uint32_t stride);
    void addFramedParticles(const void* records, uint32_t count, uint32_t stride);
    void addScaledFramedParticles(const void* records, uint32_t count, uint32_t stride);
    // Closes the batch (empty batches are not kept) and records its draw when the
    // thread holds the particle state.
    void flush();
    // Whether the renderer drew this frame on a thread's particle state.
    bool isLinked() const { return m_thread != nullptr; }
    // Switches to the other buffer half and forgets this frame's batches.
    void endFrame();

    const std::vector<ParticleBatch>& getBatches() const { return m_batches; }
    uint32_t getWritten() const { return m_written; }
    uint32_t getHalf() const { return m_half; }
    uint32_t getCapacity() const { return m_capacity; }
    uint32_t getDroppedThisFrame() const { return m_droppedThisFrame; }
    uint64_t getDroppedTotal() const { return m_droppedTotal; }
    uint32_t getColumnShift() const { return m_shift; }
    float getCellWidth() const { return m_cellWidth; }
    float getCellHeight() const { return m_cellHeight; }
    bool isTextureOpaque() const { return m_opaque; }
    const ParticleVertex* getBufferHalf(uint32_t half) const { return m_vertices.get() + size_t(half) * m_capacity * 4; }

    // Writes a batch's quads transformed by its transform, with indices b, b + 1,
    // b + 2, b, b + 2, b + 3 from the base vertex (what the draw command does).
    static void fill(const ParticleBatch& batch, ParticleVertex* vertices, uint16_t* indices, uint16_t baseVertex);

    // The calling thread's particle state.
    struct ThreadState;

private:
    struct DrawPayload
    {
        const ParticleRenderer* renderer;
        uint32_t half;
        uint32_t start;
        uint32_t quadCount;
    };
    template <typename Vertex>
    static void transformQuads(const float transform[12], const ParticleVertex* from, uint32_t quadCount,
                               Vertex* vertices, uint16_t* indices, uint16_t baseVertex);
    static void drawCommand(const void* payload, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module);
    static void endThreadFrame(void* state);
    void recordBatch();

    explicit ParticleRenderer(uint32_t capacity);
    static void destroy(void* self);
    void setCells(uint32_t width, uint32_t height, float widthF, float heightF, uint32_t framesPerRow);
    template <bool Scaled, bool Framed>
    void add(const void* records, uint32_t count, uint32_t stride);

    RefCountedBase m_header{&ParticleRenderer::destroy, this};
    IntrusivePtr<Gfx::Texture> m_texture;
    IntrusivePtr<Gfx::TextureResource> m_resource;
    const void* m_view = nullptr;
    platform::gpu::ShaderResourceViewPtr m_viewRef;
    bool m_opaque = true;
    uint32_t m_shift = 0;
    uint32_t m_mask = 0;
    float m_cellWidth = 1.0f;
    float m_cellHeight = 1.0f;
    float m_size = 1.0f;
    float m_angle = 0.0f;
    uint32_t m_frame = 0;
    uint32_t m_colour = 0xFFFFFFFFu;
    uint32_t m_capacity;
    uint32_t m_written = 0;
    bool m_inBatch = false;
    uint32_t m_batchStart = 0;
    ParticleBatch m_batch;
    float m_unit[4] = {};  // A, B, C, D
    float m_sized[4] = {};
    uint32_t m_half = 0;
    std::unique_ptr<ParticleVertex[]> m_vertices;
    std::vector<ParticleBatch> m_batches;
    uint32_t m_droppedThisFrame = 0;
    uint64_t m_droppedTotal = 0;
    ThreadState* m_thread = nullptr;
    ParticleRenderer* m_next = nullptr;
    ParticleRenderer* m_prev = nullptr;
};

} // namespace Zentrel::Magic
