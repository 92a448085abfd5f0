// The glyph quads drawn on this thread while a recorder lives, in drawing order:
// outlines (a glyph variant) and fills, with their colour, alpha and first corner.
#pragma once

#include "engine/text/Font.h"
#include "engine/text/GlyphTexture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zentrel_test
{

class GlyphRecorder : public Zentrel::Text::GlyphSink
{
public:
    struct Glyph
    {
        uint32_t glyph;
        int32_t variant; // -1 plain
        bool outline;    // drawn with a variant
        uint32_t colour; // 0xRRGGBB
        uint32_t alpha;
        float x, y; // the first (lower left) corner
    };

    GlyphRecorder() : m_previous(Zentrel::Text::setGlyphSink(this)) {}
    ~GlyphRecorder() { Zentrel::Text::setGlyphSink(m_previous); }
    GlyphRecorder(const GlyphRecorder&) = delete;
    GlyphRecorder& operator=(const GlyphRecorder&) = delete;

    void drawGlyph(Zentrel::Text::GlyphTexture& texture, const Corner corners[4], bool, uint32_t colourWord) override
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&colourWord);
        glyphs.push_back({texture.getGlyph(), texture.getVariant(), texture.getVariant() >= 0,
                          uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2], bytes[3], corners[0].x,
                          corners[0].y});
    }
    void retain(Zentrel::Text::GlyphTexture&) override {}

    // The filled glyphs' characters in the font, in drawing order.
    std::string fills(const Zentrel::Text::Font& font) const
    {
        std::string text;
        for (const Glyph& g : glyphs)
            if (!g.outline)
                text += char(font.getGlyph(g.glyph).codePoint);
        return text;
    }

    std::vector<Glyph> glyphs;

private:
    Zentrel::Text::GlyphSink* m_previous;
};

} // namespace zentrel_test
