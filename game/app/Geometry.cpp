/*
 * Implements the point, rectangle, collision-quad, segment, snapping and colour helpers. Each
 * function is stateless except randomPointInRect, which draws from the engine's random generator.
 * segmentCrossesRect works by running segmentsIntersect against each of the rectangle's edges in
 * turn.
 */
#include "game/app/Geometry.h"

#include "engine/Core/Random.h"

#include <cmath>
#include <utility>

namespace
{

// The height of the virtual screen in output pixels and the pixels of one tile at 240 lines.
constexpr float kVirtualHeight = 1080.0f;
// 1080 / 240 gives 4.5 output pixels per 240-line pixel, and 16 pixels per tile make 72.
constexpr float kOutputPixelsPerTile = kVirtualHeight * 16.0f / 240.0f;

} // namespace

Vec2 Rect::getCenter() const
{
    if (isZero())
        return {};
    return {(left + right) / 2.0f, (top + bottom) / 2.0f};
}

Vec2 Rect::getHalfExtents() const
{
    if (isZero())
        return {};
    return {(right - left) / 2.0f, (top - bottom) / 2.0f};
}

void makeCollisionQuad(float angle, float x0, float x1, float y0, float y1, CollisionQuad& out)
{
    out.unbuilt = 0;
    out.valid = (x0 != x1 && y0 != y1) ? 1 : 0;
    // An invalid box or an unrotated one keeps its corners in input order. Only an angle exactly
    // equal to a full turn of 2π as a float counts as no rotation; other multiples go through the
    // rotation below.
    if (!out.valid || angle == 0.0f || std::fabs(angle) == 6.2831855f)
    {
        out.corners[0] = {x0, y0};
        out.corners[1] = {x1, y0};
        out.corners[2] = {x1, y1};
        out.corners[3] = {x0, y1};
        return;
    }
    // The corners turn by the negative angle about the origin (0, 0), not about the box's centre,
    // so the box's offset from the origin turns with it.
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    Vec2 p[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (Vec2& v : p)
        v = {v.x * c - v.y * s, v.x * s + v.y * c};
    // Stable bubble sort by y, highest first.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 3 - pass; ++i)
            if (p[i].y < p[i + 1].y)
                std::swap(p[i], p[i + 1]);
    // After sorting, p[0] and p[1] are the two highest corners, placed left to right, and p[2] and
    // p[3] the lowest, placed right to left. The corners then run top-left, top-right,
    // bottom-right, bottom-left around the quad.
    if (p[0].x > p[1].x)
        std::swap(p[0], p[1]);
    if (p[2].x < p[3].x)
        std::swap(p[2], p[3]);
    for (int i = 0; i < 4; ++i)
        out.corners[i] = p[i];
}

Vec2& randomPointInRect(Vec2& out, float left, float right, float top, float bottom, bool centreWeighted)
{
    if (centreWeighted)
    {
        const float x0 = Zentrel::randomFloatRange(left, right);
        const float x1 = Zentrel::randomFloatRange(left, right);
        const float y0 = Zentrel::randomFloatRange(bottom, top);
        const float y1 = Zentrel::randomFloatRange(bottom, top);
        // The mean of two uniform draws is most likely near the middle. For [0, 10), a result
        // below 1 needs both draws below 2.
        out = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    }
    else
    {
        const float x = Zentrel::randomFloatRange(left, right);
        const float y = Zentrel::randomFloatRange(bottom, top);
        out = {x, y};
    }
    return out;
}

namespace
{

// The side of p relative to the line through start and end: 0 on it.
float lineValue(Vec2 start, Vec2 end, Vec2 p)
{
    const float a = end.y - start.y;
    const float b = start.x - end.x;
    const float c = end.x * start.y - start.x * end.y;
    // The value is minus the cross product of end - start and p - start. With start (0, 0) and end
    // (1, 0), p (0, 1) gives -1 and p (0, -1) gives 1.
    return a * p.x + b * p.y + c;
}

bool sameStrictSide(float u, float v)
{
    // Zero counts as neither side, so an endpoint lying on the other line never lets the pair be
    // rejected.
    return (u > 0.0f && v > 0.0f) || (u < 0.0f && v < 0.0f);
}

} // namespace

bool segmentsIntersect(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2)
{
    if (sameStrictSide(lineValue(a1, a2, b1), lineValue(a1, a2, b2)))
        return false;
    return !sameStrictSide(lineValue(b1, b2, a1), lineValue(b1, b2, a2));
}

bool segmentCrossesRect(Vec2 p1, Vec2 p2, float left, float top, float right, float bottom)
{
    const Vec2 topLeft{left, top};
    const Vec2 topRight{right, top};
    const Vec2 bottomLeft{left, bottom};
    const Vec2 bottomRight{right, bottom};
    return segmentsIntersect(p1, p2, topLeft, topRight) || segmentsIntersect(p1, p2, topRight, bottomRight) ||
           segmentsIntersect(p1, p2, bottomLeft, bottomRight) || segmentsIntersect(p1, p2, topLeft, bottomLeft);
}

Vec2& snapToSixteenth(Vec2& out, const Vec2& point)
{
    // floor rounds toward negative infinity, so 0.07 snaps to 0.0625 and -0.01 snaps to -0.0625.
    out = {std::floor(point.x * 16.0f) / 16.0f, std::floor(point.y * 16.0f) / 16.0f};
    return out;
}

Vec2& snapToOutputPixel(Vec2& out, const Vec2& point)
{
    static const float scale = kOutputPixelsPerTile;
    out = {std::floor(point.x * scale) / scale, std::floor(point.y * scale) / scale};
    return out;
}

uint32_t lerpRgb(uint32_t c0, uint32_t c1, float t)
{
    // t weights c0, not c1: t = 1 returns c0 and t = 0 returns c1.
    if (t == 1.0f || c0 == c1)
        return c0;
    if (t == 0.0f)
        return c1;
    uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
    {
        const float a = static_cast<float>((c0 >> shift) & 0xFF);
        const float b = static_cast<float>((c1 >> shift) & 0xFF);
        const float mixed = (t * a / 255.0f + (1.0f - t) * b / 255.0f) * 255.0f;
        // Each channel truncates. Mixing 0xFF0000 with 0x000000 at t = 0.5 gives red 127.5, stored
        // as 0x7F0000; bits above 23 never reach the result.
        result |= (static_cast<uint32_t>(std::trunc(mixed)) & 0xFF) << shift;
    }
    return result;
}

uint32_t swapRedBlue(uint32_t colour)
{
    return (colour & 0x00FF00u) | (colour >> 16 & 0xFFu) | (colour & 0xFFu) << 16;
}

void unpackRgb(uint32_t colour, uint8_t& r, uint8_t& g, uint8_t& b)
{
    r = static_cast<uint8_t>(colour >> 16);
    g = static_cast<uint8_t>(colour >> 8);
    b = static_cast<uint8_t>(colour);
}

uint32_t packRgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

uint8_t hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return 255;
}

Rect mirrorRect(const Rect& box, uint32_t flip)
{
    Rect out = box;
    if (flip & 1u)
    {
        // Negating and swapping keeps left at or below right: left -1, right 3 mirrors to left -3,
        // right 1.
        out.left = -box.right;
        out.right = -box.left;
    }
    if (flip & 2u)
    {
        out.top = -box.bottom;
        out.bottom = -box.top;
    }
    return out;
}
