/*
 * Tests the post pass, which copies textures into clip-space rectangles of the target from
 * PostCommand records issued between begin and end, and its use with fitAspect to letterbox a
 * picture. The suite makes its PostResources once on the fixture's device and keeps them across
 * tests; each test gets a new Post started on the fixture's context.
 */
#include "DrawFixture.h"

#include "engine/gfx/PostPass.h"
#include "engine/gfx/ScreenFit.h"
#include "engine/gfx/StockQuads.h"

using namespace Zentrel::Gfx;
using namespace DrawTest;

namespace {

class PostPassTest : public DrawFixture
{
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // Made on first use and shared by every test of the suite.
        if (!s_postResources)
            s_postResources = std::make_shared<PostResources>(s_device);
        m_post = std::make_unique<Post>(s_postResources);
        m_post->frameStart(m_context);
    }
    static void TearDownTestSuite()
    {
        // Released before the base teardown, the reverse of the creation order in SetUp.
        s_postResources.reset();
        DrawFixture::TearDownTestSuite();
    }
    static inline std::shared_ptr<PostResources> s_postResources;
    std::unique_ptr<Post> m_post;
};

} // namespace

TEST_F(PostPassTest, EachCommandCopiesItsOwnTextureUpright)
{
    // Top row red, bottom row green; and a plain blue texture.
    auto redGreen = texture(1, 2, {0xFF0000FFu, 0xFF00FF00u});
    auto blue = texture(1, 1, {0xFFFF0000u});
    // After the first field each command gives the texture and its rectangle as left, bottom,
    // right and top in clip space: the left half and the right half of the target here.
    const PostCommand commands[2] = {{0, redGreen, -1, -1, 0, 1}, {0, blue, 0, -1, 1, 1}};
    m_post->begin();
    m_post->execute(commands, 2);
    m_post->end();
    submit();
    EXPECT_TRUE(near(pixel(8, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(8, 28), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(24, 16), {0, 0, 255, 255}));
}

TEST_F(PostPassTest, PictureFittedWithBarsAround)
{
    // A 2:1 picture in the 32 x 32 target: rows 8 to 23, bars above and below.
    PixelRect picture;
    PixelRect bars[4];
    // A 2:1 picture 32 wide is 16 tall, leaving 8 rows above and 8 below; the return value counts
    // the two bars filled in.
    ASSERT_EQ(fitAspect(2.0f, kSize, kSize, 1.0f, &picture, bars), 2u);
    ASSERT_EQ(picture, (PixelRect{0, 8, 32, 24}));
    auto white = texture(1, 1, {0xFFFFFFFFu});
    auto toClipX = [](int32_t x) { return float(x) / 16.0f - 1.0f; };
    // Rows count down while clip y goes up: row 8 maps to 0.5 and row 24 to -0.5.
    auto toClipY = [](int32_t y) { return 1.0f - float(y) / 16.0f; };
    const PostCommand command{0, white, toClipX(picture.left), toClipY(picture.bottom), toClipX(picture.right),
                              toClipY(picture.top)};
    m_post->begin();
    m_post->execute(&command, 1);
    m_post->end();
    // Bars in blue through the stock rectangle, in pixels with y down.
    StockMeshSet meshes(s_resources);
    BasicDrawRecording recording;
    // Maps pixels with y down: clip x = px / 16 - 1 and clip y = 1 - py / 16.
    const float pixels[6] = {1.0f / 16, 0, 0, -1.0f / 16, -1, 1};
    for (uint32_t i = 0; i < 2; ++i)
        drawTexturedRect(recording, meshes, pixels, {float(bars[i].left), float(bars[i].top)},
                         {float(bars[i].right), float(bars[i].bottom)}, nullptr, true, 0x0000FF, 255);
    recording.run(*m_module);
    submit();
    for (uint32_t y : {0u, 7u, 24u, 31u})
        EXPECT_TRUE(near(pixel(16, y), {0, 0, 255, 255})) << y;
    for (uint32_t y : {8u, 16u, 23u})
        EXPECT_TRUE(near(pixel(16, y), {255, 255, 255, 255})) << y;
}
