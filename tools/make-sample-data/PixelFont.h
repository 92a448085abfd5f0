// The sample data's own pixel font: hand-drawn glyphs on a 5 x 7 grid (capitals seven
// pixels tall, two-pixel descenders), with the accented letters of French, Spanish,
// German and Italian composed from a base letter and a mark. The same drawing makes
// every ".font" of the sample data at several scales, and paints text into pictures.
#pragma once

#include "tools/datakit/FontWriter.h"
#include "tools/make-sample-data/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

struct PixelGlyph
{
    uint32_t codePoint = 0;
    // Rows from the top; '#' is ink. The first `above` rows stand on the baseline, the
    // rest hang below it.
    std::vector<std::string> rows;
    int above = 7;

    int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
};

// Every glyph of the font, the space included.
const std::vector<PixelGlyph>& pixelGlyphs();
// The glyph of a code point, or null.
const PixelGlyph* findPixelGlyph(uint32_t codePoint);

struct FontStyle
{
    int scale = 1;          // units per font pixel
    int spacing = 1;        // font pixels between letters
    int outline = -1;       // units of the outline variant; -1 picks about a third of the scale
    int scaleAcross = 0;    // units per font pixel across, for a narrower face; 0 takes the scale
};

// A ".font" source: ascent 9, descent -3 and line gap 1 font pixels, one outline variant.
datakit::FontSource makeFontSource(const FontStyle& style);

// The code points of a UTF-8 text.
std::vector<uint32_t> decodeUtf8(const std::string& text);

// Width in canvas pixels of the text drawn at the scale (letters `spacing` font pixels apart).
int measureText(const std::string& text, int scale, int spacing = 1);
// Paints the text with its baseline at y and its left edge at x; characters without
// a glyph are skipped.
void drawText(Canvas& canvas, const std::string& text, int x, int baseline, int scale, Rgba colour, int spacing = 1);

} // namespace sample_data
