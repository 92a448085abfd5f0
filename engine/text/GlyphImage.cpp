/*
 * Turns one glyph image of a font into a power-of-two texture of white texels whose alpha holds
 * the decoded 4-bit coverage, with a transparent border. It also works out the quad and texture
 * coordinates that show the image. The size comes from the glyph or variant record, the texture
 * side from glyphTextureSideLog2, and the pixels from Font::decodeImage.
 */
#include "engine/text/GlyphImage.h"

#include "engine/text/Font.h"

#include <bit>

namespace Zentrel::Text
{

uint32_t glyphTextureSideLog2(uint32_t imageSide)
{
    // bit_width(side + 1) leaves room for the image plus a border texel on each side. Side 6 gives
    // bit_width(7) = 3, an 8-texel side for 8 texels; side 7 gives bit_width(8) = 4, a 16-texel
    // side for 9 texels.
    const uint32_t bits = uint32_t(std::bit_width(imageSide + 1));
    return bits < 3 ? 3 : bits;
}

GlyphTexels buildGlyphTexels(const Font& font, uint32_t glyph, int32_t variant)
{
    GlyphTexels result;
    uint32_t w = 0, h = 0;
    float offsetX = 0, offsetY = 0;
    if (variant < 0)
    {
        const GlyphRecord& record = font.getGlyph(glyph);
        w = record.width, h = record.height;
    }
    else
    {
        const VariantRecord& record = font.getVariant(glyph, uint32_t(variant));
        w = record.width, h = record.height;
        offsetX = record.x, offsetY = record.y;
    }
    result.widthLog2 = glyphTextureSideLog2(w);
    result.heightLog2 = glyphTextureSideLog2(h);
    const uint32_t sideX = result.width();
    const uint32_t sideY = result.height();
    // Every texel starts as white with alpha 0, which also forms the border around the image.
    result.texels.assign(size_t(sideX) * sideY, 0x00FFFFFFu);

    // Images of up to 4096 pixels decode without an allocation.
    uint8_t inlinePixels[4096];
    std::vector<uint8_t> heapPixels;
    uint8_t* pixels = inlinePixels;
    if (size_t(w) * h > sizeof inlinePixels)
    {
        heapPixels.resize(size_t(w) * h);
        pixels = heapPixels.data();
    }
    // When the image is empty the texture stays fully transparent, but the quad below is still
    // filled in.
    if (font.decodeImage(glyph, variant, pixels, size_t(w) * h))
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c)
            {
                // Scales the 4-bit coverage to 0..255: 15 gives 255 and 8 gives 136.
                const uint32_t alpha = uint32_t(pixels[size_t(r) * w + c]) * 255 / 15;
                // The image starts one texel in from the top-left corner, leaving the border row
                // and column around it.
                result.texels[size_t(1 + r) * sideX + 1 + c] = 0x00FFFFFFu | alpha << 24;
            }

    result.x0 = offsetX;
    result.x1 = offsetX + float(w);
    result.y0 = offsetY;
    result.y1 = offsetY + float(h);
    // The coordinates cover only the image texels, from texel 1 up to texel w + 1 of the side, so
    // the border is not sampled inside the quad.
    result.u0 = 1.0f / float(sideX);
    result.u1 = float(w + 1) / float(sideX);
    result.vTop = 1.0f / float(sideY);
    result.vBottom = float(h + 1) / float(sideY);
    return result;
}

} // namespace Zentrel::Text
