/*
 * Keeps a cache of glyph textures keyed by a hash of font key, glyph and variant, builds each
 * texture's texels and quad on first request, and passes draws to the calling thread's glyph sink.
 * get looks up or creates a texture under the glyph cache lock and returns an owned reference. The
 * reference header is given destroy, which unlinks the texture under the same lock before deleting
 * it. A thread-local sink pointer and an atomic count of cached textures are shared by these
 * functions.
 */
#include "engine/text/GlyphTexture.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Hash.h"
#include "engine/text/Font.h"

namespace Zentrel::Text
{

namespace
{
thread_local GlyphSink* t_sink = nullptr;
std::atomic<uint32_t> s_cachedCount{0};
} // namespace

GlyphSink* setGlyphSink(GlyphSink* sink)
{
    GlyphSink* previous = t_sink;
    t_sink = sink;
    return previous;
}

GlyphSink* getGlyphSink()
{
    return t_sink;
}

uint32_t GlyphTexture::getCachedCount()
{
    return s_cachedCount.load();
}

GlyphTexture::GlyphTexture(const Font& font, uint32_t key, uint32_t glyph, int32_t variant)
    : m_header(&GlyphTexture::destroy, this), m_fontKey(font.getKey()), m_glyph(glyph), m_variant(variant),
      m_texels(buildGlyphTexels(font, glyph, variant))
{
    cacheKey = key;
    int32_t x = 0, y = 0;
    if (variant < 0)
    {
        const GlyphRecord& record = font.getGlyph(glyph);
        m_width = record.width;
        m_height = record.height;
    }
    else
    {
        const VariantRecord& record = font.getVariant(glyph, uint32_t(variant));
        m_width = record.width;
        m_height = record.height;
        x = record.x;
        y = record.y;
    }
    m_negX = int16_t(-x);
    m_negY = int16_t(-y);
    const GlyphTexels& t = m_texels;
    // The corners follow getVertices: the left and right edges at x0 and x1, with y0 paired with
    // vBottom and y1 with vTop, since the image's first row is at the top.
    m_vertices[0] = {t.x0, t.y0, t.u0, t.vBottom};
    m_vertices[1] = {t.x0, t.y1, t.u0, t.vTop};
    m_vertices[2] = {t.x1, t.y0, t.u1, t.vBottom};
    m_vertices[3] = {t.x1, t.y1, t.u1, t.vTop};
}

GlyphTexture* GlyphTexture::get(const Font& font, uint32_t glyph, int32_t variant)
{
    const uint32_t fontKey = font.getKey();
    // The constant 1 cancels variant -1. For glyph 5 and variant -1, (5 << 8) | 1 = 1281 plus
    // 0xFFFFFFFF wraps to 1280, then shifts to 327680 before the font key is added and the sum
    // hashed.
    const uint32_t key = hashWord(((((glyph << 8) | 1u) + uint32_t(variant)) << 8) + fontKey);

    TextResourcesRef resources;
    CriticalSectionLock lock(resources->glyphs.lock);
    auto matches = [&](GlyphTexture* t)
    {
        // Every field is compared, so two entries whose hashes collide are still told apart. A
        // texture whose count has already reached zero is passed over, and a new one is built
        // instead.
        return t->cacheKey == key && t->m_fontKey == fontKey && t->m_glyph == glyph &&
               t->m_variant == variant && addRefIfAlive(t->m_header.refCount);
    };
    if (GlyphTexture* found = resources->glyphs.find(key, matches)) return found;
    sourceFileTag(__FILE__);
    GlyphTexture* texture = new GlyphTexture(font, key, glyph, variant);
    // The count starts at 1 for the caller's reference before the texture is published to the
    // cache.
    texture->m_header.refCount = 1;
    resources->glyphs.append(texture);
    s_cachedCount.fetch_add(1);
    return texture;
}

void GlyphTexture::destroy(void* context)
{
    GlyphTexture* texture = static_cast<GlyphTexture*>(context);
    {
        TextResources& resources = *texture->m_resources.get();
        CriticalSectionLock lock(resources.glyphs.lock);
        // Unlinking happens under the cache lock, so a concurrent get cannot be walking the list
        // while the texture leaves it.
        resources.glyphs.unlink(texture);
    }
    s_cachedCount.fetch_sub(1);
    delete texture;
}

void GlyphTexture::drawMatrix(const float m[12], bool depthTest, uint32_t colour, uint32_t alpha)
{
    GlyphSink* sink = t_sink;
    // With no sink installed, nothing is drawn or retained.
    if (!sink) return;
    // Alpha 0 only asks the sink to keep the texture; no quad is recorded.
    if (alpha == 0)
    {
        sink->retain(*this);
        return;
    }
    GlyphSink::Corner corners[4];
    for (int i = 0; i < 4; ++i)
    {
        const GlyphVertex& v = m_vertices[i];
        // Each corner is x times the first row plus y times the second row plus the translation
        // row. The third row (m[6..8]) is not used, because the glyph vertices have no z.
        corners[i] = {m[0] * v.x + m[3] * v.y + m[9], m[1] * v.x + m[4] * v.y + m[10],
                      m[2] * v.x + m[5] * v.y + m[11], v.u, v.v};
    }
    // Moves red to the low byte and blue to bits 16..23, and caps alpha at 255 in the top byte.
    // For example, 0x112233 with alpha 300 gives 0xFF332211.
    const uint32_t colourWord = ((colour >> 16) & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16 |
                                (alpha > 255 ? 255u : alpha) << 24;
    sink->drawGlyph(*this, corners, depthTest, colourWord);
}

void GlyphTexture::draw(const Transform2x3& t, uint32_t colour, uint32_t alpha)
{
    // The rows are: x axis (a, b, 0), y axis (c, d, 0), z axis (0, 0, 1), translation (tx, ty, 0).
    // The depth test is off.
    const float matrix[12] = {t.a, t.b, 0.0f, t.c, t.d, 0.0f, 0.0f, 0.0f, 1.0f, t.tx, t.ty, 0.0f};
    drawMatrix(matrix, false, colour, alpha);
}

} // namespace Zentrel::Text
