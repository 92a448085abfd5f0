/*
 * Tests the 2D affine helpers, the conversion of an unsigned pair to floats, and the 4x4
 * orthographic and identity matrices.
 */
#include "game/app/MathHelpers.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MathHelpers, AffineIdentityAndTranslation)
{
    // Filled with 9 so that makeIdentity2D must write all six values.
    float t[6] = {9, 9, 9, 9, 9, 9};
    Zentrel::Math::makeIdentity2D(t);
    EXPECT_EQ((std::vector<float>(t, t + 6)), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    Zentrel::Math::makeTranslation2D(t, {3.5f, -2.0f});
    EXPECT_EQ((std::vector<float>(t, t + 6)), (std::vector<float>{1, 0, 0, 1, 3.5f, -2.0f}));
    // 4000000000 is above the int32 range, so the exact 4e9 shows that the value is converted as
    // unsigned.
    const Vec2 pair = Zentrel::Math::fromUnsigned(4000000000u, 7u);
    EXPECT_EQ(pair.x, 4e9f);
    EXPECT_EQ(pair.y, 7.0f);
}

TEST(MathHelpers, OrthoMapsTheBoxOntoClipSpace)
{
    Zentrel::Gfx::Matrix44 m;
    // Maps x from 10..30 and y from -5..15 onto -1..1, and takes z = 1 to 1.
    Zentrel::Math::ortho(m, 10.0f, 30.0f, -5.0f, 15.0f, 0.0f, 1.0f);
    // A point is a row; translation is the last row.
    auto apply = [&](float x, float y, float z, int column) {
        return x * m.m[0][column] + y * m.m[1][column] + z * m.m[2][column] + m.m[3][column];
    };
    EXPECT_FLOAT_EQ(apply(10, -5, 0, 0), -1.0f);
    EXPECT_FLOAT_EQ(apply(30, 15, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(apply(10, -5, 0, 1), -1.0f);
    EXPECT_FLOAT_EQ(apply(30, 15, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(apply(20, 5, 1, 2), 1.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);

    Zentrel::Math::setIdentity(m);
    // setIdentity gives the same matrix as default construction.
    EXPECT_EQ(m, Zentrel::Gfx::Matrix44());
}
