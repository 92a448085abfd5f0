/*
 * A 2-D camera keeps the camera-to-world transform and the world-to-camera view as a pair. Each
 * setter writes one of them and records which side is now stale. update rederives the other side,
 * then the view-projection, its inverse, the mirroring flag and the culling parallelogram.
 * testCircle and the screen conversions read only these derived values, so they need update after
 * any setter; the constructor runs it once.
 */
#include "engine/render/Camera2.h"

#include <cmath>

namespace Zentrel::Render
{

Affine2 Affine2::inverse() const
{
    // Example: scale 2 with translation (10, 0) gives a = 0.5 and tx = -5, so the point (10, 0)
    // maps back to (0, 0).
    const float det = a * d - b * c;
    Affine2 r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::after(const Affine2& first) const
{
    Affine2 r;
    // Matrix product this × first; first's translation is also carried through this transform's
    // linear part before tx and ty are added.
    r.a = a * first.a + c * first.b;
    r.b = b * first.a + d * first.b;
    r.c = a * first.c + c * first.d;
    r.d = b * first.c + d * first.d;
    r.tx = a * first.tx + c * first.ty + tx;
    r.ty = b * first.tx + d * first.ty + ty;
    return r;
}

Camera2::Camera2()
{
    update();
}

void Camera2::setPosition(Vec2 position)
{
    // Skipped only when nothing is pending. Otherwise the view is rederived from m_transform,
    // which replaces a setView that update has not yet applied.
    if (m_transformState == kCurrent && m_transform.tx == position.x && m_transform.ty == position.y)
    {
        return;
    }
    m_transform.tx = position.x;
    m_transform.ty = position.y;
    m_transformState = kViewStale;
}

void Camera2::setViewSize(float width, float height)
{
    // Maps camera space to device space -1..1: an 800 × 600 view gives scales of 0.0025 and about
    // 0.00333.
    const Affine2 projection{2.0f / width, 0.0f, 0.0f, 2.0f / height, 0.0f, 0.0f};
    if (projection == m_projection)
    {
        return;
    }
    m_projection = projection;
    m_projectionChanged = 1;
}

void Camera2::setTransform(const Affine2& transform)
{
    m_transform = transform;
    m_transformState = kViewStale;
}

void Camera2::setView(const Affine2& view)
{
    m_view = view;
    m_transformState = kTransformStale;
}

void Camera2::update()
{
    // Exactly one side is rederived, from whichever side was written last.
    if (m_transformState == kViewStale)
    {
        m_view = m_transform.inverse();
    }
    else if (m_transformState == kTransformStale)
    {
        m_transform = m_view.inverse();
    }
    if (m_projectionChanged)
    {
        m_inverseProjection = m_projection.inverse();
    }
    if (m_transformState != kCurrent || m_projectionChanged)
    {
        // The view-projection maps world to device. Its inverse is composed from the transform and
        // the inverse projection rather than by inverting the product.
        m_viewProjection = m_projection.after(m_view);
        m_inverseViewProjection = m_transform.after(m_inverseProjection);
        const Affine2& vp = m_viewProjection;
        // A negative determinant means the mapping flips orientation.
        m_mirrored = vp.a * vp.d - vp.c * vp.b < 0.0f ? 1 : 0;
        m_corners[0] = m_inverseViewProjection.apply({-1.0f, -1.0f});
        m_corners[1] = m_inverseViewProjection.apply({-1.0f, 1.0f});
        m_corners[2] = m_inverseViewProjection.apply({1.0f, 1.0f});
        m_corners[3] = m_inverseViewProjection.apply({1.0f, -1.0f});
        const Affine2& ivp = m_inverseViewProjection;
        // The axes are the unit world directions of device x and y. m_min and m_max hold the
        // corners projected onto those axes, which gives one slab per axis.
        const float length0 = std::sqrt(ivp.a * ivp.a + ivp.b * ivp.b);
        const float length1 = std::sqrt(ivp.c * ivp.c + ivp.d * ivp.d);
        m_axes[0] = {ivp.a / length0, ivp.b / length0};
        m_axes[1] = {ivp.c / length1, ivp.d / length1};
        auto dot = [](Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; };
        m_min[0] = dot(m_axes[0], m_corners[0]);
        m_max[0] = dot(m_axes[0], m_corners[2]);
        m_min[1] = dot(m_axes[1], m_corners[0]);
        m_max[1] = dot(m_axes[1], m_corners[1]);
    }
    m_transformState = kCurrent;
    m_projectionChanged = 0;
}

int Camera2::testCircle(Vec2 centre, float radius) const
{
    int result = kInside;
    for (int k = 0; k < 2; ++k)
    {
        // d is the centre's position along the axis. With a slab of 0..10, a centre at d = 1 with
        // radius 2 crosses (2 > 1), while d = -3 with radius 2 is outside (-2 > -3).
        const float d = m_axes[k].x * centre.x + m_axes[k].y * centre.y;
        if (radius > d - m_min[k])
        {
            result = kCrossing;
        }
        if (-radius > d - m_min[k])
        {
            return kOutside;
        }
        if (radius > m_max[k] - d)
        {
            result = kCrossing;
        }
        if (-radius > m_max[k] - d)
        {
            return kOutside;
        }
    }
    return result;
}

void Camera2::screenToWorld(Vec2 point, Vec2 screenCentre, Vec2 screenSize, Vec2& result) const
{
    // Pixel offset from the screen centre divided by half the size: x 600 with centre 400 and
    // width 800 gives device 0.5.
    const Vec2 device{(point.x - screenCentre.x) / (screenSize.x / 2.0f),
                      (point.y - screenCentre.y) / (screenSize.y / 2.0f)};
    result = m_inverseViewProjection.apply(device);
}

void Camera2::worldToScreen(Vec2 point, Vec2 screenCentre, Vec2 screenSize, Vec2& result) const
{
    const Vec2 device = m_viewProjection.apply(point);
    result = {device.x * screenSize.x / 2.0f + screenCentre.x,
              device.y * screenSize.y / 2.0f + screenCentre.y};
}

} // namespace Zentrel::Render
