/*
 * Sets up a room's placed-object records by entity type and tracks when their entity leaves.
 * Inclusive type ranges decide whether a record spawns with the room, may respawn or despawn,
 * starts dormant or snaps to the floor. init applies these settings and then preloads. clearEntity
 * and onEntityRemoved differ only in whether a record that does not respawn becomes done.
 */
#include "game/world/AutoStart.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/World.h"

#include <algorithm>
#include <initializer_list>

namespace
{

struct TypeRange
{
    int32_t first;
    int32_t last;
};

bool inRanges(int32_t type, std::initializer_list<TypeRange> ranges)
{
    // Bounds are inclusive, so {209, 215} matches seven types.
    return std::any_of(ranges.begin(), ranges.end(),
                       [type](const TypeRange& r) { return type >= r.first && type <= r.last; });
}

// Spawned with the room; never respawned, never despawned.
bool spawnsAtStart(int32_t type)
{
    return inRanges(type, {{1, 1},     {88, 88},   {90, 91},   {93, 94},   {126, 126}, {128, 128},
                           {132, 132}, {138, 138}, {189, 191}, {204, 204}, {209, 215}, {218, 218},
                           {226, 226}, {228, 230}, {241, 242}});
}

bool neverRespawns(int32_t type)
{
    return inRanges(type, {{123, 123}, {134, 135}, {140, 141}, {146, 153}});
}

bool staysPut(int32_t type)
{
    return inRanges(type, {{172, 175}, {222, 223}, {250, 253}});
}

// Entities that start with their feet on a whole tile.
bool snapsToFloorType(int32_t type)
{
    return inRanges(type, {{0, 0},   {2, 2},   {4, 8},   {11, 11}, {14, 14}, {19, 29}, {33, 33},
                           {36, 37}, {39, 39}, {44, 50}, {52, 61}, {67, 68}, {71, 75}, {78, 78},
                           {80, 83}, {87, 87}, {250, 256}});
}

constexpr int kCursedBatCount = 61;
constexpr uint16_t kSwitchSetsEventBit = 2;
constexpr uint16_t kDrainedEventFlag = 2;

} // namespace

AutoStart& AutoStart::create(World& world, int32_t entityType, float x, float y, int32_t planeIndex,
                             bool initialiseNow)
{
    AutoStart& record = world.addRecord(entityType, x, y, planeIndex);
    if (initialiseNow)
        record.init();
    return record;
}

void AutoStart::clearEntity()
{
    entity = nullptr;
    if (fromEndlessSpawn)
        onEndlessEntityGone();
}

void AutoStart::onEndlessEntityGone()
{
    done = 1;
    // The flag makes the world hear of an endless spawn's loss once, even when both clearEntity
    // and onEntityRemoved run for it.
    if (m_endlessGoneTold)
        return;
    m_endlessGoneTold = true;
    World::onEndlessSpawnGone(*this);
}

void AutoStart::onEntityRemoved()
{
    entity = nullptr;
    if (fromEndlessSpawn)
        onEndlessEntityGone();
    if (!respawns)
        done = 1;
}

void AutoStart::init()
{
    m_initialised = true;
    // Clears both respawn and despawn, for records that stay for the room's whole life.
    const auto fixed = [this] {
        respawns = 0;
        despawns = 0;
    };
    const int32_t type = entityType;
    if (type == kEntityType_Player)
    {
        world->setPlayerStart(x, y);
        // respawns is cleared first so that onEntityRemoved marks the record done and it never
        // spawns.
        respawns = 0;
        onEntityRemoved();
    }
    else if (spawnsAtStart(type))
    {
        spawnAtStart = 1;
        fixed();
    }
    else if (type == 205 || type == 206) // cage decoy and cage platform
    {
        spawnAtStart = 1;
        fixed();
        // With flag bit 0 the record moves 7.5 tiles left, joins group 1 and loses its flags;
        // otherwise it moves half a tile right into group 0.
        if (flags & 1)
        {
            x -= 7.5f;
            group = 1;
            flags = 0;
        }
        else
        {
            x += 0.5f;
            group = 0;
        }
    }
    else if (type == 220) // switch
    {
        spawnAtStart = 1;
        fixed();
        const bool on = Global::isSwitchOn(p0);
        // The world flag is set only when the saved switch state differs from p1 == 1 and p3 has
        // that bit: p1 of 1, the switch off and bit 2 set in p3 sets it.
        if ((on != (p1 == 1)) && (p3 & kSwitchSetsEventBit))
            world->eventFlags |= kDrainedEventFlag;
    }
    else if (neverRespawns(type))
        respawns = 0;
    else if (staysPut(type))
        fixed();
    else if (type == kEntityType_DashSpawnerCursedBat)
    {
        fixed();
        dormant = 1;
        // The index check keeps p3 within the 61 bats before the save slot is asked; a defeated
        // bat's spawner is not dormant.
        if (p3 < kCursedBatCount && SaveData::getCurrentSlot().isCursedBatDefeated(p3))
            dormant = 0;
    }
    else if (type == kEntityType_DashSpawnerPickup || type == kEntityType_DashSpawnerHeartSquid)
    {
        dormant = 1;
        fixed();
    }
    // Snapping is tested apart from the chain above, so any type in those ranges gets it.
    if (snapsToFloorType(type))
        snapsToFloor = 1;
    preload();
}
