#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

const std::vector<FoeGroup>& foeGroups()
{
    static const std::vector<FoeGroup> groups = {archerFoes(), machineFoes(), duneFoes(), lagoonFoes(),
                                                 cryptFoes(),  gardenFoes(),  tombFoes()};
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
    IslandRoom hall = foeRoom("LHI_FOES", "the foes' hall: an up-door to each group of enemies' room",
                              plainFoeMap());
    // A warm light over the doors.
    hall.lights = {{17.0f, 6.0f, 8.0f, 255, 214, 160}};
    return hall;
}

} // namespace sample_data
