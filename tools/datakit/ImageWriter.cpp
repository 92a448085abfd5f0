/*
 * writeImage writes a 24-byte head followed by the mesh blob at 24 and the atlas blob right after
 * it. pageImage builds a description of one page shown by one quad.
 */
#include "tools/datakit/ImageWriter.h"

namespace datakit
{

Bytes writeImage(const ImageDesc& desc, ImageDamage damage)
{
    Bytes file(24, 0);
    putU32(file, 8, uint32_t(desc.originX));
    putU32(file, 12, uint32_t(desc.originY));
    const Bytes mesh = writeMeshBlob(desc.mesh, desc.meshDamage);
    const Bytes atlas = writeAtlasBlob(desc.pages, desc.atlasDamage);
    const uint32_t meshAt = 24;
    const uint32_t atlasAt = meshAt + uint32_t(mesh.size());
    // The damages replace only the stored offsets. ShortHeader keeps 20 bytes, which drops the
    // atlas offset and both blobs.
    putU32(file, 16, damage == ImageDamage::MeshOutside ? 0xFFFFFF00u : meshAt);
    putU32(file, 20, damage == ImageDamage::AtlasOutside ? 0xFFFFFF00u : atlasAt);
    if (damage == ImageDamage::ShortHeader)
    {
        file.resize(20);
        return file;
    }
    append(file, mesh);
    append(file, atlas);
    return file;
}

ImageDesc pageImage(uint8_t log2Side, const std::vector<Rgba>& pagePixels, int32_t width, int32_t height)
{
    ImageDesc desc;
    desc.pages.push_back(rgbaPage(log2Side, pagePixels));
    desc.mesh.width = width;
    desc.mesh.height = height;
    const double side = double(1u << log2Side);
    MeshQuad quad;
    quad.x1 = float(width);
    quad.y1 = float(height);
    // Texture coordinates scale the covered fraction of the page to 0..65535 and round. Example:
    // side 256 and width 128 give 32768.
    quad.u1 = uint16_t(double(width) / side * 65535.0 + 0.5);
    quad.v1 = uint16_t(double(height) / side * 65535.0 + 0.5);
    desc.mesh.ranges.push_back({0, {quad}});
    return desc;
}

} // namespace datakit
