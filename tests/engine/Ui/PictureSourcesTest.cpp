/*
 * Checks ImagePicture and AnimPicture, which wrap loaded Render images and anims as UI sources and
 * draw them through the render mesh path. The fixture writes one image and one anim into a
 * temporary resource directory named by ZENTREL_RESOURCE_PATH and installs a recorder so each mesh
 * draw is kept as a MeshDrawCall; its destructor restores the previous recorder and clears the
 * variable. Tests check reference holding, reported geometry, mirroring, flag masking and frame
 * bounds.
 */
#include "engine/Ui/PictureSources.h"

#include "engine/Core/Environment.h"
#include "engine/Core/Exception.h"
#include "engine/render/PictureDraw.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zentrel;

namespace
{

struct PictureSourcesTest : ::testing::Test
{
    PictureSourcesTest()
    {
        setEnvironmentVariable("ZENTREL_RESOURCE_PATH", dir.path().c_str());
        // setMeshDrawRecorder returns the recorder it replaces, kept so the destructor can put it
        // back.
        previous = Render::setMeshDrawRecorder({&PictureSourcesTest::hook, this});
        datakit::ImageDesc image;
        image.originX = 2;
        image.originY = 3;
        image.pages = {datakit::solidPage(4, datakit::kFormatBc1, datakit::Rgba{})};
        // A 16 by 8 mesh with origin (2, 3) gives the width, height and origin the image source
        // reports.
        image.mesh = datakit::wholePageMesh(16, 8);
        EXPECT_TRUE(datakit::writeFileBytes(dir.path() + "/Panel.image", datakit::writeImage(image)));
        datakit::AnimDesc anim;
        anim.pages = {datakit::solidPage(6, datakit::kFormatRgba8, datakit::Rgba{255, 0, 0, 255})};
        anim.meshes = {datakit::wholePageMesh(30, 40), datakit::wholePageMesh(20, 10)};
        anim.frames = {{0, 0, 40}, {1, 10, 5}};
        anim.clips = {{"idle", 0, 2}};
        EXPECT_TRUE(datakit::writeFileBytes(dir.path() + "/Cursor.anim", datakit::writeAnim(anim)));
    }
    ~PictureSourcesTest() override
    {
        Render::setMeshDrawRecorder(previous);
        setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }
    // The recorder passes back the fixture pointer given at install, and each call is appended to
    // calls.
    static void hook(void* self, const Render::MeshDrawCall& call)
    {
        static_cast<PictureSourcesTest*>(self)->calls.push_back(call);
    }

    resource_test::TempDir dir;
    std::vector<Render::MeshDrawCall> calls;
    Render::MeshDrawRecorder previous;
};

} // namespace

TEST_F(PictureSourcesTest, AnImageShowsItsGeometryAndDrawsWithTheNodeTransform)
{
    IntrusivePtr<Render::Image> image = Render::Image::load("Panel.image");
    {
        IntrusivePtr<Ui::ImageSource> source = Ui::ImagePicture::create(image);
        // Two references: the test's pointer and the one the source keeps until it is destroyed.
        EXPECT_EQ(image->getRefCount(), 2);
        EXPECT_EQ(source->getFloatOriginX(), 2.0f);
        EXPECT_EQ(source->getFloatOriginY(), 3.0f);
        EXPECT_EQ(source->getFloatWidth(), 16.0f);
        EXPECT_EQ(source->getFloatHeight(), 8.0f);

        source->draw({2.0f, 0.0f, 0.0f, 2.0f, 50.0f, 60.0f}, 0x102030, 200, 1);
        ASSERT_EQ(calls.size(), 1u);
        const Render::MeshDrawCall& call = calls[0];
        EXPECT_EQ(call.owner, image.get());
        EXPECT_FALSE(call.depthTest);
        EXPECT_EQ(call.colour, 0x102030u);
        EXPECT_EQ(call.alpha, 200u);
        EXPECT_EQ(call.flags, 1u);
        // Mirrored in x about the origin: the x axis flips, the origin stays at (50, 60).
        EXPECT_EQ(call.matrix[0], -2.0f);
        EXPECT_EQ(call.matrix[4], 2.0f);
        // Translation 50 + 2 * 2 = 54 in x and 60 - 2 * 3 = 54 in y, the origin scaled by 2.
        EXPECT_EQ(call.matrix[9], 50.0f + 2.0f * 2.0f);
        EXPECT_EQ(call.matrix[10], 60.0f - 2.0f * 3.0f);
        // Only the two mirror bits come from the flip argument.
        source->draw({}, 0xFFFFFF, 255, 0xFFFFFFFCu);
        ASSERT_EQ(calls.size(), 2u);
        // 0xFFFFFFFC has both low bits clear, so nothing survives the mask.
        EXPECT_EQ(calls[1].flags, 0u);
    }
    EXPECT_EQ(image->getRefCount(), 1);
    // Wrapping a null image yields an empty pointer.
    EXPECT_FALSE(Ui::ImagePicture::create(nullptr));
}

TEST_F(PictureSourcesTest, AnAnimDrawsTheAskedFrameAndRefusesOneItLacks)
{
    IntrusivePtr<Render::Anim> anim = Render::Anim::load("Cursor.anim");
    IntrusivePtr<Ui::AnimSource> source = Ui::AnimPicture::create(anim);
    EXPECT_EQ(anim->getRefCount(), 2);
    source->drawFrame(1, Text::Transform2x3::translation(5.0f, 7.0f), 0xFFFFFF, 255, 4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, anim.get());
    // Width 20 is the second mesh written by the fixture, the one frame 1 uses.
    EXPECT_EQ(calls[0].mesh->width, 20);
    EXPECT_EQ(calls[0].flags, 4u);
    EXPECT_EQ(anim->getRefCount(), 2); // the frame held for the draw is let go
    // The anim has two frames, so frame 2 throws and records no draw.
    EXPECT_THROW(source->drawFrame(2, {}, 0xFFFFFF, 255, 0), Exception);
    EXPECT_EQ(calls.size(), 1u);
    // Dropping the source releases its reference to the anim.
    source = nullptr;
    EXPECT_EQ(anim->getRefCount(), 1);
}
