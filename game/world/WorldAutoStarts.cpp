/*
 * Spawns and despawns world objects as the heroine moves, and drives the two kinds of endless
 * spawners held in scene rectangles. Each updateAutoStarts call runs in a fixed order: distant
 * drawables are despawned and killed objects deleted. Next, each AutoStart record is checked
 * against the spawn window and either spawned or marked in range, and killed objects are deleted
 * again. DoEndlessAreaSpawn and DoEndlessMonster create records that point back at their SceneRect
 * through ownerRect. onEndlessSpawnGone lowers that rectangle's live count for such a record,
 * which is what lets the spawner produce more.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/GameCamera.h"
#include "game/world/GameFatal.h"
#include "game/world/Heroine.h"
#include "game/world/World.h"
#include "game/world/WorldOwner.h"

#include <cmath>

namespace
{

using WorldAutoStartsTilePoint = Zentrel::Render::Vec2;

// Endless spawners accept only entity types in this inclusive range; any other type is fatal.
constexpr int32_t kFirstEndlessType = 11;
constexpr int32_t kLastEndlessType = 83;
// Endless-area timing, in calls: at most kWaveFull alive at once, and a spawn whenever the rising
// timer hits a multiple of kWaveSpacing below kWaveHold. Once all are gone, the timer runs from
// kWaveHold to kWaveRestart before the cycle starts over.
constexpr uint16_t kWaveFull = 4;
constexpr uint16_t kWaveHold = 210;
constexpr uint16_t kWaveRestart = 350;
constexpr uint16_t kWaveSpacing = 50;
// Octo spawns come every kOctoInterval calls, alternating kOctoSideOffset to the left and right of
// the view centre.
constexpr uint16_t kOctoInterval = 150;
constexpr float kOctoSideOffset = 15.0f;

// A point of the layer in main-layer tiles; a point of the main layer (or of a layer
// the world lacks) as it stands.
WorldAutoStartsTilePoint onMainPlane(const Plane* plane, int32_t planeIndex, float x, float y)
{
    WorldAutoStartsTilePoint point{x, y};
    if (plane && planeIndex != World::kMainPlane)
        plane->toMainPlane(point, x, y);
    return point;
}

bool isFar(const WorldAutoStartsTilePoint& heroine, const WorldAutoStartsTilePoint& point)
{
    // Far means beyond the despawn half-size on either axis alone, not by diagonal distance.
    return std::fabs(heroine.x - point.x) > World::kDespawnHalfWidth ||
           std::fabs(heroine.y - point.y) > World::kDespawnHalfHeight;
}

} // namespace

void World::updateAutoStarts()
{
    const Heroine* heroine = getHeroine();
    if (!heroine)
    {
        // With no heroine nothing spawns or despawns, but killed objects are still cleared in as
        // many passes as the normal path.
        deleteKilledObjects();
        deleteKilledObjects();
        return;
    }
    const WorldAutoStartsTilePoint h = heroine->getPosition();
    flagDistantDrawables(h);
    deleteKilledObjects();
    runRecords(h);
    // Objects killed by constructors during the records go in the same frame.
    deleteKilledObjects();
}

void World::flagDistantDrawables(const WorldAutoStartsTilePoint& h)
{
    for (Drawable* d = m_drawableFirst; d; d = d->getDrawableNext())
    {
        if (!d->despawns || d->isKilled())
            continue;
        const Plane* plane = d->getPlane();
        const int32_t index = plane ? plane->getIndex() : kMainPlane;
        const WorldAutoStartsTilePoint p = onMainPlane(plane, index, d->getPosition().x, d->getPosition().y);
        bool far = isFar(h, p);
        // An object with a spawn record is kept while either it or its spawn point is near, so an
        // enemy that wandered off stays while the heroine is near where it spawned.
        if (far && d->getSpawnRecord())
        {
            const WorldAutoStartsTilePoint s = onMainPlane(plane, index, d->getSpawnPosition().x, d->getSpawnPosition().y);
            far = isFar(h, s);
        }
        if (far)
            d->despawn();
    }
}

void World::runRecords(const WorldAutoStartsTilePoint& h)
{
    // By index: a constructor may add records while the list is walked.
    for (size_t i = 0; i < m_records.size();)
    {
        // The reference targets the AutoStart owned by the unique_ptr, so it stays valid if
        // spawn() grows the vector; records appended that way are visited later in this pass.
        AutoStart& record = *m_records[i];
        if (record.done)
        {
            // i is not advanced, because the next record slides into slot i.
            m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        const WorldAutoStartsTilePoint r = onMainPlane(getPlane(record.planeIndex), record.planeIndex, record.x, record.y);
        const float dx = std::fabs(h.x - r.x);
        const float dy = std::fabs(h.y - r.y);
        // The window has hysteresis: inRange is cleared only strictly outside it, spawning needs
        // strictly inside, and an existing entity is re-marked on the boundary. A record with an
        // entity never spawns here.
        if (record.inRange)
        {
            if (dx > kSpawnHalfWidth || dy > kSpawnHalfHeight)
                record.inRange = 0;
        }
        else if (!record.entity)
        {
            if (dx < kSpawnHalfWidth && dy < kSpawnHalfHeight)
                record.spawn();
        }
        else if (dx <= kSpawnHalfWidth && dy <= kSpawnHalfHeight)
            record.inRange = 1;
    }
}

AutoStart* World::findDormantRecord(int32_t entityType)
{
    for (const std::unique_ptr<AutoStart>& record : m_records)
    {
        // The first match is claimed by clearing dormant, so repeated calls hand out each dormant
        // record once; null when none is left.
        if (record->entityType == entityType && record->dormant)
        {
            record->dormant = 0;
            return record.get();
        }
    }
    return nullptr;
}

SceneRect* World::getEndlessArea() const
{
    if (m_endlessAreaOverride)
        return m_endlessAreaOverride;
    return m_owner ? m_owner->getEndlessArea() : nullptr;
}

void World::DoEndlessAreaSpawn()
{
    SceneRect* area = getEndlessArea();
    if (!area)
        return;
    // data[3] holds the type, data[2] the timer and data[1] the live count.
    const int32_t type = area->data[3];
    if (type < kFirstEndlessType || type > kLastEndlessType)
        gameFatalf("World::DoEndlessAreaSpawn() - Invalid EntityType: %d", type);
    uint16_t& timer = area->data[2];
    uint16_t& live = area->data[1];

    if (type == kEntityType_OctoHelmetGreen)
    {
        if (timer != 0)
        {
            --timer;
            return;
        }
        timer = kOctoInterval;
        // Toggles between 0 and 1; any other value becomes 1.
        area->extraData = area->extraData == 1 ? 0 : 1;
        const GameCamera* camera = getCamera();
        const Heroine* heroine = getHeroine();
        const float centreX = camera ? camera->getTransform().tx : heroine ? heroine->getPosition().x : 0.0f;
        AutoStart& record = AutoStart::create(*this, type, 0.0f, 0.0f, kMainPlane, false);
        record.x = centreX + (area->extraData == 1 ? -kOctoSideOffset : kOctoSideOffset);
        // The roll is in hundredths, putting y 2 to 6 tiles below the top: a roll of 25 gives top
        // - 3.
        record.y = area->top - 2.0f - static_cast<float>(Zentrel::randomIntRange(0, 100)) / 100.0f * 4.0f;
        record.fromEndlessSpawn = 1;
        record.ownerRect = area;
        record.flags = area->extraData == 1 ? 1 : 0;
        return;
    }

    // The timer rises before the test, so zero is never tested: spawns land on 50, 100, 150 and
    // 200, at most four per cycle.
    if (timer < kWaveHold)
        ++timer;
    if (live != kWaveFull && timer < kWaveHold && timer % kWaveSpacing == 0)
    {
        const Heroine* heroine = getHeroine();
        const WorldAutoStartsTilePoint h = heroine ? heroine->getPosition() : WorldAutoStartsTilePoint{};
        const bool scarecrow = type == kEntityType_ScarecrowWalk;
        WorldAutoStartsTilePoint at;
        findEndlessSpawnPoint(at, h.x, h.y, *area, area->extraData, scarecrow);
        AutoStart& record = AutoStart::create(*this, type, 0.0f, 0.0f, kMainPlane, false);
        record.x = at.x;
        record.y = at.y;
        if (scarecrow)
            record.flags = Global::getArrivalSide() == 0 ? 1 : 0;
        record.fromEndlessSpawn = 1;
        record.ownerRect = area;
        record.init();
        record.respawns = 0;
        record.despawns = 1;
        ++live;
        // A full wave jumps to kWaveHold; reaching it with fewer alive also stops spawning until
        // all are gone.
        if (live >= kWaveFull)
            timer = kWaveHold;
    }
    // Once none is left the timer climbs from 210 to 350 and wraps to 0, a 140-call pause before
    // the next cycle begins at 1.
    if (live == 0 && timer >= kWaveHold)
        timer = timer < kWaveRestart ? static_cast<uint16_t>(timer + 1) : 0;
}

void World::DoEndlessMonster()
{
    for (const std::unique_ptr<SceneRect>& owned : sceneRects)
    {
        SceneRect& rect = *owned;
        // extraData counts this rectangle's live monsters, capped at waveCount; data[3] is a
        // countdown between spawns.
        if (rect.data[0] != kEndlessMonsterKind || rect.extraData >= rect.waveCount)
            continue;
        if (rect.data[3] != 0)
        {
            --rect.data[3];
            continue;
        }
        const int32_t type = rect.data[2];
        if (type < kFirstEndlessType || type > kLastEndlessType)
            gameFatalf("World::DoEndlessMonster() - Invalid EntityType: %d\n   SceneRect [%x] data[] %d %d %d %d\n"
                       "   index:%d inRoom:%d\n   extraData:%d waveCount:%d\n   (%f,%f) (%f,%f)\n   [%.*s]",
                       type, static_cast<unsigned>(reinterpret_cast<uintptr_t>(&rect)), rect.data[0], rect.data[1],
                       rect.data[2], rect.data[3], rect.index, rect.inRoom, rect.extraData, rect.waveCount,
                       static_cast<double>(rect.left), static_cast<double>(rect.bottom),
                       static_cast<double>(rect.right), static_cast<double>(rect.top), SceneRect::kNameSize,
                       rect.sceneName);
        AutoStart& record = AutoStart::create(*this, type, 0.0f, 0.0f, kMainPlane, false);
        // x is the horizontal centre and y works out to the bottom edge: left 10, right 20, bottom
        // 4, top 9 gives (15, 4).
        record.x = rect.right - (rect.right - rect.left) * 0.5f;
        record.y = rect.top - (rect.top - rect.bottom);
        record.ownerRect = &rect;
        record.fromEndlessSpawn = 1;
        record.endlessMonster = 1;
        record.init();
        ++rect.extraData;
        // The countdown reloads from data[1]; a zero delay spawns every call until the cap.
        rect.data[3] = rect.data[1];
    }
}

void World::onEndlessSpawnGone(const AutoStart& record)
{
    SceneRect* owner = record.ownerRect;
    if (!record.fromEndlessSpawn || !owner)
        return;
    // Undoes the matching increment from DoEndlessMonster or DoEndlessAreaSpawn, never going below
    // zero.
    if (record.endlessMonster)
    {
        if (owner->extraData > 0)
            --owner->extraData;
    }
    else if (owner->data[1] > 0)
        --owner->data[1];
}
