// The decisions behind drawing pictures, apart from the recording itself: how a
// mesh splits into draw records (one for a mesh whose ranges share a texture and fit
// the dynamic buffer, else one per range; large opaque meshes at full alpha without
// blending), the 12-float instance transform of an anim frame or image, and the
// pixel snapping of an anim frame's position.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>
#include <vector>

namespace Zentrel::Render
{

// Flag bits of picture drawing.
enum PictureFlags : uint32_t
{
    kMirrorX = 1,
    kMirrorY = 2,
    kAdditive = 4,
    kSilhouette = 8,
};

// The dynamic buffer holds this many vertices: a single-record mesh must fit.
constexpr uint32_t kMaxBatchVertices = 16384;
// Opaque meshes of at least this many pixels are drawn without blending.
constexpr int64_t kOpaqueArea = 160000;

struct MeshRangeView
{
    const void* view = nullptr; // identifies the texture the range samples
    uint32_t quadCount = 0;
};

struct MeshDrawRecord
{
    uint8_t blend = 1;       // 0 opaque, 1 alpha, 2 additive
    uint8_t depth = 0;       // 0 off, 1 test without writes
    uint8_t pixelShader = 0; // 0 textured, 1 silhouette
    const void* view = nullptr;
    uint32_t firstRange = 0;
    uint32_t endRange = 0;
    uint32_t quadCount = 0;
};

// True when every range uses range 0's texture and all quads fit one buffer.
bool isSingleBatch(const std::vector<MeshRangeView>& ranges, uint32_t totalQuads);

// The records one draw of a mesh makes: none without ranges.
std::vector<MeshDrawRecord> planMeshDraw(const std::vector<MeshRangeView>& ranges, uint32_t totalQuads,
                                         bool singleBatch, bool fullyOpaque, int32_t width, int32_t height,
                                         bool depthTest, uint32_t alpha, uint32_t flags);

// The instance colour word of 0xRRGGBB and alpha: bytes R, G, B, A in memory.
constexpr uint32_t pictureColourWord(uint32_t rgb, uint32_t alpha)
{
    return (alpha & 0xFFu) << 24 | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// The 12-float transform (x axis, y axis, z axis, translation) placing a picture
// whose origin is (ox, oy) with the 2 x 3 transform {a, b, c, d, tx, ty}, mirrored
// about the origin by flag bits 0 and 1: pixel (x, y) lands at
// T(sx (x - ox), sy (y - oy)).
void pictureMatrix(const float transform[6], float originX, float originY, uint32_t flags, float out[12]);

// The world point whose screen position is that of `world` rounded to whole pixels
// (floor(value + 0.5)) in a viewport of the given size.
Vec2 snapToPixel(const Camera2& camera, float viewportWidth, float viewportHeight, Vec2 world);

} // namespace Zentrel::Render

namespace Zentrel::Gfx
{
class BasicDrawSink;
}

namespace Zentrel::Render
{

struct MeshData;
class GpuMesh;

// One mesh draw as pictures hand it to the recorder of the calling thread.
struct MeshDrawCall
{
    const MeshData* mesh = nullptr;
    const GpuMesh* gpuMesh = nullptr; // null when the picture was loaded without a device
    const void* owner = nullptr; // the image or anim the mesh belongs to
    float matrix[12] = {};
    bool depthTest = false;
    uint32_t colour = 0xFFFFFF;
    uint32_t alpha = 255;
    uint32_t flags = 0;
};

// The calling thread's recorder of mesh draws. Without one, a mesh draw is recorded
// into the current display list of the thread's graphics context through the
// thread's basic-drawing handler (built on first use); a draw without a device mesh,
// or on a thread without a graphics context, is counted and dropped. Returns the
// previous recorder.
using MeshDrawHook = void (*)(void* context, const MeshDrawCall& call);
struct MeshDrawRecorder
{
    MeshDrawHook hook = nullptr;
    void* context = nullptr;
};
MeshDrawRecorder setMeshDrawRecorder(MeshDrawRecorder recorder);
void recordMeshDraw(const MeshDrawCall& call);
// Mesh draws of this thread that were dropped.
uint64_t getUnrecordedMeshDraws();
// The basic drawing module of the thread's graphics context, recording into its
// current display list; null on a thread without a graphics context.
Gfx::BasicDrawSink* getThreadBasicDraw();

} // namespace Zentrel::Render
