/*
 * Builds indexed triangle meshes and records them into the basic drawing module. Dynamic or small
 * meshes keep converted vertices and 16-bit indices in memory. draw records such a mesh as a
 * Payload, and fill later transforms it into the frame's buffers. Other meshes go into immutable
 * GPU buffers with an input layout shared per resource set, and are recorded as one instanced
 * draw. Only memory meshes accept updateVertices.
 */
#include "engine/gfx/Mesh.h"

#include "engine/Core/Exception.h"
#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Zentrel::Gfx {

namespace {

uint32_t channelByte(float value)
{
    // Truncation of channel x 255, kept inside a byte for values outside 0..1.
    const float scaled = value * 255.0f;
    // The negated test also sends NaN to 0. Worked: 0.5 gives 127.5, truncated to 127; 1.2 gives
    // 255.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

// The layout of GPU mesh vertices, shared by every mesh of one set of resources.
gpu::InputLayoutPtr meshLayout(const std::shared_ptr<BasicDrawResources>& resources)
{
    // One layout is cached for the whole process, and the mutex serialises callers on different
    // threads.
    static std::mutex lock;
    static std::weak_ptr<BasicDrawResources> owner;
    static gpu::InputLayoutPtr layout;
    std::lock_guard<std::mutex> guard(lock);
    // The layout is rebuilt when the owner differs or has expired, so alternating between two
    // resource sets rebuilds it each time.
    if (!layout || owner.lock() != resources)
    {
        // Offsets 0, 12 and 20 match the nine floats create writes per GPU vertex: position, uv,
        // then rgba, 36 bytes in all.
        const gpu::InputElement elements[3] = {
            {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0, false, 0},
            {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 12, false, 0},
            {"COLOR", 0, gpu::Format::R32G32B32A32Float, 0, 20, false, 0},
        };
        layout = resources->createInputLayout(elements, 3);
        owner = resources;
    }
    return layout;
}

uint32_t multiplyColour(uint32_t colour, uint32_t instance)
{
    if (instance == 0xFFFFFFFFu)
        return colour;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((colour >> shift) & 0xFFu) * ((instance >> shift) & 0xFFu) / 255u) << shift;
    return out;
}

ImmediateVertex transformVertex(const ImmediateVertex& v, const InstanceData& instance)
{
    const float* m = instance.transform;
    ImmediateVertex out = v;
    // The instance transform is read as a row-major 4 x 3 matrix whose rows are the x axis, y
    // axis, z axis and translation, with the point as a row vector.
    out.x = v.x * m[0] + v.y * m[3] + v.z * m[6] + m[9];
    out.y = v.x * m[1] + v.y * m[4] + v.z * m[7] + m[10];
    out.z = v.x * m[2] + v.y * m[5] + v.z * m[8] + m[11];
    out.colour = multiplyColour(v.colour, instance.colour);
    return out;
}

} // namespace

ImmediateVertex convertSourceVertex(const SourceVertex& s)
{
    ImmediateVertex v;
    v.x = s.x;
    v.y = s.y;
    v.z = s.z;
    v.u = s.u;
    // v is flipped in both the memory path and the GPU path, so both kinds of mesh share one
    // texture orientation.
    v.v = 1.0f - s.v;
    v.colour = channelByte(s.r) | channelByte(s.g) << 8 | channelByte(s.b) << 16 | channelByte(s.a) << 24;
    return v;
}

TriMeshPtr TriMesh::createDynamic(const std::shared_ptr<BasicDrawResources>& resources, uint32_t vertexCount,
                                  const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices)
{
    return create(resources, true, vertexCount, vertices, triangleCount, indices);
}

TriMeshPtr TriMesh::createStatic(const std::shared_ptr<BasicDrawResources>& resources, uint32_t vertexCount,
                                 const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices)
{
    return create(resources, false, vertexCount, vertices, triangleCount, indices);
}

TriMeshPtr TriMesh::createDynamic(uint32_t vertexCount, const SourceVertex* vertices, uint32_t triangleCount,
                                  const uint32_t* indices)
{
    const DeviceRef device;
    return create(BasicDrawResources::acquire(device->getDevice()), true, vertexCount, vertices, triangleCount,
                  indices);
}

TriMeshPtr TriMesh::createStatic(uint32_t vertexCount, const SourceVertex* vertices, uint32_t triangleCount,
                                 const uint32_t* indices)
{
    const DeviceRef device;
    return create(BasicDrawResources::acquire(device->getDevice()), false, vertexCount, vertices, triangleCount,
                  indices);
}

TriMeshPtr TriMesh::create(const std::shared_ptr<BasicDrawResources>& resources, bool dynamic, uint32_t vertexCount,
                           const SourceVertex* vertices, uint32_t triangleCount, const uint32_t* indices)
{
    // The count is computed in 64 bits, so a huge triangle count cannot wrap below the limit
    // before the check.
    const uint64_t indexCount = uint64_t(triangleCount) * 3;
    if (vertexCount > kMaxVertices || indexCount > kMaxIndices)
        throwExceptionf("Attempt to create TriMesh with %u verts and %llu indices.  Only 65536 of each are allowed",
                        vertexCount, static_cast<unsigned long long>(indexCount));
    TriMeshPtr mesh(new TriMesh());
    mesh->m_resources = resources;
    mesh->m_vertexCount = vertexCount;
    mesh->m_indexCount = static_cast<uint32_t>(indexCount);
    mesh->m_triangleCount = triangleCount;
    mesh->m_dynamic = dynamic;
    // Dynamic meshes always count as translucent. A static mesh counts only when some vertex alpha
    // is below 1, and never when there are no vertices.
    mesh->m_translucent = dynamic;
    if (!dynamic && vertices)
        for (uint32_t i = 0; i < vertexCount; ++i)
            if (vertices[i].a < 1.0f)
                mesh->m_translucent = true;

    std::vector<uint16_t> meshIndices(mesh->m_indexCount);
    for (uint32_t i = 0; i < mesh->m_indexCount; ++i)
    {
        // Indices keep their low 16 bits. Without indices, the sequence is clamped to the last
        // vertex: 3 vertices and 2 triangles give 0, 1, 2, 2, 2, 2, and no vertices give all
        // zeros.
        if (indices)
            meshIndices[i] = static_cast<uint16_t>(indices[i] & 0xFFFFu);
        else
            meshIndices[i] = static_cast<uint16_t>(vertexCount == 0 ? 0 : std::min(i, vertexCount - 1));
    }

    // The memory path takes every dynamic mesh, and static meshes under 256 vertices and under 256
    // triangles.
    if (dynamic || (vertexCount < 256 && triangleCount < 256))
    {
        const SourceVertex blank{0, 0, 0, 0, 0, 1, 1, 1, 1};
        mesh->m_memoryVertices.resize(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            mesh->m_memoryVertices[i] = convertSourceVertex(vertices ? vertices[i] : blank);
        mesh->m_memoryIndices = std::move(meshIndices);
    }
    else
    {
        // Colour stays as four floats here, unlike the byte-packed memory form.
        std::vector<float> gpuVertices(size_t(vertexCount) * 9);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const SourceVertex s = vertices ? vertices[i] : SourceVertex{0, 0, 0, 0, 1, 1, 1, 1, 1};
            const float values[9] = {s.x, s.y, s.z, s.u, 1.0f - s.v, s.r, s.g, s.b, s.a};
            std::memcpy(&gpuVertices[size_t(i) * 9], values, sizeof values);
        }
        gpu::Device& device = *resources->device();
        // Buffers cannot be empty: a mesh without vertices or indices keeps one dummy entry.
        if (gpuVertices.empty())
            gpuVertices.resize(9, 0.0f);
        if (meshIndices.empty())
            meshIndices.resize(1, 0);
        checkGpu(device.createBuffer({static_cast<uint32_t>(gpuVertices.size() * 4), gpu::Usage::Immutable,
                                      gpu::kBindVertexBuffer, false},
                                     gpuVertices.data(), &mesh->m_vertexBuffer),
                 "TriMesh : ID3D11Device::CreateBuffer() failed");
        checkGpu(device.createBuffer({static_cast<uint32_t>(meshIndices.size() * 2), gpu::Usage::Immutable,
                                      gpu::kBindIndexBuffer, false},
                                     meshIndices.data(), &mesh->m_indexBuffer),
                 "TriMesh : ID3D11Device::CreateBuffer() failed");
        // A nonzero value marks the GPU path; updateVertices, draw and isInMemory test it.
        mesh->m_gpuPairs = 1;
        mesh->m_layout = meshLayout(resources);
    }
    return mesh;
}

void TriMesh::updateVertices(uint32_t first, uint32_t count, const SourceVertex* vertices)
{
    // Nothing is written for a GPU mesh or a null source.
    if (m_gpuPairs != 0 || !vertices)
        return;
    // Worked: with 10 vertices, first 8 and count 5 update vertices 8 and 9; a first past the end
    // updates nothing.
    first = std::min(first, m_vertexCount);
    count = std::min(count, m_vertexCount - first);
    for (uint32_t i = 0; i < count; ++i)
        m_memoryVertices[first + i] = convertSourceVertex(vertices[i]);
}

void TriMesh::draw(BasicDrawSink& recording, const float affine[6], const gpu::ShaderResourceViewPtr& texture,
                   bool textureOpaque, uint32_t colour, uint32_t alpha, uint32_t firstTriangle, uint32_t triangleCount,
                   uint32_t flags) const
{
    if (alpha == 0)
        return;
    const uint32_t first = std::min(firstTriangle, m_triangleCount);
    // With 10 triangles, first 8 and count 0xFFFFFFFF draw triangles 8 and 9; a first triangle
    // past the end records nothing.
    const uint32_t count = std::min(triangleCount, m_triangleCount - first);
    if (count == 0)
        return;
    if (texture)
        recording.retain(texture);

    DrawState state;
    // The first match wins. Additive comes first, then alpha below 255 blends, then kOpaque forces
    // no blend even for a translucent mesh or texture, then mesh or texture translucency.
    if (flags & kAdditive)
        state.blend = 2;
    else if (alpha < 255)
        state.blend = 1;
    else if (flags & kOpaque)
        state.blend = 0;
    else if (m_translucent)
        state.blend = 1;
    else if (texture && !textureOpaque)
        state.blend = 1;
    else
        state.blend = 0;
    state.depth = 0;
    state.view = texture;
    const InstanceData instance = instanceFromAffine(affine, instanceColour(colour, alpha));

    if (m_gpuPairs == 0)
    {
        // Triangles become indices: first triangle 2 and count 3 give start 6 and count 9. The
        // payload holds the mesh by raw pointer, and retain receives a shared pointer to it below.
        Payload payload{this, first * 3, count * 3};
        // The payload is copied bytewise into the space addImmediate returns, and fill copies it
        // back out.
        std::memcpy(recording.addImmediate(state, instance, &TriMesh::fill, sizeof payload), &payload, sizeof payload);
    }
    else
    {
        // A GPU mesh is drawn whole.
        state.layout = m_layout;
        state.vertexBuffer = m_vertexBuffer;
        state.indexBuffer = m_indexBuffer;
        // The stride is 36 bytes, and every index is drawn whatever triangle range was asked for.
        recording.addInstanced(state, instance, 36, m_indexCount);
    }
    recording.retain(shared_from_this());
}

void TriMesh::draw(const float affine[6], const Texture* texture, uint32_t colour, uint32_t alpha,
                   uint32_t firstTriangle, uint32_t triangleCount, uint32_t flags) const
{
    Context::Ref context;
    // A null texture counts as opaque, so on its own it does not make the draw blend.
    draw(context->getBasicDraw(), affine, texture ? texture->getView() : nullptr, !texture || texture->isOpaque(),
         colour, alpha, firstTriangle, triangleCount, flags);
}

void TriMesh::fill(const void* data, const BasicDrawCommand& command, BasicDraw& module)
{
    Payload payload;
    std::memcpy(&payload, data, sizeof payload);
    const TriMesh& mesh = *payload.mesh;
    // The range is clamped again to the mesh's own index count.
    const uint32_t end = std::min(payload.startIndex + payload.indexCount, mesh.m_indexCount);
    const uint32_t start = std::min(payload.startIndex, end);
    // When the whole mesh fits, every vertex is written, including those outside the range, and
    // indices are rebased on baseVertex.
    if (mesh.m_vertexCount <= BasicDraw::kMaxVertices && end - start <= BasicDraw::kMaxIndices)
    {
        BasicDraw::Allocation a = module.allocate(mesh.m_vertexCount, end - start);
        for (uint32_t i = 0; i < mesh.m_vertexCount; ++i)
            a.vertices[i] = transformVertex(mesh.m_memoryVertices[i], command.instance);
        for (uint32_t i = start; i < end; ++i)
            a.indices[i - start] = static_cast<uint16_t>(a.baseVertex + mesh.m_memoryIndices[i]);
        return;
    }
    // Larger than the drawing buffers: draw in pieces of whole triangles, each
    // with only the vertices it uses.
    constexpr uint32_t kPieceIndices = (BasicDraw::kMaxVertices - 1) / 3 * 3;
    // remap gives a mesh vertex its slot in the current piece, with ~0u meaning unused so far.
    std::vector<uint32_t> remap(mesh.m_vertexCount, ~0u);
    std::vector<uint32_t> used;
    // A piece holds at most kPieceIndices indices, a multiple of 3 below kMaxVertices. Its
    // distinct vertices therefore fit, and no triangle is split between pieces.
    for (uint32_t piece = start; piece < end; piece += kPieceIndices)
    {
        const uint32_t pieceEnd = std::min(end, piece + kPieceIndices);
        used.clear();
        for (uint32_t i = piece; i < pieceEnd; ++i)
        {
            // An index past the last vertex is clamped to it, since source indices were only
            // masked to 16 bits.
            const uint32_t vertex = std::min<uint32_t>(mesh.m_memoryIndices[i], mesh.m_vertexCount - 1);
            if (remap[vertex] == ~0u)
            {
                remap[vertex] = static_cast<uint32_t>(used.size());
                used.push_back(vertex);
            }
        }
        BasicDraw::Allocation a = module.allocate(static_cast<uint32_t>(used.size()), pieceEnd - piece);
        for (size_t i = 0; i < used.size(); ++i)
            a.vertices[i] = transformVertex(mesh.m_memoryVertices[used[i]], command.instance);
        for (uint32_t i = piece; i < pieceEnd; ++i)
        {
            const uint32_t vertex = std::min<uint32_t>(mesh.m_memoryIndices[i], mesh.m_vertexCount - 1);
            a.indices[i - piece] = static_cast<uint16_t>(a.baseVertex + remap[vertex]);
        }
        // Only the entries this piece set are reset, so each piece costs its own size rather than
        // the mesh's.
        for (uint32_t vertex : used)
            remap[vertex] = ~0u;
    }
}

} // namespace Zentrel::Gfx
