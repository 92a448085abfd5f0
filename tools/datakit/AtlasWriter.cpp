/*
 * Builds texture pages and packs them, along with meshes, into blobs whose offsets count from the
 * blob's start. A solid level repeats one precomputed block, or one RGBA word, to the size given
 * by levelBytes. writeAtlasBlob puts a page table after a 12-byte header and appends page pixels
 * in order; writeMeshBlob writes a 36-byte header, a range table and four vertices per quad.
 * Damage values alter a single field.
 */
#include "tools/datakit/AtlasWriter.h"

#include <cstring>
#include <stdexcept>

namespace datakit
{
namespace
{

// Keeps the top 5, 6 and 5 bits; for example, (255, 128, 0) gives 31 << 11 | 32 << 5 = 0xFC00.
uint16_t to565(Rgba c)
{
    return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
}

// The colour half of a block showing one colour with every index 0; BC1 with
// transparency uses the three-colour mode and index 3.
void colourBlock(uint8_t* out, Rgba colour, bool transparent)
{
    const uint16_t c = to565(colour);
    if (transparent)
    {
        // Both endpoints are zero and all sixteen 2-bit indices are 3 (bytes 0xFF), so every pixel
        // is transparent black.
        out[0] = out[2] = 0;
        out[1] = out[3] = 0;
        std::memset(out + 4, 0xFF, 4);
        return;
    }
    // c0 == c1 reads as three-colour mode in BC1, where index 0 is still c0.
    out[0] = out[2] = uint8_t(c);
    out[1] = out[3] = uint8_t(c >> 8);
    std::memset(out + 4, 0, 4);
}

} // namespace

uint32_t levelBytes(uint8_t format, uint32_t width, uint32_t height)
{
    if (format == kFormatRgba8)
        return width * height * 4;
    // Sizes count whole 4x4 blocks, so a 5x3 BC1 level is 2 * 1 blocks, or 16 bytes. Every format
    // other than RGBA8 and BC1 counts 16 bytes per block here.
    const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (format == kFormatBc1 ? 8 : 16);
}

Bytes solidLevel(uint8_t format, uint32_t width, uint32_t height, Rgba colour)
{
    Bytes out(levelBytes(format, width, height));
    if (format == kFormatRgba8)
    {
        for (size_t i = 0; i < out.size(); i += 4)
            putU32(out, i, colour.word());
        return out;
    }
    uint8_t block[16] = {};
    if (format == kFormatBc1)
        colourBlock(block, colour, colour.a < 128);
    else if (format == kFormatBc2)
    {
        // BC2 stores 4 alpha bits per pixel, 16 pixels in 8 bytes; alpha 200 gives nibble 12 and
        // bytes of 0xCC.
        const uint8_t nibble = uint8_t(colour.a >> 4);
        std::memset(block, nibble | nibble << 4, 8);
        colourBlock(block + 8, colour, false);
    }
    else if (format == kFormatBc3)
    {
        // Both BC3 alpha endpoints equal the alpha, and the zeroed indices pick the first, so
        // every pixel gets that alpha.
        block[0] = block[1] = colour.a;
        colourBlock(block + 8, colour, false);
    }
    else
        throw std::invalid_argument("unknown pixel format");
    const size_t size = format == kFormatBc1 ? 8 : 16;
    // One block is copied into every block position. levelBytes always returns a whole number of
    // blocks, so the copies fill the level exactly.
    for (size_t at = 0; at < out.size(); at += size)
        std::memcpy(out.data() + at, block, size);
    return out;
}

AtlasPage solidPage(uint8_t log2Side, uint8_t format, Rgba colour)
{
    return {log2Side, format, solidLevel(format, 1u << log2Side, 1u << log2Side, colour)};
}

AtlasPage rgbaPage(uint8_t log2Side, const std::vector<Rgba>& pixels)
{
    const size_t side = size_t(1) << log2Side;
    // Only RGBA pages take explicit pixels, and their count must be side * side, for example 16
    // for log2Side 2.
    if (pixels.size() != side * side)
        throw std::invalid_argument("page pixels do not fill the page");
    AtlasPage page{log2Side, kFormatRgba8, Bytes(side * side * 4)};
    for (size_t i = 0; i < pixels.size(); ++i)
        putU32(page.pixels, i * 4, pixels[i].word());
    return page;
}

Bytes writeAtlasBlob(const std::vector<AtlasPage>& pages, AtlasDamage damage)
{
    Bytes blob(12, 0);
    putU16(blob, 6, uint16_t(pages.size()));
    const uint32_t table = 12;
    putU32(blob, 8, damage == AtlasDamage::PageTableOutside ? 0x7FFFFFF0u : table);
    // Each table entry is 8 bytes: side exponent, format, two zero bytes, then the data offset.
    // With two pages the table spans bytes 12-27, so the first page's pixels start at 28.
    blob.resize(table + pages.size() * 8);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const size_t entry = table + i * 8;
        const uint32_t dataAt = uint32_t(blob.size());
        putU8(blob, entry, pages[i].log2Side);
        putU8(blob, entry + 1, damage == AtlasDamage::BadFormat ? 9 : pages[i].format);
        putU32(blob, entry + 4, dataAt);
        append(blob, pages[i].pixels);
    }
    if (damage == AtlasDamage::PixelsShort && !pages.empty())
        blob.resize(blob.size() - 1);
    return blob;
}

MeshDesc wholePageMesh(int32_t width, int32_t height, uint8_t vertexKind, bool opaque)
{
    MeshDesc mesh;
    mesh.width = width;
    mesh.height = height;
    mesh.vertexKind = vertexKind;
    mesh.opaqueRanges = opaque ? 1 : 0;
    // UVs from 0 to 65535 span the whole page, and the single range uses page 0 starting at quad
    // 0.
    MeshQuad quad{0, 0, float(width), float(height), 0, 0, 65535, 65535};
    mesh.ranges.push_back({0, {quad}});
    return mesh;
}

Bytes writeMeshBlob(const MeshDesc& mesh, MeshDamage damage)
{
    const uint32_t rangeCount = uint32_t(mesh.ranges.size());
    uint32_t totalQuads = 0;
    for (const MeshRange& range : mesh.ranges)
        totalQuads += uint32_t(range.quads.size());

    Bytes blob(36, 0);
    putU8(blob, 5, mesh.vertexKind);
    putU32(blob, 8, uint32_t(damage == MeshDamage::NegativeSize ? -1 : mesh.width));
    putU32(blob, 12, uint32_t(mesh.height));
    putU32(blob, 16, rangeCount);
    putU32(blob, 20, mesh.opaqueRanges);
    const uint32_t table = 36;
    putU32(blob, 24, damage == MeshDamage::RangeTableOutside ? 0x40000000u : table);
    putU32(blob, 28, damage == MeshDamage::VertexDataShort ? 0x10000000u : totalQuads);
    // The range table has one entry per range plus a closing one, each a u16 page followed by the
    // running first quad at +4. Ranges of 3 and 2 quads give 0, 3, 5, and the vertices then start
    // at 36 + 3 * 8 = 60.
    const uint32_t vertices = table + (rangeCount + 1) * 8;
    putU32(blob, 32, vertices);
    blob.resize(vertices);

    uint32_t first = 0;
    for (uint32_t r = 0; r <= rangeCount; ++r)
    {
        const size_t entry = table + size_t(r) * 8;
        const uint16_t page = r < rangeCount ? mesh.ranges[r].page : 0;
        putU16(blob, entry, damage == MeshDamage::PageBeyondAtlas && r == 0 ? 200 : page);
        uint32_t value = first;
        // The closing entry becomes one below the last range's first quad, so that range ends
        // before it starts.
        if (damage == MeshDamage::RangesBackwards && r == rangeCount && r > 0)
            value = first - uint32_t(mesh.ranges.back().quads.size()) - 1;
        putU32(blob, entry + 4, value);
        if (r < rangeCount)
            first += uint32_t(mesh.ranges[r].quads.size());
    }

    // Vertex kind 0 stores positions as u16 with any fraction dropped, 8 bytes per vertex. Any
    // other kind stores the raw float bits, 12 bytes per vertex.
    const bool wide = mesh.vertexKind != 0;
    auto vertex = [&](float x, float y, uint16_t u, uint16_t v) {
        if (wide)
        {
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            appendU32(blob, bits);
            std::memcpy(&bits, &y, 4);
            appendU32(blob, bits);
        }
        else
        {
            putU16(blob, blob.size(), uint16_t(x));
            putU16(blob, blob.size(), uint16_t(y));
        }
        putU16(blob, blob.size(), u);
        putU16(blob, blob.size(), v);
    };
    for (const MeshRange& range : mesh.ranges)
    {
        for (const MeshQuad& q : range.quads)
        {
            vertex(q.x0, q.y0, q.u0, q.v0);
            vertex(q.x0, q.y1, q.u0, q.v1);
            vertex(q.x1, q.y1, q.u1, q.v1);
            vertex(q.x1, q.y0, q.u1, q.v0);
        }
    }
    return blob;
}

} // namespace datakit
