// The health the sample island gives a new file on its way to the bosses' hall, read as
// the game reads it: the rooms' level object files of the set the build made, their door
// records walked from the hub, their placed records counted.
#include "engine/Core/Environment.h"
#include "engine/Core/File.h"
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/VolumeLists.h"
#include "game/npc/NPC_Routine.h"
#include "game/npc/NpcScript.h"
#include "game/sound/Snd.h"
#include "game/world/World.h"
#include "tests/engine/Core/ResourceTestSupport.h"
#include "tests/support/IslandHealth.h"
#include "tests/tools/SampleVolumes.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Zentrel::File;
using Zentrel::Volume;

// Every shot of the final boss's two forms costs 8 of her health: their winning runs
// start with eight heart containers and two emergency potions.
constexpr int kHealthFinalContainers = 8;
constexpr int kHealthFinalPotions = 2;
// The keeper's ceremony is its custom action 140, after the question whose paid answer
// hands over four squids.
constexpr uint8_t kHealthCustomActionStep = 3;
constexpr uint8_t kHealthCeremonyAction = 140;
constexpr const char* kHealthCeremonyQuestion = "Inkwright";

// Every room's records and door records, parsed from its level file.
struct HealthRecord
{
    int32_t type;
    uint8_t p0;
    uint8_t p2;
    uint16_t p3;
};

struct HealthRoom
{
    std::vector<HealthRecord> records;
    std::set<std::string> doorsTo;
};

class IslandHealthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string data = ZENTREL_SAMPLE_DATA;
        ASSERT_TRUE(std::filesystem::exists(data + "/sample-data.txt")) << "the build makes the sample data set";
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", data.c_str());
        ASSERT_NO_FATAL_FAILURE(sample_volumes::mountAll(volumes));
        Global::create();
        for (const sample_data::IslandRoom& room : sample_data::islandRooms())
        {
            const std::string level = room.level;
            World world(nullptr, (level + ".kxlb").c_str(), level.c_str(), nullptr);
            TilemapHolder holder;
            world.ParseVeskoData(File::open((level + ".kxlb").c_str()), holder);
            HealthRoom& parsed = rooms[level];
            for (const std::unique_ptr<AutoStart>& record : world.getRecords())
                parsed.records.push_back(
                    {record->entityType, record->p0, uint8_t(record->p2 & 0xFF), record->p3});
            for (const std::unique_ptr<SceneRect>& rect : world.sceneRects)
                if (rect->data[0] == 0 && rect->sceneName[0] != '\0')
                    parsed.doorsTo.insert(rect->sceneName);
        }
    }

    void TearDown() override
    {
        volumes.clear();
        // The volumes the rooms' records preloaded go with the game's.
        while (Volume::isAnyLoading())
            std::this_thread::yield();
        UnloadGameVolumes(false);
        Snd::unloadSpecialMusicVolumes(false);
        EXPECT_EQ(Volume::getMountedCount(), 0u);
        Zentrel::setEnvironmentVariable("ZENTREL_RESOURCE_PATH", nullptr);
    }

    std::set<std::string> roomsBeforeTheHall() const
    {
        std::map<std::string, std::set<std::string>> doorsTo;
        for (const auto& [level, room] : rooms)
            doorsTo[level] = room.doorsTo;
        return island_health::roomsBeforeTheHall(doorsTo);
    }

    // Whether the NPC's script holds the ceremony after the keeper's question.
    static bool holdsTheCeremony(uint8_t npc)
    {
        const std::string name = std::to_string(npc) + ".kxnb";
        if (!File::exists(name.c_str()))
            return false;
        File file = File::open(name.c_str());
        bool asked = false;
        for (const auto& routine : NpcScript::readRoutines(file.getData(), file.getSize(), name))
            for (const NPC_Step* step = routine->getFirstStep(); step; step = step->next)
            {
                if (step->id == NPC_Routine::kConversationStep && step->getText() &&
                    std::strcmp(step->getText(), kHealthCeremonyQuestion) == 0)
                    asked = true;
                if (asked && step->id == kHealthCustomActionStep && step->param == kHealthCeremonyAction)
                    return true;
            }
        return false;
    }

    resource_test::ExeResourcesScope resources; // no data library: only the volumes count
    std::vector<Zentrel::VolumeRef> volumes;
    std::map<std::string, HealthRoom> rooms;
};

} // namespace

// On the way from the hub to the bosses' hall (every room its doors reach, and theirs,
// short of the hall) a new file finds heart squids enough for the eight heart containers
// the final fights need, the keeper who trades four for one, and two emergency potions in
// chests whose bits in the slot no other chest shares.
TEST_F(IslandHealthTest, TheWayToTheBossesHallHoldsTheFinalFightsHeartContainersAndPotions)
{
    const std::set<std::string> before = roomsBeforeTheHall();
    island_health::Count count;
    std::multiset<uint8_t> chestIds;
    std::set<std::string> keepers;
    for (const auto& [level, room] : rooms)
        for (const HealthRecord& record : room.records)
        {
            if (record.type == kEntityType_Chest || record.type == kEntityType_Bubble)
                chestIds.insert(record.p2);
            if (!before.count(level))
                continue;
            count.add(level, record.type, record.p0, record.p2, record.p3);
            if (record.type == kEntityType_GenericNpc && holdsTheCeremony(record.p0))
                keepers.insert(level);
        }

    EXPECT_TRUE(count.strays.empty()) << count.strays.size() << " squids without a bit of their own, the first in "
                                      << (count.strays.empty() ? "" : count.strays.front());
    EXPECT_FALSE(keepers.empty()) << "no ceremony keeper before the hall";
    EXPECT_EQ(keepers.count("LHI_SCENES"), 1u);
    EXPECT_GE(int(count.heartContainers()), kHealthFinalContainers) << count.squids.size() << " squids";
    EXPECT_EQ(count.squids.size() % island_health::kSquidsPerContainer, 0u) << "a squid no container takes";
    EXPECT_GE(count.emergencyPotions(), kHealthFinalPotions);
    for (const island_health::PotionChest& chest : count.potionChests)
        EXPECT_EQ(chestIds.count(chest.chestId), 1u) << "the potion chest in " << chest.room << " shares its bit";
    // The rooms they lie in are reached through doors from the hub; the hall is not.
    std::set<std::string> holders;
    for (const auto& [id, level] : count.squids)
        holders.insert(level);
    for (const island_health::PotionChest& chest : count.potionChests)
        holders.insert(chest.room);
    EXPECT_GE(holders.size(), 10u) << "spread over the island";
    for (const std::string& level : holders)
        EXPECT_TRUE(before.count(level)) << level;
    EXPECT_FALSE(before.count(island_health::kBossesHall));
    EXPECT_TRUE(before.count("LHI_SCENES"));
}
