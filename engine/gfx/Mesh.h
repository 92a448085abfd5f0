// Indexed triangle meshes drawn through the basic drawing module. Small and
// changing (dynamic) meshes keep their vertices in memory and are written into
// the per-frame buffers when drawn; large static meshes live in immutable GPU
// buffers and are drawn as instances.
#pragma once

#include "engine/gfx/BasicDraw.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zentrel::Gfx {

// As callers supply vertices; colour channels 0.0 to 1.0.
struct SourceVertex
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

class TriMesh;
using TriMeshPtr = std::shared_ptr<TriMesh>;
class Texture;

class TriMesh : public std::enable_shared_from_this<TriMesh>
{
public:
    static constexpr uint32_t kMaxVertices = 65536;
    static constexpr uint32_t kMaxIndices = 65536;

    enum DrawFlags : uint32_t
    {
        kAdditive = 1,
        kOpaque = 2,
    };

    // Vertices and indices may be null (white vertices at the origin; indices
    // 0, 1, 2, ... up to the last vertex). Too many vertices or indices throw.
    static TriMeshPtr createDynamic(const std::shared_ptr<BasicDrawResources>& resources, uint32_t vertexCount,
                                    const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices);
    static TriMeshPtr createStatic(const std::shared_ptr<BasicDrawResources>& resources, uint32_t vertexCount,
                                   const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices);
    // The same on the process's graphics device.
    static TriMeshPtr createDynamic(uint32_t vertexCount, const SourceVertex* vertices, uint32_t triangleCount,
                                    const uint32_t* indices);
    static TriMeshPtr createStatic(uint32_t vertexCount, const SourceVertex* vertices, uint32_t triangleCount,
                                   const uint32_t* indices);

    // Converts vertices into the memory copy from `first` on (clamped to the mesh).
    void updateVertices(uint32_t first, uint32_t count, const SourceVertex* vertices);

    // Records the mesh with a 2 x 3 transform {a, b, c, d, x, y}, a texture (null
    // for white) and whether it is opaque, a 0xRRGGBB colour and an alpha.
    // Triangle count 0xFFFFFFFF draws to the end.
    void draw(BasicDrawSink& recording, const float affine[6], const gpu::ShaderResourceViewPtr& texture,
              bool textureOpaque, uint32_t colour, uint32_t alpha, uint32_t firstTriangle, uint32_t triangleCount,
              uint32_t flags) const;
    // Records into the calling thread's display list; a null texture draws white.
    void draw(const float affine[6], const Texture* texture, uint32_t colour, uint32_t alpha,
              uint32_t firstTriangle = 0, uint32_t triangleCount = 0xFFFFFFFFu, uint32_t flags = 0) const;

    uint32_t vertexCount() const { return m_vertexCount; }
    uint32_t indexCount() const { return m_indexCount; }
    uint32_t triangleCount() const { return m_triangleCount; }
    bool isDynamic() const { return m_dynamic; }
    bool isTranslucent() const { return m_translucent; }
    bool isInMemory() const { return m_gpuPairs == 0; }
    const std::vector<ImmediateVertex>& memoryVertices() const { return m_memoryVertices; }
    const std::vector<uint16_t>& memoryIndices() const { return m_memoryIndices; }

    struct Payload
    {
        const TriMesh* mesh;
        uint32_t startIndex;
        uint32_t indexCount;
    };
    // The fill callback of memory meshes.
    static void fill(const void* payload, const BasicDrawCommand& command, BasicDraw& module);

private:
    TriMesh() = default;
    static TriMeshPtr create(const std::shared_ptr<BasicDrawResources>& resources, bool dynamic, uint32_t vertexCount,
                             const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices);

    std::shared_ptr<BasicDrawResources> m_resources;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_triangleCount = 0;
    bool m_dynamic = false;
    bool m_translucent = false;
    std::vector<ImmediateVertex> m_memoryVertices;
    std::vector<uint16_t> m_memoryIndices;
    gpu::BufferPtr m_vertexBuffer;
    gpu::BufferPtr m_indexBuffer;
    uint32_t m_gpuPairs = 0;
    gpu::InputLayoutPtr m_layout;
};

// The memory form of a source vertex: v flipped, colour bytes truncated.
ImmediateVertex convertSourceVertex(const SourceVertex& vertex);

} // namespace Zentrel::Gfx
