// The 2x3 affine transform {a, b, c, d, tx, ty} of text and UI drawing: it maps
// (x, y) to (a x + c y + tx, b x + d y + ty).
#pragma once

namespace Zentrel::Text
{

struct Transform2x3
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Transform2x3 translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }

    void apply(float x, float y, float& outX, float& outY) const
    {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    // This transform applied after `inner`: (this * inner)(p) = this(inner(p)).
    Transform2x3 after(const Transform2x3& inner) const
    {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The same transform moved so that it places (x, y) where it placed the origin.
    Transform2x3 movedTo(float x, float y) const
    {
        return {a, b, c, d, a * x + c * y + tx, b * x + d * y + ty};
    }
    // The inverse; a singular transform (det 0) gives the zero transform rather than
    // infinities.
    Transform2x3 inverse() const
    {
        const float det = a * d - b * c;
        if (det == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        const float inv = 1.0f / det;
        const float ia = d * inv;
        const float ib = -b * inv;
        const float ic = -c * inv;
        const float id = a * inv;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    friend bool operator==(const Transform2x3&, const Transform2x3&) = default;
};

} // namespace Zentrel::Text
