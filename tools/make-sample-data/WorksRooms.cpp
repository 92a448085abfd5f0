#include "tools/make-sample-data/WorksRooms.h"

#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

namespace
{

constexpr const char* kHall = "LHI_WORKS";
// The hub's up-door to the hall.
constexpr uint8_t kHubDoor = 14;

} // namespace

const std::vector<WorksGroup>& worksGroups()
{
    static const std::vector<WorksGroup> groups = {
        railsWorks(),
        blocksWorks(),
        switchWorks(),
        liftsWorks(),
        gearWorks(),
    };
    return groups;
}

IslandRoom worksHall()
{
    // The foes' plain room, 50 tiles long: a door every 4 tiles for 11 rooms.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.substr(0, 17) + row.substr(1, 16) + row.substr(17);
    IslandRoom hall =
        foeRoom(kHall, "the works' hall: an up-door to each room of platforms, blocks, switches and doors", map);
    // Cool lights over the doors.
    hall.lights = {{14.0f, 6.0f, 8.0f, 200, 220, 255}, {36.0f, 6.0f, 8.0f, 200, 220, 255}};
    return hall;
}

std::vector<DoorRow> worksDoors()
{
    std::vector<DoorRow> rows;
    const IslandRoom hall = worksHall();
    appendStartDoors(rows, hall, "LHI_01", kHubDoor);
    const std::vector<WorksGroup>& groups = worksGroups();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const WorksGroup& group = groups[i];
        const uint8_t hallDoor = appendWingRoomDoors(rows, hall, i, group.room);
        uint8_t index = 3;
        for (const DoorSpot& spot : group.doorsBack)
            rows.push_back({group.room.level, index++, spot.left, spot.right, spot.bottom, spot.top, kPlainDoor, kHall,
                            hallDoor});
    }
    return rows;
}

std::string worksConfig()
{
    std::string config;
    for (const WorksGroup& group : worksGroups())
        config += group.config;
    return config;
}

void appendWorksFiles(std::vector<SampleFile>& files)
{
    for (const WorksGroup& group : worksGroups())
        files.insert(files.end(), group.files.begin(), group.files.end());
}

std::vector<SampleVolume> worksVolumes()
{
    // Every room's plain doors are drawn once their records make doors.
    std::vector<SampleVolume> volumes = {doorVolume()};
    for (const WorksGroup& group : worksGroups())
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
    return volumes;
}

std::vector<MixRow> withWorksMix(std::vector<MixRow> rows)
{
    for (const WorksGroup& group : worksGroups())
        rows.insert(rows.end(), group.mix.begin(), group.mix.end());
    return rows;
}

} // namespace sample_data
