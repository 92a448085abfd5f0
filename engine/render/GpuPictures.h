// The device side of pictures: atlas pages as texture shards, and meshes with their
// texture coordinates mapped into the shards, recorded as basic-drawing commands
// (one for a mesh whose ranges share a page and fit the buffer, else one per range).
// A recorded mesh is retained by the sink (its display list) until the commands ran,
// and the mesh holds its atlas.
#pragma once

#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Shards.h"
#include "engine/render/PictureDraw.h"
#include "engine/render/formats/PictureFiles.h"

#include <memory>
#include <vector>

namespace Zentrel::Render
{

class GpuAtlas
{
public:
    // Uploads every page of the atlas; fileBytes are the bytes the atlas was parsed from.
    static std::shared_ptr<GpuAtlas> create(const platform::gpu::DevicePtr& device, const AtlasData& atlas,
                                            const uint8_t* fileBytes);
    const Gfx::TextureShardPtr& getPage(size_t index) const { return m_pages.at(index); }
    size_t getPageCount() const { return m_pages.size(); }

private:
    std::vector<Gfx::TextureShardPtr> m_pages;
};

class GpuMesh : public std::enable_shared_from_this<GpuMesh>
{
public:
    static std::shared_ptr<GpuMesh> create(const MeshData& mesh, std::shared_ptr<GpuAtlas> atlas);

    // Records the mesh: matrix is the 12-float instance transform.
    void record(Gfx::BasicDrawSink& recording, const float matrix[12], bool depthTest, uint32_t colour,
                uint32_t alpha, uint32_t flags) const;

    bool isSingleBatch() const { return m_singleBatch; }
    size_t getRangeCount() const { return m_ranges.size(); }

private:
    struct Range
    {
        platform::gpu::ShaderResourceViewPtr view;
        std::vector<float> positions;
        std::vector<float> texCoords;
        uint32_t quadCount = 0;
    };
    struct Payload
    {
        const GpuMesh* mesh;
        uint32_t firstRange;
        uint32_t endRange;
        uint32_t quadCount;
    };
    static void fill(const void* payload, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module);

    std::shared_ptr<GpuAtlas> m_atlas;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_totalQuads = 0;
    bool m_opaque = false;
    bool m_singleBatch = true;
    std::vector<Range> m_ranges;
};

} // namespace Zentrel::Render
