/*
 * Maps level names to indices and back, maps level object file names to their data-file index, and
 * derives each level's area entry and music track. kLevelNames sets the order everything else
 * uses: the data-file ranges, the area ranges and the named level constants are all positions in
 * it, so inserting or reordering a name shifts every one of them. The area entry table is built
 * once, on the first getAreaEntryLevel call. Music lookups read story flags through SaveData on
 * every call and then ask Global for a tunable named after the level.
 */
#include "game/world/LevelTables.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/world/GameFatal.h"

#include <array>
#include <cstring>
#include <string>

namespace LevelTables
{
namespace
{

// clang-format off
constexpr std::array<const char*, kLevel_Count> kLevelNames = {
    "ENDING_01", "ENDING_02", "ENDING_03", "ENDING_04", "ENDING_05", "ID_01",
    "ID_02", "ID_03", "ID_04", "ID_05", "ID_06", "ID_07",
    "ID_08", "ID_09", "ID_10", "ID_11", "ID_12", "ID_13",
    "ID_14", "ID_15", "ID_16", "ID_17", "ID_SAVE_01", "IG_01",
    "IG_02", "II_01", "II_02", "II_03", "II_04", "II_05",
    "II_06", "II_07", "II_08", "II_10", "II_SAVE_01", "IB_01",
    "IB_02", "IB_03", "IB_04", "IB_05", "IB_06", "IB_S1",
    "IP_05", "IP_06", "IP_07", "IP_08", "IP_09", "IP_10",
    "IP_11", "IP_12", "IP_13", "IP_14", "IP_15", "IP_16",
    "IP_S1", "IP_S2", "IPR_01", "IPR_02", "IPR_03", "IPR_05",
    "IPR_06", "IPR_07", "IPR_08", "IPR_09", "IPR_11", "IPR_12",
    "IPR_14", "IPR_16", "IPR_18", "IPR_19", "IPR_20", "IPR_23",
    "IPR_24", "IPR_25", "IPR_28", "IPR_29", "IPR_SAVE_01", "IPR_SAVE_02",
    "IPR_SAVE_03", "IS_01", "IS_02", "IS_03", "IS_04", "IS_05",
    "IS_06", "IS_07", "IS_08", "IS_09", "IS_10", "IS_11",
    "IS_12", "IS_15", "IS_16", "IS_17", "IS_18", "IS_19",
    "IS_20", "IS_21", "IS_22", "IS_23", "IS_24", "IS_25",
    "IS_26", "IS_27", "IS_28", "IS_29", "IS_30", "IS_DREMMETTREE",
    "IS_SAVE_01", "IS_SAVE_02", "IS_WEB", "IW_01", "IW_02", "IW_03",
    "IW_04", "IW_05", "IW_06", "IW_07", "IW_08", "IW_09",
    "IW_10", "IW_13", "IW_14", "IW_15", "IW_16", "IW_17",
    "IW_S1", "LAB_DE_01", "LAB_DE_02", "LAB_DE_03", "LAB_DE_04", "LAB_DE_05",
    "LAB_DE_06", "LAB_DE_07", "LAB_DE_08", "LAB_DE_09", "LAB_DE_11", "LAB_DE_12",
    "LAB_DE_13", "LAB_DE_14", "LAB_DE_15", "LAB_DE_16", "LAB_DE_P1", "LAB_DE_P2",
    "LAB_DE_P3", "LAB_DE_P4", "LAB_DE_P5", "LAB_DE_S1", "LAB_DE_S2", "LAB_DE_S3",
    "LAB_DE2_01", "LAB_DE2_02", "LAB_DE2_04", "LAB_DE2_06", "LAB_DE2_08", "LAB_DE2_09",
    "LAB_DE2_10", "LAB_DE2_11", "LAB_DE2_12", "LAB_DE2_13", "LAB_DE2_15", "LAB_DE2_16",
    "LAB_DE2_27", "LAB_DE2_38", "LAB_DE2_40", "LAB_DE2_BOSS", "LAB_DE2_BOSS2", "LAB_DE2_S1",
    "LAB_DE2_S2", "LAB_DE2_S4", "LAB_IF_01", "LAB_IF_02", "LAB_IF_03", "LAB_IF_04",
    "LAB_IF_05", "LAB_IF_06", "LAB_IF_07", "LAB_IF_08", "LAB_IF_09", "LAB_IF_11",
    "LAB_IF_12", "LAB_IF_13", "LAB_IF_14", "LAB_IF_15", "LAB_IF_16", "LAB_IF_17",
    "LAB_IF_18", "LAB_IF_19", "LAB_IF_20", "LAB_IF_21", "LAB_IF_22", "LAB_IF_23",
    "LAB_IF_24", "LAB_IF_25", "LAB_IF_26", "LAB_IF_27", "LAB_IF_28", "LAB_IF_30",
    "LAB_IF_31", "LAB_IF_32", "LAB_IF_BOSS", "LAB_IF_BOSS2", "LAB_IF_S1", "LAB_IF_S2",
    "LAB_IF_S3", "LAB_IF_S4", "LAB_IS_01", "LAB_IS_02", "LAB_IS_03", "LAB_IS_04",
    "LAB_IS_05", "LAB_IS_06", "LAB_IS_08", "LAB_IS_09", "LAB_IS_10", "LAB_IS_11",
    "LAB_IS_12", "LAB_IS_13", "LAB_IS_14", "LAB_IS_15", "LAB_IS_16", "LAB_IS_17",
    "LAB_IS_18", "LAB_IS_19", "LAB_IS_20", "LAB_IS_21", "LAB_IS_22", "LAB_IS_23",
    "LAB_IS_24", "LAB_IS_25", "LAB_IS_26", "LAB_IS_27", "LAB_IS_29", "LAB_IS_30",
    "LAB_IS_BOSS", "LAB_IS_BOSS2", "LAB_IS_S01", "LAB_IS_S02", "LAB_IS_S03", "LAB_UW_01",
    "LAB_UW_03", "LAB_UW_04", "LAB_UW_05", "LAB_UW_06", "LAB_UW_07", "LAB_UW_08",
    "LAB_UW_09", "LAB_UW_10", "LAB_UW_11", "LAB_UW_12", "LAB_UW_13", "LAB_UW_14",
    "LAB_UW_15", "LAB_UW_16", "LAB_UW_17", "LAB_UW_18", "LAB_UW_19", "LAB_UW_20",
    "LAB_UW_21", "LAB_UW_22", "LAB_UW_23", "LAB_UW_24", "LAB_UW_25", "LAB_UW_26",
    "LAB_UW_27", "LAB_UW_28", "LAB_UW_29", "LAB_UW_30", "LAB_UW_31", "LAB_UW_32",
    "LAB_UW_33", "LAB_UW_34", "LAB_UW_35", "LAB_UW_36", "LAB_UW_37", "LAB_UW_38",
    "LAB_UW_39", "LAB_UW_40", "LAB_UW_41", "LAB_UW_BOSS", "LAB_UW_BOSS2", "LAB_UW_S01",
    "LAB_UW_S02", "LAB_UW_S03", "LAB_UW_S04", "LAB_UW_S05", "LAB_PV_01", "LAB_PV_02",
    "LAB_PV_03", "LAB_PV_04", "LAB_PV_05", "LAB_PV_06", "LAB_PV_07", "LAB_PV_08",
    "LAB_PV_09", "LAB_PV_10", "LAB_PV_11", "LAB_PV_12", "LAB_PV_13", "LAB_PV_14",
    "LAB_PV_15", "LAB_PV_16", "LAB_PV_BOSS", "LAB_PV_BOSS2", "LAB_PV_S01", "LAB_PV_S02",
    "FOREST_01", "FOREST_02", "FOREST_01_OUTRO", "FOREST_02_OUTRO", "INTRO_BOSS", "INTRO_SECTIONA",
    "INTRO_SECTIONB", "INTRO_SECTIOND", "INTRO_SECTIONE", "INTRO_SECTIONF", "INTRO_SECTIONG", "INTRO_SECTIONH",
    "INTRO_START", "LHI_01", "LHI_02", "LH_01", "LH_02", "LH_03",
    "LH_01_OUTRO", "LH_02_OUTRO", "LH_03_OUTRO", "OUTRO_01", "OUTRO_02", "OUTRO_04",
    "OUTRO_05", "OUTRO_06", "OUTRO_07", "OUTRO_08", "OUTRO_09", "OUTRO_10",
    "OUTRO_11", "OUTRO_12", "OUTRO_13", "OUTRO_14", "OUTRO_15", "OUTRO_16",
    "OUTRO_17", "OUTRO_18", "OUTRO_19", "OUTRO_20", "OUTRO_BOSS", "OUTRO_BOSS2",
    "OUTRO_BOSS_BIG", "OUTRO_CINE", "OUTRO_S1", "PALACE_01", "PALACE_02", "PALACE_03",
    "PALACE_04", "PSEWER_01", "PSEWER_02", "PSEWER_03", "PSEWER_04", "PSEWER_05",
    "PSEWER_06", "PSEWER_07", "PALACE_01_OUTRO", "SF_01", "SF_02", "SF_SAVE_01",
    "SF_01_OUTRO", "SF_02_OUTRO", "SF_SAVE_01_OUTRO", "ST_SAVEROOM", "ST_01", "ST_02",
    "ST_03", "ST_04", "ST_05", "ST_06", "ST_SAVEROOM_OUTRO", "ST_01_OUTRO",
    "ST_02_OUTRO", "ST_03_OUTRO", "ST_04_OUTRO", "ST_05_OUTRO", "ST_06_OUTRO", "ENEMY_GYM",
    "LEVEL_TEST", "MOBILITY_GYM", "SILHOUETTE_GYM", "WATERFALL_TEST", "ZOO",
};
// clang-format on

constexpr char kDataFileExtension[] = ".kxlb";
// The data-file table is the level object files of the levels in these two index
// ranges, in this order: the dungeons, then the palace sewers.
struct IndexRange
{
    // Inclusive level indices; the ranges are walked in array order, so their order fixes the
    // data-file numbering.
    int32_t first;
    int32_t last;
};
// 179 levels in the first range plus 7 in the second give 186 data-file indices, which matches
// kDataFile_Count: level 127 gets 0, 305 gets 178, 355 gets 179 and 361 gets 185.
constexpr IndexRange kDataFileLevels[] = {{127, 305}, {355, 361}};

// Areas given by the first and last level of a run of consecutive levels.
struct Area
{
    // Both ends are inclusive and are looked up by name. The run covers every level between them
    // in kLevelNames order.
    const char* first;
    const char* last;
    // The level written for every level in the run; the entry level itself keeps -1 unless some
    // run contains it.
    const char* entry;
};
constexpr Area kAreas[] = {
    {"ID_02", "ID_03", "ID_01"},
    {"ID_05", "ID_SAVE_01", "ID_01"},
    {"IG_02", "IG_02", "IG_01"},
    {"II_02", "II_SAVE_01", "II_01"},
    {"IPR_01", "IPR_SAVE_03", "II_01"},
    {"IB_02", "IB_S1", "IB_01"},
    {"IS_02", "IS_30", "IS_01"},
    {"IS_SAVE_01", "IS_WEB", "IS_01"},
    {"IW_02", "IW_S1", "IW_01"},
    {"FOREST_01", "FOREST_02", "ST_01"},
    {"LH_01", "LH_03", "ST_01"},
    {"PALACE_01", "PALACE_01", "ST_01"},
    {"SF_01", "SF_SAVE_01", "ST_01"},
    {"FOREST_01_OUTRO", "FOREST_02_OUTRO", "ST_01_OUTRO"},
    {"LH_01_OUTRO", "LH_03_OUTRO", "ST_01_OUTRO"},
    {"PALACE_01_OUTRO", "PALACE_01_OUTRO", "ST_01_OUTRO"},
    {"SF_01_OUTRO", "SF_SAVE_01_OUTRO", "ST_01_OUTRO"},
};

// Starts every level at -1 and overwrites each run's levels with the run's entry index. A later
// run in kAreas would win where runs overlap. Levels that fall between runs keep -1; for example,
// ID_04 lies between the runs ID_02..ID_03 and ID_05..ID_SAVE_01.
std::array<int16_t, kLevel_Count> buildAreaEntries()
{
    std::array<int16_t, kLevel_Count> entries;
    entries.fill(-1);
    for (const Area& area : kAreas)
    {
        const int32_t entry = findLevelIndex(area.entry);
        // findLevelIndex(area.last) is evaluated again on each pass, and each call is a linear
        // search over all names.
        for (int32_t i = findLevelIndex(area.first); i <= findLevelIndex(area.last); ++i)
            entries[static_cast<size_t>(i)] = static_cast<int16_t>(entry);
    }
    return entries;
}

// Entry levels whose music waits for a story flag.
struct MusicLock
{
    // A level index, compared directly with the index passed to isLevelMusicUnlocked.
    int32_t level;
    int flag;
};
// Each entry pairs a level index with the story flag that must be set before that level has music.
constexpr MusicLock kMusicLocks[] = {{5, 67}, {25, 105}, {35, 84}, {79, 50}, {111, 36}};

// Levels the story silences while one flag is set and another is not.
struct MusicGate
{
    // setFlag must be set and clearFlag must be unset for the level to be silenced.
    int32_t level;
    int setFlag;
    int clearFlag;
};
constexpr MusicGate kMusicGates[] = {{320, 126, 22}, {33, 112, 113}, {50, 130, 103}, {110, 50, 51}};

// Levels 369 to 375 (ST_SAVEROOM to ST_06) get the "_military" key suffix while kFlagMilitary is
// set.
constexpr int32_t kLevel_ST_SAVEROOM = 369;
constexpr int32_t kLevel_ST_02 = 371;
constexpr int32_t kLevel_ST_06 = 375;
// While the story is between these two flags one track plays in every level.
constexpr int kFlagStoryTrackOn = 51;
constexpr int kFlagStoryTrackOff = 52;
// Returned directly as the track number, bypassing the config lookup.
constexpr int32_t kStoryTrack = 15;
constexpr int kFlagChapterOneStarted = 23;
constexpr int kFlagMilitary = 130;

} // namespace

// A linear, case-sensitive search. If a name appears twice, the first index is returned. Both null
// and an unknown name give -1.
int32_t findLevelIndex(const char* name)
{
    if (name == nullptr) return -1;
    for (size_t i = 0; i < kLevelNames.size(); ++i)
        if (std::strcmp(kLevelNames[i], name) == 0) return static_cast<int32_t>(i);
    return -1;
}

const char* getLevelNameFromIndex(int32_t levelIndex)
{
    // This check covers both negative indices and indices at or past kLevel_Count. Callers that
    // treat -1 as "no level" must test for it before calling.
    if (levelIndex < 0 || levelIndex >= kLevel_Count)
        gameFatalf("World::getLevelNameFromIndex( %d ); - Invalid level index.\n\n     levelIndex: %d\n"
                   "     kLevel_Count: %d",
                   levelIndex, levelIndex, kLevel_Count);
    return kLevelNames[static_cast<size_t>(levelIndex)];
}

int32_t findDataFileIndex(const char* dataFileName)
{
    if (dataFileName == nullptr) return -1;
    // sizeof includes the terminating NUL, so extension is 5 for ".kxlb". A name of exactly
    // ".kxlb" (length 5) has no stem and gives -1, as does any other suffix, compared
    // case-sensitively.
    const size_t length = std::strlen(dataFileName);
    const size_t extension = sizeof kDataFileExtension - 1;
    if (length <= extension || std::strcmp(dataFileName + length - extension, kDataFileExtension) != 0)
        return -1;
    // For "LAB_DE_01.kxlb", length 14 minus 5 gives a stem of 9 characters.
    const size_t nameLength = length - extension;
    // This counts positions across both ranges together, not level indices.
    int32_t index = 0;
    for (const IndexRange& range : kDataFileLevels)
        for (int32_t level = range.first; level <= range.last; ++level, ++index)
        {
            const char* name = kLevelNames[static_cast<size_t>(level)];
            // Checking the full name length first stops a stem from matching a longer name that
            // merely starts with it. strncmp then compares only the stem, because dataFileName
            // still carries its extension.
            if (std::strlen(name) == nameLength && std::strncmp(name, dataFileName, nameLength) == 0)
                return index;
        }
    return -1;
}

int32_t getAreaEntryLevel(int32_t levelIndex)
{
    // A function-local static, so the table is built on the first call, including a call made with
    // an out-of-range index.
    static const std::array<int16_t, kLevel_Count> entries = buildAreaEntries();
    if (levelIndex < 0 || levelIndex >= kLevel_Count) return -1;
    return entries[static_cast<size_t>(levelIndex)];
}

bool isLevelMusicUnlocked(int32_t levelIndex)
{
    // The first lock for the level decides. A level without a lock, including a negative or
    // out-of-range index, counts as unlocked.
    for (const MusicLock& lock : kMusicLocks)
        if (lock.level == levelIndex) return SaveData::storyFlag(lock.flag);
    return true;
}

int32_t getMusicForLevel(int32_t levelIndex)
{
    // The lock check comes before the sign check, but a negative index matches no lock, so it
    // falls through to the -1 on the next line.
    if (!isLevelMusicUnlocked(levelIndex)) return -1;
    if (levelIndex < 0) return -1;
    // The name is fetched before the story-track check, so an index at or past kLevel_Count is
    // fatal even while the story track would play.
    const char* name = getLevelNameFromIndex(levelIndex);
    // The story track overrides the gates and the key suffixes. It does not override locks, which
    // were checked above.
    if (SaveData::storyFlag(kFlagStoryTrackOn) && !SaveData::storyFlag(kFlagStoryTrackOff)) return kStoryTrack;
    for (const MusicGate& gate : kMusicGates)
        if (gate.level == levelIndex && SaveData::storyFlag(gate.setFlag) && !SaveData::storyFlag(gate.clearFlag)) return -1;

    std::string key = name;
    // Because this is an else-if, ST_02 gets "_ch1start" only before flag 23 is set. After that it
    // can get "_military" like the other ST levels. For example, ST_02 with both flags set gives
    // "ST_02_military_music".
    if (levelIndex == kLevel_ST_02 && !SaveData::storyFlag(kFlagChapterOneStarted))
        key += "_ch1start";
    else if (levelIndex >= kLevel_ST_SAVEROOM && levelIndex <= kLevel_ST_06 && SaveData::storyFlag(kFlagMilitary))
        key += "_military";
    key += "_music";
    // -1 is passed as the value to fall back on when the key is absent.
    return Global::getConfigInt(key.c_str(), -1);
}

} // namespace LevelTables
