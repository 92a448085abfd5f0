// Writes bitmap fonts (".font"): glyph records found by hashed code point, kerning
// pairs, and 4-bit glyph images in the font's run-length code.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <vector>

namespace datakit
{

struct FontImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t x = 0; // variant images only: lower left corner relative to the plain glyph's
    int16_t y = 0;
    std::vector<uint8_t> pixels; // width x height values 0..15, rows from the top
};

struct FontGlyph
{
    uint32_t codePoint = 0;
    int16_t leftBearing = 0;
    int16_t rightBearing = 0;
    int16_t depth = 0;
    FontImage image;
    std::vector<FontImage> variants; // one per font variant; missing ones are empty
};

struct FontKerning
{
    uint32_t first = 0; // code points
    uint32_t second = 0;
    int16_t adjustment = 0;
};

struct FontSource
{
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t lineGap = 0;
    uint8_t variantCount = 0;
    std::vector<FontGlyph> glyphs;
    std::vector<FontKerning> kerning;
    // log2 of the bucket counts; -1 picks a size from the counts.
    int glyphBucketBits = -1;
    int kerningBucketBits = -1;
};

// The run-length code of an image: 4-bit units, low half of each byte first.
Bytes encodeGlyphImage(const std::vector<uint8_t>& pixels);
// The units that code one run length: groups of three bits, most significant
// first, bit 3 set on every unit but the last.
std::vector<uint8_t> runLengthUnits(uint32_t length);

// Glyph records are stored in bucket order, so a glyph's index in the file (1-based)
// is its position in that order; glyphIndexOf tells it.
Bytes writeFont(const FontSource& source);
uint32_t fontGlyphIndexOf(const FontSource& source, uint32_t codePoint);

} // namespace datakit
