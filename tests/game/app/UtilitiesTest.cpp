/*
 * Pins down the arithmetic of the game's small helpers with worked numbers. These cover tween
 * easing, looping and ping-pong, stepping through frame ranges, sampling and walking cubic Bezier
 * paths, building rotated collision quads, snapping to grids, random points in a rectangle, and
 * RGB packing, blending and hex digits. The tests share no state, except that the random-point
 * test seeds the global generator itself.
 */
#include "engine/Core/Random.h"
#include "game/app/BezierPath.h"
#include "game/app/FrameRange.h"
#include "game/app/Geometry.h"
#include "game/app/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Tween, ZeroDurationPausedOrNonPositiveStepsChangeNothing)
{
    // A default tween has zero duration, so update changes neither value nor elapsed time.
    Tween tween;
    tween.update(1.0f);
    EXPECT_EQ(tween.value, 0.0f);
    EXPECT_EQ(tween.elapsed, 0.0f);

    tween.setDuration(1.0f, true);
    // A paused tween ignores the step, and so do steps of zero or less once it is unpaused.
    tween.paused = 1;
    tween.update(0.5f);
    tween.paused = 0;
    tween.update(0.0f);
    tween.update(-1.0f);
    EXPECT_EQ(tween.elapsed, 0.0f);
}

TEST(Tween, EveryCurveRunsFromZeroToOneAndInOutCurvesMeetHalfWay)
{
    // evaluate(kind, time, duration, out) reports whether the kind is known; every known curve
    // maps time 0 to 0 and the full duration to 1.
    for (uint32_t kind = 0; kind < Tween::EasingCount; ++kind)
    {
        float v = -1.0f;
        ASSERT_TRUE(Tween::evaluate(kind, 0.0f, 2.0f, v));
        EXPECT_NEAR(v, 0.0f, 1e-6f) << kind;
        ASSERT_TRUE(Tween::evaluate(kind, 2.0f, 2.0f, v));
        EXPECT_NEAR(v, 1.0f, 1e-6f) << kind;
    }
    for (uint32_t kind : {Tween::QuadInOut, Tween::CubicInOut, Tween::QuartInOut, Tween::QuintInOut,
                          Tween::CircInOut, Tween::SineInOut})
    {
        float below = 0.0f;
        float above = 0.0f;
        // Evaluated just below and exactly at half of a duration of 2.
        Tween::evaluate(kind, 0.99999f, 2.0f, below);
        Tween::evaluate(kind, 1.0f, 2.0f, above);
        EXPECT_NEAR(below, 0.5f, 5e-3f) << kind; // the circular curve is steep here
        EXPECT_NEAR(above, 0.5f, 1e-6f) << kind;
    }
    float v = 0.25f;
    // The test expects kind 19 to be refused.
    EXPECT_FALSE(Tween::evaluate(19, 1.0f, 2.0f, v));
}

TEST(Tween, LerpPointFollowsTheEasedValueAndItsDirection)
{
    Tween tween;
    tween.setDuration(2.0f, true);
    tween.setEasing(Tween::QuadIn, false);
    tween.update(1.0f); // eased value 0.25
    const Zentrel::Render::Vec2 from{2.0f, -4.0f};
    const Zentrel::Render::Vec2 to{6.0f, 4.0f};
    // QuadIn at half time gives 0.25, so x = 2 + 0.25 * 4 = 3 and y = -4 + 0.25 * 8 = -2; running
    // back uses 0.75 and gives (5, 2).
    const Zentrel::Render::Vec2 p = tween.lerpPoint(from, to);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    tween.forward = 0; // runs back: 1 - 0.25
    const Zentrel::Render::Vec2 back = tween.lerpPoint(from, to);
    EXPECT_FLOAT_EQ(back.x, 5.0f);
    EXPECT_FLOAT_EQ(back.y, 2.0f);
}

TEST(Tween, UnknownCurveLeavesTheValueAlone)
{
    Tween tween;
    tween.setDuration(1.0f, true);
    tween.setEasing(42, false);
    tween.value = 0.3f;
    // Elapsed time still advances under an unknown curve, but the value isn't recomputed.
    tween.update(0.5f);
    EXPECT_EQ(tween.value, 0.3f);
    EXPECT_EQ(tween.elapsed, 0.5f);
}

TEST(Tween, LoopRestartsFromZeroNotFromTheRemainder)
{
    Tween tween;
    tween.setDuration(1.0f, true);
    tween.loop = 1;
    tween.update(0.75f);
    // 0.75 + 0.75 stops at the end, at 1.0; the next update starts a fresh pass at 0.25 and drops
    // the 0.5 that overshot.
    tween.update(0.75f);
    EXPECT_EQ(tween.elapsed, 1.0f);
    EXPECT_EQ(tween.value, 1.0f);
    tween.update(0.25f);
    EXPECT_EQ(tween.elapsed, 0.25f);
    EXPECT_EQ(tween.previous, 0.0f);
    EXPECT_EQ(tween.timePastEnd, 0.0f);
}

TEST(Tween, PingPongGoesUpThenDown)
{
    Tween tween;
    tween.setDuration(1.0f, true);
    tween.pingPong = 1;
    std::vector<float> values;
    for (int i = 0; i < 4; ++i)
    {
        // Steps of 0.5 reach 1.0 on the second update and then head back down to 0.
        tween.update(0.5f);
        values.push_back(tween.getValue());
    }
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f}));
}

TEST(Tween, EndedTweenCountsTimePastTheEnd)
{
    Tween tween;
    tween.setDuration(1.0f, true);
    // The first overshoot of 1.0 only clamps to the end; just the later updates, 0.5 + 0.25, count
    // as time past the end.
    tween.update(2.0f);
    tween.update(0.5f);
    tween.update(0.25f);
    EXPECT_EQ(tween.timePastEnd, 0.75f);
    EXPECT_EQ(tween.getProgress(), 1.0f);
}

TEST(FrameRange, LastPassHoldsTheFinalFrameThenReturnsToStart)
{
    FrameRange range;
    // Start 0, end 4, step 1 and one loop give 1, 2, 3, then 3 held for one frame, then 0, where
    // it stays once the loop count reaches 0.
    range.set(0.0f, 4.0f, 1.0f, 1);
    std::vector<float> frames;
    for (int i = 0; i < 6; ++i)
    {
        range.advance();
        frames.push_back(range.current);
    }
    EXPECT_EQ(frames, (std::vector<float>{1, 2, 3, 3, 0, 0}));
    EXPECT_EQ(range.loops, 0);
}

TEST(FrameRange, EndlessLoopsWrapAroundTheRange)
{
    FrameRange range;
    // From 2 with steps of 1.5, the next step would reach the end of 5, so it wraps to 2; each
    // wrap lowers the negative count, from -1 to -3 after two wraps.
    range.set(2.0f, 5.0f, 1.5f, -1);
    std::vector<float> frames;
    for (int i = 0; i < 4; ++i)
    {
        range.advance();
        frames.push_back(range.current);
    }
    EXPECT_EQ(frames, (std::vector<float>{3.5f, 2.0f, 3.5f, 2.0f}));
    EXPECT_EQ(range.loops, -3);

    // A range with equal ends stays on its frame, and one advance brings the loop count to 0.
    range.set(1.0f, 1.0f, 1.0f, 3);
    range.advance();
    EXPECT_EQ(range.current, 1.0f);
    EXPECT_EQ(range.loops, 0);
}

TEST(BezierPath, SamplesLieOnTheCurveAndWalkByDistance)
{
    BezierPath path;
    // Arguments are start, end, then the two control points; sample 5 sits at u = 5/15, which on
    // this line is x = 1.
    path.build({0, 0}, {3, 0}, {1, 0}, {2, 0}); // a straight line of length 3
    EXPECT_EQ(path.sampleCount, 16);
    EXPECT_NEAR(path.samples[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(path.samples[15].x, 3.0f, 1e-5f);
    EXPECT_NEAR(path.samples[5].x, 1.0f, 1e-5f);
    EXPECT_NEAR(path.getLength(), 3.0f, 1e-5f);
    EXPECT_EQ(path.length, path.getLength());

    Vec2 p;
    // Distances past the end stop at the last sample, while a negative distance carries on beyond
    // the start.
    path.getPointAtDistance(p, 1.1f);
    EXPECT_NEAR(p.x, 1.1f, 1e-5f);
    path.getPointAtDistance(p, 10.0f);
    EXPECT_EQ(p.x, path.samples[15].x);
    path.getPointAtDistance(p, -0.5f);
    EXPECT_NEAR(p.x, -0.5f, 1e-6f);

    // Along +x: atan2(1, 0) + pi.
    EXPECT_NEAR(path.getAngleAtDistance(1.0f), 1.5f * 3.14159265f, 1e-5f);
    // A negative distance gives the same angle as one along the line.
    EXPECT_NEAR(path.getAngleAtDistance(-1.0f), 1.5f * 3.14159265f, 1e-5f);
}

TEST(BezierPath, CurvedSamplesMatchTheBernsteinForm)
{
    BezierPath path;
    const Vec2 p0{0, 0}, c1{0, 4}, c2{4, 4}, p3{4, 0};
    path.build(p0, p3, c1, c2);
    for (int i = 0; i < 16; ++i)
    {
        const float u = static_cast<float>(i) / 15.0f;
        const float v = 1.0f - u;
        // The cubic in Bernstein form at u = i / 15, the same spacing as the 16 samples.
        const float x = v * v * v * p0.x + 3 * v * v * u * c1.x + 3 * v * u * u * c2.x + u * u * u * p3.x;
        const float y = v * v * v * p0.y + 3 * v * v * u * c1.y + 3 * v * u * u * c2.y + u * u * u * p3.y;
        EXPECT_NEAR(path.samples[i].x, x, 1e-4f) << i;
        EXPECT_NEAR(path.samples[i].y, y, 1e-4f) << i;
    }
}

TEST(CollisionQuad, AxisAlignedRotatedAndInvalid)
{
    CollisionQuad quad;
    makeCollisionQuad(0.0f, 0, 2, 0, 1, quad);
    EXPECT_EQ(quad.valid, 1);
    EXPECT_EQ(quad.corners[2].x, 2.0f);
    EXPECT_EQ(quad.corners[2].y, 1.0f);

    // Equal bounds make the quad invalid, yet its corners are still written.
    makeCollisionQuad(1.0f, 3, 3, 0, 1, quad);
    EXPECT_EQ(quad.valid, 0);
    EXPECT_EQ(quad.corners[1].x, 3.0f);

    // A quarter turn: the rotated points are ordered upper pair left to right, then lower pair right to left.
    makeCollisionQuad(3.14159265f / 2.0f, 0, 2, 0, 1, quad);
    EXPECT_EQ(quad.valid, 1);
    EXPECT_NEAR(quad.corners[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[2].y, -2.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(quad.corners[3].y, -2.0f, 1e-5f);
}

TEST(Geometry, RectAreaSnapsAndRandomPoints)
{
    EXPECT_FALSE((Rect{1, 1, 2, 0}).hasArea());
    EXPECT_TRUE((Rect{0, 1, 2, 0}).hasArea());

    Vec2 out;
    // Snapping goes down to the grid: 1.03 * 16 = 16.48 gives 16/16 = 1, and -0.01 * 16 = -0.16
    // gives -1/16.
    snapToSixteenth(out, {1.03f, -0.01f});
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, -0.0625f);
    // The same downward snap on a grid of 1/72: 5.5/72 becomes 5/72.
    snapToOutputPixel(out, {1.0f / 72.0f * 5.5f, 0.0f});
    EXPECT_NEAR(out.x, 5.0f / 72.0f, 1e-6f);

    // A fixed seed makes the hundred points repeatable; the bounds must hold for both values of
    // the last argument.
    Zentrel::seedRandom(0);
    for (int i = 0; i < 100; ++i)
    {
        randomPointInRect(out, -1.0f, 1.0f, 4.0f, 2.0f, i % 2 == 0);
        ASSERT_GE(out.x, -1.0f);
        ASSERT_LT(out.x, 1.0f);
        ASSERT_GE(out.y, 2.0f);
        ASSERT_LT(out.y, 4.0f);
    }
}

TEST(Colours, BlendPackAndHexDigits)
{
    // A weight of 1 gives the first colour and 0 the second; half of 0xFF blended with 0 gives
    // 0x7F, so the fraction is dropped.
    EXPECT_EQ(lerpRgb(0xFF0000, 0x0000FF, 0.5f), 0x7F007Fu);
    EXPECT_EQ(lerpRgb(0x123456, 0xABCDEF, 1.0f), 0x123456u);
    EXPECT_EQ(lerpRgb(0x123456, 0xABCDEF, 0.0f), 0xABCDEFu);
    EXPECT_EQ(lerpRgb(0x101010, 0x101010, 0.3f), 0x101010u);
    EXPECT_EQ(swapRedBlue(0x112233), 0x332211u);
    uint8_t r, g, b;
    unpackRgb(0xA1B2C3, r, g, b);
    EXPECT_EQ(packRgb(r, g, b), 0xA1B2C3u);
    EXPECT_EQ(r, 0xA1);
    const struct
    {
        char c;
        uint8_t value;
    } digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 255}, {' ', 255}};
    for (const auto& d : digits)
        EXPECT_EQ(hexDigitValue(d.c), d.value) << d.c;
}
