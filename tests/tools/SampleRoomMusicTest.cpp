// The sample rooms' music lines of "Global.cfg": the game reads a room's line only when
// the full game's level table has a row of the room's name, and the town's rooms read
// a line of their own once the town is armed.
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/LevelTables.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace
{

constexpr int kSampleMusicArmedTownFlag = 130;

class SampleRoomMusic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        config = sample_data::islandMusicConfig();
        Global::loadConfigText(config.c_str(), config.size());
    }
    void TearDown() override
    {
        Global::loadConfigText("", 0);
        SaveData::getCurrentSlot() = SaveSlot();
    }

    // The rooms with a line of their own, "_music" left off.
    std::set<std::string> linesWith(const std::string& suffix) const
    {
        std::set<std::string> rooms;
        std::istringstream text(config);
        for (std::string line; std::getline(text, line);)
        {
            const size_t at = line.find(suffix + " = ");
            if (line.empty() || line[0] == ';' || at == std::string::npos)
                continue;
            rooms.insert(line.substr(0, at));
        }
        return rooms;
    }

    std::string config;
};

} // namespace

TEST_F(SampleRoomMusic, EveryRoomOfTheLevelTableHasTheIslandsTuneAndNoOtherRoomHasALine)
{
    std::set<std::string> rooms;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        rooms.insert(room.level);
        const int32_t index = LevelTables::findLevelIndex(room.level);
        EXPECT_EQ(linesWith("_music").count(room.level) == 1, index >= 0) << room.level;
        if (index >= 0)
        {
            EXPECT_EQ(LevelTables::getMusicForLevel(index), sample_data::kIslandMusicTrack) << room.level;
        }
    }
    for (const std::string& level : linesWith("_music"))
        if (level.find("_military") == std::string::npos)
        {
            EXPECT_TRUE(rooms.count(level)) << "a line for " << level << ", which the island has no room of";
        }
    // The hub is one of them: a new file starts to its tune.
    EXPECT_TRUE(linesWith("_music").count("LHI_01"));
}

TEST_F(SampleRoomMusic, TheTownsRoomsKeepTheIslandsTuneOnceTheTownIsArmed)
{
    SaveData::getCurrentSlot().setStoryFlag(kSampleMusicArmedTownFlag, true);
    for (const char* room : {"ST_01", "ST_SAVEROOM"})
    {
        const int32_t index = LevelTables::findLevelIndex(room);
        ASSERT_GE(index, 0) << room;
        EXPECT_EQ(LevelTables::getMusicForLevel(index), sample_data::kIslandMusicTrack) << room;
    }
    for (const std::string& level : linesWith("_military_music"))
        EXPECT_TRUE(level == "ST_01" || level == "ST_SAVEROOM") << level;
}
