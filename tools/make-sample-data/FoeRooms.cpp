/*
 * Assembles the foes' wing: every enemy group is built once and kept, their config lines are
 * joined in group order, and rooms and the hall are made with the same defaults. foeGroups holds
 * the groups in a function-local static, so the first call runs every group function and later
 * calls reuse the result; foeConfig reads through it. foeRoom fixes the start at (3, 3), hallRoom
 * adds arrival at doors, and foeHall widens the plain map into the long hall.
 */
#include "tools/make-sample-data/FoeRooms.h"

#include <utility>

namespace sample_data
{

const std::vector<FoeGroup>& foeGroups()
{
    // Built on the first call only; the order of this list is the order in which foeConfig appends
    // the groups' lines.
    static const std::vector<FoeGroup> groups = {
        archerFoes(), machineFoes(),  duneFoes(), lagoonFoes(), cryptFoes(),  gardenFoes(), tombFoes(),
        slugFoes(),   barracksFoes(), fortFoes(), denFoes(),    cellarFoes(), fieldFoes(),  trapFoes(),
        armoryFoes(),
        bogFoes(),   cisternFoes(), coveFoes(),
        groveFoes(), graveyardFoes()};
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
    // The two trailing {} leave the remaining members empty.
    return {level, about, 3.0f, 3.0f, std::move(map), {}, {}};
}

IslandRoom hallRoom(const char* level, const char* about, std::vector<std::string> map)
{
    IslandRoom hall = foeRoom(level, about, std::move(map));
    hall.arrivesAtDoors = true;
    return hall;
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
    // The plain map drawn out to 86 tiles: a door every 4 tiles from x 6 to x 82.
    constexpr size_t kHallWidth = 86;
    std::vector<std::string> map = plainFoeMap();
    for (std::string& row : map)
        row = row.front() + std::string(kHallWidth - 2, row[1]) + row.back();
    IslandRoom hall = hallRoom("LHI_FOES", "the foes' hall: an up-door to each group of enemies' room", map);
    // Warm lights over the doors.
    hall.lights = {{17.0f, 6.0f, 8.0f, 255, 214, 160}, {49.0f, 6.0f, 8.0f, 255, 214, 160},
                   {69.0f, 6.0f, 8.0f, 255, 214, 160}, {81.0f, 6.0f, 8.0f, 255, 214, 160}};
    return hall;
}

} // namespace sample_data
