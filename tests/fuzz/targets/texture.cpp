// ".texture" files: the header and levels, then every level decoded as the
// software path decodes block formats.
#include "tests/fuzz/FuzzTarget.h"

#include "engine/render/formats/TextureFile.h"
#include "tools/datakit/TextureWriter.h"

// Parses the header, then decodes each level from the input at the offset the parse recorded, in
// the texture's single format.
ZENTREL_FUZZ_TARGET()
{
    using namespace Zentrel::Render;
    const TextureFile texture = TextureFile::parse(data, size, "fuzz.texture");
    for (const TextureLevel& level : texture.levels)
        decodeLevel(texture.format, data + level.offset, level.layout.width, level.layout.height);
}

ZENTREL_FUZZ_SEEDS()
{
    std::vector<zentrel_fuzz::Input> seeds;
    // One seed per format, uncompressed and three block-compressed, each 8 by 4 (log2 sizes 3 and
    // 2) with three levels.
    for (uint8_t format : {datakit::kFormatRgba8, datakit::kFormatBc1, datakit::kFormatBc2, datakit::kFormatBc3})
    {
        datakit::TextureDesc desc;
        desc.format = format;
        desc.log2Width = 3;
        desc.log2Height = 2;
        desc.levels = 3;
        desc.alphaFlags = 2;
        desc.colours = {datakit::Rgba{255, 0, 0, 128}, datakit::Rgba{0, 255, 0, 255}};
        seeds.push_back(datakit::writeTexture(desc));
    }
    return seeds;
}
