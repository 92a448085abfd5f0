/*
 * Builds a .texture file from a description, optionally with one chosen fault: the header, then
 * each level's given bytes or a solid-colour level, halving width and height down to 1.
 */
#include "tools/datakit/TextureWriter.h"

#include "engine/Core/Exception.h"

#include <algorithm>

namespace datakit
{

Bytes writeTexture(const TextureDesc& desc, TextureDamage damage)
{
    Bytes file(12, 0);
    putU8(file, 5, damage == TextureDamage::BadFormat ? 4 : desc.format);
    putU8(file, 6, desc.log2Width);
    putU8(file, 7, desc.log2Height);
    uint32_t levels = desc.levels;
    // One level more than the size allows: a 4x8 texture (log2 2 and 3) gets 5 levels, all of them
    // written.
    if (damage == TextureDamage::TooManyLevels)
        levels = uint32_t(std::max(desc.log2Width, desc.log2Height)) + 2;
    // NoLevels stores 0, but the loop below still writes the levels' data.
    putU8(file, 8, damage == TextureDamage::NoLevels ? 0 : uint8_t(levels));
    putU8(file, 9, desc.alphaFlags);
    if (damage == TextureDamage::ShortHeader)
    {
        file.resize(10);
        return file;
    }
    uint32_t w = 1u << desc.log2Width;
    uint32_t h = 1u << desc.log2Height;
    for (uint32_t i = 0; i < levels; ++i)
    {
        if (i < desc.levelData.size())
        {
            if (desc.levelData[i].size() != levelBytes(desc.format, w, h))
                Zentrel::throwException("Texture: a level's bytes differ from its size");
            append(file, desc.levelData[i]);
        }
        else
        {
            // Level i takes colour i, or the last colour once they run out; an empty list gives a
            // default Rgba.
            const Rgba colour =
                desc.colours.empty() ? Rgba{} : desc.colours[std::min<size_t>(i, desc.colours.size() - 1)];
            append(file, solidLevel(desc.format, w, h, colour));
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (damage == TextureDamage::TruncatedLevel)
        file.resize(file.size() - 1);
    return file;
}

} // namespace datakit
