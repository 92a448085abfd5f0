#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

const std::vector<FoeGroup>& foeGroups()
{
    static const std::vector<FoeGroup> groups = {
        archerFoes(), machineFoes(),  duneFoes(), lagoonFoes(), cryptFoes(),  gardenFoes(), tombFoes(),
        slugFoes(),   barracksFoes(), fortFoes(), denFoes(),    cellarFoes(), fieldFoes(),  trapFoes(),
        armoryFoes(),
        cisternFoes(),
    };
    return groups;
}

std::string foeConfig()
{
    std::string config;
    for (const FoeGroup& group : foeGroups())
        config += group.config;
    return config;
}

IslandRoom foeRoom(const char* level, const char* about, std::vector<std::string> map)
{
    return {level, about, 0 /* "m_orvelle_land" */, 3.0f, 3.0f, std::move(map), {}, {}};
}

std::vector<std::string> plainFoeMap()
{
    return {
        "##################################", "#................................#",
        "#................................#", "#................................#",
        "#................................#", "#................................#",
        "#................................#", "#................................#",
        "#................................#", "#................................#",
        "##################################", "##################################",
    };
}

IslandRoom foeHall()
{
    // The plain map, twice as long and 12 tiles more: 78 tiles.
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
    {
        row = row.substr(0, row.size() - 1) + row.substr(1);
        row.insert(row.size() - 1, row.substr(1, 12));
    }
    IslandRoom hall = foeRoom("LHI_FOES", "the foes' hall: an up-door to each group of enemies' room", map);
    // Warm lights over the doors.
    hall.lights = {{17.0f, 6.0f, 8.0f, 255, 214, 160}, {49.0f, 6.0f, 8.0f, 255, 214, 160}};
    return hall;
}

} // namespace sample_data
