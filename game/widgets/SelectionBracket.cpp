/*
 * Moves a four-corner focus bracket toward a target rectangle with two springs, one for the centre
 * and one for the size. setTarget only records targets; each update from the process node steps
 * both springs and places the corners at the centre plus or minus half the size. A change of
 * visibility applies the corners' alpha and snaps both springs, so a newly shown bracket appears
 * on its target instead of flying in.
 */
#include "game/widgets/SelectionBracket.h"

#include "game/widgets/UiResources.h"

#include <cfloat>
#include <cmath>

namespace
{

// The corners in order: top left, top right, bottom left, bottom right, in units of
// half the size. The image is drawn as the lower-left corner.
constexpr float kSelectionBracketCornerSigns[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};

// One axis pair of a spring: moves (x, y) toward (tx, ty) with velocity (vx, vy).
void springStep(float& x, float& y, float tx, float ty, float& vx, float& vy, float acceleration,
                float speedPerUnit, float maxSpeed)
{
    const float dx = tx - x;
    const float dy = ty - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    float dirX = 0.0f;
    float dirY = 0.0f;
    if (distance > 0.0f)
    {
        dirX = dx / distance;
        dirY = dy / distance;
    }
    // The velocity's component toward the target; any sideways part is dropped in the next two
    // lines.
    const float along = vx * dirX + vy * dirY;
    vx = dirX * along + dirX * acceleration / 60.0f;
    vy = dirY * along + dirY * acceleration / 60.0f;
    // The speed limit shrinks with the distance: with speedPerUnit 30 and 10 units left, the cap
    // is 300 units per second, a move of 5 units in one step.
    const float cap = std::fmin(distance * speedPerUnit, maxSpeed);
    const float speed = std::sqrt(vx * vx + vy * vy);
    if (speed > cap)
    {
        const float scale = speed > 0.0f ? cap / speed : 0.0f;
        vx *= scale;
        vy *= scale;
    }
    x += vx / 60.0f;
    y += vy / 60.0f;
    // A negative remaining distance along the old direction means the step passed the target, so
    // it snaps there and stops. At zero distance the direction is zero, so the velocity becomes
    // zero and nothing moves.
    if ((tx - x) * dirX + (ty - y) * dirY < 0.0f)
    {
        x = tx;
        y = ty;
        vx = 0.0f;
        vy = 0.0f;
    }
}

} // namespace

void Spring2::step(float acceleration, float speedPerUnit, float maxSpeed)
{
    springStep(x, y, targetX, targetY, velocityX, velocityY, acceleration, speedPerUnit, maxSpeed);
}

void Spring2::snapToTarget()
{
    x = targetX;
    y = targetY;
    velocityX = 0.0f;
    velocityY = 0.0f;
}

SelectionBracket::SelectionBracket(Zentrel::Process* process, Zentrel::Ui::Visible* visibleParent)
    : m_node(process, Zentrel::makeDelegate<&SelectionBracket::update>(this))
{
    const auto image = loadUiImage(kImageName);
    for (int k = 0; k < 4; ++k)
    {
        m_corners[k].reset(visibleParent, image.get(), Zentrel::Ui::Transform());
        // Bit 1 flips x for right corners and bit 2 flips y for top corners; the bottom-left
        // corner is drawn unflipped and the top-right gets 3.
        m_corners[k].setFlip((kSelectionBracketCornerSigns[k][0] > 0.0f ? 1u : 0u) | (kSelectionBracketCornerSigns[k][1] > 0.0f ? 2u : 0u));
        m_corners[k].setAlpha(0.0f);
    }
}

void SelectionBracket::setTarget(float x, float y, float width, float height)
{
    m_position.targetX = x;
    m_position.targetY = y;
    m_size.targetX = width;
    m_size.targetY = height;
}

void SelectionBracket::snapToTarget()
{
    m_position.snapToTarget();
    m_size.snapToTarget();
}

bool SelectionBracket::isNearTarget() const
{
    const float dx = m_position.targetX - m_position.x;
    const float dy = m_position.targetY - m_position.y;
    // Compares squared lengths, so no square root is needed.
    return dx * dx + dy * dy <= 200.0f * 200.0f;
}

void SelectionBracket::update()
{
    // The check against the applied value makes the alpha change and snap happen once per change,
    // not every frame.
    if (m_visible != m_appliedVisible)
    {
        m_appliedVisible = m_visible;
        for (auto& corner : m_corners)
            corner.setAlpha(m_visible ? 1.0f : 0.0f);
        snapToTarget();
    }
    // With FLT_MAX as the maximum speed, only the distance-based cap limits the springs.
    m_position.step(kAcceleration, kSpeedPerUnit, FLT_MAX);
    m_size.step(kAcceleration, kSpeedPerUnit, FLT_MAX);
    // For the pause menu's 416 by 152 target, the corners sit 208 units left and right and 76
    // units up and down from the centre.
    for (int k = 0; k < 4; ++k)
        m_corners[k].setPosition(m_position.x + m_size.x * 0.5f * kSelectionBracketCornerSigns[k][0],
                                 m_position.y + m_size.y * 0.5f * kSelectionBracketCornerSigns[k][1]);
}
