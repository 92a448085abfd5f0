/*
 * Tests Camera2's view maths: its default unit view, the change flags raised by setPosition,
 * setView and setViewSize, world-to-screen conversion and back, mirroring, and circle culling
 * against the view. The camera() helper returns a camera that has already run update(). Each test
 * therefore starts with the derived view computed and a transform state of 0.
 */
#include "engine/render/Camera2.h"

#include <gtest/gtest.h>

#include <cmath>

using Zentrel::Render::Affine2;
using Zentrel::Render::Camera2;
using Zentrel::Render::Vec2;

namespace
{

// Sets position and size before calling update(), so the view, the corners and the cleared
// transform state all reflect both values when the caller gets the camera.
Camera2 camera(float width, float height, Vec2 position = {})
{
    Camera2 c;
    c.setPosition(position);
    c.setViewSize(width, height);
    c.update();
    return c;
}

TEST(Camera2Test, StartsAsIdentityWithTheUnitView)
{
    Camera2 c;
    EXPECT_EQ(c.getViewProjection(), Affine2{});
    EXPECT_FALSE(c.isMirrored());
    // A fresh camera reports transform state 0 and no projection change, and its corners span
    // -1..1 in the order (-1,-1), (-1,1), (1,1), (1,-1).
    EXPECT_EQ(c.getTransformState(), 0u);
    EXPECT_FALSE(c.isProjectionChanged());
    EXPECT_EQ(c.getCorners()[0], (Vec2{-1, -1}));
    EXPECT_EQ(c.getCorners()[1], (Vec2{-1, 1}));
    EXPECT_EQ(c.getCorners()[2], (Vec2{1, 1}));
    EXPECT_EQ(c.getCorners()[3], (Vec2{1, -1}));
}

TEST(Camera2Test, SettingTheSamePositionAgainChangesNothing)
{
    Camera2 c = camera(20, 10, {3, 4});
    // A position equal to the current one leaves the state at 0. Only a real change raises it to
    // 1, and update() clears it again.
    c.setPosition({3, 4});
    EXPECT_EQ(c.getTransformState(), 0u);
    c.setPosition({3, 5});
    EXPECT_EQ(c.getTransformState(), 1u);
    c.update();
    EXPECT_EQ(c.getTransformState(), 0u);
    // The view translation is the negated position, so y 5 gives ty -5.
    EXPECT_FLOAT_EQ(c.getView().ty, -5.0f);

    // setViewSize flags a projection change only when the size differs: the same 20 x 10 leaves
    // the flag off, and 40 x 10 sets it.
    c.setViewSize(20, 10);
    EXPECT_FALSE(c.isProjectionChanged());
    c.setViewSize(40, 10);
    EXPECT_TRUE(c.isProjectionChanged());
}

TEST(Camera2Test, WorldAndScreenConversionsAreInverse)
{
    Camera2 c = camera(20, 10);
    const Vec2 centre{960, 540};
    const Vec2 size{1920, 1080};
    Vec2 screen;
    // A 20 x 10 view on a 1920 x 1080 screen gives 96 pixels per unit on x and 108 on y. World
    // (10, 5) is half a view from the centre, so it maps to 960 + 960 and 540 + 540, with screen y
    // growing with world y.
    c.worldToScreen({10, 5}, centre, size, screen);
    EXPECT_FLOAT_EQ(screen.x, 1920.0f);
    EXPECT_FLOAT_EQ(screen.y, 1080.0f);
    Vec2 world;
    c.screenToWorld(screen, centre, size, world);
    EXPECT_FLOAT_EQ(world.x, 10.0f);
    EXPECT_FLOAT_EQ(world.y, 5.0f);

    // A moved camera: its position is the screen centre.
    Camera2 moved = camera(20, 10, {100, -50});
    moved.worldToScreen({100, -50}, centre, size, screen);
    EXPECT_FLOAT_EQ(screen.x, 960.0f);
    EXPECT_FLOAT_EQ(screen.y, 540.0f);
    // Screen (0, 0) is 960 px left of and 540 px from the centre, which is 10 and 5 world units,
    // giving (100 - 10, -50 - 5).
    moved.screenToWorld({0, 0}, centre, size, world);
    EXPECT_FLOAT_EQ(world.x, 90.0f);
    EXPECT_FLOAT_EQ(world.y, -55.0f);
}

TEST(Camera2Test, MirroringAndTheViewSetDirectly)
{
    Camera2 c;
    // A negative x scale makes the camera mirrored. The view is the inverse of x -> -x + 2, which
    // is again -x + 2, hence view tx 2.
    c.setTransform({-1, 0, 0, 1, 2, 0});
    c.setViewSize(4, 4);
    c.update();
    EXPECT_TRUE(c.isMirrored());
    EXPECT_FLOAT_EQ(c.getView().tx, 2.0f);

    Camera2 v;
    // Setting the view directly raises state 2 rather than 1. update() then derives the transform
    // as the view's inverse, so (-7, -8) becomes (7, 8).
    v.setView({1, 0, 0, 1, -7, -8});
    EXPECT_EQ(v.getTransformState(), 2u);
    v.update();
    EXPECT_FLOAT_EQ(v.getTransform().tx, 7.0f);
    EXPECT_FLOAT_EQ(v.getTransform().ty, 8.0f);
    EXPECT_FALSE(v.isMirrored());
}

TEST(Camera2Test, CircleTests)
{
    Camera2 c = camera(20, 10); // x from -10 to 10, y from -5 to 5
    struct Case
    {
        Vec2 centre;
        float radius;
        int expected;
    };
    // The 20 x 10 view reaches 10 from the centre on x and 5 on y. A circle at x -11 is 1 unit
    // from the left edge, so it crosses with radius 2 and is outside with radius 0.5. Radius 6 at
    // the centre exceeds the half-height 5. (9.5, 4.5) with radius 0.25 stays inside, because 9.75
    // < 10 and 4.75 < 5.
    const Case cases[] = {
        {{-11, 0}, 2.0f, Camera2::kCrossing}, // one unit beyond the left edge
        {{-11, 0}, 0.5f, Camera2::kOutside},
        {{0, 0}, 1.0f, Camera2::kInside},
        {{0, 0}, 6.0f, Camera2::kCrossing}, // larger than the view's height
        {{0, 7}, 1.0f, Camera2::kOutside},  // above
        {{9.5f, 4.5f}, 0.25f, Camera2::kInside},
        {{10.5f, 0}, 1.0f, Camera2::kCrossing}, // reaching in from the right
    };
    for (const Case& k : cases)
    {
        // The streamed centre and radius tell which case failed.
        EXPECT_EQ(c.testCircle(k.centre, k.radius), k.expected)
            << k.centre.x << "," << k.centre.y << " r " << k.radius;
    }

    // A rotated camera culls along its own axes.
    Camera2 rotated;
    // With s = sqrt(0.5) the transform is a 45-degree rotation, and the 2 x 2 view has half-size 1
    // along the camera's own axes. In those axes (1.2, 0) lies about 0.85 along each axis, so
    // radius 0.1 still fits. (1, 1) lies about 1.41 along one axis, more than 0.2 beyond the edge.
    const float s = std::sqrt(0.5f);
    rotated.setTransform({s, s, -s, s, 0, 0});
    rotated.setViewSize(2, 2);
    rotated.update();
    EXPECT_EQ(rotated.testCircle({1.2f, 0}, 0.1f), Camera2::kInside); // inside the diamond's corner
    EXPECT_EQ(rotated.testCircle({1, 1}, 0.2f), Camera2::kOutside);
}

} // namespace
