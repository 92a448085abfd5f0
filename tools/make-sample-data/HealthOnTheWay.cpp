// The health a new file finds on its way to the bosses' hall: the island's heart squids
// (the story room's first, and one list here for the rest), which the ceremony keeper of
// the scenes' room turns into a heart container four at a time, and two chests holding an
// emergency potion each.
#include "tools/make-sample-data/Island.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace sample_data
{
namespace
{

// A chest's content is 60 + the loot kind it gives: 15 is the emergency potion.
constexpr uint8_t kEmergencyPotionContent = 60 + 15;

struct Placement
{
    const char* room;
    float x;
    float y;
};

// Heart squids 1 to 31 (the story room holds squid 0): four in each of the quiet rooms
// off the hub's floor, by the pool and past the ice, one by the chests and one behind the
// mine, and one in the far corner of most foes' rooms, behind their enemies. Each stands
// on the floor, clear of the rooms' doors.
constexpr Placement kSquids[] = {
    {"LHI_EMBERS", 10.0f, 2.0f},    {"LHI_EMBERS", 17.0f, 2.0f},   {"LHI_EMBERS", 24.0f, 2.0f},
    {"LHI_EMBERS", 31.0f, 2.0f},    {"LHI_SAND", 10.0f, 2.0f},     {"LHI_SAND", 17.0f, 2.0f},
    {"LHI_SAND", 24.0f, 2.0f},      {"LHI_SAND", 31.0f, 2.0f},     {"LHI_SAND", 37.0f, 2.0f},
    {"LHI_SNOW", 10.0f, 2.0f},      {"LHI_SNOW", 17.0f, 2.0f},     {"LHI_SNOW", 24.0f, 2.0f},
    {"LHI_SNOW", 31.0f, 2.0f},      {"LHI_GROTTO", 9.0f, 2.0f},    {"LHI_GROTTO", 24.5f, 2.0f},
    {"LHI_CHESTS", 23.0f, 2.0f},    {"LHI_MINES", 33.0f, 2.0f},    {"LHI_MACHINES", 32.0f, 2.0f},
    {"LHI_DUNES", 28.0f, 2.0f},     {"LHI_LAGOON", 46.0f, 2.0f},   {"LHI_GARDEN", 29.5f, 2.0f},
    {"LHI_TOMB", 31.0f, 2.0f},      {"LHI_BARRACKS", 31.5f, 2.0f}, {"LHI_DEN", 32.0f, 2.0f},
    {"LHI_FIELD", 31.5f, 2.0f},     {"LHI_TRAPS", 31.0f, 2.0f},    {"LHI_ARMORY", 53.0f, 2.0f},
    {"LHI_CISTERN", 48.0f, 2.0f},   {"LHI_GROVE", 50.0f, 2.0f},    {"LHI_GRAVEYARD", 48.0f, 2.0f},
    {"LHI_COVE", 35.0f, 2.0f},
};
constexpr uint16_t kFirstSquidId = 1;

// The emergency potions: a chest at the far wall of the embers' and the snow's rooms,
// each with its own bit among the save slot's emptied chests.
struct PotionChest
{
    Placement place;
    uint8_t chestId;
};
constexpr PotionChest kPotionChests[] = {
    {{"LHI_EMBERS", 36.0f, 2.0f}, 50},
    {{"LHI_SNOW", 36.0f, 2.0f}, 51},
};

IslandRoom& roomNamed(std::vector<IslandRoom>& rooms, const char* level)
{
    for (IslandRoom& room : rooms)
        if (std::strcmp(room.level, level) == 0)
            return room;
    throw std::logic_error(std::string("no island room ") + level);
}

} // namespace

void placeHealthOnTheWay(std::vector<IslandRoom>& rooms)
{
    uint16_t id = kFirstSquidId;
    for (const Placement& squid : kSquids)
    {
        roomNamed(rooms, squid.room).objects.push_back(placedObject("HEARTSQUID_OBJ", squid.x, squid.y, uint8_t(id)));
        ++id;
    }
    for (const PotionChest& chest : kPotionChests)
        roomNamed(rooms, chest.place.room)
            .objects.push_back(placedObject("CHEST_PICKUPSPAWN_OBJ", chest.place.x, chest.place.y,
                                            kEmergencyPotionContent, 0, chest.chestId));
}

} // namespace sample_data
