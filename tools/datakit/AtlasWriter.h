// Writes the blocks that images and anims are made of: atlas blobs (square texture
// pages in one of the four pixel formats) and mesh blobs (quads in ranges, one page
// per range). Offsets inside a blob count from the start of the blob.
#pragma once

#include "tools/datakit/Bytes.h"

#include <cstdint>
#include <vector>

namespace datakit
{

// A colour as bytes R, G, B, A.
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    uint32_t word() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
};

enum PixelFormatIndex : uint8_t
{
    kFormatRgba8 = 0,
    kFormatBc1 = 1,
    kFormatBc2 = 2,
    kFormatBc3 = 3,
};

// Bytes of one w x h level of the format (whole blocks).
uint32_t levelBytes(uint8_t format, uint32_t width, uint32_t height);
// One level of w x h pixels of one colour. BC1 stores alpha below 128 as its
// transparent black; BC2 keeps alpha to 4 bits.
Bytes solidLevel(uint8_t format, uint32_t width, uint32_t height, Rgba colour);

struct AtlasPage
{
    uint8_t log2Side = 0;
    uint8_t format = kFormatRgba8;
    Bytes pixels; // the whole page in its format
};

// A page of one colour, or of the given pixels (R8G8B8A8, row by row, side x side).
AtlasPage solidPage(uint8_t log2Side, uint8_t format, Rgba colour);
AtlasPage rgbaPage(uint8_t log2Side, const std::vector<Rgba>& pixels);

enum class AtlasDamage
{
    None,
    PageTableOutside, // the page table offset lies past the blob
    PixelsShort,      // the last page's pixels are cut short
    BadFormat,        // a page's format index is 9
};

Bytes writeAtlasBlob(const std::vector<AtlasPage>& pages, AtlasDamage damage = AtlasDamage::None);

// A rectangle of the picture and the part of its page it shows; texture
// coordinates are fractions of the page times 65535. Its four vertices run
// (x0, y0), (x0, y1), (x1, y1), (x1, y0).
struct MeshQuad
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint16_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct MeshRange
{
    uint16_t page = 0;
    std::vector<MeshQuad> quads;
};

struct MeshDesc
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t vertexKind = 0; // 0: u16 positions; else f32 positions
    uint32_t opaqueRanges = 0;
    std::vector<MeshRange> ranges;
};

// One quad covering a w x h picture with a whole page of that side in one range.
MeshDesc wholePageMesh(int32_t width, int32_t height, uint8_t vertexKind = 0, bool opaque = false);

enum class MeshDamage
{
    None,
    RangeTableOutside, // the range table offset lies past the blob
    VertexDataShort,   // the quad count claims 2^28 quads, far more than stored
    PageBeyondAtlas,   // the first range uses page 200
    RangesBackwards,   // the last range ends before it starts
    NegativeSize,      // width -1
};

Bytes writeMeshBlob(const MeshDesc& mesh, MeshDamage damage = MeshDamage::None);

} // namespace datakit
