// The texels of one glyph texture: the glyph's 4-bit image turned into white
// R8G8B8A8 texels with a transparent border, in a power-of-two square of texels
// per axis, and the quad that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Text
{

class Font;

struct GlyphTexels
{
    uint32_t widthLog2 = 3;
    uint32_t heightLog2 = 3;
    std::vector<uint32_t> texels; // R, G, B, A bytes in memory order, rows from the top
    // The quad in glyph units (y up) and its texture coordinates within this texture
    // (0..1); the image's first row is at the top (y1, vTop).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, u1 = 0, vTop = 0, vBottom = 0;

    uint32_t width() const { return 1u << widthLog2; }
    uint32_t height() const { return 1u << heightLog2; }
    uint8_t alphaAt(uint32_t x, uint32_t y) const { return uint8_t(texels[size_t(y) * width() + x] >> 24); }
};

// log2 of the texture side for an image side: at least w + 2 texels and at least 8.
uint32_t glyphTextureSideLog2(uint32_t imageSide);

// The texels of glyph g of the font (0: the empty glyph), plain for variant -1 or
// the variant image v.
GlyphTexels buildGlyphTexels(const Font& font, uint32_t glyph, int32_t variant);

} // namespace Zentrel::Text
