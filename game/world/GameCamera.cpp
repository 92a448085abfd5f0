#include "game/world/GameCamera.h"

#include "game/app/Geometry.h"
#include "game/app/Global.h"
#include "game/app/PlayerPart.h"
#include "game/world/Collidable.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr float kTunableScale = 0.0625f; // tunables are in pixels of 16 per tile
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.14159265f;

// A whole-number tunable kept inside the 16 bits that hold it.
uint16_t tunableFrames(const char* key)
{
    const int32_t value = Global::getConfigInt(key, 0);
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, std::numeric_limits<uint16_t>::max()));
}

// From `from` toward `to`, no further than the range [low, high] allows (where the
// range is empty its high end wins) and never back the other way.
float towardWithin(float from, float to, float low, float high)
{
    if (to == from)
        return from;
    const float limited = std::min(std::max(to, low), high);
    return to > from ? std::max(from, limited) : std::min(from, limited);
}

bool within(float x, float y, float centreX, float centreY, float radius)
{
    const float dx = x - centreX;
    const float dy = y - centreY;
    return std::sqrt(dx * dx + dy * dy) < radius;
}

} // namespace

GameCamera::GameCamera(World* world, Collidable* target, float minX, float minY, float maxX, float maxY)
    : m_world(world), m_target(target), m_worldLife(world->getLifeToken()), m_minX(minX), m_minY(minY),
      m_maxX(maxX), m_maxY(maxY)
{
    m_leadTime = tunableFrames("camera_3ds_leadTime");
    m_yOffset = Global::getConfigFloat("camera_3ds_yOffset", 0.0f);
    m_lead = Global::getConfigFloat("camera_3ds_lead", 0.0f);
    m_leadSpeed = Global::getConfigFloat("camera_3ds_leadSpeed", 0.0f) * kTunableScale;
    m_speed = Global::getConfigFloat("camera_3ds_speed", 0.0f) * kTunableScale;
    m_normalSpeed = m_speed;
    setViewSize(kViewWidth, kViewHeight);
    GameCamera::update();
}

GameCamera::~GameCamera()
{
    if (m_worldLife.expired())
        return;
    m_world->cameraPushes.clear();
    m_world->cameraMagnets.clear();
}

void GameCamera::setBounds(const Vec2& min, const Vec2& max)
{
    m_minX = min.x;
    m_minY = min.y;
    m_maxX = max.x;
    m_maxY = max.y;
}

void GameCamera::getBounds(Vec2& min, Vec2& max) const
{
    min = {m_minX, m_minY};
    max = {m_maxX, m_maxY};
}

void GameCamera::startCatchUp(float speed)
{
    m_speed = speed;
    m_catchUp = 1;
}

void GameCamera::setBlendFrames(uint8_t frames)
{
    m_blendFrames = std::min(frames, static_cast<uint8_t>(kBlendSteps));
}

void GameCamera::clampLimits(Vec2& min, Vec2& max) const
{
    min = {m_minX + kClampHalfWidth, m_minY + kClampHalfHeight};
    max = {m_maxX - kClampHalfWidth, m_maxY - kClampHalfHeight};
}

GameCamera::Vec2 GameCamera::clampTo(const Vec2& at, const Vec2& min, const Vec2& max)
{
    // Where the range is empty (a room smaller than the view) the maximum wins.
    return {std::min(std::max(at.x, min.x), max.x), std::min(std::max(at.y, min.y), max.y)};
}

void GameCamera::keepShakeInMap(Vec2& shown, const Vec2& rest) const
{
    const Plane* main = m_world->getMainPlane();
    if (!main)
        return;
    const float* map = main->getBounds();
    // The centres whose view lies on the map; a shake never carries the view further
    // past the map's edges than where it rests.
    const Vec2 low{map[0] + kClampHalfWidth, map[1] + kClampHalfHeight};
    const Vec2 high{map[2] - kClampHalfWidth, map[3] - kClampHalfHeight};
    shown.x = std::clamp(shown.x, std::min(low.x, rest.x), std::max(high.x, rest.x));
    shown.y = std::clamp(shown.y, std::min(low.y, rest.y), std::max(high.y, rest.y));
}

bool GameCamera::heroinePosition(Vec2& out)
{
    const PlayerPart* part = Global::getPlayerPart();
    return part && part->getHeroinePosition(out);
}

void GameCamera::follow(Vec2& goal, float& stepX)
{
    const Vec2 c{getTransform().tx, getTransform().ty};
    const Vec2 position = m_target->getPosition();
    goal = {position.x, position.y + m_yOffset};

    // The body box relative to the camera.
    Rect box;
    m_target->getCollisionBox(box, Collidable::kBoxBody);
    const float left = box.left - c.x;
    const float right = box.right - c.x;
    Vec2 moved = c;
    if (goal.x - c.x > kClampHalfWidth - right)
        moved.x = goal.x - kClampHalfWidth + right;
    else if (left + kClampHalfWidth < c.x - goal.x)
        moved.x = goal.x + kClampHalfWidth + left;
    // Up and down the box is kept inside the view as it is shown (its 14 rows, not the
    // bounds' 15): above it the view rises to her box's top, below it drops to her feet.
    const float halfHeight = kViewHeight / 2.0f;
    if (box.top - c.y > halfHeight)
        moved.y = box.top - halfHeight;
    else if (c.y - box.bottom > halfHeight)
        moved.y = box.bottom + halfHeight;
    // Each axis goes as far as the bounds let it: a jump the bounds cut short still
    // shows as much of her as they allow.
    Vec2 min;
    Vec2 max;
    clampLimits(min, max);
    moved = {towardWithin(c.x, moved.x, min.x, max.x), towardWithin(c.y, moved.y, min.y, max.y)};
    if (moved.x != c.x || moved.y != c.y)
        setPosition(moved);

    if (m_lead == 0.0f)
        return;
    const bool facingRight = m_target->getFacing() > 0.0f;
    if (facingRight != (m_lastFacingRight != 0))
    {
        m_lastFacingRight = facingRight ? 1 : 0;
        m_leadDelay = m_leadTime;
    }
    if (m_leadDelay == 0)
    {
        m_leadFacing = m_lastFacingRight;
        m_leadOffset += m_lastFacingRight ? m_leadSpeed : -m_leadSpeed;
        m_leadOffset = std::clamp(m_leadOffset, -m_lead, m_lead);
    }
    else
        --m_leadDelay;
    goal.x += m_leadOffset;
    if (!m_catchUp && m_target->getVelocityX() != 0.0f)
        stepX = m_speed + std::fabs(m_leadOffset);
}

void GameCamera::applyPushes(Vec2& goal)
{
    Vec2 heroine;
    bool active = false;
    if (heroinePosition(heroine))
        for (const std::unique_ptr<CameraPush>& zone : m_world->cameraPushes)
        {
            if (!within(heroine.x, heroine.y, zone->x, zone->y, zone->radius))
                continue;
            active = true;
            m_pushLength = static_cast<uint16_t>(zone->easeTime * 3);
            const float angle = static_cast<float>(zone->angle) * kDegreesToRadians;
            m_pushOffset = {std::cos(angle) * zone->strength, std::sin(angle) * zone->strength};
        }
    if (active)
    {
        if (m_pushCount < m_pushLength)
            ++m_pushCount;
    }
    else if (m_pushCount > 0)
        --m_pushCount;
    if (m_pushLength == 0)
        return;
    const float ease =
        1.0f - (std::cos(static_cast<float>(m_pushCount) / static_cast<float>(m_pushLength) * kPi) + 1.0f) * 0.5f;
    goal.x += m_pushOffset.x * ease;
    goal.y += m_pushOffset.y * ease;
}

void GameCamera::applyMagnets(Vec2& goal) const
{
    Vec2 heroine;
    if (!heroinePosition(heroine))
        return;
    for (const std::unique_ptr<CameraMagnet>& zone : m_world->cameraMagnets)
        if (zone->active && within(heroine.x, heroine.y, zone->x, zone->y, zone->radius))
        {
            goal = {zone->x, zone->y};
            return;
        }
}

void GameCamera::update()
{
    // A camera that outlived its world has nothing left to follow.
    if (m_worldLife.expired())
        return;
    setViewSize(kViewWidth, kViewHeight);
    restFromShake();
    Vec2 min;
    Vec2 max;
    clampLimits(min, max);
    // Put somewhere by another (a respawn, a script), it keeps inside its bounds at
    // once; new bounds it reaches at its own pace.
    const Vec2 start{getTransform().tx, getTransform().ty};
    if (m_initialised && (start.x != m_restPosition.x || start.y != m_restPosition.y))
        setPosition(clampTo(start, min, max));
    float stepX = m_speed;
    const float stepY = m_speed;

    Vec2 goal{getTransform().tx, getTransform().ty};
    const bool targetAlive = m_target && m_world->isObjectAlive(m_target);
    if (!m_followDisabled && Global::getHealth() != 0 && targetAlive)
        follow(goal, stepX);
    // The camera may have jumped to keep her box on screen.
    const Vec2 c{getTransform().tx, getTransform().ty};

    applyPushes(goal);
    applyMagnets(goal);

    // In a room smaller than the screen the maximum wins.
    goal = clampTo(goal, min, max);

    if (!m_initialised)
        m_initialised = 1;
    else
    {
        const Vec2 step{std::clamp(goal.x - c.x, -stepX, stepX), std::clamp(goal.y - c.y, -stepY, stepY)};
        goal = {c.x + step.x, c.y + step.y};
        if (m_catchUp && step.x * step.x + step.y * step.y <= kCatchUpDoneSquared)
        {
            m_speed = m_normalSpeed;
            m_catchUp = 0;
        }
    }

    if (std::fabs(goal.x - m_lastPosition.x) < kJitterUnit)
        goal.x = m_lastPosition.x;
    if (std::fabs(goal.y - m_lastPosition.y) < kJitterUnit)
        goal.y = m_lastPosition.y;
    m_lastPosition = goal;

    CameraShake& shake = *m_world->getCameraShake();
    Vec2 shown = goal;
    if (std::fabs(shake.dx) >= kSmallestShake)
        shown.x += shake.dx;
    if (std::fabs(shake.dy) >= kSmallestShake)
        shown.y += shake.dy;
    shake.step();
    keepShakeInMap(shown, goal);

    const Vec2 rest = placeAt(goal, c);
    const Vec2 placed = placeAt(shown, c);
    if (m_blendFrames > 0)
        --m_blendFrames;
    setPosition(placed);
    m_shaken = placed.x != rest.x || placed.y != rest.y ? 1 : 0;
    m_shakenPosition = placed;
    m_restPosition = rest;
    Camera2::update();
}

GameCamera::Vec2 GameCamera::placeAt(const Vec2& goal, const Vec2& from) const
{
    ::Vec2 snapped;
    snapToOutputPixel(snapped, {goal.x, goal.y});
    if (m_blendFrames == 0)
        return {snapped.x, snapped.y};
    const float t = static_cast<float>(kBlendSteps - m_blendFrames) / static_cast<float>(kBlendSteps);
    return {from.x + (snapped.x - from.x) * t, from.y + (snapped.y - from.y) * t};
}

void GameCamera::restFromShake()
{
    if (!m_shaken)
        return;
    m_shaken = 0;
    // Moved by someone else since: that place stands.
    if (getTransform().tx != m_shakenPosition.x || getTransform().ty != m_shakenPosition.y)
        return;
    setPosition(m_restPosition);
}
