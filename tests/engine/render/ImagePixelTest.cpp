/*
 * Renders Image pictures through device meshes and reads the result back pixel by pixel. SetUp
 * points ZENTREL_RESOURCE_PATH at a temporary directory and installs a mesh draw recorder. The
 * recorder sends every mesh draw the image makes to this test's own GpuMesh and recording. load()
 * writes an image file with datakit, loads it by name and builds the atlas and mesh from the
 * loaded data. drawAt() draws into clip space, runs the recording on the module and submits, so
 * the fixture's pixel() sees the output.
 */
#include "engine/Core/Environment.h"
#include "engine/render/Anim.h"
#include "engine/render/GpuPictures.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/engine/gfx/DrawFixture.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zentrel::Render;
using datakit::Rgba;

// Draws pictures through their device meshes into the fixture's 32 x 32 target,
// mapping picture pixels 1:1 onto target pixels.
class ImagePixelTest : public DrawTest::DrawFixture
{
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // The previous recorder is kept so TearDown can restore it. The resource path is set
        // before any load() so that Image::load and File::open find the written file.
        previous = setMeshDrawRecorder({&ImagePixelTest::hook, this});
    }
    void TearDown() override
    {
        setMeshDrawRecorder(previous);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    // Receives the fixture as the opaque self pointer. It forwards each call's matrix, depth test,
    // colour, alpha and flags to the most recently loaded mesh, so the draw lands in this
    // fixture's recording.
    static void hook(void* self, const MeshDrawCall& call)
    {
        auto* test = static_cast<ImagePixelTest*>(self);
        test->mesh->record(test->recording, call.matrix, call.depthTest, call.colour, call.alpha, call.flags);
    }

    // The write is only EXPECTed, so a failed write shows up as a failed load. Each call replaces
    // the fixture's atlas and mesh, and the hook then draws through the newest ones.
    Zentrel::IntrusivePtr<Image> load(const char* name, const datakit::ImageDesc& desc)
    {
        EXPECT_TRUE(datakit::writeFileBytes(dir.path() + "/" + name, datakit::writeImage(desc)));
        Zentrel::IntrusivePtr<Image> image = Image::load(name);
        File file = Zentrel::File::open(name);
        atlas = GpuAtlas::create(s_device, image->getData().atlas, file.getData());
        mesh = GpuMesh::create(image->getData().mesh, atlas);
        return image;
    }

    void drawAt(const Image& image, float x, float y)
    {
        // Target pixel (x, y) is clip point (x / 16 - 1, 1 - y / 16).
        const float toClip[6] = {2.0f / kSize, 0, 0, -2.0f / kSize, x * 2.0f / kSize - 1, 1 - y * 2.0f / kSize};
        image.draw(toClip, 0xFFFFFF, 255, 0);
        // The recording is run after the draw has filled it and before submit(), so the pixels
        // exist when the test reads them.
        recording.run(*m_module);
        submit();
    }

    using File = Zentrel::File;
    resource_test::TempDir dir;
    MeshDrawRecorder previous;
    std::shared_ptr<GpuAtlas> atlas;
    std::shared_ptr<GpuMesh> mesh;
    Zentrel::Gfx::BasicDrawRecording recording;
};

TEST_F(ImagePixelTest, AnImageReadsBackExactlyItsAtlasColours)
{
    // Each of the 8 x 8 pixels gets a distinct colour from its x and y, so a shift by one pixel in
    // either direction changes the compared value.
    std::vector<Rgba> pixels(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * 8 + x] = Rgba{uint8_t(x * 32 + 3), uint8_t(y * 32 + 5), uint8_t((x ^ y) * 16), 255};
    datakit::ImageDesc desc = datakit::pageImage(3, pixels, 8, 6); // the top six rows of the page
    // Origin (2, 1) drawn at (10, 4) puts the picture's top-left at target (8, 3).
    desc.originX = 2;
    desc.originY = 1;
    const Zentrel::IntrusivePtr<Image> image = load("Checker.image", desc);
    drawAt(*image, 10, 4); // the origin lands on (10, 4): the picture covers (8..15, 3..8)
    for (uint32_t y = 0; y < 6; ++y)
    {
        for (uint32_t x = 0; x < 8; ++x)
        {
            // Picture row y lands on target row 3 + y, so rows run downward in both.
            const DrawTest::Pixel p = pixel(8 + x, 3 + y);
            const Rgba& want = pixels[y * 8 + x];
            EXPECT_EQ(p[0], want.r) << x << "," << y;
            EXPECT_EQ(p[1], want.g) << x << "," << y;
            EXPECT_EQ(p[2], want.b) << x << "," << y;
        }
    }
    // Outside the picture the target keeps its black.
    EXPECT_TRUE(DrawTest::near(pixel(7, 3), {0, 0, 0, 255}));
    EXPECT_TRUE(DrawTest::near(pixel(8, 9), {0, 0, 0, 255}));
    EXPECT_TRUE(DrawTest::near(pixel(16, 3), {0, 0, 0, 255}));
}

TEST_F(ImagePixelTest, RangesOnPagesOfOnePoolDrawAsOneRecord)
{
    datakit::ImageDesc desc;
    desc.pages = {datakit::solidPage(2, 0, Rgba{255, 0, 0, 255}), datakit::solidPage(2, 0, Rgba{0, 0, 255, 255})};
    desc.mesh.width = 8;
    desc.mesh.height = 4;
    // The checks below expect the first range to show the red page at x 1 and the second to show
    // the blue page at x 6, within the 8-wide mesh.
    desc.mesh.ranges = {{0, {{0, 0, 4, 4, 0, 0, 65535, 65535}}}, {1, {{4, 0, 8, 4, 0, 0, 65535, 65535}}}};
    const Zentrel::IntrusivePtr<Image> image = load("Two.image", desc);
    // Shards of one format share their pool's texture, so both ranges use one view.
    EXPECT_TRUE(mesh->isSingleBatch());
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    // This draw only counts records: it is not run, and the recording is cleared before drawAt so
    // it does not reach the target.
    image->draw(identity, 0xFFFFFF, 255, 0);
    EXPECT_EQ(recording.size(), 1u);
    recording.clear();
    drawAt(*image, 0, 0);
    EXPECT_TRUE(DrawTest::near(pixel(1, 1), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(DrawTest::near(pixel(6, 2), {0, 0, 255, 255}, 0));
    // Pixel 9 lies past the mesh's width of 8, so the target stays black there.
    EXPECT_TRUE(DrawTest::near(pixel(9, 2), {0, 0, 0, 255}, 0));
}

TEST_F(ImagePixelTest, BlockCompressedPagesDrawThroughTheirShards)
{
    // Two BC1 pages side by side, and a smaller BC1 page uploaded in between into the
    // same pool: each upload writes only its own blocks.
    datakit::ImageDesc desc;
    desc.pages = {datakit::solidPage(3, datakit::kFormatBc1, Rgba{255, 0, 0, 255}),
                  datakit::solidPage(2, datakit::kFormatBc1, Rgba{0, 255, 0, 255}),
                  datakit::solidPage(3, datakit::kFormatBc1, Rgba{0, 0, 255, 255})};
    desc.mesh.width = 20;
    desc.mesh.height = 8;
    desc.mesh.ranges = {{0, {{0, 0, 8, 8, 0, 0, 65535, 65535}}},
                        {1, {{8, 0, 12, 4, 0, 0, 65535, 65535}}},
                        {2, {{12, 0, 20, 8, 0, 0, 65535, 65535}}}};
    const Zentrel::IntrusivePtr<Image> image = load("Blocks.image", desc);
    // The first and third pages share a pool, so the green page uploaded between them must not
    // overwrite their blocks.
    ASSERT_EQ(atlas->getPageCount(), 3u);
    EXPECT_EQ(atlas->getPage(0)->pool(), atlas->getPage(2)->pool());
    drawAt(*image, 0, 0);
    // The top and bottom rows, and the first and last columns of the two 8-wide ranges, check the
    // edges of each BC1 page.
    for (uint32_t y : {0u, 7u})
    {
        EXPECT_TRUE(DrawTest::near(pixel(0, y), {255, 0, 0, 255}, 0)) << y;
        EXPECT_TRUE(DrawTest::near(pixel(7, y), {255, 0, 0, 255}, 0)) << y;
        EXPECT_TRUE(DrawTest::near(pixel(12, y), {0, 0, 255, 255}, 0)) << y;
        EXPECT_TRUE(DrawTest::near(pixel(19, y), {0, 0, 255, 255}, 0)) << y;
    }
    // The green range covers only the 4 x 4 corner from x 8, so (8, 0) and (11, 3) are its
    // opposite corners.
    EXPECT_TRUE(DrawTest::near(pixel(8, 0), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(DrawTest::near(pixel(11, 3), {0, 255, 0, 255}, 0));
    // Pixel 20 is past the 20-wide mesh.
    EXPECT_TRUE(DrawTest::near(pixel(20, 0), {0, 0, 0, 255}, 0));
}

} // namespace
