// Transforms of the game's drawing: 2 x 3 affine transforms {a, b, c, d, x, y} and the
// orthographic 4 x 4 projection (row-vector convention: translation in the last row).
#pragma once

#include "engine/gfx/GfxMath.h"
#include "game/app/Geometry.h"

#include <cstdint>

namespace Zentrel::Math
{

// {1, 0, 0, 1, 0, 0}
void makeIdentity2D(float out[6]);
// {1, 0, 0, 1, tx, ty}
void makeTranslation2D(float out[6], const Vec2& translation);

void setIdentity(Gfx::Matrix44& out);
// Maps x left..right to -1..1, y bottom..top to -1..1 and z near..far to 0..1.
Gfx::Matrix44& ortho(Gfx::Matrix44& out, float left, float right, float bottom, float top, float nearZ,
                     float farZ);

// A pair of unsigned integers as a pair of floats.
Vec2 fromUnsigned(uint32_t x, uint32_t y);

} // namespace Zentrel::Math
