// The blocks of image and anim resources, parsed into our own structures: atlas
// blobs (square texture pages), mesh blobs (textured quads in ranges, one page per
// range), ".image" files (an origin, a mesh and an atlas) and ".anim" files (clips
// hashed into buckets, frames, meshes and an atlas). Offsets inside a blob count
// from the start of the blob; every count, offset and index is checked.
#pragma once

#include "engine/Core/ByteReader.h"
#include "engine/render/formats/TextureFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Render
{

// The largest mesh side and frame origin distance, in pixels: within it every sum of
// an origin and a size fits a 32-bit integer with room to spare.
inline constexpr int32_t kMaxPictureExtent = 65535;

struct AtlasPageData
{
    uint32_t log2Side = 0;
    PixelFormat format = PixelFormat::Rgba8;
    uint32_t dataOffset = 0; // from the start of the file
    uint32_t dataSize = 0;   // the whole page in its format

    uint32_t side() const { return 1u << log2Side; }
};

struct AtlasData
{
    std::vector<AtlasPageData> pages;

    // The atlas blob at blobOffset of the bytes.
    static AtlasData parse(const ByteReader& bytes, uint64_t blobOffset);
};

struct MeshRangeData
{
    uint32_t pageIndex = 0;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    // Four vertices a quad: positions in pixels of the picture, texture coordinates
    // as fractions of the page (stored value / 65535).
    std::vector<float> positions; // x, y pairs
    std::vector<float> texCoords; // u, v pairs
};

struct MeshData
{
    uint32_t vertexKind = 0; // 0: 8-byte vertices of u16; else 12-byte with f32 positions
    int32_t width = 0;
    int32_t height = 0;
    uint32_t opaqueRangeCount = 0;
    uint32_t totalQuads = 0;
    std::vector<MeshRangeData> ranges;

    bool isOpaque() const { return opaqueRangeCount == ranges.size(); }

    // The mesh blob at blobOffset of the bytes, whose range page indices must lie
    // below pageCount.
    static MeshData parse(const ByteReader& bytes, uint64_t blobOffset, size_t pageCount);
};

struct ImageFile
{
    int32_t originX = 0;
    int32_t originY = 0;
    MeshData mesh;
    AtlasData atlas;

    static ImageFile parse(const uint8_t* data, size_t size, const std::string& name);
};

struct ClipData
{
    uint32_t nameHash = 0; // hashStringNoCase of the name
    uint32_t firstFrame = 0;
    uint32_t endFrame = 0; // exclusive
};

struct FrameData
{
    uint32_t meshIndex = 0;
    int32_t originX = 0;
    int32_t originY = 0;
};

struct AnimFile
{
    uint32_t bucketBits = 0;
    std::vector<uint32_t> buckets; // 2^bucketBits + 1 clip indices
    std::vector<ClipData> clips;
    std::vector<FrameData> frames;
    std::vector<MeshData> meshes;
    AtlasData atlas;

    // Index of the clip of that name (any case), or -1. Only the name's bucket is searched.
    int32_t findClip(const char* name) const;
    // Frame i's rectangle relative to its origin, in pixels.
    void getFrameBounds(uint32_t frame, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    static AnimFile parse(const uint8_t* data, size_t size, const std::string& name);
};

} // namespace Zentrel::Render
