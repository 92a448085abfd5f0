/*
 * isSingleBatch and planMeshDraw turn range views and flags into draw records; pictureMatrix
 * builds the instance transform, and snapToPixel round-trips a point through screen space. The
 * recording half keeps a per-thread hook and a count of dropped draws. recordMeshDraw sends each
 * call to the hook, or else to the thread's graphics context.
 */
#include "engine/render/PictureDraw.h"

#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/render/GpuPictures.h"

#include <cmath>

namespace Zentrel::Render
{

bool isSingleBatch(const std::vector<MeshRangeView>& ranges, uint32_t totalQuads)
{
    // Computed in 64 bits so the product cannot wrap: 4096 quads fill the 16384 vertices exactly,
    // while 4097 do not.
    if (uint64_t(totalQuads) * 4 > kMaxBatchVertices)
        return false;
    for (const MeshRangeView& range : ranges)
    {
        // Views are compared by pointer; an empty list passes this loop.
        if (range.view != ranges.front().view)
            return false;
    }
    return true;
}

std::vector<MeshDrawRecord> planMeshDraw(const std::vector<MeshRangeView>& ranges, uint32_t totalQuads,
                                         bool singleBatch, bool fullyOpaque, int32_t width, int32_t height,
                                         bool depthTest, uint32_t alpha, uint32_t flags)
{
    std::vector<MeshDrawRecord> records;
    if (ranges.empty())
        return records;
    MeshDrawRecord state;
    state.blend = (flags & kAdditive) ? 2 : 1;
    state.depth = depthTest ? 1 : 0;
    state.pixelShader = (flags & kSilhouette) ? 1 : 0;
    // Opaque wins over the additive flag: a 400 × 400 opaque mesh at alpha 255 draws without
    // blending. The area is computed in 64 bits.
    if (fullyOpaque && int64_t(width) * height >= kOpaqueArea && alpha == 255)
        state.blend = 0;
    if (singleBatch)
    {
        // One record spans every range with the mesh's total quads.
        MeshDrawRecord record = state;
        record.view = ranges.front().view;
        record.firstRange = 0;
        record.endRange = uint32_t(ranges.size());
        record.quadCount = totalQuads;
        records.push_back(record);
        return records;
    }
    for (uint32_t r = 0; r < ranges.size(); ++r)
    {
        MeshDrawRecord record = state;
        record.view = ranges[r].view;
        record.firstRange = r;
        record.endRange = r + 1;
        record.quadCount = ranges[r].quadCount;
        records.push_back(record);
    }
    return records;
}

void pictureMatrix(const float t[6], float ox, float oy, uint32_t flags, float out[12])
{
    const float sx = (flags & kMirrorX) ? -1.0f : 1.0f;
    const float sy = (flags & kMirrorY) ? -1.0f : 1.0f;
    const float a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
    out[0] = a * sx, out[1] = b * sx, out[2] = 0.0f;
    out[3] = c * sy, out[4] = d * sy, out[5] = 0.0f;
    out[6] = tx, out[7] = ty, out[8] = 1.0f;
    // Example: identity, tx 100, origin x 8 and mirrorX give out[0] = -1 and out[9] = 108, so
    // pixel 8 lands at 100 and pixel 0 at 108.
    out[9] = tx - a * sx * ox - c * sy * oy;
    out[10] = ty - b * sx * ox - d * sy * oy;
    out[11] = 0.0f;
}

Vec2 snapToPixel(const Camera2& camera, float viewportWidth, float viewportHeight, Vec2 world)
{
    const Vec2 origin{0.0f, 0.0f};
    const Vec2 size{viewportWidth, viewportHeight};
    Vec2 screen;
    // A zero screen centre makes screen coordinates relative to the viewport centre. Rounding is
    // half up: 2.5 becomes 3 and -2.5 becomes -2.
    camera.worldToScreen(world, origin, size, screen);
    screen.x = std::floor(screen.x + 0.5f);
    screen.y = std::floor(screen.y + 0.5f);
    Vec2 snapped;
    camera.screenToWorld(screen, origin, size, snapped);
    return snapped;
}

} // namespace Zentrel::Render

namespace Zentrel::Render
{

namespace
{

// thread_local, so each thread has its own recorder and its own dropped count.
thread_local MeshDrawRecorder t_recorder;
thread_local uint64_t t_unrecorded = 0;

} // namespace

MeshDrawRecorder setMeshDrawRecorder(MeshDrawRecorder recorder)
{
    const MeshDrawRecorder previous = t_recorder;
    t_recorder = recorder;
    return previous;
}

void recordMeshDraw(const MeshDrawCall& call)
{
    // A hook receives every call, including those without a device mesh.
    if (t_recorder.hook)
    {
        t_recorder.hook(t_recorder.context, call);
        return;
    }
    // The context is looked up only for a call that has a device mesh.
    Gfx::BasicDrawSink* sink = call.gpuMesh ? getThreadBasicDraw() : nullptr;
    if (!sink)
    {
        ++t_unrecorded;
        return;
    }
    call.gpuMesh->record(*sink, call.matrix, call.depthTest, call.colour, call.alpha, call.flags);
}

uint64_t getUnrecordedMeshDraws()
{
    return t_unrecorded;
}

Gfx::BasicDrawSink* getThreadBasicDraw()
{
    Gfx::Context* context = Gfx::Context::getIfBuilt();
    return context ? &context->getBasicDraw() : nullptr;
}

} // namespace Zentrel::Render
