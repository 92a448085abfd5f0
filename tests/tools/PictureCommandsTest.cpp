/*
 * Checks the resource tool's "info" command on a texture, an image and an anim written by the data
 * kit's writers, and checks that damaged or missing files end with status 1. Each run calls
 * resource_tool::run in-process and catches its output and error streams as strings, so the tests
 * match text fragments.
 */
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tools/datakit/AnimWriter.h"
#include "tools/datakit/ImageWriter.h"
#include "tools/datakit/TextureWriter.h"
#include "tools/resource-tool/ResourceTool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using resource_test::TempDir;

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// Output and error text come back with the status, so one helper serves every check on stdout,
// stderr and exit code.
ToolRun runTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = resource_tool::run(args, out, err);
    return {status, out.str(), err.str()};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(PictureCommandsTest, InfoDescribesTexturesImagesAndAnims)
{
    TempDir dir;
    datakit::TextureDesc texture;
    texture.format = datakit::kFormatBc3;
    texture.log2Width = 8;
    texture.log2Height = 6;
    texture.levels = 9;
    texture.alphaFlags = 2;
    const std::string texturePath = dir.path() + "/Frame.texture";
    ASSERT_TRUE(datakit::writeFileBytes(texturePath, datakit::writeTexture(texture)));
    ToolRun run = runTool({"info", texturePath});
    EXPECT_EQ(run.status, 0) << run.err;
    // log2 sizes 8 and 6 give 256 x 64. Level 4 halves each side four times to 16 x 4. BC3 stores
    // 16 bytes per 4x4 block, so that level is 4 blocks wide (a 64-byte row pitch) and one block
    // row tall, 64 bytes in all.
    EXPECT_TRUE(contains(run.out, "256 x 64 BC3, 9 levels stored, 5 created")) << run.out;
    EXPECT_TRUE(contains(run.out, "level 4: 16 x 4, row pitch 64, 64 bytes")) << run.out;

    datakit::ImageDesc image;
    image.originX = 4;
    image.originY = 5;
    image.pages = {datakit::solidPage(4, datakit::kFormatBc1, datakit::Rgba{})};
    image.mesh = datakit::wholePageMesh(16, 12);
    const std::string imagePath = dir.path() + "/Cursor.image";
    ASSERT_TRUE(datakit::writeFileBytes(imagePath, datakit::writeImage(image)));
    run = runTool({"info", imagePath});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "image Cursor.image: 16 x 12, origin (4, 5)")) << run.out;
    // The page is 16 x 16 from solidPage's 4, while the image reports the mesh's own 16 x 12.
    EXPECT_TRUE(contains(run.out, "page 0: 16 x 16 BC1")) << run.out;

    datakit::AnimDesc anim;
    anim.pages = {datakit::solidPage(3, 0, datakit::Rgba{})};
    anim.meshes = {datakit::wholePageMesh(8, 8)};
    anim.frames = {{0, 4, 4}, {0, 4, 8}, {0, 0, 0}};
    anim.clips = {{"idle", 0, 2}, {"hit", 2, 3}};
    const std::string animPath = dir.path() + "/Hero.anim";
    ASSERT_TRUE(datakit::writeFileBytes(animPath, datakit::writeAnim(anim)));
    // "IDLE" finds the clip stored as "idle", so the lookup ignores case; "swim" is reported as
    // not found while the status stays 0.
    run = runTool({"info", animPath, "IDLE", "swim"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "2 clips in 4 buckets, 3 frames, 1 meshes")) << run.out;
    EXPECT_TRUE(contains(run.out, "clip \"IDLE\": clip")) << run.out;
    EXPECT_TRUE(contains(run.out, ", 2 frames")) << run.out;
    EXPECT_TRUE(contains(run.out, "clip \"swim\": not found")) << run.out;
    // The 8 x 8 mesh placed with origin (4, 8) at zero spans (-4, -8) to (4, 0).
    EXPECT_TRUE(contains(run.out, "frame 1: mesh 0, origin (4, 8), bounds (-4, -8)-(4, 0)")) << run.out;
}

TEST(PictureCommandsTest, DamagedFilesFailWithTheLoadersMessage)
{
    TempDir dir;
    const std::string path = dir.path() + "/Bad.texture";
    ASSERT_TRUE(datakit::writeFileBytes(path, datakit::writeTexture({}, datakit::TextureDamage::BadFormat)));
    const ToolRun run = runTool({"info", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "Texture file \"Bad.texture\" is damaged: unknown pixel format 4")) << run.err;
    EXPECT_EQ(runTool({"info", dir.path() + "/Missing.image"}).status, 1);
}

} // namespace
