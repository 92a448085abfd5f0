// Small fonts for the text tests, written with the data kit.
#pragma once

#include "engine/text/Font.h"
#include "tools/datakit/FontWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace text_test
{

// A glyph of the given advance: an opaque w x h box with bearings 0.
inline datakit::FontGlyph boxGlyph(uint32_t codePoint, uint16_t width, uint16_t height = 10,
                                   int16_t depth = 0)
{
    datakit::FontGlyph glyph;
    glyph.codePoint = codePoint;
    glyph.depth = depth;
    glyph.image.width = width;
    glyph.image.height = height;
    glyph.image.pixels.assign(size_t(width) * height, 15);
    return glyph;
}

// A font whose glyphs are all 10 units wide (spaces included), ascent 8, descent -2,
// gap 1, so line breaking can be worked out by hand. Code points given by `extra`
// are added with the same width.
inline datakit::FontSource monoSource(const std::vector<uint32_t>& extra = {})
{
    datakit::FontSource source;
    source.ascent = 8;
    source.descent = -2;
    source.lineGap = 1;
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        source.glyphs.push_back(boxGlyph(c, 10));
    source.glyphs.push_back(boxGlyph(0xA0, 10));
    for (uint32_t c : extra)
        source.glyphs.push_back(boxGlyph(c, 10));
    return source;
}

// Owns one reference to a font.
class FontHandle
{
  public:
    explicit FontHandle(Zentrel::Text::Font* font) : m_font(font) {}
    FontHandle(const datakit::FontSource& source, const std::string& name = "Test.font")
        : m_font(Zentrel::Text::Font::fromBytes(name, datakit::writeFont(source)))
    {
    }
    ~FontHandle()
    {
        if (m_font) m_font->release();
    }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    Zentrel::Text::Font* get() const { return m_font; }
    Zentrel::Text::Font* operator->() const { return m_font; }
    Zentrel::Text::Font& operator*() const { return *m_font; }

  private:
    Zentrel::Text::Font* m_font;
};

} // namespace text_test
