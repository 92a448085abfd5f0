// The sample rooms' music lines of "Global.cfg": the game reads a room's line only when
// the full game's level table has a row of the room's name.
#include "game/world/LevelTables.h"
#include "tools/make-sample-data/Island.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

TEST(SampleRoomMusic, EveryRoomOfTheLevelTableHasTheIslandsTuneAndNoOtherRoomHasALine)
{
    std::set<std::string> withLine;
    std::istringstream text(sample_data::islandMusicConfig());
    for (std::string line; std::getline(text, line);)
    {
        if (line.empty() || line[0] == ';')
            continue;
        const std::string suffix = "_music = " + std::to_string(sample_data::kIslandMusicTrack);
        ASSERT_GT(line.size(), suffix.size()) << line;
        ASSERT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
        EXPECT_TRUE(withLine.insert(line.substr(0, line.size() - suffix.size())).second) << "twice: " << line;
    }

    std::set<std::string> rooms;
    for (const sample_data::IslandRoom& room : sample_data::islandRooms())
    {
        rooms.insert(room.level);
        EXPECT_EQ(withLine.count(room.level) == 1, LevelTables::findLevelIndex(room.level) >= 0) << room.level;
    }
    for (const std::string& level : withLine)
        EXPECT_TRUE(rooms.count(level)) << "a line for " << level << ", which the island has no room of";
    // The hub is one of them: a new file starts to its tune.
    EXPECT_TRUE(withLine.count("LHI_01"));
}
