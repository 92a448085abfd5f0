/*
 * Tests the pure helpers behind picture drawing. planMeshDraw turns a list of mesh ranges into
 * draw records, splitting them by texture view and by quad count, and chooses the blend mode and
 * pixel shader. isSingleBatch tells whether all ranges fit in one record. pictureColourWord packs
 * a colour and alpha into one word. pictureMatrix builds a 12-float matrix that puts a picture's
 * origin at the transform's position and mirrors about that origin. snapToPixel rounds a world
 * point to a whole screen pixel.
 */
#include "engine/render/PictureDraw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace Zentrel::Render;

// The two objects serve only by address, as distinct texture views.
const int kPageA = 0, kPageB = 0;

TEST(PictureDrawTest, MeshRecordsSplitByTextureAndBufferSize)
{
    const std::vector<MeshRangeView> twoPages = {{&kPageA, 3}, {&kPageB, 2}};
    EXPECT_FALSE(isSingleBatch(twoPages, 5));
    // Ranges on different views cannot share a record, so the second record starts at range 1,
    // ends before range 2 and carries depth 1.
    std::vector<MeshDrawRecord> records = planMeshDraw(twoPages, 5, false, false, 10, 10, true, 255, 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].view, &kPageA);
    EXPECT_EQ(records[0].quadCount, 3u);
    EXPECT_EQ(records[1].view, &kPageB);
    EXPECT_EQ(records[1].firstRange, 1u);
    EXPECT_EQ(records[1].endRange, 2u);
    EXPECT_EQ(records[1].quadCount, 2u);
    EXPECT_EQ(records[1].depth, 1);

    // Both ranges on one page and at most 4096 quads: one record over all ranges.
    const std::vector<MeshRangeView> onePage = {{&kPageA, 4000}, {&kPageA, 96}};
    EXPECT_TRUE(isSingleBatch(onePage, 4096));
    // 4000 + 96 quads on one view is exactly 4096, so a single record spans both ranges.
    records = planMeshDraw(onePage, 4096, true, false, 10, 10, false, 255, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].firstRange, 0u);
    EXPECT_EQ(records[0].endRange, 2u);
    EXPECT_EQ(records[0].quadCount, 4096u);
    EXPECT_EQ(records[0].depth, 0);
    // 4097 quads exceeds the limit even when every quad uses one view.
    EXPECT_FALSE(isSingleBatch({{&kPageA, 4097}}, 4097));
    // An empty range list yields no records.
    EXPECT_TRUE(planMeshDraw({}, 0, true, true, 10, 10, false, 255, 0).empty());
}

TEST(PictureDrawTest, LargeOpaqueMeshesAtFullAlphaDrawWithoutBlending)
{
    const std::vector<MeshRangeView> ranges = {{&kPageA, 1}};
    struct Case
    {
        bool opaque;
        int32_t w, h;
        uint32_t alpha, flags;
        uint8_t blend, shader;
    } cases[] = {
        {true, 400, 400, 255, 0, 0, 0},
        {true, 400, 400, 255, kAdditive, 0, 0}, // additive is ignored then
        {true, 400, 400, 254, 0, 1, 0},
        {false, 400, 400, 255, 0, 1, 0},
        {true, 399, 400, 255, kAdditive, 2, 0},
        {true, 10, 10, 255, kSilhouette, 1, 1},
    };
    for (const Case& c : cases)
    {
        // In these cases, blend 0 needs an opaque mesh, full alpha and 400 x 400. Alpha 254 or a
        // non-opaque mesh give blend 1. At width 399 the additive flag applies as blend 2, and the
        // silhouette flag gives blend 1 with shader 1.
        const std::vector<MeshDrawRecord> records = planMeshDraw(ranges, 1, true, c.opaque, c.w, c.h, true, c.alpha, c.flags);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].blend, c.blend) << c.w << " alpha " << c.alpha;
        EXPECT_EQ(records[0].pixelShader, c.shader);
    }
    // Alpha goes in the top byte and the three colour bytes are reversed, so 0x112233 with 0x80
    // becomes 0x80332211.
    EXPECT_EQ(pictureColourWord(0x112233, 0x80), 0x80332211u);
}

// Reads the matrix's x axis from m[0] and m[1], its y axis from m[3] and m[4], and its translation
// from m[9] and m[10].
void apply(const float m[12], float x, float y, float& ox, float& oy)
{
    ox = m[9] + x * m[0] + y * m[3];
    oy = m[10] + x * m[1] + y * m[4];
}

TEST(PictureDrawTest, FramesMirrorAboutTheirOriginNotTheirCentre)
{
    const float transform[6] = {2, 0, 0, 2, 100, 50};
    float m[12], x, y;
    pictureMatrix(transform, 10, 4, 0, m);
    apply(m, 10, 4, x, y); // the origin lands on the position
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);
    apply(m, 0, 0, x, y);
    // Point (0, 0) is (10, 4) from the origin. At scale 2 it lands at (100 - 20, 50 - 8).
    EXPECT_FLOAT_EQ(x, 80);
    EXPECT_FLOAT_EQ(y, 42);
    pictureMatrix(transform, 10, 4, kMirrorX, m);
    apply(m, 10, 4, x, y);
    EXPECT_FLOAT_EQ(x, 100);
    apply(m, 0, 0, x, y);
    // Mirroring on x flips that offset about the origin, giving 100 + 20, while y stays 42.
    // Mirroring on y as well gives 50 + 8.
    EXPECT_FLOAT_EQ(x, 120);
    EXPECT_FLOAT_EQ(y, 42);
    pictureMatrix(transform, 10, 4, kMirrorX | kMirrorY, m);
    apply(m, 0, 0, x, y);
    EXPECT_FLOAT_EQ(y, 58);
    EXPECT_FLOAT_EQ(m[6], 100); // z axis carries the position
    EXPECT_FLOAT_EQ(m[8], 1);
}

TEST(PictureDrawTest, SnappingRoundsTheScreenPosition)
{
    Camera2 camera;
    camera.setPosition({3.0f, -2.0f});
    camera.setViewSize(64.0f, 36.0f);
    camera.update();
    const Vec2 size{640.0f, 360.0f};
    Vec2 world, expected;
    // The 64 x 36 view on a 640 x 360 screen gives 10 pixels per unit. Screen (100.4, 50.6) should
    // snap to the world point of the whole pixel (100, 51).
    camera.screenToWorld({100.4f, 50.6f}, {0, 0}, size, world);
    camera.screenToWorld({100.0f, 51.0f}, {0, 0}, size, expected);
    const Vec2 snapped = snapToPixel(camera, size.x, size.y, world);
    EXPECT_NEAR(snapped.x, expected.x, 1e-4);
    EXPECT_NEAR(snapped.y, expected.y, 1e-4);
}

} // namespace
