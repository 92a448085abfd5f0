/*
 * Checks the parsers for still image files and animation files against byte buffers written by
 * datakit: origins, mesh size and quad ranges, atlas pages, clip lookup by name and frame bounds.
 * Each parse takes a pointer, a length and a file name. On damaged input it throws a
 * Zentrel::Exception whose text names both the file and the fault, which expectFault checks. Cut
 * tests feed prefixes of a good file to show that a short buffer is refused. The last test pins
 * the range of origins and mesh sizes that is accepted.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Hash.h"
#include "engine/render/formats/PictureFiles.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{

using namespace Zentrel::Render;
using datakit::Rgba;

// Builds a side x side page where red grows by 16 per column, green by 16 per row and blue
// alternates between 0 and 255 like a checkerboard, all opaque; so pixel (1, 1) has red and green
// 16.
std::vector<Rgba> checkerPixels(uint8_t log2Side)
{
    const uint32_t side = 1u << log2Side;
    std::vector<Rgba> pixels(size_t(side) * side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            pixels[y * side + x] = Rgba{uint8_t(x * 16), uint8_t(y * 16), uint8_t((x + y) & 1 ? 255 : 0), 255};
    return pixels;
}

// Runs parse and expects an exception whose text holds both the quoted file name and the fault
// phrase; a parse that returns normally is recorded as a failure.
void expectFault(const std::function<void()>& parse, const char* name, const char* fault)
{
    try
    {
        parse();
        ADD_FAILURE() << "no exception for " << fault;
    }
    catch (const Zentrel::Exception& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(fault), std::string::npos) << text;
    }
}

TEST(ImageFileTest, ReadsOriginMeshAndPagesAsWritten)
{
    // pageImage with 3 gives an 8 x 8 page holding the checker pixels, and a 6 x 4 mesh.
    datakit::ImageDesc desc = datakit::pageImage(3, checkerPixels(3), 6, 4);
    desc.originX = 3;
    desc.originY = -2;
    const datakit::Bytes bytes = datakit::writeImage(desc);
    const ImageFile image = ImageFile::parse(bytes.data(), bytes.size(), "Pic.image");
    EXPECT_EQ(image.originX, 3);
    EXPECT_EQ(image.originY, -2);
    EXPECT_EQ(image.mesh.width, 6);
    EXPECT_EQ(image.mesh.height, 4);
    ASSERT_EQ(image.atlas.pages.size(), 1u);
    EXPECT_EQ(image.atlas.pages[0].side(), 8u);
    // 8 x 8 pixels at 4 bytes each give 256 bytes.
    EXPECT_EQ(image.atlas.pages[0].dataSize, 256u);
    // The page's pixels are where the page entry says.
    const uint8_t* pixels = bytes.data() + image.atlas.pages[0].dataOffset;
    // Rows are 8 pixels long, so pixel (1, 1) is pixel 9, starting at byte 4 x 9.
    EXPECT_EQ(pixels[4 * 9 + 0], 16); // x 1, y 1: red 16
    EXPECT_EQ(pixels[4 * 9 + 1], 16);
    ASSERT_EQ(image.mesh.ranges.size(), 1u);
    const MeshRangeData& range = image.mesh.ranges[0];
    EXPECT_EQ(range.quadCount, 1u);
    // The four corners of the 6 x 4 quad, as x, y pairs.
    const std::vector<float> positions = {0, 0, 0, 4, 6, 4, 6, 0};
    EXPECT_EQ(range.positions, positions);
    EXPECT_FLOAT_EQ(range.texCoords[0], 0.0f);
    // The mesh covers 6 of the page's 8 columns and 4 of its 8 rows, so the far corner's texture
    // coordinates are 0.75 and 0.5.
    EXPECT_NEAR(range.texCoords[4], 0.75f, 1e-4);
    EXPECT_NEAR(range.texCoords[5], 0.5f, 1e-4);
}

TEST(ImageFileTest, WideVerticesAndTheFarEdgeOfThePage)
{
    datakit::ImageDesc desc;
    desc.pages.push_back(datakit::solidPage(4, datakit::kFormatBc1, Rgba{255, 0, 0, 255}));
    desc.mesh = datakit::wholePageMesh(16, 16, 1, true);
    // A fractional position must come back exactly as written.
    desc.mesh.ranges[0].quads[0].x1 = 15.5f;
    const datakit::Bytes bytes = datakit::writeImage(desc);
    const ImageFile image = ImageFile::parse(bytes.data(), bytes.size(), "Wide.image");
    EXPECT_TRUE(image.mesh.isOpaque());
    EXPECT_EQ(image.atlas.pages[0].format, PixelFormat::Bc1);
    // A BC1 page of side 16 is 4 x 4 blocks of 8 bytes, 128 bytes in all.
    EXPECT_EQ(image.atlas.pages[0].dataSize, 128u);
    const MeshRangeData& range = image.mesh.ranges[0];
    EXPECT_FLOAT_EQ(range.positions[4], 15.5f);
    EXPECT_FLOAT_EQ(range.texCoords[4], 1.0f); // 65535 is the far edge
    EXPECT_FLOAT_EQ(range.texCoords[1], 0.0f);
}

TEST(MeshDataTest, RangesSplitTheQuadsByPage)
{
    datakit::ImageDesc desc;
    desc.pages = {datakit::solidPage(2, 0, Rgba{}), datakit::solidPage(2, 0, Rgba{255, 255, 255, 255})};
    desc.mesh.width = 8;
    desc.mesh.height = 4;
    // Only one of the three ranges is marked opaque, so the mesh as a whole is not opaque.
    desc.mesh.opaqueRanges = 1;
    const datakit::MeshQuad q{0, 0, 4, 4, 0, 0, 65535, 65535};
    // Ranges of 3, 1 and 0 quads on pages 0, 1 and 0; quads are numbered across ranges, so the
    // ranges start at 0, 3 and 4, with 4 quads in all.
    desc.mesh.ranges = {{0, {q, q, q}}, {1, {q}}, {0, {}}};
    const datakit::Bytes bytes = datakit::writeImage(desc);
    const ImageFile image = ImageFile::parse(bytes.data(), bytes.size(), "Split.image");
    ASSERT_EQ(image.mesh.ranges.size(), 3u);
    EXPECT_FALSE(image.mesh.isOpaque());
    EXPECT_EQ(image.mesh.totalQuads, 4u);
    const uint32_t pages[] = {0, 1, 0}, firsts[] = {0, 3, 4}, counts[] = {3, 1, 0};
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(image.mesh.ranges[r].pageIndex, pages[r]);
        EXPECT_EQ(image.mesh.ranges[r].firstQuad, firsts[r]);
        EXPECT_EQ(image.mesh.ranges[r].quadCount, counts[r]);
        // Each quad carries four x, y vertices, which makes 8 floats.
        EXPECT_EQ(image.mesh.ranges[r].positions.size(), counts[r] * 8);
    }
}

TEST(ImageFileTest, DamagedImagesRaiseNamingTheFileAndFault)
{
    // Each case damages one part of the file and gives words its error message must contain.
    struct Case
    {
        datakit::ImageDamage image;
        datakit::MeshDamage mesh;
        datakit::AtlasDamage atlas;
        const char* fault;
    } cases[] = {
        {datakit::ImageDamage::ShortHeader, {}, {}, "header"},
        {datakit::ImageDamage::MeshOutside, {}, {}, "mesh header"},
        {datakit::ImageDamage::AtlasOutside, {}, {}, "atlas page count"},
        {{}, datakit::MeshDamage::RangeTableOutside, {}, "range table"},
        {{}, datakit::MeshDamage::VertexDataShort, {}, "vertex data"},
        {{}, datakit::MeshDamage::PageBeyondAtlas, {}, "uses page 200"},
        {{}, datakit::MeshDamage::RangesBackwards, {}, "range 0 covers"},
        {{}, datakit::MeshDamage::NegativeSize, {}, "-1 x 4"},
        {{}, {}, datakit::AtlasDamage::PageTableOutside, "page table"},
        {{}, {}, datakit::AtlasDamage::PixelsShort, "pixels of atlas page 0"},
        {{}, {}, datakit::AtlasDamage::BadFormat, "pixel format 9"},
    };
    for (const Case& c : cases)
    {
        datakit::ImageDesc desc = datakit::pageImage(2, checkerPixels(2), 4, 4);
        desc.meshDamage = c.mesh;
        desc.atlasDamage = c.atlas;
        const datakit::Bytes bytes = datakit::writeImage(desc, c.image);
        expectFault([&] { ImageFile::parse(bytes.data(), bytes.size(), "Bad.image"); }, "Bad.image", c.fault);
    }
    // Every cut of a good file either parses or raises; none reads outside.
    const datakit::Bytes good = datakit::writeImage(datakit::pageImage(2, checkerPixels(2), 4, 4));
    // Every strict prefix, the empty one at cut 0 included, must be refused with an exception.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        const datakit::Bytes part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        EXPECT_THROW(ImageFile::parse(part.data(), part.size(), "Cut.image"), Zentrel::Exception) << cut;
    }
}

// Two meshes, one BC3 page, eight frames alternating between mesh 0 and mesh 1 with origin (10, 5)
// except frame 7 at (0, 40), and four clips given by first and end frame, the last one empty.
datakit::AnimDesc sampleAnim()
{
    datakit::AnimDesc desc;
    desc.bucketBits = 2;
    desc.pages = {datakit::solidPage(5, datakit::kFormatBc3, Rgba{0, 128, 255, 200})};
    desc.meshes = {datakit::wholePageMesh(30, 40), datakit::wholePageMesh(20, 10)};
    for (uint32_t i = 0; i < 8; ++i)
        desc.frames.push_back({i % 2, i == 7 ? 0 : 10, i == 7 ? 40 : 5});
    desc.clips = {{"idle", 0, 4}, {"run", 4, 7}, {"jump", 7, 8}, {"empty", 8, 8}};
    return desc;
}

TEST(AnimFileTest, ClipsFramesAndBoundsComeBackAsWritten)
{
    const datakit::Bytes bytes = datakit::writeAnim(sampleAnim());
    const AnimFile anim = AnimFile::parse(bytes.data(), bytes.size(), "Hero.anim");
    EXPECT_EQ(anim.clips.size(), 4u);
    EXPECT_EQ(anim.frames.size(), 8u);
    EXPECT_EQ(anim.meshes.size(), 2u);
    EXPECT_EQ(anim.atlas.pages.size(), 1u);
    struct Expected
    {
        const char* name;
        uint32_t first, end;
    } clips[] = {{"idle", 0, 4}, {"RUN", 4, 7}, {"Jump", 7, 8}, {"empty", 8, 8}};
    for (const Expected& e : clips)
    {
        // The search ignores case, as the RUN and Jump lookups show.
        const int32_t index = anim.findClip(e.name);
        ASSERT_GE(index, 0) << e.name;
        EXPECT_EQ(anim.clips[size_t(index)].firstFrame, e.first) << e.name;
        EXPECT_EQ(anim.clips[size_t(index)].endFrame, e.end) << e.name;
    }
    EXPECT_EQ(anim.findClip("fly"), -1);

    // Bounds place the origin at 0: left is minus originX and top minus originY, and right and
    // bottom add the mesh's width and height, so frame 0 gives -10, -5, -10 + 30 = 20 and -5 + 40
    // = 35.
    int32_t l, t, r, b;
    anim.getFrameBounds(7, l, t, r, b); // mesh 1 of 20 x 10, origin (0, 40)
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, -40);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(b, -30);
    anim.getFrameBounds(0, l, t, r, b); // mesh 0 of 30 x 40, origin (10, 5)
    EXPECT_EQ(l, -10);
    EXPECT_EQ(t, -5);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(b, 35);
}

TEST(AnimFileTest, OnlyTheNamesBucketIsSearched)
{
    // A clip filed under the wrong bucket is not found by its name.
    datakit::AnimDesc desc;
    desc.bucketBits = 1;
    desc.meshes = {datakit::wholePageMesh(1, 1)};
    desc.pages = {datakit::solidPage(0, 0, Rgba{})};
    desc.frames = {{0, 0, 0}};
    desc.clips = {{"walk", 0, 1}};
    datakit::Bytes bytes = datakit::writeAnim(desc);
    const AnimFile good = AnimFile::parse(bytes.data(), bytes.size(), "A.anim");
    // A clip stored under the lowercase name is found by an uppercase query.
    ASSERT_EQ(good.findClip("WALK"), 0);
    // The same case-ignoring name hash, masked down to the single bucket bit.
    const uint32_t bucket = Zentrel::hashStringNoCase("walk") & 1;
    // Move the record into the other bucket: entries {0, 1, 1} become {0, 0, 1} or the reverse.
    datakit::putU32(bytes, 40 + 4, bucket == 0 ? 0 : 1);
    const AnimFile moved = AnimFile::parse(bytes.data(), bytes.size(), "A.anim");
    // The file still parses; findClip looks only in the name's own bucket, which is now empty.
    EXPECT_EQ(moved.findClip("walk"), -1);
}

TEST(AnimFileTest, DamagedAnimsRaiseNamingTheFileAndFault)
{
    // Each damage kind is paired with words from the error message it must cause.
    struct Case
    {
        datakit::AnimDamage damage;
        const char* fault;
    } cases[] = {
        {datakit::AnimDamage::ShortHeader, "header"},
        {datakit::AnimDamage::ClipTableOutside, "clip table"},
        {datakit::AnimDamage::BucketsBackwards, "starts at clip"},
        {datakit::AnimDamage::ClipBeyondFrames, "to 9 of 8"},
        {datakit::AnimDamage::FrameMeshBeyond, "frame 0 uses mesh 2 of 2"},
        {datakit::AnimDamage::MeshOffsetOutside, "mesh header"},
        {datakit::AnimDamage::TooManyBuckets, "2^31 clip buckets"},
    };
    for (const Case& c : cases)
    {
        const datakit::Bytes bytes = datakit::writeAnim(sampleAnim(), c.damage);
        expectFault([&] { AnimFile::parse(bytes.data(), bytes.size(), "Bad.anim"); }, "Bad.anim", c.fault);
    }
    const datakit::Bytes good = datakit::writeAnim(sampleAnim());
    // Every seventh prefix is tried, which keeps the loop shorter on this larger file.
    for (size_t cut = 0; cut < good.size(); cut += 7)
    {
        const datakit::Bytes part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        EXPECT_THROW(AnimFile::parse(part.data(), part.size(), "Cut.anim"), Zentrel::Exception) << cut;
    }
}

TEST(AnimFileTest, OriginsAndSizesOutsideTheSaneRangeAreDamaged)
{
    // Beyond 65535 pixels a bound's subtraction could overflow 32 bits; at the limit
    // it is exact.
    struct Case
    {
        int32_t width, originX, originY;
        const char* fault; // null: accepted
    } cases[] = {
        {30, INT32_MIN, 0, "frame 0 origin (-2147483648, 0)"},
        {393216, -2147483643, 0, "frame 0 origin (-2147483643, 0)"},
        {393216, 0, 0, "393216 x 40"},
        {30, 0, 65536, "frame 0 origin (0, 65536)"},
        {65536, 0, 0, "65536 x 40"},
        {65535, -65535, 65535, nullptr},
    };
    // The accepted case has origin (-65535, 65535) and 65535 x 40, giving left 65535, top -65535,
    // right 65535 + 65535 = 131070 and bottom -65535 + 40 = -65495.
    for (const Case& c : cases)
    {
        datakit::AnimDesc desc = sampleAnim();
        // Only mesh 0 and frame 0 change, so the rest of the sample stays valid.
        desc.meshes[0] = datakit::wholePageMesh(c.width, 40);
        desc.frames[0].originX = c.originX;
        desc.frames[0].originY = c.originY;
        const datakit::Bytes bytes = datakit::writeAnim(desc);
        if (c.fault)
        {
            expectFault([&] { AnimFile::parse(bytes.data(), bytes.size(), "Far.anim"); }, "Far.anim", c.fault);
            continue;
        }
        const AnimFile anim = AnimFile::parse(bytes.data(), bytes.size(), "Far.anim");
        int32_t l, t, r, b;
        anim.getFrameBounds(0, l, t, r, b);
        EXPECT_EQ(l, 65535);
        EXPECT_EQ(t, -65535);
        EXPECT_EQ(r, 131070);
        EXPECT_EQ(b, -65495);
    }
    // A still image's origin has the same range.
    datakit::ImageDesc image = datakit::pageImage(2, checkerPixels(2), 4, 4);
    // -65536 lies one step beyond the accepted range, as 65536 does for animations.
    image.originY = -65536;
    const datakit::Bytes bytes = datakit::writeImage(image);
    expectFault([&] { ImageFile::parse(bytes.data(), bytes.size(), "Far.image"); }, "Far.image",
                "origin (0, -65536)");
}

} // namespace
