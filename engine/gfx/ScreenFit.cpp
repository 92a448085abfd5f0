/*
 * Computes a centred picture rectangle of the requested aspect inside a target, and the bar
 * rectangles that surround it, in whole pixels.
 */
#include "engine/gfx/ScreenFit.h"

#include <cmath>

namespace Zentrel::Gfx {

uint32_t fitAspect(float aspect, uint32_t width, uint32_t height, float pixelAspect, PixelRect* picture,
                   PixelRect bars[4])
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    PixelRect fit{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // A degenerate target or aspect leaves the whole target as the picture.
    if (width != 0 && height != 0 && aspect > 0.0f && pixelAspect > 0.0f && std::isfinite(aspect))
    {
        const float targetAspect = (w / h) * pixelAspect;
        float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
        // A picture narrower than the target gets bars on the left and right; otherwise it gets
        // bars above and below. For example, aspect 4/3 in 1920 x 1080 with square pixels gives
        // left = (1 - 0.75) / 2 = 0.125, so the picture spans x from 240 to 1680 over the full
        // height.
        if (aspect < targetAspect)
        {
            left = (1.0f - aspect / targetAspect) / 2.0f;
            right = 1.0f - left;
        }
        else
        {
            top = (1.0f - targetAspect / aspect) / 2.0f;
            bottom = 1.0f - top;
        }
        // The fractions become pixels rounded to the nearest whole pixel.
        fit.left = static_cast<int32_t>(std::floor(left * w + 0.5f));
        fit.top = static_cast<int32_t>(std::floor(top * h + 0.5f));
        fit.right = static_cast<int32_t>(std::floor(right * w + 0.5f));
        fit.bottom = static_cast<int32_t>(std::floor(bottom * h + 0.5f));
    }
    if (picture)
        *picture = fit;

    const int32_t W = static_cast<int32_t>(width);
    const int32_t H = static_cast<int32_t>(height);
    const PixelRect candidates[4] = {
        {0, fit.bottom, W, H},
        {0, 0, W, fit.top},
        {0, fit.top, fit.left, fit.bottom},
        {fit.right, fit.top, W, fit.bottom},
    };
    uint32_t count = 0;
    // Bars without area are dropped and the rest are packed to the front in order. In the example
    // only the left bar (x from 0 to 240) and the right bar (x from 1680 to 1920) remain, so 2 is
    // returned. When bars is null, only the count is produced.
    for (const PixelRect& bar : candidates)
    {
        if (bar.right - bar.left > 0 && bar.bottom - bar.top > 0)
        {
            if (bars)
                bars[count] = bar;
            ++count;
        }
    }
    return count;
}

} // namespace Zentrel::Gfx
