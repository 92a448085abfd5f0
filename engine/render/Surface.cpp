#include "engine/render/Surface.h"

#include "engine/Core/Alloc.h"

namespace Zentrel::Render
{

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
    surface->createTexture();
    return surface;
}

void Surface::destroy(void* self)
{
    delete static_cast<Surface*>(self);
}

uint32_t Surface::getPixel(uint32_t x, uint32_t y) const
{
    if (x >= m_width || y >= m_height)
        return 0;
    return m_pixels[size_t(y) * m_width + x] & 0xFFFFFFu;
}

void Surface::setPixelRgb(uint32_t x, uint32_t y, uint32_t rgb)
{
    if (x >= m_width || y >= m_height)
        return;
    uint32_t& pixel = m_pixels[size_t(y) * m_width + x];
    pixel = (pixel & 0xFF000000u) | (rgb & 0xFFFFFFu);
    m_dirty = true;
}

void Surface::setPixelAlpha(uint32_t x, uint32_t y, uint32_t alpha)
{
    if (x >= m_width || y >= m_height)
        return;
    uint32_t& pixel = m_pixels[size_t(y) * m_width + x];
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
    if (!m_dirty)
        return;
    m_texture = Gfx::Texture::createFromPixels(m_width, m_height, m_pixels.data());
    m_dirty = false;
}

} // namespace Zentrel::Render
