// A picture painted pixel by pixel on the processor and shown as a texture (the
// HUD's mini-map). The texture is rebuilt lazily: only when something changed
// since it was last made.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/gfx/BasicDraw.h"
#include "engine/gfx/Texture.h"

#include <cstdint>
#include <vector>

namespace Zentrel::Render
{

class Surface
{
public:
    // Every pixel 0 (colour 0, alpha 0), with its first texture already made.
    static IntrusivePtr<Surface> create(uint32_t width, uint32_t height);

    void addRef() { m_header.addRef(); }
    void release() { RefCountedBase::release(&m_header); }

    // The pixel's 0xRRGGBB; 0 outside the surface (negative coordinates wrap to
    // large unsigned ones and so are outside too).
    uint32_t getPixel(uint32_t x, uint32_t y) const;
    // Change the low 24 bits or the alpha byte; outside the surface nothing happens.
    void setPixelRgb(uint32_t x, uint32_t y, uint32_t rgb);
    void setPixelAlpha(uint32_t x, uint32_t y, uint32_t alpha);
    void setAllAlpha(uint32_t alpha);

    // Makes a new texture from the pixels when they changed since the last one.
    void createTexture();

    // Draws the surface centred on the transform's origin (on its half size, so an
    // odd size puts the extra pixel after the centre), without the depth test.
    // Nothing when alpha is 0. Flag bits as for pictures: mirror x and y, additive,
    // silhouette.
    void draw(const float transform[6], uint32_t colour, uint32_t alpha, uint32_t flags);
    // Brings the texture up to date and records one quad covering (0, 0) to
    // (width, height) under the 12-float transform into the calling thread's display
    // list (nothing on a thread without a graphics context). The list keeps the
    // surface until it has run.
    void drawMatrix(const float matrix[12], bool depthTest, uint32_t colour, uint32_t alpha, uint32_t flags);
    // The same quad recorded into the given sink (the texture must be up to date).
    void record(Gfx::BasicDrawSink& sink, const float matrix[12], bool depthTest, uint32_t colour, uint32_t alpha,
                uint32_t flags);

    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    float getWidthF() const { return m_widthF; }
    float getHeightF() const { return m_heightF; }
    // The point the surface is centred on: half the size, rounded down.
    uint32_t getHalfWidth() const { return m_halfWidth; }
    uint32_t getHalfHeight() const { return m_halfHeight; }
    float getHalfWidthF() const { return m_halfWidthF; }
    float getHalfHeightF() const { return m_halfHeightF; }
    bool isDirty() const { return m_dirty; }
    // 0xAARRGGBB, row by row (bytes B, G, R, A).
    const uint32_t* getPixels() const { return m_pixels.data(); }
    Gfx::Texture* getTexture() const { return m_texture.get(); }

private:
    Surface(uint32_t width, uint32_t height);
    static void destroy(void* self);
    // Writes the quad of the surface in the payload when the display list runs.
    static void executeDraw(const void* payload, const Gfx::BasicDrawCommand& command, Gfx::BasicDraw& module);

    RefCountedBase m_header{&Surface::destroy, this};
    uint32_t m_width;
    uint32_t m_height;
    float m_widthF;
    float m_heightF;
    uint32_t m_halfWidth;
    uint32_t m_halfHeight;
    float m_halfWidthF;
    float m_halfHeightF;
    std::vector<uint32_t> m_pixels;
    bool m_dirty = true;
    IntrusivePtr<Gfx::Texture> m_texture;
};

} // namespace Zentrel::Render
