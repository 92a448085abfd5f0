// A cubic Bezier path sampled at 16 points and walked by distance.
#pragma once

#include "game/app/Geometry.h"

#include <cstdint>

struct BezierPath
{
    static constexpr int32_t kMaxSamples = 16;

    Vec2 start;
    Vec2 control1;
    Vec2 end;
    Vec2 control2;
    int32_t sampleCount = 0;
    float length = 0.0f;
    Vec2 samples[kMaxSamples];

    void build(const Vec2& from, const Vec2& to, const Vec2& c1, const Vec2& c2);
    void setPoints(const Vec2& from, const Vec2& to, const Vec2& c1, const Vec2& c2);
    void sample();
    float getLength();
    Vec2& getPointAtDistance(Vec2& out, float distance) const;
    // Radians: atan2(dx, dy) + pi of the segment at the distance.
    float getAngleAtDistance(float distance) const;

private:
    // The segment the distance falls in (the last one past the end) and the length before it.
    int32_t segmentAt(float distance, float& before) const;
};
