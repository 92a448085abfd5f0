/*
 * Keeps a width × height array of 0xAARRGGBB pixels that the setters edit on the processor,
 * marking it dirty, and turns it into a GPU texture only when createTexture finds it dirty.
 * Drawing goes draw → drawMatrix → record. record queues one textured quad into a display-list
 * sink and pins the surface with an extra reference. executeDraw later reads the surface pointer
 * back from the payload and writes the quad's four vertices and six indices.
 */
#include "engine/render/Surface.h"

#include "engine/Core/Alloc.h"
#include "engine/render/PictureDraw.h"

#include <cstring>

namespace Zentrel::Render
{

// Half sizes round down: a width of 5 gives m_halfWidth 2 and m_halfWidthF 2.0. The pixel array is
// zero-filled, so every pixel starts with colour 0 and alpha 0.
Surface::Surface(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_widthF(float(width)), m_heightF(float(height)), m_halfWidth(width >> 1),
      m_halfHeight(height >> 1), m_halfWidthF(float(width >> 1)), m_halfHeightF(float(height >> 1)),
      m_pixels(size_t(width) * height, 0u)
{
}

IntrusivePtr<Surface> Surface::create(uint32_t width, uint32_t height)
{
    sourceFileTag("Surface");
    IntrusivePtr<Surface> surface(new Surface(width, height));
    // m_dirty starts true, so this always builds the first texture.
    surface->createTexture();
    return surface;
}

void Surface::destroy(void* self)
{
    // Called through the reference-count header once the last reference is released.
    delete static_cast<Surface*>(self);
}

uint32_t Surface::getPixel(uint32_t x, uint32_t y) const
{
    if (x >= m_width || y >= m_height)
        return 0;
    // The alpha byte is masked off, so a pixel 0x80FF0000 reads as 0xFF0000.
    return m_pixels[size_t(y) * m_width + x] & 0xFFFFFFu;
}

void Surface::setPixelRgb(uint32_t x, uint32_t y, uint32_t rgb)
{
    if (x >= m_width || y >= m_height)
        return;
    uint32_t& pixel = m_pixels[size_t(y) * m_width + x];
    // Keeps the existing alpha byte and ignores any bits of rgb above the low 24.
    pixel = (pixel & 0xFF000000u) | (rgb & 0xFFFFFFu);
    m_dirty = true;
}

void Surface::setPixelAlpha(uint32_t x, uint32_t y, uint32_t alpha)
{
    if (x >= m_width || y >= m_height)
        return;
    uint32_t& pixel = m_pixels[size_t(y) * m_width + x];
    // Only the low byte of alpha is used: 0x180 stores alpha 0x80.
    pixel = (pixel & 0xFFFFFFu) | (alpha & 0xFFu) << 24;
    m_dirty = true;
}

void Surface::setAllAlpha(uint32_t alpha)
{
    for (uint32_t& pixel : m_pixels)
        pixel = (pixel & 0xFFFFFFu) | (alpha & 0xFFu) << 24;
    m_dirty = true;
}

void Surface::createTexture()
{
    // Clean pixels keep the current texture; a rebuild replaces it with a new one made from the
    // whole array.
    if (!m_dirty)
        return;
    m_texture = Gfx::Texture::createFromPixels(m_width, m_height, m_pixels.data());
    m_dirty = false;
}

void Surface::draw(const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags)
{
    if (alpha == 0)
        return;
    float matrix[12];
    pictureMatrix(transform, m_halfWidthF, m_halfHeightF, flags, matrix);
    drawMatrix(matrix, false, colour, alpha, flags);
}

void Surface::drawMatrix(const float matrix[12], bool depthTest, uint32_t colour, uint32_t alpha, uint32_t flags)
{
    // Rebuilding first meets record's need for a current texture; it happens even when no sink is
    // found.
    createTexture();
    if (Gfx::BasicDrawSink* sink = getThreadBasicDraw())
        record(*sink, matrix, depthTest, colour, alpha, flags);
}

void Surface::record(Gfx::BasicDrawSink& sink, const float matrix[12], bool depthTest, uint32_t colour,
                     uint32_t alpha, uint32_t flags)
{
    Gfx::DrawState state;
    // Blend mode 2 is additive and 1 is the default; pixel shader 1 selects the silhouette shader.
    state.blend = (flags & kAdditive) ? 2 : 1;
    state.depth = depthTest ? 1 : 0;
    state.pixelShader = (flags & kSilhouette) ? 1 : 0;
    if (m_texture)
        state.view = m_texture->getView();
    // The list holds one reference until it has run.
    addRef();
    // The deleter only calls release, pairing with the addRef above, so the surface is deleted
    // only if the sink drops the last reference.
    sink.retain(std::shared_ptr<const void>(this, [](const void* self) {
        const_cast<Surface*>(static_cast<const Surface*>(self))->release();
    }));
    Gfx::InstanceData instance;
    std::memcpy(instance.transform, matrix, sizeof instance.transform);
    instance.colour = pictureColourWord(colour, alpha);
    const Surface* self = this;
    // The payload holds just the pointer's bytes, which executeDraw copies back out.
    std::memcpy(sink.addImmediate(state, instance, &Surface::executeDraw, sizeof self), &self, sizeof self);
}

void Surface::executeDraw(const void* payload, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module)
{
    const Surface* surface = nullptr;
    std::memcpy(&surface, payload, sizeof surface);
    const float* m = command.instance.transform;
    const uint32_t colour = command.instance.colour;
    const float w = surface->m_widthF, h = surface->m_heightF;
    // Each corner is x, y, u, v: texture coordinate (0, 0) sits at pixel (0, 0) and (1, 1) at
    // (width, height).
    const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, h, 1, 1}, {w, 0, 1, 0}};
    Gfx::BasicDraw::Allocation a = module.allocate(4, 6);
    for (uint32_t k = 0; k < 4; ++k)
    {
        const float x = corners[k][0], y = corners[k][1];
        // m[0..2] scale x, m[3..5] scale y and m[9..11] translate; m[6..8] are not read. With x
        // axis (1, 0, 0), y axis (0, 1, 0), translation (10, 20, 0) and a 4 × 2 surface, corner
        // (4, 2) lands at (14, 22, 0).
        a.vertices[k] = {m[9] + x * m[0] + y * m[3], m[10] + x * m[1] + y * m[4], m[11] + x * m[2] + y * m[5],
                         corners[k][2], corners[k][3], colour};
    }
    const uint16_t b = a.baseVertex;
    // Two triangles, b, b+1, b+2 and b, b+2, b+3, share the diagonal from the first to the third
    // corner.
    const uint16_t order[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    std::memcpy(a.indices, order, sizeof order);
}

} // namespace Zentrel::Render
