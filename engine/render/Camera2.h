// The camera of two-dimensional scenes: an affine camera-to-world transform and an
// orthographic projection, with the derived matrices and a culling parallelogram.
#pragma once

#include <cstdint>

namespace Zentrel::Render
{

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

// {a, b, c, d, tx, ty}: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct Affine2
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    bool operator==(const Affine2&) const = default;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The inverse; a singular matrix gives non-finite values.
    Affine2 inverse() const;
    // This transform applied after `first`.
    Affine2 after(const Affine2& first) const;
};

class Camera2
{
  public:
    enum TransformState : uint32_t
    {
        kCurrent = 0,
        kViewStale = 1,
        kTransformStale = 2,
    };

    enum CircleTest : int
    {
        kOutside = 0,
        kInside = 1,
        kCrossing = 2,
    };

    Camera2();

    void setPosition(Vec2 position);
    // Both sizes must be positive.
    void setViewSize(float width, float height);
    // Sets the whole camera-to-world transform (marks the view stale).
    void setTransform(const Affine2& transform);
    // Sets the view (world to camera) directly (marks the transform stale).
    void setView(const Affine2& view);
    void update();

    int testCircle(Vec2 centre, float radius) const;
    void screenToWorld(Vec2 point, Vec2 screenCentre, Vec2 screenSize, Vec2& result) const;
    void worldToScreen(Vec2 point, Vec2 screenCentre, Vec2 screenSize, Vec2& result) const;

    const Affine2& getTransform() const { return m_transform; }
    const Affine2& getView() const { return m_view; }
    const Affine2& getProjection() const { return m_projection; }
    const Affine2& getInverseProjection() const { return m_inverseProjection; }
    const Affine2& getViewProjection() const { return m_viewProjection; }
    const Affine2& getInverseViewProjection() const { return m_inverseViewProjection; }
    bool isMirrored() const { return m_mirrored != 0; }
    uint32_t getTransformState() const { return m_transformState; }
    bool isProjectionChanged() const { return m_projectionChanged != 0; }
    // World corners of the view: device points (-1, -1), (-1, 1), (1, 1), (1, -1).
    const Vec2* getCorners() const { return m_corners; }

  private:
    Affine2 m_transform;
    Affine2 m_view;
    Affine2 m_projection;
    Affine2 m_inverseProjection;
    Affine2 m_viewProjection;
    Affine2 m_inverseViewProjection;
    uint32_t m_mirrored = 0;
    uint32_t m_transformState = kCurrent;
    uint8_t m_projectionChanged = 1;
    Vec2 m_axes[2];
    float m_min[2] = {};
    float m_max[2] = {};
    Vec2 m_corners[4];
};

} // namespace Zentrel::Render
