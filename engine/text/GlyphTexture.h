// Glyph textures: one glyph image (plain or a variant) of one font file as a
// texture, built on first use and shared through the glyph cache of the text
// resource global. Glyph textures are keyed by the font file's name, so they
// outlive the font object that made them.
//
// Drawing goes through the calling thread's glyph sink. The drawing one
// (Ui::GlyphDrawer) turns the texels into a texture shard on first use, keeps it in
// the glyph texture's device slot and records the quad through basic drawing;
// tests install their own sinks to see the quads.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/text/GlyphImage.h"
#include "engine/text/TextResources.h"
#include "engine/text/Transform.h"

#include <cstdint>
#include <memory>

namespace Zentrel::Text
{

class Font;

struct GlyphVertex
{
    float x, y, u, v;
};

class GlyphTexture : public CacheLink<GlyphTexture>
{
  public:
    // The cached texture of (font file, glyph, variant), built on first use; the
    // caller owns one reference. Variant -1 is the plain glyph.
    static GlyphTexture* get(const Font& font, uint32_t glyph, int32_t variant);
    static void release(GlyphTexture* texture) { texture->release(); }
    void addRef() { m_header.addRef(); }
    void release() { m_header.release(); }
    uint32_t getRefCount() const { return atomicLoad(m_header.refCount); }

    // Draws with a 2x3 transform, colour 0xRRGGBB and alpha 0..255.
    void draw(const Transform2x3& transform, uint32_t colour, uint32_t alpha);
    // Draws with a 3x4 matrix (rows: x axis, y axis, z axis, translation).
    void drawMatrix(const float matrix[12], bool depthTest, uint32_t colour, uint32_t alpha);

    uint32_t getFontKey() const { return m_fontKey; }
    uint32_t getGlyph() const { return m_glyph; }
    int32_t getVariant() const { return m_variant; }
    uint16_t getWidth() const { return m_width; }
    uint16_t getHeight() const { return m_height; }
    const GlyphTexels& getTexels() const { return m_texels; }
    // (x0, y0, u0, vBottom), (x0, y1, u0, vTop), (x1, y0, u1, vBottom), (x1, y1, u1, vTop).
    const GlyphVertex* getVertices() const { return m_vertices; }

    // The device texture made from the texels, kept for the sink.
    const std::shared_ptr<void>& getDeviceTexture() const { return m_deviceTexture; }
    void setDeviceTexture(std::shared_ptr<void> texture) { m_deviceTexture = std::move(texture); }

    // Glyph textures alive in the cache (for tests and leak reports).
    static uint32_t getCachedCount();

  private:
    GlyphTexture(const Font& font, uint32_t key, uint32_t glyph, int32_t variant);
    ~GlyphTexture() = default;
    static void destroy(void* context);

    RefCountedBase m_header;
    TextResourcesRef m_resources;
    uint32_t m_fontKey = 0;
    uint32_t m_glyph = 0;
    int32_t m_variant = -1;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int16_t m_negX = 0;
    int16_t m_negY = 0;
    GlyphTexels m_texels;
    std::shared_ptr<void> m_deviceTexture;
    GlyphVertex m_vertices[4] = {};
};

// Receives the glyph quads of the calling thread.
class GlyphSink
{
  public:
    // The four corners already transformed (x, y, z) with their texture
    // coordinates, in the order of getVertices; colourWord holds R, G, B, A bytes in
    // memory order. Triangles are (0, 1, 2) and (2, 1, 3).
    struct Corner
    {
        float x, y, z, u, v;
    };
    virtual void drawGlyph(GlyphTexture& texture, const Corner corners[4], bool depthTest,
                           uint32_t colourWord) = 0;
    // A glyph drawn with alpha 0 records nothing, but its texture is kept until the
    // frame is done, like every drawn one.
    virtual void retain(GlyphTexture& texture) = 0;

  protected:
    ~GlyphSink() = default;
};

// Installs the calling thread's sink (null: glyphs are not drawn); returns the old one.
GlyphSink* setGlyphSink(GlyphSink* sink);
GlyphSink* getGlyphSink();

} // namespace Zentrel::Text
