/*
 * Builds the works' wing from one list of groups and hands their parts to the rest of the data
 * set. The list is a function-local static, so each group's room, files and volumes are made on
 * the first call and shared by every later one. The wing functions take any hall and group list
 * and walk the groups in list order, joining their doors, config text, files, volumes and mix
 * rows. The works functions bind those to this hall, its hub door and this list.
 */
#include "tools/make-sample-data/WorksRooms.h"

#include "tools/make-sample-data/FoeRooms.h"

#include <utility>

namespace sample_data
{

namespace
{

// The hall's level name, given to hallRoom and so to every door row that leads into or out of the
// hall.
constexpr const char* kWorksHall = "LHI_WORKS";
// The hub's up-door to the hall.
constexpr uint8_t kWorksHubDoor = 14;

} // namespace

const std::vector<WorksGroup>& worksGroups()
{
    // Built once on first use; C++ makes this initialisation thread-safe. The position in this
    // list is the index wingDoors passes for each room's hall door.
    static const std::vector<WorksGroup> groups = {
        railsWorks(),
        blocksWorks(),
        switchWorks(),
        liftsWorks(),
        gearWorks(),
        cagesWorks(),
    };
    return groups;
}

std::vector<std::string> wingHallMap()
{
    // The foes' plain room, 50 tiles long: a door every 4 tiles for 11 rooms.
    std::vector<std::string> map = plainFoeMap();
    // Copies columns 1 to 16 in after column 16, so each row grows by 16 tiles. A 34-character row
    // becomes 50. Every row needs at least 17 characters, since substr(17) throws
    // std::out_of_range past the end.
    for (std::string& row : map)
        row = row.substr(0, 17) + row.substr(1, 16) + row.substr(17);
    return map;
}

IslandRoom worksHall()
{
    IslandRoom hall =
        hallRoom(kWorksHall,
                 "the works' hall: an up-door to each room of platforms, blocks, switches and doors",
                 wingHallMap());
    // Cool lights over the doors.
    hall.lights = {{14.0f, 6.0f, 8.0f, 200, 220, 255}, {36.0f, 6.0f, 8.0f, 200, 220, 255}};
    return hall;
}

std::vector<DoorRow> wingDoors(const IslandRoom& hall, uint8_t hubDoor, const std::vector<WorksGroup>& groups)
{
    // The hall's start doors go in first, then each group's pair of doors. appendWingRoomDoors
    // returns the hall door that the room's doors back lead to.
    std::vector<DoorRow> rows;
    appendStartDoors(rows, hall, "LHI_01", hubDoor);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const WorksGroup& group = groups[i];
        const uint8_t hallDoor = appendWingRoomDoors(rows, hall, i, group.room);
        // Door 2 is the room's door back at its start, so further doors count up from 3. All of
        // them lead to the same hall door.
        uint8_t index = 3;
        for (const DoorSpot& spot : group.doorsBack)
            rows.push_back({group.room.level, index++, spot.left, spot.right, spot.bottom, spot.top, kPlainDoor,
                            hall.level, hallDoor});
    }
    return rows;
}

std::string wingConfig(const std::vector<WorksGroup>& groups)
{
    std::string config;
    // Joined as given, with nothing added between them, so each group's text must end its own
    // lines.
    for (const WorksGroup& group : groups)
        config += group.config;
    return config;
}

void appendWingFiles(std::vector<SampleFile>& files, const std::vector<WorksGroup>& groups)
{
    // Appends after what the caller already holds; nothing is cleared.
    for (const WorksGroup& group : groups)
        files.insert(files.end(), group.files.begin(), group.files.end());
}

void appendWingVolumes(std::vector<SampleVolume>& volumes, const std::vector<WorksGroup>& groups)
{
    for (const WorksGroup& group : groups)
        volumes.insert(volumes.end(), group.volumes.begin(), group.volumes.end());
}

std::vector<MixRow> withWingMix(std::vector<MixRow> rows, const std::vector<WorksGroup>& groups)
{
    for (const WorksGroup& group : groups)
        rows.insert(rows.end(), group.mix.begin(), group.mix.end());
    return rows;
}

std::vector<DoorRow> worksDoors()
{
    // The hall is rebuilt on each call, but the groups come from the cached list.
    return wingDoors(worksHall(), kWorksHubDoor, worksGroups());
}

std::string worksConfig()
{
    return wingConfig(worksGroups());
}

void appendWorksFiles(std::vector<SampleFile>& files)
{
    appendWingFiles(files, worksGroups());
}

std::vector<SampleVolume> worksVolumes()
{
    // Every room's plain doors are drawn once their records make doors.
    std::vector<SampleVolume> volumes = {doorVolume()};
    appendWingVolumes(volumes, worksGroups());
    return volumes;
}

std::vector<MixRow> withWorksMix(std::vector<MixRow> rows)
{
    return withWingMix(std::move(rows), worksGroups());
}

} // namespace sample_data
