/*
 * Parses image and anim picture files from little-endian bytes into plain structures. Every
 * offset, count and index is checked through the reader, so a damaged file raises instead of
 * reading outside the data. An image is a header, one atlas of texture pages and one mesh; an anim
 * adds a hashed clip table, frames and several meshes sharing one atlas. Atlases are parsed before
 * meshes because each mesh range's page index is checked against the page count. findClip and
 * getFrameBounds then query a parsed anim.
 */
#include "engine/render/formats/PictureFiles.h"

#include "engine/Core/Format.h"
#include "engine/Core/Hash.h"
#include "engine/Core/ByteReader.h"

#include <cstring>

namespace Zentrel::Render
{
namespace
{

bool insideExtent(int32_t value)
{
    // Accepts the closed range from -kMaxPictureExtent to kMaxPictureExtent.
    return value >= -kMaxPictureExtent && value <= kMaxPictureExtent;
}

} // namespace

AtlasData AtlasData::parse(const ByteReader& bytes, uint64_t blob)
{
    AtlasData atlas;
    // The page count is a 16-bit value at +6 and the page table offset sits at +8; both this
    // offset and the page data offsets are relative to the blob start.
    const uint32_t count = bytes.u16(blob + 6, "the atlas page count");
    const uint64_t table = blob + bytes.u32(blob + 8, "the atlas page table offset");
    bytes.require(table, uint64_t(count) * 8, "the atlas page table");
    atlas.pages.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t entry = table + uint64_t(i) * 8;
        AtlasPageData page;
        // Each 8-byte entry holds the side's power of two, the pixel format index and, at +4, the
        // page data offset.
        page.log2Side = bytes.u8(entry, "an atlas page side");
        const uint8_t formatIndex = bytes.u8(entry + 1, "an atlas page format");
        if (formatIndex >= kPixelFormatCount)
            bytes.fail(format("atlas page %u has unknown pixel format %u", i, formatIndex));
        if (page.log2Side > kMaxLog2Side)
            bytes.fail(format("atlas page %u has a side of 2^%u pixels", i, page.log2Side));
        page.format = PixelFormat(formatIndex);
        const uint64_t data = blob + bytes.u32(entry + 4, "an atlas page data offset");
        // The expected byte count comes from the format and side, so the data must hold a whole
        // page.
        page.dataSize = levelLayout(page.format, page.side(), page.side()).size;
        bytes.require(data, page.dataSize, format("the pixels of atlas page %u", i).c_str());
        page.dataOffset = uint32_t(data);
        atlas.pages.push_back(page);
    }
    return atlas;
}

MeshData MeshData::parse(const ByteReader& bytes, uint64_t blob, size_t pageCount)
{
    MeshData mesh;
    // The 36-byte header has vertex kind at +5 and width and height at +8 and +12. From +16 on
    // come the range count, opaque range count, range table offset, quad count and vertex data
    // offset.
    bytes.require(blob, 36, "the mesh header");
    mesh.vertexKind = bytes.u8(blob + 5, "the vertex kind");
    mesh.width = bytes.i32(blob + 8, "the mesh width");
    mesh.height = bytes.i32(blob + 12, "the mesh height");
    if (mesh.width < 0 || mesh.height < 0 || mesh.width > kMaxPictureExtent || mesh.height > kMaxPictureExtent)
        bytes.fail(format("a mesh of %d x %d pixels", mesh.width, mesh.height));
    const uint32_t rangeCount = bytes.u32(blob + 16, "the range count");
    mesh.opaqueRangeCount = bytes.u32(blob + 20, "the opaque range count");
    const uint64_t table = blob + bytes.u32(blob + 24, "the range table offset");
    mesh.totalQuads = bytes.u32(blob + 28, "the quad count");
    const uint64_t vertices = blob + bytes.u32(blob + 32, "the vertex data offset");
    // Kind 0 stores two 16-bit positions plus 4 bytes of texture coordinates; any other kind
    // stores two 32-bit floats plus the same 4 bytes.
    const uint32_t vertexSize = mesh.vertexKind == 0 ? 8 : 12;

    // A mesh with no ranges keeps an empty range list and needs no table or vertex data.
    if (rangeCount == 0)
        return mesh;
    // The table has one extra 8-byte entry because each range's end is read from the following
    // entry.
    bytes.require(table, (uint64_t(rangeCount) + 1) * 8, "the range table");
    bytes.require(vertices, uint64_t(mesh.totalQuads) * 4 * vertexSize, "the vertex data");
    mesh.ranges.resize(rangeCount);
    for (uint32_t r = 0; r < rangeCount; ++r)
    {
        MeshRangeData& range = mesh.ranges[r];
        const uint64_t entry = table + uint64_t(r) * 8;
        range.pageIndex = bytes.u16(entry, "a range's page");
        range.firstQuad = bytes.u32(entry + 4, "a range's first quad");
        // entry + 12 is the next entry's first quad, so range r runs up to where r + 1 starts.
        // With first quads 0, 6, 10 in three entries, two ranges cover quads 0 to 5 and 6 to 9.
        const uint32_t end = bytes.u32(entry + 12, "a range's end");
        if (range.pageIndex >= pageCount)
            bytes.fail(format("range %u uses page %u of %u", r, range.pageIndex, unsigned(pageCount)));
        // The check against totalQuads keeps every range's vertices inside the vertex data
        // required above.
        if (end < range.firstQuad || end > mesh.totalQuads)
            bytes.fail(format("range %u covers quads %u to %u of %u", r, range.firstQuad, end, mesh.totalQuads));
        range.quadCount = end - range.firstQuad;
        const size_t vertexCount = size_t(range.quadCount) * 4;
        range.positions.resize(vertexCount * 2);
        range.texCoords.resize(vertexCount * 2);
        // Each quad has 4 vertices, so quad q starts q * 4 * vertexSize bytes into the vertex
        // data.
        const uint8_t* p = bytes.data() + vertices + uint64_t(range.firstQuad) * 4 * vertexSize;
        for (size_t v = 0; v < vertexCount; ++v, p += vertexSize)
        {
            if (vertexSize == 8)
            {
                range.positions[2 * v] = float(loadLE16(p));
                range.positions[2 * v + 1] = float(loadLE16(p + 2));
            }
            else
            {
                // Float positions are copied as raw bytes in the host's byte order.
                std::memcpy(&range.positions[2 * v], p, 4);
                std::memcpy(&range.positions[2 * v + 1], p + 4, 4);
            }
            const uint8_t* uv = p + vertexSize - 4;
            // 16-bit coordinates map onto 0 to 1: 0 gives 0.0, 65535 gives 1.0 and 32768 about
            // 0.50001.
            range.texCoords[2 * v] = float(double(loadLE16(uv)) / 65535.0);
            range.texCoords[2 * v + 1] = float(double(loadLE16(uv + 2)) / 65535.0);
        }
    }
    return mesh;
}

ImageFile ImageFile::parse(const uint8_t* data, size_t size, const std::string& name)
{
    const ByteReader bytes(data, size, "Image file", name);
    // The 24-byte header holds the origin at 8 and 12, the mesh offset at 16 and the atlas offset
    // at 20.
    bytes.require(0, 24, "the header");
    ImageFile image;
    image.originX = bytes.i32(8, "the origin");
    image.originY = bytes.i32(12, "the origin");
    if (!insideExtent(image.originX) || !insideExtent(image.originY))
        bytes.fail(format("origin (%d, %d) lies beyond %d pixels", image.originX, image.originY, kMaxPictureExtent));
    // The atlas comes first because the mesh checks its page indices against the page count.
    image.atlas = AtlasData::parse(bytes, bytes.u32(20, "the atlas offset"));
    image.mesh = MeshData::parse(bytes, bytes.u32(16, "the mesh offset"), image.atlas.pages.size());
    return image;
}

AnimFile AnimFile::parse(const uint8_t* data, size_t size, const std::string& name)
{
    const ByteReader bytes(data, size, "Anim file", name);
    bytes.require(0, 40, "the header");
    AnimFile anim;
    anim.bucketBits = bytes.u8(7, "the clip bucket bits");
    // Capping at 16 keeps 1u << bucketBits from overflowing, so the table has at most 65537
    // entries.
    if (anim.bucketBits > 16)
        bytes.fail(format("2^%u clip buckets", anim.bucketBits));
    const uint32_t bucketTable = bytes.u32(8, "the clip bucket table offset");
    const uint32_t clipCount = bytes.u32(12, "the clip count");
    const uint32_t clipTable = bytes.u32(16, "the clip table offset");
    const uint32_t frameCount = bytes.u32(20, "the frame count");
    const uint32_t meshCount = bytes.u32(24, "the mesh count");
    const uint32_t frameTable = bytes.u32(28, "the frame table offset");
    const uint32_t meshTable = bytes.u32(32, "the mesh table offset");
    const uint32_t atlasBlob = bytes.u32(36, "the atlas offset");

    // There are bucketCount + 1 bounds, and bucket k holds clips buckets[k] up to buckets[k + 1];
    // bucketBits 3 gives 8 buckets and 9 entries.
    const uint32_t bucketCount = 1u << anim.bucketBits;
    bytes.require(bucketTable, (uint64_t(bucketCount) + 1) * 4, "the clip bucket table");
    bytes.require(clipTable, uint64_t(clipCount) * 36, "the clip table");
    bytes.require(frameTable, uint64_t(frameCount) * 12, "the frame table");
    bytes.require(meshTable, uint64_t(meshCount) * 4, "the mesh table");

    anim.buckets.resize(bucketCount + 1);
    for (uint32_t k = 0; k <= bucketCount; ++k)
    {
        anim.buckets[k] = bytes.u32(bucketTable + uint64_t(k) * 4, "a clip bucket");
        // Bounds must not decrease and must not pass clipCount, which keeps findClip's scan inside
        // the clip table.
        if (anim.buckets[k] > clipCount || (k > 0 && anim.buckets[k] < anim.buckets[k - 1]))
            bytes.fail(format("clip bucket %u starts at clip %u of %u", k, anim.buckets[k], clipCount));
    }

    anim.clips.resize(clipCount);
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        // Each 36-byte clip record has the name hash at +4, the first frame at +12 and the
        // exclusive end frame at +16.
        const uint64_t record = clipTable + uint64_t(i) * 36;
        ClipData& clip = anim.clips[i];
        clip.nameHash = bytes.u32(record + 4, "a clip name");
        clip.firstFrame = bytes.u32(record + 12, "a clip's first frame");
        clip.endFrame = bytes.u32(record + 16, "a clip's end frame");
        // firstFrame equal to endFrame is accepted as an empty clip.
        if (clip.firstFrame > clip.endFrame || clip.endFrame > frameCount)
            bytes.fail(format("clip %u runs from frame %u to %u of %u", i, clip.firstFrame, clip.endFrame, frameCount));
    }

    anim.frames.resize(frameCount);
    for (uint32_t i = 0; i < frameCount; ++i)
    {
        // Each 12-byte frame record holds the mesh index, then the x and y origin.
        const uint64_t record = frameTable + uint64_t(i) * 12;
        FrameData& frame = anim.frames[i];
        frame.meshIndex = bytes.u32(record, "a frame's mesh");
        frame.originX = bytes.i32(record + 4, "a frame's origin");
        frame.originY = bytes.i32(record + 8, "a frame's origin");
        if (frame.meshIndex >= meshCount)
            bytes.fail(format("frame %u uses mesh %u of %u", i, frame.meshIndex, meshCount));
        if (!insideExtent(frame.originX) || !insideExtent(frame.originY))
            bytes.fail(format("frame %u origin (%d, %d) lies beyond %d pixels", i, frame.originX, frame.originY,
                              kMaxPictureExtent));
    }

    // The offsets in the mesh table are file offsets, each parsed as its own mesh blob.
    anim.atlas = AtlasData::parse(bytes, atlasBlob);
    anim.meshes.reserve(meshCount);
    for (uint32_t i = 0; i < meshCount; ++i)
        anim.meshes.push_back(MeshData::parse(bytes, bytes.u32(meshTable + uint64_t(i) * 4, "a mesh offset"),
                                              anim.atlas.pages.size()));
    return anim;
}

int32_t AnimFile::findClip(const char* name) const
{
    // The bucket is the hash's low bucketBits bits. With bucketBits 3 and a hash ending in 0x2D, k
    // is 5, and only clips buckets[5] up to buckets[6] are compared. The match is by hash alone:
    // the first equal hash in the bucket wins, and -1 means none.
    const uint32_t hash = hashStringNoCase(name);
    const uint32_t k = hash & ((1u << bucketBits) - 1);
    for (uint32_t i = buckets[k]; i < buckets[k + 1]; ++i)
    {
        if (clips[i].nameHash == hash)
            return int32_t(i);
    }
    return -1;
}

void AnimFile::getFrameBounds(uint32_t index, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    // The caller must pass an index below frames.size().
    const FrameData& frame = frames[index];
    const MeshData& mesh = meshes[frame.meshIndex];
    // Bounds are relative to the frame's origin: a 64 × 32 mesh with origin (10, 20) gives left
    // -10, top -20, right 54 and bottom 12.
    left = -frame.originX;
    top = -frame.originY;
    right = mesh.width - frame.originX;
    bottom = mesh.height - frame.originY;
}

} // namespace Zentrel::Render
