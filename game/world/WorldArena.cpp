// The arena lock: a fight's camera bounds and the block cells sealed around it.
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

using Vec2 = Zentrel::Render::Vec2;

// Arenas wider or taller than this many cells are refused.
constexpr float kLargestSpan = 65535.0f;

// The whole cells a span covers, or -1 when it is negative, not finite or too large.
int32_t spanCells(float from, float to)
{
    const float span = to - from;
    if (!(span >= 0.0f && span <= kLargestSpan))
        return -1;
    return int32_t(span);
}

bool cornersUsable(const Vec2& min, const Vec2& max)
{
    for (const float v : {min.x, min.y, max.x, max.y})
        if (!(std::fabs(v) <= kLargestSpan))
            return false;
    return spanCells(min.x, max.x) >= 0 && spanCells(min.y, max.y) >= 0;
}

} // namespace

uint32_t World::perimeterSize(const Vec2& min, const Vec2& max)
{
    if (!cornersUsable(min, max))
        return 0;
    return uint32_t(2 * (spanCells(min.y, max.y) + spanCells(min.x, max.x)) + 4);
}

bool World::perimeterCell(const Vec2& min, const Vec2& max, uint32_t i, int32_t& cellX, int32_t& cellY)
{
    const int32_t w = spanCells(min.x, max.x) + 2;
    const int32_t h = spanCells(min.y, max.y) + 2 * w;
    const int32_t n = int32_t(i);
    if (n < w)
    {
        cellX = int32_t(float(n) + min.x) - 1;
        cellY = int32_t(min.y) - 1;
        return false;
    }
    if (n < 2 * w)
    {
        cellX = int32_t(float(n - w) + min.x) - 1;
        cellY = int32_t(max.y);
        return true;
    }
    if (n < h)
    {
        cellX = int32_t(min.x) - 1;
        cellY = int32_t(float(n - 2 * w) + min.y);
        return false;
    }
    cellX = int32_t(max.x);
    cellY = int32_t(float(n - h) + min.y);
    return false;
}

void World::lockArena(const Vec2& min, const Vec2& max, bool blockTopRow)
{
    if (m_arenaLocked)
        unlockArena();
    if (GameCamera* camera = getCamera())
    {
        camera->getBounds(m_savedCameraMin, m_savedCameraMax);
        camera->setBounds(min, max);
    }
    m_arenaLocked = 1;
    m_arenaMin = min;
    m_arenaMax = max;
    m_arenaTiles.assign(perimeterSize(min, max), 0);
    Plane* main = getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    for (uint32_t i = 0; i < m_arenaTiles.size(); ++i)
    {
        int32_t x = 0;
        int32_t y = 0;
        const bool top = perimeterCell(min, max, i, x, y);
        if (!map)
            continue;
        m_arenaTiles[i] = map->getTile(x, y);
        if (blockTopRow || !top)
            map->setTile(x, y, kTile_Block);
    }
}

void World::unlockArena()
{
    if (!m_arenaLocked)
        return;
    if (GameCamera* camera = getCamera())
        camera->setBounds(m_savedCameraMin, m_savedCameraMax);
    // The cells go back where they were taken, wherever the camera's bounds are now.
    Plane* main = getMainPlane();
    if (Tilemap* map = main ? main->getTilemap() : nullptr)
        for (uint32_t i = 0; i < m_arenaTiles.size(); ++i)
        {
            int32_t x = 0;
            int32_t y = 0;
            perimeterCell(m_arenaMin, m_arenaMax, i, x, y);
            map->setTile(x, y, m_arenaTiles[i]);
        }
    m_arenaTiles.clear();
    m_arenaLocked = 0;
}
