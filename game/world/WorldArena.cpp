/*
 * Walls the player into a rectangular arena and runs the enemy waves and chest reveals inside a
 * scene rectangle. lockArena clamps the camera to the arena and overwrites the ring of tiles just
 * outside it with kTile_Block. It saves each replaced tile and the old camera bounds so
 * unlockArena can put them back. perimeterCellCount and perimeterCell give both calls the same
 * ring in the same order. The wave methods work on the world's AutoStart records: advanceEnemyWave
 * keeps the current group going, and once none of it is left, startNextEnemyWave picks the lowest
 * group present and activateWaveGroup switches it on.
 */
#include "game/world/GameCamera.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

using WorldArenaTilePoint = Zentrel::Render::Vec2;

// Wider or taller arenas than this are refused: no room is that large, and the
// whole-tile sizes must fit the cell numbering.
constexpr float kLargestArenaSide = 4096.0f;

// Truncates toward zero, so whole-tile sizes drop any fraction: a side of 4.7 counts as 4.
int32_t whole(float value)
{
    return static_cast<int32_t>(value);
}

// Each corner must be finite and under 1e6 in size, and the box may be flat (max equal to min) but
// never inverted or wider than kLargestArenaSide.
bool isUsableArena(const WorldArenaTilePoint& min, const WorldArenaTilePoint& max)
{
    const float corners[4] = {min.x, min.y, max.x, max.y};
    if (!std::all_of(std::begin(corners), std::end(corners),
                     [](float c) { return std::isfinite(c) && std::fabs(c) < 1.0e6f; }))
        return false;
    return max.x >= min.x && max.y >= min.y && max.x - min.x <= kLargestArenaSide &&
           max.y - min.y <= kLargestArenaSide;
}

// Strictly inside the area.
bool isInside(const SceneRect& area, const AutoStart& record)
{
    return area.left < record.x && record.x < area.right && area.bottom < record.y && record.y < area.top;
}

bool isWaveEnemy(const SceneRect& area, const AutoStart& record)
{
    return record.entityType != kEntityType_Chest && World::isEnemyType(record.entityType) && isInside(area, record);
}

} // namespace

int32_t World::perimeterCellCount(const WorldArenaTilePoint& min, const WorldArenaTilePoint& max)
{
    // Example: min (10,5), max (14,8) gives width 4 and height 3, so 2*(3+4)+4 = 18 cells: two
    // rows of 6 and two columns of 3.
    return 2 * (whole(max.y - min.y) + whole(max.x - min.x)) + 4;
}

bool World::perimeterCell(const WorldArenaTilePoint& min, const WorldArenaTilePoint& max, int32_t i, int32_t& cellX, int32_t& cellY)
{
    // w is a row's length including both corner cells; h is the index where the right column
    // starts, after the bottom row, the top row and the left column.
    const int32_t w = whole(max.x - min.x) + 2;
    const int32_t h = whole(max.y - min.y) + 2 * w;
    const float fi = static_cast<float>(i);
    if (i < w)
    {
        // Tracing min (10,5), max (14,8): indices 0..5 give x 9..14 at y 4, 6..11 the same x at y
        // 8, 12..14 give x 9 at y 5..7, and 15..17 give x 14 at y 5..7.
        cellX = whole(fi + min.x) - 1;
        cellY = whole(min.y) - 1;
        return false;
    }
    if (i < 2 * w)
    {
        cellX = whole(fi - static_cast<float>(w) + min.x) - 1;
        cellY = whole(max.y);
        // Only top-row cells return true, so lockArena can leave that row open.
        return true;
    }
    if (i < h)
    {
        cellX = whole(min.x) - 1;
        cellY = whole(fi - static_cast<float>(2 * w) + min.y);
        return false;
    }
    cellX = whole(max.x);
    cellY = whole(fi - static_cast<float>(h) + min.y);
    return false;
}

bool World::lockArena(const WorldArenaTilePoint& min, const WorldArenaTilePoint& max, bool blockTopRow)
{
    if (!isUsableArena(min, max))
        return false;
    // Re-locking restores the earlier ring first, so the tiles saved below are real map tiles
    // rather than blocks from the previous lock.
    if (isArenaLocked())
        unlockArena();
    if (GameCamera* camera = getCamera())
    {
        camera->getBounds(savedCameraMin, savedCameraMax);
        camera->setBounds(min, max);
    }
    m_arenaMin = min;
    m_arenaMax = max;
    arenaTileCount = perimeterCellCount(min, max);
    arenaTiles.assign(static_cast<size_t>(arenaTileCount), 0);
    Plane* main = getMainPlane();
    Tilemap* map = main ? main->getTilemap() : nullptr;
    for (int32_t i = 0; i < arenaTileCount; ++i)
    {
        int32_t cx = 0;
        int32_t cy = 0;
        const bool topRow = perimeterCell(min, max, i, cx, cy);
        // Every cell's tile is saved even without a tilemap, keeping arenaTiles in step with the
        // ring that unlockArena walks.
        arenaTiles[static_cast<size_t>(i)] = getTile(cx, cy);
        if (map && (blockTopRow || !topRow))
            map->setTile(cx, cy, kTile_Block);
    }
    return true;
}

void World::unlockArena()
{
    if (!isArenaLocked())
        return;
    if (GameCamera* camera = getCamera())
        camera->setBounds(savedCameraMin, savedCameraMax);
    Plane* main = getMainPlane();
    if (Tilemap* map = main ? main->getTilemap() : nullptr)
    {
        for (int32_t i = 0; i < arenaTileCount; ++i)
        {
            int32_t cx = 0;
            int32_t cy = 0;
            // Uses the stored bounds rather than any caller's, so each cell gets back the tile
            // saved at the same index.
            perimeterCell(m_arenaMin, m_arenaMax, i, cx, cy);
            map->setTile(cx, cy, arenaTiles[static_cast<size_t>(i)]);
        }
    }
    arenaTileCount = 0;
    arenaTiles.clear();
}

void World::advanceEnemyWave(const SceneRect& area)
{
    bool waveGoesOn = false;
    bool laterWave = false;
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        if (!isWaveEnemy(area, *record))
            continue;
        if (record->group == currentWaveGroup)
        {
            record->respawns = 0;
            waveGoesOn = true;
        }
        else if (record->group > currentWaveGroup)
            laterWave = true;
    }
    // Example: current group 1 with only groups 2 and 4 left in the area starts group 2; with no
    // later group nothing changes.
    if (!waveGoesOn && laterWave)
        startNextEnemyWave(area);
}

void World::startNextEnemyWave(const SceneRect& area)
{
    // Stays kNoWaveGroup when no wave enemy lies in the area.
    int32_t lowest = kNoWaveGroup;
    for (const std::unique_ptr<AutoStart>& record : m_records)
        if (isWaveEnemy(area, *record))
            lowest = std::min<int32_t>(lowest, record->group);
    currentWaveGroup = lowest;
    activateWaveGroup(area);
}

void World::activateWaveGroup(const SceneRect& area)
{
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        // Unlike isWaveEnemy this skips isEnemyType, so any non-chest record of the group inside
        // the area is activated.
        if (record->entityType != kEntityType_Chest && isInside(area, *record) && record->group == currentWaveGroup)
        {
            record->respawns = 0;
            record->activated = 1;
        }
    }
}

void World::revealChestsInRect(const SceneRect& area)
{
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        const AutoStart& r = *record;
        // The area is widened by half a tile on each side, so chests on or just past its edge are
        // revealed, unlike isInside's strict test.
        if (r.entityType == kEntityType_Chest && area.left - 0.5f < r.x && r.x < area.right + 0.5f &&
            area.bottom - 0.5f < r.y && r.y < area.top + 0.5f)
            record->activated = 1;
    }
}
