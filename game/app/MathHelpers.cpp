/*
 * Builds the 2D affine transforms as six floats and the 4 x 4 orthographic projection for drawing,
 * each written into the caller's output; ortho also returns that output for chaining.
 */
#include "game/app/MathHelpers.h"

namespace Zentrel::Math
{

void makeIdentity2D(float out[6])
{
    const float identity[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        out[i] = identity[i];
}

void makeTranslation2D(float out[6], const Vec2& translation)
{
    makeIdentity2D(out);
    out[4] = translation.x;
    out[5] = translation.y;
}

void setIdentity(Gfx::Matrix44& out)
{
    out = Gfx::Matrix44();
}

Gfx::Matrix44& ortho(Gfx::Matrix44& out, float left, float right, float bottom, float top, float nearZ, float farZ)
{
    // Every element not set below stays zero. Left must differ from right, bottom from top and
    // near from far. For x, x = left gives (2 * left - left - right) / (right - left) = -1.
    out = Gfx::Matrix44::zero();
    out.m[0][0] = 2.0f / (right - left);
    out.m[1][1] = 2.0f / (top - bottom);
    out.m[2][2] = 1.0f / (farZ - nearZ);
    out.m[3][0] = -(left + right) / (right - left);
    out.m[3][1] = -(top + bottom) / (top - bottom);
    out.m[3][2] = nearZ / (farZ - nearZ);
    out.m[3][3] = 1.0f;
    return out;
}

Vec2 fromUnsigned(uint32_t x, uint32_t y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace Zentrel::Math
