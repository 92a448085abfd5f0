#include "tools/datakit/TextureWriter.h"

#include <algorithm>

namespace datakit
{

Bytes writeTexture(const TextureSpec& spec, TextureDamage damage)
{
    Bytes file(12, 0);
    putU8(file, 5, damage == TextureDamage::BadFormat ? 4 : spec.format);
    putU8(file, 6, spec.log2Width);
    putU8(file, 7, spec.log2Height);
    uint32_t levels = spec.levels;
    if (damage == TextureDamage::TooManyLevels)
        levels = uint32_t(std::max(spec.log2Width, spec.log2Height)) + 2;
    putU8(file, 8, damage == TextureDamage::NoLevels ? 0 : uint8_t(levels));
    putU8(file, 9, spec.alphaFlags);
    if (damage == TextureDamage::ShortHeader)
    {
        file.resize(10);
        return file;
    }
    uint32_t w = 1u << spec.log2Width;
    uint32_t h = 1u << spec.log2Height;
    for (uint32_t i = 0; i < levels; ++i)
    {
        const Rgba colour = spec.colours.empty() ? Rgba{} : spec.colours[std::min<size_t>(i, spec.colours.size() - 1)];
        append(file, solidLevel(spec.format, w, h, colour));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (damage == TextureDamage::TruncatedLevel)
        file.resize(file.size() - 1);
    return file;
}

} // namespace datakit
