// Drawing laid-out text through glyph textures.
#include "engine/text/GlyphTexture.h"
#include "engine/text/Layout.h"

#include <algorithm>

namespace Zentrel::Text
{

namespace
{

// Draws the first count placements of the format in one pass of a single variant (-1 is the plain
// glyph). Each glyph's cached texture is fetched, drawn at the placement's position and released
// again straight away.
void drawPass(const Transform2x3& transform, const Format& format, size_t count, int32_t variant,
              uint32_t colour, uint32_t alpha)
{
    for (size_t i = 0; i < count; ++i)
    {
        const GlyphPlacement& placement = format.getGlyph(i);
        // A placement whose font has no variant of that number is skipped. A variant pass
        // therefore draws nothing for fonts that lack that variant image.
        if (variant >= 0 && placement.font->getVariantCount() <= uint32_t(variant)) continue;
        GlyphTexture* texture = GlyphTexture::get(*placement.font, placement.glyph, variant);
        texture->draw(transform.movedTo(float(placement.x), float(placement.y)), colour, alpha);
        texture->release();
    }
}

} // namespace

void Format::draw(const Transform2x3& transform, const Format& format, int32_t glyphLimit, int32_t variantA,
                  int32_t variantB, uint32_t colour, uint32_t colourA, uint32_t colourB, uint32_t alpha)
{
    // Reading glyphLimit as unsigned turns a negative limit such as -1 into a huge count, so the
    // format's own glyph count decides and every glyph is drawn.
    const size_t count = std::min<size_t>(uint32_t(glyphLimit), format.getGlyphCount());
    // The passes are recorded in the order variant B, variant A, plain glyphs. A negative variant
    // number skips its pass.
    if (variantB >= 0) drawPass(transform, format, count, variantB, colourB, alpha);
    if (variantA >= 0) drawPass(transform, format, count, variantA, colourA, alpha);
    drawPass(transform, format, count, -1, colour, alpha);
}

void Format::drawPlain(const Transform2x3& transform, const Format& format, int32_t glyphLimit,
                       uint32_t colour, uint32_t alpha)
{
    const size_t count = std::min<size_t>(uint32_t(glyphLimit), format.getGlyphCount());
    drawPass(transform, format, count, -1, colour, alpha);
}

} // namespace Zentrel::Text
