/*
 * Builds a map picture in memory: the width and height header, then each kept pixel masked to its
 * low 24 bits, with 0 for indices past the vector.
 */
#include "tools/datakit/MapPictureWriter.h"

#include <algorithm>

namespace datakit
{

Bytes writeMapPicture(uint16_t width, uint16_t height, const std::vector<uint32_t>& pixels, size_t keepPixels)
{
    const size_t count = std::min(size_t(width) * height, keepPixels);
    Bytes out;
    out.reserve(4 + count * 4);
    putU16(out, 0, width);
    putU16(out, 2, height);
    for (size_t i = 0; i < count; ++i)
        putU32(out, 4 + i * 4, i < pixels.size() ? pixels[i] & 0xFFFFFFu : 0u);
    return out;
}

} // namespace datakit
