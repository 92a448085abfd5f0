// ".font" files: glyph and kerning tables, then every glyph image decoded.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/text/Font.h"
#include "tools/datakit/FontWriter.h"

#include <memory>

ZENTREL_FUZZ_TARGET()
{
    using Zentrel::Text::Font;
    // The font is handed to Font::release when the pointer leaves scope, also when a decode
    // throws.
    const std::unique_ptr<Font, void (*)(Font*)> font(
        Font::fromBytes("fuzz.font", std::vector<uint8_t>(data, data + size)), &Font::release);
    std::vector<uint8_t> pixels;
    // Glyph 0 is skipped; each other glyph is decoded once with -1 and once for each variant
    // index.
    for (uint32_t glyph = 1; glyph < font->getGlyphLimit(); ++glyph)
    {
        font->decodeImage(glyph, -1, pixels);
        for (uint32_t variant = 0; variant < font->getVariantCount(); ++variant)
            font->decodeImage(glyph, int32_t(variant), pixels);
    }
    const uint32_t a = font->findGlyph('A', 0);
    const uint32_t v = font->findGlyph('V', 0);
    // The first argument packs the pair as first << 16 ^ second: 'A' (65) and 'V' (86) give
    // 0x410056.
    font->getKerning(('A' << 16) ^ 'V', a, v);
}

ZENTREL_FUZZ_SEEDS()
{
    datakit::FontSource source;
    source.ascent = 12;
    source.descent = -3;
    source.lineGap = 2;
    source.variantCount = 1;
    for (uint32_t c : {uint32_t('A'), uint32_t('V'), 0xE9u})
    {
        datakit::FontGlyph glyph;
        glyph.codePoint = c;
        glyph.rightBearing = 6;
        // Each pixel count is the product of the first two fields (5 × 7 = 35), filled with the
        // code point mod 16: 'A' gives 1, 0xE9 gives 9.
        glyph.image = {5, 7, 0, 0, std::vector<uint8_t>(35, uint8_t(c % 16))};
        // The one variant holds 7 × 9 = 63 pixels, matching variantCount 1.
        glyph.variants = {{7, 9, -1, -1, std::vector<uint8_t>(63, 15)}};
        source.glyphs.push_back(glyph);
    }
    source.kerning = {{'A', 'V', -2}};
    return {datakit::writeFont(source)};
}
