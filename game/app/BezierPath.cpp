/*
 * Samples a cubic Bezier curve into a fixed array of points and measures and walks it along the
 * straight segments between those points. build stores the four points, asks for the full sample
 * count and fills the samples. getLength, segmentAt, getPointAtDistance and getAngleAtDistance
 * then read only the samples and sampleCount. The samples must therefore be rebuilt after the
 * points change. getLength is the one reader that also stores its result, in length.
 */
#include "game/app/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace
{

float distanceBetween(const Vec2& a, const Vec2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

void BezierPath::setPoints(const Vec2& from, const Vec2& to, const Vec2& c1, const Vec2& c2)
{
    start = from;
    end = to;
    control1 = c1;
    control2 = c2;
}

void BezierPath::build(const Vec2& from, const Vec2& to, const Vec2& c1, const Vec2& c2)
{
    setPoints(from, to, c1, c2);
    // build always uses the full count, so that the samples cover the curve as finely as the array
    // allows.
    sampleCount = kMaxSamples;
    sample();
}

void BezierPath::sample()
{
    // The count is clamped so that a sampleCount outside 0..kMaxSamples cannot write past the
    // array; sampleCount itself is left unchanged.
    const int32_t n = std::clamp(sampleCount, int32_t(0), kMaxSamples);
    if (n == 0)
        return;
    if (n == 1)
    {
        samples[0] = start;
        return;
    }
    // The samples fall at t = 0, h, 2h, ..., 1, so that the first is the start and the last the
    // end; for 16 samples h is 1/15.
    const float h = 1.0f / static_cast<float>(n - 1);
    const float h2 = h * h;
    const float h3 = h2 * h;
    // Forward differences of the cubic, one axis at a time.
    auto axis = [&](float p0, float p1, float p2, float p3, float Vec2::*field) {
        // The cubic is rewritten as a t^3 + b t^2 + c t + p0, so that each sample needs only three
        // additions instead of a full evaluation.
        const float c = 3.0f * (p1 - p0);
        const float b = 3.0f * (p0 - 2.0f * p1 + p2);
        const float a = p3 - p0 + 3.0f * (p1 - p2);
        float f = p0;
        // df, ddf and dddf are the first, second and third forward differences at t = 0; after i
        // steps, f is the curve at t = i h, up to float rounding.
        float df = a * h3 + b * h2 + c * h;
        float ddf = 6.0f * a * h3 + 2.0f * b * h2;
        const float dddf = 6.0f * a * h3;
        for (int32_t i = 0; i < n; ++i)
        {
            samples[i].*field = f;
            f += df;
            df += ddf;
            ddf += dddf;
        }
    };
    axis(start.x, control1.x, control2.x, end.x, &Vec2::x);
    axis(start.y, control1.y, control2.y, end.y, &Vec2::y);
}

float BezierPath::getLength()
{
    float total = 0.0f;
    // The loop sums the chord lengths between neighbouring samples, so the total is at most the
    // true arc length; with fewer than two samples it is 0.
    for (int32_t i = 0; i + 1 < sampleCount; ++i)
        total += distanceBetween(samples[i], samples[i + 1]);
    length = total;
    return total;
}

int32_t BezierPath::segmentAt(float distance, float& before) const
{
    before = 0.0f;
    for (int32_t i = 0; i + 1 < sampleCount; ++i)
    {
        const float segment = distanceBetween(samples[i], samples[i + 1]);
        // The loop returns the first segment whose far end reaches the distance. Take segments of
        // 3 and 4: a distance of 5 gives segment 1 with before = 3. A distance of 0 or less gives
        // segment 0.
        if (before + segment >= distance)
            return i;
        before += segment;
    }
    return -1;
}

Vec2& BezierPath::getPointAtDistance(Vec2& out, float distance) const
{
    if (sampleCount < 2)
    {
        // With no samples the start point stands in; with one sample, that sample does.
        out = sampleCount == 1 ? samples[0] : start;
        return out;
    }
    float before = 0.0f;
    const int32_t i = segmentAt(distance, before);
    if (i < 0)
    {
        // A distance past the whole length gives the last sample.
        out = samples[sampleCount - 1];
        return out;
    }
    const Vec2& a = samples[i];
    const Vec2& b = samples[i + 1];
    const float segment = distanceBetween(a, b);
    const float along = distance - before;
    // A zero-length segment would divide by zero, so its first point is used.
    if (segment == 0.0f)
        out = a;
    else
        out = {a.x + (b.x - a.x) / segment * along, a.y + (b.y - a.y) / segment * along};
    return out;
}

float BezierPath::getAngleAtDistance(float distance) const
{
    if (sampleCount < 2)
        return 0.0f;
    float before = 0.0f;
    // A distance of 0 or less takes the first segment's direction, and one past the end takes the
    // last segment's.
    int32_t i = distance <= 0.0f ? 0 : segmentAt(distance, before);
    if (i < 0)
        i = sampleCount - 2;
    const float dx = samples[i + 1].x - samples[i].x;
    const float dy = samples[i + 1].y - samples[i].y;
    return std::atan2(dx, dy) + 3.14159265358979f;
}
