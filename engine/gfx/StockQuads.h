// The stock unit quads shared by the process, and drawing a texture as a
// rectangle through them.
#pragma once

#include "engine/gfx/Mesh.h"

#include <memory>

namespace Zentrel::Gfx {

class StockMeshSet
{
public:
    explicit StockMeshSet(const std::shared_ptr<BasicDrawResources>& resources);
    // The set every thread context of the resources' device shares, made on first use.
    static std::shared_ptr<StockMeshSet> acquire(const std::shared_ptr<BasicDrawResources>& resources);

    // (-0.5, -0.5) to (0.5, 0.5), texture v = 0 at the top.
    const TriMeshPtr& centredQuad() const { return m_centredQuad; }
    // (0, 0) to (1, 1).
    const TriMeshPtr& cornerQuad() const { return m_cornerQuad; }

private:
    TriMeshPtr m_centredQuad;
    TriMeshPtr m_cornerQuad;
};

struct QuadSize
{
    float width = 0.0f;
    float height = 0.0f;
};

struct QuadCorner
{
    float x = 0.0f;
    float y = 0.0f;
};

class Texture;

// Thread forms: record into the calling thread's display list through its stock mesh
// set; a null texture draws white. Alpha 0 draws nothing.
// The texture covers width x height units centred on the transform's origin.
void drawTexturedQuad(const float affine[6], QuadSize size, const Texture* texture, uint32_t colour, uint32_t alpha);
// The texture covers the rectangle from min to max in the transform's space.
void drawTexturedRect(const float affine[6], QuadCorner min, QuadCorner max, const Texture* texture,
                      uint32_t colour, uint32_t alpha);

// The texture covers width x height units centred on the transform's origin.
void drawTexturedQuad(BasicDrawSink& recording, const StockMeshSet& meshes, const float affine[6], QuadSize size,
                      const gpu::ShaderResourceViewPtr& texture, bool textureOpaque, uint32_t colour, uint32_t alpha);
// The texture covers the rectangle from min to max in the transform's space.
void drawTexturedRect(BasicDrawSink& recording, const StockMeshSet& meshes, const float affine[6], QuadCorner min,
                      QuadCorner max, const gpu::ShaderResourceViewPtr& texture, bool textureOpaque, uint32_t colour,
                      uint32_t alpha);

} // namespace Zentrel::Gfx
