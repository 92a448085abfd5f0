/*
 * Provides shared quad meshes and draws textured quads and rectangles with them. StockMeshSet
 * holds a centred unit quad and a unit quad with one corner at the origin, made once per
 * BasicDrawResources through SharedResources. The Texture overloads take the draw sink and mesh
 * set from the current context and forward to the explicit overloads, which fold size or corners
 * into the 2 x 3 affine matrix before drawing.
 */
#include "engine/gfx/StockQuads.h"

#include "engine/gfx/BasicDrawHandler.h"
#include "engine/gfx/Context.h"
#include "engine/gfx/SharedResources.h"
#include "engine/gfx/Texture.h"

namespace Zentrel::Gfx {

StockMeshSet::StockMeshSet(const std::shared_ptr<BasicDrawResources>& resources)
{
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    SourceVertex centred[4] = {{-0.5f, -0.5f, 0, 0, 0}, {-0.5f, 0.5f, 0, 0, 1}, {0.5f, 0.5f, 0, 1, 1},
                               {0.5f, -0.5f, 0, 1, 0}};
    m_centredQuad = TriMesh::createStatic(resources, 4, centred, 2, indices);
    SourceVertex corner[4] = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}};
    m_cornerQuad = TriMesh::createStatic(resources, 4, corner, 2, indices);
}

// Callers with the same resources share one set. Asking with other resources replaces the
// remembered set, and the old set lives on while anyone still holds it.
std::shared_ptr<StockMeshSet> StockMeshSet::acquire(const std::shared_ptr<BasicDrawResources>& resources)
{
    static SharedResources<StockMeshSet, const BasicDrawResources*> shared;
    return shared.acquire(resources.get(), [&] { return std::make_shared<StockMeshSet>(resources); });
}

void drawTexturedQuad(const float affine[6], QuadSize size, const Texture* texture, uint32_t colour, uint32_t alpha)
{
    // A null texture passes a null view and counts as opaque.
    Context::Ref context;
    drawTexturedQuad(context->getBasicDraw(), *context->getStockMeshes(), affine, size,
                     texture ? texture->getView() : nullptr, !texture || texture->isOpaque(), colour, alpha);
}

void drawTexturedRect(const float affine[6], QuadCorner min, QuadCorner max, const Texture* texture,
                      uint32_t colour, uint32_t alpha)
{
    Context::Ref context;
    drawTexturedRect(context->getBasicDraw(), *context->getStockMeshes(), affine, min, max,
                     texture ? texture->getView() : nullptr, !texture || texture->isOpaque(), colour, alpha);
}

void drawTexturedQuad(BasicDrawSink& recording, const StockMeshSet& meshes, const float affine[6], QuadSize size,
                      const gpu::ShaderResourceViewPtr& texture, bool textureOpaque, uint32_t colour, uint32_t alpha)
{
    // Elements 0-1 and 2-3 of affine are the x and y axes, and 4-5 the translation. Scaling the
    // axes stretches the centred quad to the given size around the translation.
    const float scaled[6] = {affine[0] * size.width,  affine[1] * size.width, affine[2] * size.height,
                             affine[3] * size.height, affine[4],              affine[5]};
    meshes.centredQuad()->draw(recording, scaled, texture, textureOpaque, colour, alpha, 0, 0xFFFFFFFFu, 0);
}

void drawTexturedRect(BasicDrawSink& recording, const StockMeshSet& meshes, const float affine[6], QuadCorner min,
                      QuadCorner max, const gpu::ShaderResourceViewPtr& texture, bool textureOpaque, uint32_t colour,
                      uint32_t alpha)
{
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // The translation becomes affine applied to min. With the identity affine, min (10, 20) and
    // max (30, 50) give {20, 0, 0, 30, 10, 20}, so the corner quad runs from (10, 20) to (30, 50).
    const float placed[6] = {affine[0] * w,
                             affine[1] * w,
                             affine[2] * h,
                             affine[3] * h,
                             affine[4] + affine[0] * min.x + affine[2] * min.y,
                             affine[5] + affine[1] * min.x + affine[3] * min.y};
    meshes.cornerQuad()->draw(recording, placed, texture, textureOpaque, colour, alpha, 0, 0xFFFFFFFFu, 0);
}

} // namespace Zentrel::Gfx
