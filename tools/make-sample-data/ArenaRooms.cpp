#include "tools/make-sample-data/ArenaRooms.h"

#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

namespace sample_data
{

namespace
{

constexpr const char* kHall = "LHI_ARENAS";
// The hub's up-door to the hall.
constexpr uint8_t kHubDoor = 15;
// The hall's door to arena i is door kFirstRoomDoor + i, kDoorSpacing tiles apart.
constexpr uint8_t kFirstRoomDoor = 3;
constexpr float kFirstDoorX = 6.0f;
constexpr float kDoorSpacing = 4.0f;

} // namespace

const std::vector<ArenaGroup>& arenaGroups()
{
    static const std::vector<ArenaGroup> groups = {tankArena()};
    return groups;
}

IslandRoom arenaHall()
{
    // The foes' plain room: a door every 4 tiles for 7 arenas.
    IslandRoom hall = foeRoom(kHall, "the bosses' hall: an up-door to each boss's arena", plainFoeMap());
    // Red lights over the doors.
    hall.lights = {{10.0f, 6.0f, 8.0f, 255, 170, 150}, {24.0f, 6.0f, 8.0f, 255, 170, 150}};
    return hall;
}

std::vector<DoorRow> arenaDoors()
{
    std::vector<DoorRow> rows;
    const IslandRoom hall = arenaHall();
    startDoors(rows, hall, "LHI_01", kHubDoor);
    const std::vector<ArenaGroup>& groups = arenaGroups();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const auto hallDoor = static_cast<uint8_t>(kFirstRoomDoor + i);
        rows.push_back(door(kHall, hallDoor, kFirstDoorX + kDoorSpacing * float(i), hall.startY,
                            groups[i].room.level, 1));
        startDoors(rows, groups[i].room, kHall, hallDoor);
    }
    return rows;
}

std::string arenaConfig()
{
    std::string config;
    for (const ArenaGroup& group : arenaGroups())
        config += group.config;
    return config;
}

void appendArenaFiles(std::vector<SampleFile>& files)
{
    for (const ArenaGroup& group : arenaGroups())
        files.insert(files.end(), group.files.begin(), group.files.end());
}

std::vector<SampleVolume> arenaVolumes()
{
    std::vector<SampleVolume> volumes;
    for (const ArenaGroup& group : arenaGroups())
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
    return volumes;
}

std::vector<MixRow> withArenaMix(std::vector<MixRow> rows)
{
    for (const ArenaGroup& group : arenaGroups())
        rows.insert(rows.end(), group.mix.begin(), group.mix.end());
    return rows;
}

std::vector<ArenaTalkLine> arenaTalks()
{
    std::vector<ArenaTalkLine> talks;
    for (const ArenaGroup& group : arenaGroups())
        talks.insert(talks.end(), group.talks.begin(), group.talks.end());
    return talks;
}

std::vector<ArenaCard> arenaCards()
{
    std::vector<ArenaCard> cards;
    for (const ArenaGroup& group : arenaGroups())
        cards.insert(cards.end(), group.cards.begin(), group.cards.end());
    return cards;
}

} // namespace sample_data
