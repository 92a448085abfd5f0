// Writes ".texture" files: a 12-byte header (byte 5 format, 6 and 7 log2 width and
// height, 8 stored level count, 9 alpha flags) followed by the levels, largest
// first, each of one colour.
#pragma once

#include "tools/datakit/AtlasWriter.h"

#include <cstdint>
#include <vector>

namespace datakit
{

struct TextureDesc
{
    uint8_t format = kFormatRgba8;
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
    uint8_t levels = 1;
    uint8_t alphaFlags = 0;
    // The colour of each level; the last one repeats for further levels.
    std::vector<Rgba> colours{Rgba{}};
    // Pictures instead of colours: the bytes of each level in the format, largest
    // first; levels beyond these take the colours.
    std::vector<Bytes> levelData;
};

enum class TextureDamage
{
    None,
    ShortHeader,    // 10 bytes only
    BadFormat,      // format index 4
    NoLevels,       // level count 0
    TooManyLevels,  // one level more than the size allows, with its data
    TruncatedLevel, // the last level misses its last byte
};

Bytes writeTexture(const TextureDesc& desc, TextureDamage damage = TextureDamage::None);

} // namespace datakit
