/*
 * Builds and draws a nine-slice frame as a 4 by 4 grid of vertices joined by the fixed 18-triangle
 * index table. The constructors take the texture size, set each border to half of it and build the
 * mesh; setRect and setBorders rebuild only on a real change. rebuild clamps the borders, derives
 * the grid's positions and texture coordinates and makes a new dynamic mesh. draw sends the mesh
 * to a given sink or the thread's one, splitting the inside triangles into an opaque pass when the
 * frame is large.
 */
#include "game/widgets/WindowFrame.h"

#include "engine/render/PictureDraw.h"

#include <algorithm>

using Zentrel::Gfx::SourceVertex;

// Vertex k is row k / 4, column k % 4, rows running bottom to top; each quad of the grid is two
// triangles, the inside quad coming last.
const std::array<uint32_t, WindowFrame::kTriangleCount * 3> WindowFrame::kIndices = {
    0, 4, 5,   0, 5, 1,   1, 5, 6,    1, 6, 2,    2, 6, 7,    2, 7, 3,    // bottom strip
    4, 8, 9,   4, 9, 5,   6, 10, 11,  6, 11, 7,                           // left and right sides
    8, 12, 13, 8, 13, 9,  9, 13, 14,  9, 14, 10,  10, 14, 15, 10, 15, 11, // top strip
    5, 9, 10,  5, 10, 6,                                                  // inside
};

WindowFrame::WindowFrame(Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> texture, const FrameRect& rect)
    : m_rect(rect), m_texture(std::move(texture))
{
    m_textureWidth = m_texture ? m_texture->getWidth() : 0;
    m_textureHeight = m_texture ? m_texture->getHeight() : 0;
    m_borders[0] = m_borders[2] = m_textureWidth / 2;
    m_borders[1] = m_borders[3] = m_textureHeight / 2;
    rebuild();
}

// No texture is held, so draw passes an empty view.
WindowFrame::WindowFrame(uint32_t textureWidth, uint32_t textureHeight, const FrameRect& rect)
    : m_rect(rect), m_textureWidth(textureWidth), m_textureHeight(textureHeight)
{
    m_borders[0] = m_borders[2] = m_textureWidth / 2;
    m_borders[1] = m_borders[3] = m_textureHeight / 2;
    rebuild();
}

void WindowFrame::setRect(const FrameRect& rect)
{
    // An unchanged rectangle skips the rebuild, so the build count does not grow.
    if (rect.left == m_rect.left && rect.bottom == m_rect.bottom && rect.right == m_rect.right &&
        rect.top == m_rect.top)
        return;
    m_rect = rect;
    rebuild();
}

void WindowFrame::setBorders(uint32_t left, uint32_t bottom, uint32_t right, uint32_t top)
{
    if (left == m_borders[0] && bottom == m_borders[1] && right == m_borders[2] && top == m_borders[3])
        return;
    m_borders[0] = left;
    m_borders[1] = bottom;
    m_borders[2] = right;
    m_borders[3] = top;
    rebuild();
}

void WindowFrame::rebuild()
{
    const float hw = float(m_textureWidth) * 0.5f;
    const float hh = float(m_textureHeight) * 0.5f;
    // Borders are clamped to half the texture. For a 256-wide texture a border of 128 gives u 0 at
    // the outer edge, and a border of 64 gives 0.25, so only the inner part of the texture's
    // corner is used.
    const float l = std::min(float(m_borders[0]), hw);
    const float b = std::min(float(m_borders[1]), hh);
    const float r = std::min(float(m_borders[2]), hw);
    const float t = std::min(float(m_borders[3]), hh);
    // A texture without size has no border to show.
    const auto fraction = [](float border, float half) { return half > 0.0f ? border / half : 0.0f; };
    // The two middle columns and rows both lie at 0.5, so the edges and the inside stretch the
    // texture's centre line.
    const float u[4] = {(1.0f - fraction(l, hw)) / 2.0f, 0.5f, 0.5f, 1.0f - (1.0f - fraction(r, hw)) / 2.0f};
    const float v[4] = {(1.0f - fraction(b, hh)) / 2.0f, 0.5f, 0.5f, 1.0f - (1.0f - fraction(t, hh)) / 2.0f};
    // The borders lie outside the rectangle: columns are left minus the left border, left, right,
    // and right plus the right border.
    const float x[4] = {float(m_rect.left) - l, float(m_rect.left), float(m_rect.right), float(m_rect.right) + r};
    const float y[4] = {float(m_rect.bottom) - b, float(m_rect.bottom), float(m_rect.top), float(m_rect.top) + t};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_vertices[row * 4 + column] = SourceVertex{x[column], y[row], 0.0f, u[column], v[row], 1, 1, 1, 1};
    // A new mesh each time: a display list may still hold the previous one.
    m_mesh = Zentrel::Gfx::TriMesh::createDynamic(nullptr, kVertexCount, m_vertices.data(), kTriangleCount,
                                                  kIndices.data());
    ++m_builds;
}

void WindowFrame::draw(const Zentrel::Ui::Transform& transform, uint32_t colour, uint32_t alpha)
{
    if (Zentrel::Gfx::BasicDrawSink* sink = Zentrel::Render::getThreadBasicDraw())
        draw(*sink, transform, colour, alpha);
}

void WindowFrame::draw(Zentrel::Gfx::BasicDrawSink& sink, const Zentrel::Ui::Transform& transform, uint32_t colour,
                       uint32_t alpha)
{
    const float affine[6] = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
    const platform::gpu::ShaderResourceViewPtr none;
    const auto& view = m_texture ? m_texture->getView() : none;
    const bool opaque = m_texture && m_texture->isOpaque();
    // The area is taken in 64 bits so large sides cannot overflow; a 256 by 256 frame reaches the
    // 65536 limit exactly.
    const int64_t area = int64_t(m_rect.right - m_rect.left) * int64_t(m_rect.top - m_rect.bottom);
    if (area >= kOpaqueCentreArea)
    {
        // The first 16 triangles are drawn with blending, then the 2 inside triangles with the
        // opaque flag.
        m_mesh->draw(sink, affine, view, opaque, colour, alpha, 0, kCentreTriangle, 0);
        m_mesh->draw(sink, affine, view, opaque, colour, alpha, kCentreTriangle, 2,
                     Zentrel::Gfx::TriMesh::kOpaque);
    }
    else
        m_mesh->draw(sink, affine, view, opaque, colour, alpha, 0, kTriangleCount, 0);
}

void makeWindowFrameShared(std::shared_ptr<WindowFrame>& out,
                           Zentrel::IntrusivePtr<Zentrel::Gfx::TextureResource> texture, const FrameRect& rect)
{
    out = std::make_shared<WindowFrame>(std::move(texture), rect);
}

void makeWindowFrame(std::shared_ptr<WindowFrame>& out, const FrameRect& rect)
{
    makeWindowFrameShared(out, Zentrel::Gfx::TextureResource::load("WindowFrame.texture"), rect);
    // This changes the default borders, so the frame is built twice: once in the constructor and
    // once here.
    out->setBorders(128, 96, 128, 96);
}
