// What a new file gains on the sample island's way to the bosses' hall, counted from the
// rooms' placed records as the game gives it: a heart squid (placed, or in a chest) counts
// once by its id, the ceremony keeper turns four of them into a heart container, and a
// chest holding an emergency potion gives one.
#pragma once

#include "game/effects/Pickup.h"
#include "game/effects/PickupSpawner.h"
#include "game/player/InventoryManager.h"
#include "game/world/EntityTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace island_health
{

inline constexpr const char* kHub = "LHI_01";
inline constexpr const char* kBossesHall = "LHI_ARENAS";
inline constexpr uint8_t kSquidsPerContainer = 4;
// The save slot keeps a bit for squids 0 to 31.
inline constexpr uint16_t kSquidIds = 32;
// A chest's content is the type of the pickup it lets out: a loot item's, the first loot
// type + its kind.
inline constexpr uint8_t kEmergencyPotionContent = uint8_t(Pickup::kFirstLootType + kLoot_EmergencyPotion);
inline constexpr uint8_t kHeartSquidContent = uint8_t(PickupSpawner::kHeartSquidContent);

struct PotionChest
{
    std::string room;
    uint8_t chestId;
};

struct Count
{
    // Each squid id with the room of its first record.
    std::map<uint16_t, std::string> squids;
    // Squid records whose id the slot has no bit for, or that another record has already.
    std::vector<std::string> strays;
    std::vector<PotionChest> potionChests;

    void add(const std::string& room, int32_t type, uint8_t p0, uint8_t p2, uint16_t p3)
    {
        if (type == kEntityType_HeartSquid || type == kEntityType_DashSpawnerHeartSquid)
            addSquid(room, p0);
        else if ((type == kEntityType_Chest || type == kEntityType_Bubble) && p0 == kHeartSquidContent)
            addSquid(room, p3);
        else if ((type == kEntityType_Chest || type == kEntityType_Bubble) && p0 == kEmergencyPotionContent)
            potionChests.push_back({room, p2});
    }

    uint8_t heartContainers() const { return uint8_t(squids.size() / kSquidsPerContainer); }
    int emergencyPotions() const { return int(potionChests.size()); }

private:
    void addSquid(const std::string& room, uint16_t id)
    {
        if (id >= kSquidIds || !squids.emplace(id, room).second)
            strays.push_back(room);
    }
};

// The rooms the hub's doors lead to, and theirs on, short of the bosses' hall (whose
// doors lead only to the arenas): the rooms a new file passes on its way there.
inline std::set<std::string> roomsBeforeTheHall(const std::map<std::string, std::set<std::string>>& doorsTo)
{
    std::set<std::string> seen = {kHub};
    std::vector<std::string> open = {kHub};
    while (!open.empty())
    {
        const std::string room = open.back();
        open.pop_back();
        const auto doors = doorsTo.find(room);
        if (doors == doorsTo.end())
            continue;
        for (const std::string& next : doors->second)
            if (next != kBossesHall && seen.insert(next).second)
                open.push_back(next);
    }
    return seen;
}

} // namespace island_health
