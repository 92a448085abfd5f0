/*
 * Tests the level table lookups: name-to-index and index-to-name round trips, the index of a
 * dungeon or sewer data file, the entry level of each area, and the music chosen for a level. The
 * music tests load a config text of tunables named after levels and set story flags on the current
 * save slot. Each of those cases therefore depends on the fixture resetting both the slot and the
 * config around it. Indices past the table are expected to end the process with exit code 1 and a
 * message, which the death tests match.
 */
#include "game/world/LevelTables.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace LevelTables;

// Pairs sampled indices with names and checks them in both directions. A shifted entry anywhere
// before a sampled index therefore breaks at least one of the two lookups.
TEST(LevelTables, LevelNamesKeepTheirStoredOrder)
{
    // The first level of every run of names, and the ends of the table.
    const struct
    {
        int32_t index;
        const char* name;
    } cases[] = {
        {0, "ENDING_01"},
        {5, "ID_01"},
        {8, "ID_04"},
        {22, "ID_SAVE_01"},
        {23, "IG_01"},
        {25, "II_01"},
        {33, "II_10"},
        {35, "IB_01"},
        {42, "IP_05"},
        {50, "IP_13"},
        {56, "IPR_01"},
        {78, "IPR_SAVE_03"},
        {79, "IS_01"},
        {91, "IS_15"},
        {107, "IS_DREMMETTREE"},
        {110, "IS_WEB"},
        {111, "IW_01"},
        {121, "IW_13"},
        {127, "LAB_DE_01"},
        {150, "LAB_DE2_01"},
        {165, "LAB_DE2_BOSS"},
        {170, "LAB_IF_01"},
        {206, "LAB_IS_01"},
        {239, "LAB_UW_01"},
        {240, "LAB_UW_03"},
        {281, "LAB_UW_S01"},
        {286, "LAB_PV_01"},
        {305, "LAB_PV_S02"},
        {306, "FOREST_01"},
        {310, "INTRO_BOSS"},
        {319, "LHI_01"},
        {320, "LHI_02"},
        {327, "OUTRO_01"},
        {329, "OUTRO_04"},
        {351, "PALACE_01"},
        {355, "PSEWER_01"},
        {362, "PALACE_01_OUTRO"},
        {363, "SF_01"},
        {369, "ST_SAVEROOM"},
        {371, "ST_02"},
        {376, "ST_SAVEROOM_OUTRO"},
        {377, "ST_01_OUTRO"},
        {383, "ENEMY_GYM"},
        {388, "ZOO"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(getLevelNameFromIndex(c.index), c.name) << c.index;
        EXPECT_EQ(findLevelIndex(c.name), c.index) << c.name;
    }

    // A set keeps only distinct names, so its size equals kLevel_Count only when no two indices
    // share a name; with a duplicate, the round trip below would also return the earlier index
    // instead of i.
    std::set<std::string> names;
    for (int32_t i = 0; i < kLevel_Count; ++i)
    {
        names.insert(getLevelNameFromIndex(i));
        EXPECT_EQ(findLevelIndex(getLevelNameFromIndex(i)), i);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kLevel_Count));
}

TEST(LevelTables, UnknownNamesAreNotFound)
{
    // Matching is exact and case-sensitive: lower case, a trailing space, an empty string, a data
    // file suffix and names absent from the table, such as ID_1, ID_18 and IP_04, all give -1.
    for (const char* name : {"zoo", "ZOO ", "", "ID_1", "ID_18", "IP_04", "ZOO.kxlb"})
        EXPECT_EQ(findLevelIndex(name), -1) << '"' << name << '"';
    // A null name is accepted and gives -1 like any unknown name.
    EXPECT_EQ(findLevelIndex(nullptr), -1);
}

TEST(LevelTablesDeathTest, AnIndexPastTheTableIsFatal)
{
    // The expected message is a regular expression, so parentheses, the dot and square brackets
    // are escaped; 389 equals kLevel_Count, the first index past the table.
    EXPECT_EXIT(getLevelNameFromIndex(389), testing::ExitedWithCode(1),
                "World::getLevelNameFromIndex\\( 389 \\); - Invalid level index\\.\n\n     levelIndex: 389\n"
                "     kLevel_Count: 389\n\nn/a \\[devMenu to:n/a\\] Rev:471949");
}

// Data file indices number the LAB_ dungeon files from 0 and carry straight on into the PSEWER
// files.
TEST(LevelTables, DataFileIndicesCoverTheDungeonsThenTheSewers)
{
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"LAB_DE_01.kxlb", 0},
        {"LAB_DE_S3.kxlb", 22},
        {"LAB_DE2_01.kxlb", 23},
        {"LAB_PV_S02.kxlb", 178},
        {"PSEWER_01.kxlb", 179},
        {"PSEWER_07.kxlb", 185},
        // Not dungeons or sewers, or not a data file name.
        {"LAB_DE_01", -1},
        {"ID_01.kxlb", -1},
        {"PALACE_04.kxlb", -1},
        {"PALACE_01_OUTRO.kxlb", -1},
        {"FOREST_01.kxlb", -1},
        {"lab_de_01.kxlb", -1},
        {"LAB_DE_01.KXLB", -1},
        {"LAB_DE_01.kxlb.kxlb", -1},
        {"LAB_DE_0.kxlb", -1},
        {".kxlb", -1},
        {"", -1},
    };
    // Only a dungeon or sewer level name with exactly one lower-case .kxlb suffix gets an index;
    // the sewers follow directly, with LAB_PV_S02 at 178, PSEWER_01 at 179 and PSEWER_07 at 185.
    for (const auto& c : cases)
        EXPECT_EQ(findDataFileIndex(c.name), c.index) << c.name;
    // A null file name gives -1 instead of failing.
    EXPECT_EQ(findDataFileIndex(nullptr), -1);
}

TEST(LevelTables, AreaEntryLevels)
{
    const struct
    {
        const char* level;
        const char* entry; // null: none
    } cases[] = {
        {"ID_02", "ID_01"},
        {"ID_03", "ID_01"},
        {"ID_04", nullptr},
        {"ID_05", "ID_01"},
        {"ID_SAVE_01", "ID_01"},
        {"ID_01", nullptr},
        {"IG_02", "IG_01"},
        {"IG_01", nullptr},
        {"II_10", "II_01"},
        {"II_SAVE_01", "II_01"},
        {"IPR_01", "II_01"},
        {"IPR_SAVE_03", "II_01"},
        {"IB_S1", "IB_01"},
        {"IP_05", nullptr},
        {"IP_S2", nullptr},
        {"IS_02", "IS_01"},
        {"IS_30", "IS_01"},
        {"IS_DREMMETTREE", nullptr},
        {"IS_SAVE_01", "IS_01"},
        {"IS_WEB", "IS_01"},
        {"IW_S1", "IW_01"},
        {"IW_13", "IW_01"},
        {"LAB_DE_01", nullptr},
        {"FOREST_02", "ST_01"},
        {"LHI_01", nullptr},
        {"LH_01", "ST_01"},
        {"LH_03", "ST_01"},
        {"PALACE_01", "ST_01"},
        {"PALACE_02", nullptr},
        {"PSEWER_01", nullptr},
        {"SF_SAVE_01", "ST_01"},
        {"ST_01", nullptr},
        {"ST_02", nullptr},
        {"FOREST_01_OUTRO", "ST_01_OUTRO"},
        {"LH_03_OUTRO", "ST_01_OUTRO"},
        {"PALACE_01_OUTRO", "ST_01_OUTRO"},
        {"SF_SAVE_01_OUTRO", "ST_01_OUTRO"},
        {"ST_02_OUTRO", nullptr},
        {"ZOO", nullptr},
    };
    // Both sides go through findLevelIndex, so a case with no entry expects -1: entry levels
    // themselves have none, and so do some levels inside areas, such as ID_04 or IP_05.
    for (const auto& c : cases)
        EXPECT_EQ(getAreaEntryLevel(findLevelIndex(c.level)), c.entry ? findLevelIndex(c.entry) : -1)
            << c.level;
    // Raw numbers pin the result to the stored order: ID_01 is index 5 and ST_01_OUTRO is 377, as
    // the first test lists.
    EXPECT_EQ(getAreaEntryLevel(findLevelIndex("ID_02")), 5);
    EXPECT_EQ(getAreaEntryLevel(findLevelIndex("SF_01_OUTRO")), 377);
    // Out-of-range indices give -1 here instead of ending the process, unlike
    // getLevelNameFromIndex.
    EXPECT_EQ(getAreaEntryLevel(-1), -1);
    EXPECT_EQ(getAreaEntryLevel(kLevel_Count), -1);
}

// Each test starts from a blank save slot and a config of <level>_music tunables, some with
// variant keys such as _military_music or _ch1start_music. TearDown clears both so that later
// tests see no flags or tunables.
class LevelMusic : public testing::Test
{
  protected:
    void SetUp() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        const char text[] = "ID_01_music = 3\n"
                            "ID_02_music = 7\n"
                            "LHI_02_music = 9\n"
                            "II_10_music = 10\n"
                            "IP_13_music = 11\n"
                            "IS_WEB_music = 12\n"
                            "ST_01_music = 20\n"
                            "ST_01_military_music = 21\n"
                            "ST_02_music = 22\n"
                            "ST_02_ch1start_music = 23\n"
                            "ST_02_military_music = 24\n"
                            "ST_01_OUTRO_music = 25\n"
                            "ST_01_OUTRO_military_music = 26\n";
        // sizeof counts the array's closing null, so subtracting 1 passes only the text's
        // characters.
        Global::loadConfigText(text, sizeof text - 1);
    }
    void TearDown() override
    {
        SaveData::getCurrentSlot() = SaveSlot();
        Global::loadConfigText("", 0);
    }
    static void flag(int id, bool on = true) { SaveData::getCurrentSlot().setStoryFlag(id, on); }
    static int32_t music(const char* level) { return getMusicForLevel(findLevelIndex(level)); }
};

TEST_F(LevelMusic, TheTunableOfTheLevelNameOrNone)
{
    EXPECT_EQ(music("ID_02"), 7);
    // ID_03 has no ID_03_music line in the config, so the lookup gives -1.
    EXPECT_EQ(music("ID_03"), -1); // no tunable
    EXPECT_EQ(getMusicForLevel(-1), -1);
}

// An area's entry level reports its music locked until one story flag is set, and each entry level
// has its own flag.
TEST_F(LevelMusic, EntryLevelsStaySilentUntilTheStoryOpensThem)
{
    const struct
    {
        const char* level;
        int flag;
    } locks[] = {{"ID_01", 67}, {"II_01", 105}, {"IB_01", 84}, {"IS_01", 50}, {"IW_01", 36}};
    for (const auto& lock : locks)
    {
        // A blank slot for each lock keeps a flag set for an earlier level from unlocking the
        // next.
        SaveData::getCurrentSlot() = SaveSlot();
        const int32_t level = findLevelIndex(lock.level);
        EXPECT_FALSE(isLevelMusicUnlocked(level)) << lock.level;
        flag(lock.flag);
        EXPECT_TRUE(isLevelMusicUnlocked(level)) << lock.level;
    }
    SaveData::getCurrentSlot() = SaveSlot();
    // Locked ID_01 gives -1 even though its tunable is 3; once flag 67 is set, the tunable comes
    // through.
    EXPECT_EQ(music("ID_01"), -1);
    flag(67);
    EXPECT_EQ(music("ID_01"), 3);
    EXPECT_TRUE(isLevelMusicUnlocked(findLevelIndex("ID_02")));
}

// With flag 51 set and 52 not, every unlocked level plays track 15, which appears in no tunable,
// even ZOO. Setting 52 restores each level's own tunable.
TEST_F(LevelMusic, OneTrackEverywhereBetweenFlags51And52)
{
    flag(51);
    EXPECT_EQ(music("ID_02"), 15);
    EXPECT_EQ(music("ZOO"), 15);
    EXPECT_EQ(music("IS_WEB"), 15); // before its own gate
    EXPECT_EQ(music("ID_01"), -1);  // still locked
    flag(52);
    EXPECT_EQ(music("ID_02"), 7);
}

// Each gate names a flag that silences the level and a later flag that lifts the silence again.
TEST_F(LevelMusic, StoryGatesSilenceLevels)
{
    const struct
    {
        const char* level;
        int set;
        int clear;
        int32_t track;
    } gates[] = {
        {"LHI_02", 126, 22, 9}, {"II_10", 112, 113, 10}, {"IP_13", 130, 103, 11}, {"IS_WEB", 50, 51, 12}};
    for (const auto& gate : gates)
    {
        // A blank slot per gate keeps flags from earlier gates from affecting this level.
        SaveData::getCurrentSlot() = SaveSlot();
        EXPECT_EQ(music(gate.level), gate.track) << gate.level;
        flag(gate.set);
        EXPECT_EQ(music(gate.level), -1) << gate.level;
        flag(gate.clear);
        flag(52); // flag 51 alone would play the one story track everywhere
        EXPECT_EQ(music(gate.level), gate.track) << gate.level;
    }
}

// Town levels choose a variant key from story flags. ST_02 uses its ch1start tune until flag 23,
// then the military tune while 130 is set and the plain one otherwise. ST_01 switches to military
// as soon as 130 is set.
TEST_F(LevelMusic, StoryChoosesTheKeyOfTheTownLevels)
{
    EXPECT_EQ(music("ST_02"), 23); // chapter one not started
    EXPECT_EQ(music("ST_01"), 20);
    flag(130);
    EXPECT_EQ(music("ST_02"), 23);
    EXPECT_EQ(music("ST_01"), 21);
    EXPECT_EQ(music("ST_01_OUTRO"), 25); // outside the military levels
    flag(23);
    EXPECT_EQ(music("ST_02"), 24);
    flag(130, false);
    EXPECT_EQ(music("ST_02"), 22);
}

// An index equal to kLevel_Count is fatal here, whereas getAreaEntryLevel returns -1 for it and
// getMusicForLevel returns -1 for -1.
TEST_F(LevelMusic, AnIndexPastTheTableIsFatal)
{
    EXPECT_EXIT(getMusicForLevel(kLevel_Count), testing::ExitedWithCode(1), "Invalid level index");
}
