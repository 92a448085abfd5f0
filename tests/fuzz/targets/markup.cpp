// Marked-up text: style and weight tags, line breaking and alignment, laid out in a
// small font as the text boxes do.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/text/Font.h"
#include "engine/text/Layout.h"
#include "tools/datakit/FontWriter.h"

#include <climits>

namespace
{

// Each printable ASCII character gets a six-pixel image and a right bearing of c % 7 + 2, from 2
// to 8; space (32) gets 6.
datakit::FontSource smallFont()
{
    datakit::FontSource source;
    source.ascent = 9;
    source.descent = -2;
    for (uint32_t c = 32; c < 127; ++c)
    {
        datakit::FontGlyph glyph;
        glyph.codePoint = c;
        glyph.rightBearing = int16_t(c % 7 + 2);
        glyph.image = {2, 3, 0, 0, std::vector<uint8_t>(6, 9)};
        source.glyphs.push_back(glyph);
    }
    source.kerning = {{'A', 'V', -1}};
    return source;
}

// The font and its style set are built on first use and shared by every later run.
const Zentrel::Text::FontSet& fontSet()
{
    using Zentrel::Text::Font;
    static Font* font = Font::fromBytes("Markup.font", datakit::writeFont(smallFont()));
    static const Zentrel::Text::FontSet set = [] {
        Zentrel::Text::FontSet styles;
        // Style 0 has the font in one slot only; style 3 has it in all four slots.
        styles.setStyle(0, font, nullptr, nullptr, nullptr, '?', 0);
        styles.setStyle(3, font, font, font, font, '?', 1);
        return styles;
    }();
    return set;
}

} // namespace

ZENTREL_FUZZ_TARGET()
{
    // Inputs longer than INT_MAX are cut to INT_MAX bytes, since the layout takes a 32-bit signed
    // length.
    const int32_t length = size > size_t(INT_MAX) ? INT_MAX : int32_t(size);
    Zentrel::Text::Format format;
    // All arguments but the text stay fixed, so only the input changes from run to run.
    Zentrel::Text::layoutMarkup(reinterpret_cast<const char*>(data), length, -1, fontSet(), 120, 2, 1 + 8, format);
}

ZENTREL_FUZZ_SEEDS()
{
    // The seed mixes closed tags, numbered style switches including style 3 set above, an unknown
    // tag and an unclosed "<1" at the end.
    const std::string text = "Press <b>Jump</b> to leap.\n<3><bi>Tavessa</bi> <i>swims</i> AV<0> <unknown>tag<1";
    return {zentrel_fuzz::Input(text.begin(), text.end())};
}
