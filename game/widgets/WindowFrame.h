// A nine-slice window frame: a texture's corners, edges and centre stretched around
// an inner rectangle, the borders lying outside it. The mesh is rebuilt only when
// the rectangle or the borders change; a large frame draws its centre without
// blending.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Ui/Visible.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/TextureResource.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zentrel::Gfx
{
class BasicDrawSink;
}

// Virtual-screen units, y up.
struct FrameRect
{
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
};

class WindowFrame
{
public:
    static constexpr uint32_t kVertexCount = 16;
    static constexpr uint32_t kTriangleCount = 18;
    // The last two triangles are the inside.
    static constexpr uint32_t kCentreTriangle = 16;
    // Frames of at least this area draw their inside in the opaque pass.
    static constexpr int64_t kOpaqueCentreArea = 65536;
    static const std::array<uint32_t, kTriangleCount * 3> kIndices;

    // Borders default to half the texture's width (left, right) and height (bottom, top).
    WindowFrame(Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> texture, const FrameRect& rect);
    // A frame over a texture of that size, for measuring without a device.
    WindowFrame(uint32_t textureWidth, uint32_t textureHeight, const FrameRect& rect);
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    void setRect(const FrameRect& rect);
    void setBorders(uint32_t left, uint32_t bottom, uint32_t right, uint32_t top);
    const FrameRect& getRect() const { return m_rect; }

    // Through the calling thread's drawing; nothing without a graphics context.
    void draw(const Zentrel::Ui::Transform& transform, uint32_t colour, uint32_t alpha);
    void draw(Zentrel::Gfx::BasicDrawSink& sink, const Zentrel::Ui::Transform& transform, uint32_t colour,
              uint32_t alpha);

    const std::array<Zentrel::Gfx::SourceVertex, kVertexCount>& getVertices() const { return m_vertices; }
    // Mesh rebuilds so far.
    uint32_t getBuildCount() const { return m_builds; }

private:
    void rebuild();

    uint32_t m_borders[4] = {}; // left, bottom, right, top
    FrameRect m_rect;
    Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> m_texture;
    uint32_t m_textureWidth = 0;
    uint32_t m_textureHeight = 0;
    std::array<Zentrel::Gfx::SourceVertex, kVertexCount> m_vertices{};
    Zentrel::Gfx::TriMeshPtr m_mesh;
    uint32_t m_builds = 0;
};

// "WindowFrame.texture" with borders 128, 96, 128, 96.
void makeWindowFrame(std::shared_ptr<WindowFrame>& out, const FrameRect& rect);
// A frame on the texture with its default borders.
void makeWindowFrameShared(std::shared_ptr<WindowFrame>& out,
                           Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> texture, const FrameRect& rect);
