// Fitting a picture of one aspect ratio into a target, centred, with bars.
#pragma once

#include <cstdint>

namespace Zentrel::Gfx {

// Pixels of the target, y growing downwards.
struct PixelRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const PixelRect&) const = default;
};

// Fits a picture of aspect `aspect` (width / height) into a target of
// width x height pixels whose pixels have aspect `pixelAspect`. Writes the
// picture rectangle and up to four bars (below, above, left, right; only those
// with an area) and returns the number of bars.
uint32_t fitAspect(float aspect, uint32_t width, uint32_t height, float pixelAspect, PixelRect* picture,
                   PixelRect bars[4]);

} // namespace Zentrel::Gfx

namespace Zentrel::Gfx {

// The size of a full-screen window's client area on the primary monitor
// (its desktop size here); 0 when there is no monitor.
uint32_t getFullScreenWidth();
uint32_t getFullScreenHeight();

} // namespace Zentrel::Gfx
