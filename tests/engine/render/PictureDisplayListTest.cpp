// Pictures loaded by name draw through the thread's display list by default: the
// device meshes are built at load, recorded through basic drawing and kept alive by
// the list until it has run.
#include "engine/Core/Environment.h"
#include "engine/gfx/Context.h"
#include "engine/render/Anim.h"
#include "engine/render/GpuPictures.h"
#include "engine/render/Surface.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

namespace
{

using namespace Zentrel::Render;
using datakit::Rgba;
namespace Gfx = Zentrel::Gfx;
namespace gpu = platform::gpu;

// Side length of the square colour target in pixels.
constexpr uint32_t kSize = 32;

class PictureDisplayListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The headless display is selected before the context is created. The context is held in
        // an optional so TearDown, and one test, can destroy it before clearing the resource path.
        gpu::selectHeadlessDisplay();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        context.emplace();
        target = Gfx::RenderTarget::createColour(kSize, kSize);
    }
    void TearDown() override
    {
        // The target is released before the context that created it.
        target = nullptr;
        context.reset();
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    void write(const std::string& name, const datakit::Bytes& bytes)
    {
        ASSERT_TRUE(datakit::writeFileBytes(dir.path() + "/" + name, bytes));
    }

    // The bound target has y up about its centre: this maps picture pixels 1:1 onto
    // target pixels with the picture's origin at target pixel (x, y).
    static void placeAt(float x, float y, float out[6])
    {
        // The y axis is negated and the origin moved from the centre to the top-left. For
        // placeAt(10, 4) the translation is (-6, 12), which is target pixel (10, 4) counted from
        // the top-left.
        const float t[6] = {1, 0, 0, -1, x - kSize / 2.0f, kSize / 2.0f - y};
        std::copy(t, t + 6, out);
    }

    std::vector<uint8_t> readBack()
    {
        std::vector<uint8_t> pixels;
        EXPECT_EQ((*context)->getDeviceGlobal().getDevice()->readPixels(target->getGpuTexture(), 0, 0, kSize, kSize,
                                                                         &pixels),
                  gpu::kOk);
        // The buffer is sized to the full kSize x kSize RGBA image, so at() indexes within it.
        pixels.resize(kSize * kSize * 4);
        return pixels;
    }

    static std::array<int, 3> at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        // Pixels are 4 bytes each, row-major from y 0, and only the first three bytes are
        // compared.
        const size_t i = (size_t(y) * kSize + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    resource_test::TempDir dir;
    std::optional<Gfx::Context::Ref> context;
    Zentrel::IntrusivePtr<Gfx::RenderTarget> target;
};

TEST_F(PictureDisplayListTest, AnImageLoadedByNameDrawsItsAtlasColoursThroughTheDisplayList)
{
    std::vector<Rgba> pixels(64);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * 8 + x] = Rgba{uint8_t(x * 32 + 3), uint8_t(y * 32 + 5), uint8_t((x ^ y) * 16), 255};
    datakit::ImageDesc desc = datakit::pageImage(3, pixels, 8, 6);
    desc.originX = 2;
    desc.originY = 1;
    write("Checker.image", datakit::writeImage(desc));

    // The unrecorded-draw counter is read before drawing. If it is unchanged afterwards, the draw
    // reached the display list rather than being dropped.
    const uint64_t dropped = getUnrecordedMeshDraws();
    {
        // Binding the target for this scope makes the clear and the draw go to it, and the flush
        // runs before the binding ends.
        Gfx::BindTargetScope bind(target.get(), nullptr);
        Gfx::clear(0x000000);
        Zentrel::IntrusivePtr<Image> image = Image::load("Checker.image");
        // A context exists, so loading by name builds the device mesh at once.
        ASSERT_NE(image->getGpuMesh(), nullptr);
        float place[6];
        placeAt(10, 4, place); // the picture covers (8..15, 3..8)
        // The draw must add retained objects to the list. This is what lets the image be released
        // before the flush.
        const size_t retainedBefore = (*context)->getCurrentDisplayList()->retainedCount();
        image->draw(place, 0xFFFFFF, 255, 0);
        EXPECT_GT((*context)->getCurrentDisplayList()->retainedCount(), retainedBefore);
        // The list keeps the device mesh and its atlas after the image itself is gone.
        image = nullptr;
        (*context)->flush();
    }
    EXPECT_EQ(getUnrecordedMeshDraws(), dropped);
    const std::vector<uint8_t> target = readBack();
    for (uint32_t y = 0; y < 6; ++y)
    {
        for (uint32_t x = 0; x < 8; ++x)
        {
            const Rgba& want = pixels[y * 8 + x];
            // This compares the same 8 x 6 region as ImagePixelTest, but drawn through the display
            // list instead of a recorder hook.
            EXPECT_EQ(at(target, 8 + x, 3 + y), (std::array<int, 3>{want.r, want.g, want.b})) << x << "," << y;
        }
    }
    // These are the pixels just left of, below and right of the picture.
    EXPECT_EQ(at(target, 7, 3), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(target, 8, 9), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(target, 16, 3), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PictureDisplayListTest, AnAnimFrameDrawsItsOwnMeshWithItsColourAndAlpha)
{
    datakit::AnimDesc desc;
    desc.pages = {datakit::solidPage(2, datakit::kFormatRgba8, Rgba{255, 0, 0, 255}),
                  datakit::solidPage(2, datakit::kFormatRgba8, Rgba{0, 255, 0, 255})};
    datakit::MeshDesc red = datakit::wholePageMesh(4, 4);
    datakit::MeshDesc green = datakit::wholePageMesh(4, 4);
    // The green mesh takes the second page. The checks below expect frame 1 to draw green and
    // frame 0 red.
    green.ranges[0].page = 1;
    desc.meshes = {red, green};
    desc.frames = {{0, 0, 0}, {1, 0, 0}};
    desc.clips = {{"blink", 0, 2}};
    write("Lamp.anim", datakit::writeAnim(desc));
    {
        Gfx::BindTargetScope bind(target.get(), nullptr);
        Gfx::clear(0x000000);
        const Zentrel::IntrusivePtr<Anim> anim = Anim::load("Lamp.anim");
        float place[6];
        placeAt(2, 2, place);
        anim->drawFrame(1, place, 0xFFFFFF, 255, 0); // green at (2..5, 2..5)
        placeAt(10, 2, place);
        anim->drawFrame(0, place, 0xFFFFFF, 255, 0); // red at (10..13, 2..5)
        placeAt(20, 2, place);
        anim->drawFrame(0, place, 0xFFFFFF, 0, 0); // nothing at alpha 0
        (*context)->flush();
    }
    const std::vector<uint8_t> pixels = readBack();
    EXPECT_EQ(at(pixels, 3, 3), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(pixels, 11, 4), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(pixels, 21, 3), (std::array<int, 3>{0, 0, 0}));
    // Pixel (7, 3) lies between the green square ending at 5 and the red one starting at 10.
    EXPECT_EQ(at(pixels, 7, 3), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PictureDisplayListTest, APaintedSurfaceDrawsCentredOnItsHalfSizeAndRepaintsOnTheNextDraw)
{
    // 7 x 4, red with a green last column; centred on (3, 2).
    Zentrel::IntrusivePtr<Surface> surface = Surface::create(7, 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            surface->setPixelRgb(x, y, x == 6 ? 0x00FF00 : 0xFF0000);
    surface->setAllAlpha(255);
    // Alpha 0 at surface pixel (0, 0) leaves target (7, 2) showing the cleared black.
    surface->setPixelAlpha(0, 0, 0); // one hole shows the background
    float place[6];
    {
        Gfx::BindTargetScope bind(target.get(), nullptr);
        Gfx::clear(0x000000);
        placeAt(10, 4, place); // covers (7..13, 2..5)
        const size_t retainedBefore = (*context)->getCurrentDisplayList()->retainedCount();
        surface->draw(place, 0xFFFFFF, 255, 0);
        // The surface draw is retained by the list, as image draws are.
        EXPECT_GT((*context)->getCurrentDisplayList()->retainedCount(), retainedBefore);
        placeAt(24, 4, place);
        surface->draw(place, 0xFFFFFF, 0, 0); // nothing at alpha 0
        (*context)->flush();
    }
    std::vector<uint8_t> pixels = readBack();
    EXPECT_EQ(at(pixels, 7, 2), (std::array<int, 3>{0, 0, 0})); // the hole
    EXPECT_EQ(at(pixels, 8, 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(pixels, 7, 5), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(pixels, 12, 3), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(pixels, 13, 2), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(pixels, 13, 5), (std::array<int, 3>{0, 255, 0}));
    // These are one pixel beyond each edge of the drawn surface, plus the spot where the alpha-0
    // copy was placed.
    for (const auto& outside : {std::array<uint32_t, 2>{6, 3}, {14, 3}, {10, 1}, {10, 6}, {24, 4}})
        EXPECT_EQ(at(pixels, outside[0], outside[1]), (std::array<int, 3>{0, 0, 0})) << outside[0] << "," << outside[1];

    // A change shows at the next draw; the list keeps the surface after its owner let go.
    surface->setPixelRgb(3, 2, 0x0000FF);
    {
        Gfx::BindTargetScope bind(target.get(), nullptr);
        placeAt(10, 4, place);
        surface->draw(place, 0xFFFFFF, 255, 0);
        surface = nullptr;
        (*context)->flush();
    }
    pixels = readBack();
    EXPECT_EQ(at(pixels, 10, 4), (std::array<int, 3>{0, 0, 255}));
    // The neighbouring pixel keeps its red, so only the changed pixel was repainted.
    EXPECT_EQ(at(pixels, 9, 4), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(PictureDisplayListTest, ADrawOnAThreadWithoutAGraphicsContextIsCountedAndDropped)
{
    write("Dot.image", datakit::writeImage(datakit::pageImage(0, {Rgba{1, 2, 3, 255}}, 1, 1)));
    const Zentrel::IntrusivePtr<Image> image = Image::load("Dot.image");
    ASSERT_NE(image->getGpuMesh(), nullptr);
    uint64_t before = 0, after = 0;
    // The worker captures by reference and is joined before the counts are read. Because that
    // thread has no graphics context, the draw is expected to add exactly one unrecorded draw.
    std::thread worker([&] {
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        before = getUnrecordedMeshDraws();
        image->draw(identity, 0xFFFFFF, 255, 0);
        after = getUnrecordedMeshDraws();
    });
    worker.join();
    EXPECT_EQ(after, before + 1);
}

TEST_F(PictureDisplayListTest, PicturesLoadedWithoutADeviceHaveNoDeviceMeshAndDrawNothing)
{
    write("Dot.image", datakit::writeImage(datakit::pageImage(0, {Rgba{1, 2, 3, 255}}, 1, 1)));
    // The target and then the context are released, so no device global exists when the image
    // loads. The ASSERT confirms this before the load.
    target = nullptr;
    context.reset();
    ASSERT_FALSE(Gfx::DeviceGlobal::exists());
    const Zentrel::IntrusivePtr<Image> image = Image::load("Dot.image");
    EXPECT_EQ(image->getGpuMesh(), nullptr);
    const uint64_t before = getUnrecordedMeshDraws();
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    // Without a device mesh the draw records nothing and is counted as unrecorded.
    image->draw(identity, 0xFFFFFF, 255, 0);
    EXPECT_EQ(getUnrecordedMeshDraws(), before + 1);
}

} // namespace
