// Map pictures (".raw"): u16 width, u16 height, then width x height 32-bit
// little-endian pixels, rows from the top, whose low 24 bits are the colour
// (0xFF00FF is transparent).
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <vector>

namespace datakit
{

// The pixels are 0xRRGGBB, row after row from the top; missing pixels are written
// as 0. keepPixels below the full count cuts the file after that many pixels (a
// damaged file for tests).
Bytes writeMapPicture(uint16_t width, uint16_t height, const std::vector<uint32_t>& pixels,
                      size_t keepPixels = SIZE_MAX);

} // namespace datakit
