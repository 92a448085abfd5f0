/*
 * Checks the letterboxing helper fitAspect and the box and sphere generators against worked
 * numbers. Each fitAspect case passes a 16:9 picture and square pixels, then compares the picture
 * rectangle and the ordered bar list. The mesh tests fill caller-sized arrays: the box uses fixed
 * counts, and the sphere must ask getSphereSize before anything is allocated. The last test checks
 * that the two full-screen size queries agree on being zero.
 */
#include "engine/gfx/ScreenFit.h"
#include "engine/gfx/StockMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zentrel::Gfx;

TEST(FitAspect, PicturesAndBarsOfTheStandardCases)
{
    struct Case
    {
        uint32_t width, height;
        PixelRect picture;
        std::vector<PixelRect> bars;
    };
    // The rectangles read as left, top, right, bottom. For 1280 x 1024 the picture is 1280 * 9 /
    // 16 = 720 high, and the 304 rows left over split into 152 above and 152 below. For 2560 x
    // 1080 the picture is 1080 * 16 / 9 = 1920 wide, leaving 320 columns on each side. For 1 x
    // 1000 the picture has no height at all, and two 500-row bars fill the target.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}, {}},
        {1280, 1024, {0, 152, 1280, 872}, {{0, 872, 1280, 1024}, {0, 0, 1280, 152}}},
        {2560, 1080, {320, 0, 2240, 1080}, {{0, 0, 320, 1080}, {2240, 0, 2560, 1080}}},
        {1, 1000, {0, 500, 1, 500}, {{0, 500, 1, 1000}, {0, 0, 1, 500}}},
    };
    for (const Case& c : cases)
    {
        PixelRect picture;
        // Room for four bars; no case here writes more than two.
        PixelRect bars[4];
        // The trailing 1.0f is the pixel aspect, so every pixel is square.
        uint32_t count = fitAspect(16.0f / 9.0f, c.width, c.height, 1.0f, &picture, bars);
        EXPECT_EQ(picture, c.picture) << c.width << "x" << c.height;
        // This is an ASSERT so the loop below never reads c.bars past its end when the counts
        // differ.
        ASSERT_EQ(count, c.bars.size()) << c.width << "x" << c.height;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(bars[i], c.bars[i]) << c.width << "x" << c.height << " bar " << i;
    }
}

TEST(FitAspect, PixelAspectWidensTheTarget)
{
    PixelRect picture;
    PixelRect bars[4];
    // 1440 x 1080 with pixels 4/3 wide is a 16:9 screen.
    EXPECT_EQ(fitAspect(16.0f / 9.0f, 1440, 1080, 4.0f / 3.0f, &picture, bars), 0u);
    // 1440 * 4/3 = 1920 effective columns over 1080 rows is exactly 16:9, so the picture fills the
    // target.
    EXPECT_EQ(picture, (PixelRect{0, 0, 1440, 1080}));
}

TEST(FitAspect, EmptyTargetHasNoBars)
{
    // The picture starts at nines to show that fitAspect overwrites it even for a 0 x 0 target.
    PixelRect picture{9, 9, 9, 9};
    PixelRect bars[4];
    EXPECT_EQ(fitAspect(16.0f / 9.0f, 0, 0, 1.0f, &picture, bars), 0u);
    EXPECT_EQ(picture, (PixelRect{0, 0, 0, 0}));
}

TEST(StockMeshes, BoxFacesFollowTheirNormals)
{
    // Three floats per position and per normal, two per texture coordinate.
    std::vector<float> positions(kBoxVertexCount * 3), normals(kBoxVertexCount * 3), uvs(kBoxVertexCount * 2);
    std::vector<uint32_t> indices(kBoxIndexCount);
    makeBox({2.0f, 4.0f, 6.0f}, positions.data(), normals.data(), uvs.data(), indices.data());
    // The box size {2, 4, 6} gives half extents {1, 2, 3}.
    const float half[3] = {1.0f, 2.0f, 3.0f};
    for (uint32_t v = 0; v < kBoxVertexCount; ++v)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // Every vertex is a corner, so each coordinate is plus or minus the half extent on its
            // axis.
            EXPECT_EQ(std::fabs(positions[v * 3 + axis]), half[axis]);
            // A face's vertices lie on the side its normal points to.
            float n = normals[v * 3 + axis];
            if (n != 0.0f)
            {
                // Normals are unit axis vectors, so a component of +1 or -1 times the half extent
                // gives the face's side.
                EXPECT_EQ(positions[v * 3 + axis], n * half[axis]);
            }
        }
    }
    EXPECT_EQ(positions[0], -1.0f); // face 0 vertex 0 is (-hx, -hy, -hz)
    EXPECT_EQ(positions[1], -2.0f);
    EXPECT_EQ(positions[2], -3.0f);
    const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    // Each face has four vertices of two floats, so face 5 starts at 5 * 8 = 40, with corners
    // (0,0), (0,1), (1,1), (1,0).
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(uvs[5 * 8 + i], uv[i]);
    const uint32_t lastFace[6] = {20, 21, 22, 20, 22, 23};
    // Face 5 owns vertices 20..23 and indices 30..35: two triangles, 0-1-2 and 0-2-3, relative to
    // the face.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[30 + i], lastFace[i]);
    // Texture coordinates are optional.
    makeBox({1.0f, 1.0f, 1.0f}, positions.data(), normals.data(), nullptr, indices.data());
    // A unit box gives half extents of 0.5.
    EXPECT_EQ(positions[0], -0.5f);
}

TEST(StockMeshes, SphereIsAUnitSphereWithAClosingColumn)
{
    const uint32_t slices = 64, stacks = 32;
    uint32_t vertexCount = 0, indexCount = 0;
    getSphereSize(slices, stacks, &vertexCount, &indexCount);
    // There are (slices + 1) * (stacks + 1) vertices: an extra column closes the seam, and each
    // column runs from pole to pole.
    EXPECT_EQ(vertexCount, 65u * 33u);
    // Each of the 64 * 32 quads is two triangles of three indices.
    EXPECT_EQ(indexCount, 64u * 32u * 6u);
    std::vector<float> positions(vertexCount * 3), uvs(vertexCount * 2);
    std::vector<uint32_t> indices(indexCount);
    makeSphere(slices, stacks, positions.data(), uvs.data(), indices.data());
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float x = positions[v * 3], y = positions[v * 3 + 1], z = positions[v * 3 + 2];
        // Every vertex lies on the unit sphere within 1e-5.
        EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-5f) << v;
    }
    for (uint32_t i : indices)
        EXPECT_LT(i, vertexCount);
    // Top of every column is the north pole at v = 1; the last is the south pole at v = 0.
    EXPECT_EQ(positions[1], 1.0f);
    EXPECT_EQ(uvs[1], 1.0f);
    // Vertices run column by column with stacks + 1 per column, so vertex 32 is the last one of
    // column 0.
    uint32_t pole = stacks;
    EXPECT_EQ(positions[pole * 3 + 1], -1.0f);
    EXPECT_EQ(uvs[pole * 2 + 1], 0.0f);
    // The closing column has u = 1 and repeats the first column's positions.
    uint32_t closing = slices * (stacks + 1);
    for (uint32_t k = 0; k <= stacks; ++k)
    {
        EXPECT_EQ(uvs[(closing + k) * 2], 1.0f);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(positions[(closing + k) * 3 + axis], positions[k * 3 + axis], 1e-6f);
    }
    // The first quad joins column 0 (vertices 0 and 1) to column 1 (vertices 33 and 34).
    const uint32_t first[6] = {0, 33, 34, 0, 34, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], first[i]);
}

TEST(FullScreenSize, BothOrNeither)
{
    const uint32_t width = getFullScreenWidth();
    const uint32_t height = getFullScreenHeight();
    // The width and the height are either both zero or both nonzero.
    EXPECT_EQ(width == 0, height == 0);
}
