// Writes ".image" files: origin at bytes 8 and 12, the mesh blob's offset at 16 and
// the atlas blob's at 20, then the two blobs.
#pragma once

#include "tools/datakit/AtlasWriter.h"

#include <cstdint>
#include <vector>

namespace datakit
{

struct ImageDesc
{
    int32_t originX = 0;
    int32_t originY = 0;
    MeshDesc mesh;
    std::vector<AtlasPage> pages;
    MeshDamage meshDamage = MeshDamage::None;
    AtlasDamage atlasDamage = AtlasDamage::None;
};

enum class ImageDamage
{
    None,
    ShortHeader,    // 20 bytes only
    MeshOutside,    // the mesh offset lies past the file
    AtlasOutside,   // the atlas offset lies past the file
};

Bytes writeImage(const ImageDesc& desc, ImageDamage damage = ImageDamage::None);

// An image of one RGBA page of side 2^log2Side whose single quad shows the page's
// top-left width x height pixels.
ImageDesc pageImage(uint8_t log2Side, const std::vector<Rgba>& pagePixels, int32_t width, int32_t height);

} // namespace datakit
