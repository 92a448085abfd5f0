/*
 * Turns particle records into textured quads and records them as draws in the calling thread's
 * display list. Each renderer owns a vertex array split into two halves of capacity quads each.
 * add writes into the current half, and a batch, opened by beginBatchEx and closed by flush, is
 * one run of quads sharing blend, depth, view and transform. flush records that run into the
 * thread's draw sink with a payload naming the half and the start; the draw command transforms the
 * run later. A per-thread state links every renderer that recorded during the frame, and at the
 * context's end of frame it switches each one's half, so the next frame writes to the other half.
 */
#include "engine/magic/ParticleRenderer.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/IntrusiveLinks.h"
#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Frame.h"
#include "engine/render/PictureDraw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Zentrel::Magic
{

// refCount counts acquireThreadState calls on this thread. first and last bound the list of
// renderers that have recorded since the last end of frame.
struct ParticleRenderer::ThreadState
{
    int32_t refCount = 0;
    Gfx::Context* context = nullptr;
    Gfx::FrameCallback endOfFrame;
    ParticleRenderer* first = nullptr;
    ParticleRenderer* last = nullptr;
};

// Two halves of capacity quads at four vertices each, plus one extra vertex.
ParticleRenderer::ParticleRenderer(uint32_t capacity)
    : m_capacity(capacity), m_vertices(new ParticleVertex[size_t(capacity) * 2 * 4 + 1])
{
}

IntrusivePtr<ParticleRenderer> ParticleRenderer::create(uint32_t capacity)
{
    sourceFileTag("ParticleRenderer");
    return IntrusivePtr<ParticleRenderer>(new ParticleRenderer(capacity));
}

// Unlinking first keeps endThreadFrame from walking into a deleted renderer.
void ParticleRenderer::destroy(void* self)
{
    auto* renderer = static_cast<ParticleRenderer*>(self);
    if (ThreadState* state = renderer->m_thread)
    {
        listRemove(state->first, state->last, renderer, &ParticleRenderer::m_next, &ParticleRenderer::m_prev);
    }
    delete renderer;
}

void ParticleRenderer::setCells(uint32_t width, uint32_t height, float widthF, float heightF, uint32_t n)
{
    // The frames-per-row count is rounded up to a power of two for the frame index. With n 4 and a
    // 256 × 128 texture, shift is 2, mask 3, cell 64, rows 2, cell width 0.25 and cell height 0.5,
    // so frame 5 covers u 0.25–0.5 and v 0.5–1. A count of 0 is treated as 1.
    n = std::max(1u, n);
    m_shift = n == 1 ? 0 : uint32_t(std::bit_width(n - 1));
    m_mask = (1u << m_shift) - 1;
    const uint32_t cell = std::max(1u, width >> m_shift);
    const uint32_t rows = (height + cell - 1) / cell;
    m_cellWidth = (float(cell * n) / widthF) / float(n);
    m_cellHeight = (float(rows * cell) / heightF) / float(rows);
}

void ParticleRenderer::setTexture(const IntrusivePtr<Gfx::Texture>& texture, uint32_t framesPerRow)
{
    // The resource is dropped here; the resource overload sets it again after this call returns.
    m_resource.reset();
    m_texture = texture;
    if (!texture)
    {
        // A null texture gives one cell covering all UVs, no view, and the opaque blend and depth
        // modes.
        m_opaque = true;
        m_shift = m_mask = 0;
        m_cellWidth = m_cellHeight = 1.0f;
        m_view = nullptr;
        m_viewRef.reset();
        return;
    }
    m_opaque = texture->isOpaque();
    m_viewRef = texture->getView();
    m_view = m_viewRef.get();
    setCells(texture->getWidth(), texture->getHeight(), texture->getWidthF(), texture->getHeightF(), framesPerRow);
}

void ParticleRenderer::setTexture(const IntrusivePtr<Gfx::TextureResource>& texture, uint32_t framesPerRow)
{
    setTexture(texture ? IntrusivePtr<Gfx::Texture>(texture->getTexture()) : IntrusivePtr<Gfx::Texture>(),
               framesPerRow);
    // Assigned after the call because that overload resets m_resource. The resource's opacity then
    // overrides the texture's.
    m_resource = texture;
    if (texture)
        m_opaque = texture->isOpaque();
}

void ParticleRenderer::beginBatchEx(const float transform[12], uint32_t flags, bool depthTest)
{
    m_inBatch = true;
    m_batchStart = m_written;
    m_batch = ParticleBatch();
    // Additive gives blend 2 in both cases. Otherwise translucent textures get blend 1 and opaque
    // ones 0, and with a depth test translucent textures get depth 1 and opaque ones 2.
    if (!m_opaque)
    {
        m_batch.blend = (flags & kAdditive) ? 2 : 1;
        m_batch.depth = depthTest ? 1 : 0;
    }
    else
    {
        m_batch.blend = (flags & kAdditive) ? 2 : 0;
        m_batch.depth = depthTest ? 2 : 0;
    }
    m_batch.view = m_view;
    std::memcpy(m_batch.transform, transform, sizeof m_batch.transform);
    const float s = std::sin(m_angle), c = std::cos(m_angle);
    // Two corner offsets, a and c, of a square of side 1 rotated by m_angle. At angle 0 they are
    // (−0.5, −0.5) and (−0.5, 0.5), so p ± a and p ± c are the four corners around p.
    m_unit[0] = (-s - c) / 2;
    m_unit[1] = (s - c) / 2;
    m_unit[2] = (s - c) / 2;
    m_unit[3] = (c + s) / 2;
    for (int i = 0; i < 4; ++i)
        m_sized[i] = m_unit[i] * m_size;
}

template <bool Scaled, bool Framed>
void ParticleRenderer::add(const void* records, uint32_t count, uint32_t stride)
{
    // Adding with no open batch opens one with flags 0 and a depth test.
    if (!m_inBatch)
        beginBatchEx(m_batch.transform, 0, true);
    const uint32_t room = m_capacity - m_written;
    // Records beyond the half's remaining room are dropped and counted in both counters.
    if (count > room)
    {
        m_droppedThisFrame += count - room;
        m_droppedTotal += count - room;
        count = room;
    }
    // Quad index m_half × capacity + m_written, four vertices each.
    ParticleVertex* out = m_vertices.get() + (size_t(m_half) * m_capacity + m_written) * 4;
    const auto* bytes = static_cast<const uint8_t*>(records);
    for (uint32_t i = 0; i < count; ++i, bytes += stride, out += 4)
    {
        float p[3];
        std::memcpy(p, bytes, sizeof p);
        // Record layout: position as three floats at byte 0, then the frame at byte 12 and alpha
        // at byte 13 when framed, otherwise alpha at byte 12, and a float scale at byte 16 when
        // scaled.
        const uint32_t frame = Framed ? bytes[12] : m_frame;
        const uint32_t alpha = Framed ? bytes[13] : bytes[12];
        const float* offsets = m_sized;
        float k = 1.0f;
        if (Scaled)
        {
            std::memcpy(&k, bytes + 16, sizeof k);
            // Scaled records multiply the unit offsets by their own scale instead of using the
            // size set on the renderer.
            offsets = m_unit;
        }
        const float ax = k * offsets[0], ay = k * offsets[1], cx = k * offsets[2], cy = k * offsets[3];
        const float column = float(frame & m_mask), row = float(frame >> m_shift);
        const float u0 = column * m_cellWidth, u1 = (column + 1) * m_cellWidth;
        const float vTop = row * m_cellHeight, vBottom = (row + 1) * m_cellHeight;
        // The top byte of m_colour is replaced by the record's alpha.
        const uint32_t colour = (m_colour & 0x00FFFFFFu) | alpha << 24;
        // Corners run bottom-left, top-left, top-right, bottom-right at angle 0; transformQuads
        // joins them as triangles (0, 1, 2) and (0, 2, 3).
        out[0] = {p[0] + ax, p[1] + ay, p[2], u0, vBottom, colour};
        out[1] = {p[0] + cx, p[1] + cy, p[2], u0, vTop, colour};
        out[2] = {p[0] - ax, p[1] - ay, p[2], u1, vTop, colour};
        out[3] = {p[0] - cx, p[1] - cy, p[2], u1, vBottom, colour};
    }
    m_written += count;
}

void ParticleRenderer::addScaledParticles(const void* records, uint32_t count, uint32_t stride)
{
    add<true, false>(records, count, stride);
}

void ParticleRenderer::addFramedParticles(const void* records, uint32_t count, uint32_t stride)
{
    add<false, true>(records, count, stride);
}

void ParticleRenderer::addScaledFramedParticles(const void* records, uint32_t count, uint32_t stride)
{
    add<true, true>(records, count, stride);
}

void ParticleRenderer::flush()
{
    if (!m_inBatch)
        return;
    m_inBatch = false;
    m_batch.vertices = m_vertices.get() + (size_t(m_half) * m_capacity + m_batchStart) * 4;
    // A batch that ends up empty, because nothing was added or everything was dropped, records
    // nothing.
    m_batch.quadCount = m_written - m_batchStart;
    if (m_batch.quadCount > 0)
    {
        m_batches.push_back(m_batch);
        recordBatch();
    }
}

void ParticleRenderer::endFrame()
{
    m_inBatch = false;
    // After this, the next frame writes into the other half.
    m_half ^= 1;
    m_written = 0;
    m_droppedThisFrame = 0;
    m_batches.clear();
}

void ParticleRenderer::fill(const ParticleBatch& batch, ParticleVertex* vertices, uint16_t* indices, uint16_t base)
{
    transformQuads(batch.transform, batch.vertices, batch.quadCount, vertices, indices, base);
}

template <typename Vertex>
void ParticleRenderer::transformQuads(const float m[12], const ParticleVertex* from, uint32_t quadCount,
                                      Vertex* vertices, uint16_t* indices, uint16_t base)
{
    for (uint32_t i = 0; i < quadCount * 4; ++i)
    {
        const ParticleVertex& v = from[i];
        const float x = v.x, y = v.y, z = v.z;
        // m holds the x, y and z axes in elements 0–8 and the translation in 9–11.
        vertices[i] = {m[0] * x + m[3] * y + m[6] * z + m[9], m[1] * x + m[4] * y + m[7] * z + m[10],
                       m[2] * x + m[5] * y + m[8] * z + m[11], v.u, v.v, v.colour};
    }
    for (uint32_t q = 0; q < quadCount; ++q)
    {
        // Indices are 16-bit, so base + quadCount × 4 must stay within 65535 or they wrap.
        const uint16_t b = uint16_t(base + q * 4);
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        std::memcpy(indices + q * 6, quad, sizeof quad);
    }
}

// ---------------------------------------------------------------------------------
// Recording into the thread's display list


namespace
{
// One state per thread, shared by every renderer that records on it.
thread_local std::unique_ptr<ParticleRenderer::ThreadState> t_state;
} // namespace

void ParticleRenderer::acquireThreadState()
{
    if (!t_state)
    {
        // The first acquire on a thread takes a context thread reference and registers
        // endThreadFrame as the context's end-of-frame callback for this state.
        auto state = std::make_unique<ThreadState>();
        state->context = Gfx::Context::addThreadReference();
        state->endOfFrame.set(state->context, nullptr, &ParticleRenderer::endThreadFrame, state.get());
        t_state = std::move(state);
    }
    ++t_state->refCount;
}

void ParticleRenderer::releaseThreadState()
{
    if (!t_state || --t_state->refCount > 0)
        return;
    // Renderers still linked forget the state; their half switches at their next frame.
    for (ParticleRenderer* r = t_state->first; r;)
    {
        ParticleRenderer* next = r->m_next;
        r->m_thread = nullptr;
        r->m_next = r->m_prev = nullptr;
        r = next;
    }
    // The callback is detached before the state is freed, so it cannot run with a dangling
    // pointer.
    t_state->endOfFrame.detach();
    t_state.reset();
    Gfx::Context::releaseThreadReference();
}

void ParticleRenderer::endThreadFrame(void* user)
{
    auto* state = static_cast<ThreadState*>(user);
    ParticleRenderer* r = state->first;
    // The list is emptied before the walk, so renderers that record again after endFrame start a
    // fresh list.
    state->first = state->last = nullptr;
    while (r)
    {
        ParticleRenderer* next = r->m_next;
        r->m_thread = nullptr;
        r->m_next = r->m_prev = nullptr;
        // Only renderers that recorded during the frame are in the list, so only they switch
        // halves here.
        r->endFrame();
        r = next;
    }
}

void ParticleRenderer::recordBatch()
{
    ThreadState* state = t_state.get();
    // Without a thread state or a draw sink, the batch is kept in m_batches but no draw is
    // recorded.
    if (!state)
        return;
    Gfx::BasicDrawSink* sink = Render::getThreadBasicDraw();
    if (!sink)
        return;
    Gfx::DrawState drawState;
    drawState.blend = m_batch.blend;
    drawState.depth = m_batch.depth;
    drawState.view = m_viewRef;
    Gfx::InstanceData instance;
    std::memcpy(instance.transform, m_batch.transform, sizeof instance.transform);
    // The renderer, half, start quad and count are copied by value into the sink's immediate data,
    // and drawCommand reads them back from there.
    const DrawPayload payload{this, m_half, m_batchStart, m_batch.quadCount};
    std::memcpy(sink->addImmediate(drawState, instance, &ParticleRenderer::drawCommand, sizeof payload), &payload,
                sizeof payload);
    // Already linked this frame: the list link and the extra reference are taken only once per
    // frame.
    if (m_thread == state)
        return;
    // The first draw of the frame: link into the thread's list, and have the display
    // list keep the renderer (and its vertices) until it has run.
    m_thread = state;
    listAppend(state->first, state->last, this, &ParticleRenderer::m_next, &ParticleRenderer::m_prev);
    addRef();
    // The retained pointer's deleter calls release, so the reference taken above is dropped when
    // the sink lets go of it.
    sink->retain(std::shared_ptr<const void>(this, [](const void* self) {
        const_cast<ParticleRenderer*>(static_cast<const ParticleRenderer*>(self))->release();
    }));
}

void ParticleRenderer::drawCommand(const void* data, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module)
{
    DrawPayload payload;
    // The payload is read back with memcpy, so the immediate data need not be aligned for
    // DrawPayload.
    std::memcpy(&payload, data, sizeof payload);
    const ParticleVertex* from =
        payload.renderer->getBufferHalf(payload.half) + size_t(payload.start) * 4;
    // Large batches go in pieces the module's buffers can hold.
    constexpr uint32_t kChunk = std::min(Gfx::BasicDraw::kMaxVertices / 4, Gfx::BasicDraw::kMaxIndices / 6);
    for (uint32_t done = 0; done < payload.quadCount;)
    {
        // Each chunk holds at most as many quads as both the module's vertex limit divided by 4
        // and its index limit divided by 6 allow. Its indices start at the allocation's base
        // vertex.
        const uint32_t n = std::min(kChunk, payload.quadCount - done);
        Gfx::BasicDraw::Allocation a = module.allocate(n * 4, n * 6);
        transformQuads(command.instance.transform, from + size_t(done) * 4, n, a.vertices, a.indices, a.baseVertex);
        done += n;
    }
}

} // namespace Zentrel::Magic
