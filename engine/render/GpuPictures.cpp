/*
 * GpuAtlas uploads each atlas page into a texture shard. GpuMesh copies a parsed mesh, remaps its
 * texture coordinates into its pages' shards, and decides once whether all ranges fit one batch.
 * record asks planMeshDraw for draw records and adds one immediate command per record, with a
 * payload naming the mesh and its span of ranges. The sink later calls fill, which writes
 * transformed quads into the space it allocates. The mesh holds its atlas, and record makes the
 * sink retain the mesh, so both outlive the commands.
 */
#include "engine/render/GpuPictures.h"

#include <cstring>

namespace Zentrel::Render
{

namespace gpu = platform::gpu;

namespace
{

gpu::Format gpuFormat(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::Rgba8:
        return gpu::Format::R8G8B8A8Unorm;
    case PixelFormat::Bc1:
        return gpu::Format::BC1Unorm;
    case PixelFormat::Bc2:
        return gpu::Format::BC2Unorm;
    case PixelFormat::Bc3:
        return gpu::Format::BC3Unorm;
    }
    // Any other format value falls through to Unknown.
    return gpu::Format::Unknown;
}

} // namespace

std::shared_ptr<GpuAtlas> GpuAtlas::create(const gpu::DevicePtr& device, const AtlasData& atlas,
                                           const uint8_t* fileBytes)
{
    auto result = std::make_shared<GpuAtlas>();
    for (const AtlasPageData& page : atlas.pages)
    {
        // Pages are square, 2^log2Side texels on a side, with their pixel data at dataOffset
        // within fileBytes.
        Gfx::TextureShardPtr shard =
            Gfx::TextureShard::create(device, gpuFormat(page.format), page.log2Side, page.log2Side);
        shard->upload(fileBytes + page.dataOffset);
        result->m_pages.push_back(std::move(shard));
    }
    return result;
}

std::shared_ptr<GpuMesh> GpuMesh::create(const MeshData& mesh, std::shared_ptr<GpuAtlas> atlas)
{
    auto result = std::make_shared<GpuMesh>();
    result->m_width = mesh.width;
    result->m_height = mesh.height;
    result->m_totalQuads = mesh.totalQuads;
    result->m_opaque = mesh.isOpaque();
    std::vector<MeshRangeView> views;
    for (const MeshRangeData& data : mesh.ranges)
    {
        const Gfx::TextureShardPtr& shard = atlas->getPage(data.pageIndex);
        Range range;
        range.view = shard->getView();
        range.positions = data.positions;
        range.texCoords.resize(data.texCoords.size());
        // Coordinates come as (u, v) pairs mapped into the shard; an unpaired last value stays 0
        // from the resize.
        for (size_t i = 0; i + 1 < data.texCoords.size(); i += 2)
        {
            range.texCoords[i] = shard->mapU(data.texCoords[i]);
            range.texCoords[i + 1] = shard->mapV(data.texCoords[i + 1]);
        }
        range.quadCount = data.quadCount;
        // The shard's view pointer identifies the texture when deciding batching.
        views.push_back({range.view.get(), range.quadCount});
        result->m_ranges.push_back(std::move(range));
    }
    result->m_singleBatch = Render::isSingleBatch(views, mesh.totalQuads);
    result->m_atlas = std::move(atlas);
    return result;
}

void GpuMesh::record(Gfx::BasicDrawSink& recording, const float matrix[12], bool depthTest, uint32_t colour,
                     uint32_t alpha, uint32_t flags) const
{
    std::vector<MeshRangeView> views;
    for (const Range& range : m_ranges)
        views.push_back({range.view.get(), range.quadCount});
    const std::vector<MeshDrawRecord> records = planMeshDraw(views, m_totalQuads, m_singleBatch, m_opaque, m_width,
                                                             m_height, depthTest, alpha, flags);
    if (records.empty())
        return;
    // shared_from_this requires the mesh to be owned by a shared_ptr, which create ensures.
    recording.retain(shared_from_this());
    Gfx::InstanceData instance;
    std::memcpy(instance.transform, matrix, sizeof instance.transform);
    instance.colour = pictureColourWord(colour, alpha);
    for (const MeshDrawRecord& record : records)
    {
        Gfx::DrawState state;
        state.blend = record.blend;
        state.depth = record.depth;
        state.pixelShader = record.pixelShader;
        state.view = m_ranges[record.firstRange].view;
        const Payload payload{this, record.firstRange, record.endRange, record.quadCount};
        // The payload is copied as bytes, so the sink's block needs no particular alignment for
        // it.
        std::memcpy(recording.addImmediate(state, instance, &GpuMesh::fill, sizeof payload), &payload, sizeof payload);
    }
}

void GpuMesh::fill(const void* data, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module)
{
    Payload payload;
    // Copied out as bytes for the same reason.
    std::memcpy(&payload, data, sizeof payload);
    const float* m = command.instance.transform;
    const uint32_t colour = command.instance.colour;
    // Four vertices and six indices per quad, summed over the record's ranges.
    Gfx::BasicDraw::Allocation a = module.allocate(payload.quadCount * 4, payload.quadCount * 6);
    uint32_t v = 0, i = 0;
    for (uint32_t r = payload.firstRange; r < payload.endRange; ++r)
    {
        const Range& range = payload.mesh->m_ranges[r];
        for (uint32_t q = 0; q < range.quadCount; ++q)
        {
            const uint16_t b = uint16_t(a.baseVertex + v);
            for (uint32_t k = 0; k < 4; ++k, ++v)
            {
                // Two floats per corner: quad 1, corner 2 reads floats 12 and 13.
                const size_t at = (size_t(q) * 4 + k) * 2;
                const float x = range.positions[at], y = range.positions[at + 1];
                // x and y scale the first two columns of the 12-float matrix and m[9..11] adds the
                // translation, so the vertex z comes from the matrix alone.
                a.vertices[v] = {m[9] + x * m[0] + y * m[3], m[10] + x * m[1] + y * m[4], m[11] + x * m[2] + y * m[5],
                                 range.texCoords[at], range.texCoords[at + 1], colour};
            }
            // Two triangles, (0, 1, 2) and (0, 2, 3), over the quad's corners, as 16-bit indices
            // offset by the allocation's base vertex.
            const uint16_t order[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(a.indices + i, order, sizeof order);
            i += 6;
        }
    }
}

} // namespace Zentrel::Render
