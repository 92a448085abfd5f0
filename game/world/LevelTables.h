// The fixed tables of the game's levels. A level's index in the level-name table is
// the room number stored in save data and door targets; dungeon and sewer levels also
// have an index in the data-file table, the key of their per-room save data. The order
// of both tables is part of the save format. Each level may belong to an area with an
// entry level, and has a music track chosen by name from the tunables.
#pragma once

#include <cstdint>

namespace LevelTables
{

inline constexpr int32_t kLevel_Count = 389;
inline constexpr int32_t kDataFile_Count = 186;
// The fade step with which a room's music starts and resumes.
inline constexpr float kMusicFadeStep = 1.0f / 30.0f;

// The index of the level name (exact, case-sensitive), -1 when there is none.
int32_t findLevelIndex(const char* name);
// The name of a level; an index outside the table is a fatal error.
const char* getLevelNameFromIndex(int32_t levelIndex);
// The index of a level object file name such as "LAB_DE_01.kxlb" in the data-file
// table, -1 when there is none.
int32_t findDataFileIndex(const char* dataFileName);

// The entry level of the level's area, -1 when the level has none (the entry levels
// themselves, and every level outside the tables' areas).
int32_t getAreaEntryLevel(int32_t levelIndex);

// False for an area's entry level while the story has not opened it (by the current
// save slot's story flags); true for every other level.
bool isLevelMusicUnlocked(int32_t levelIndex);
// The music track of a level in the current story, -1 for none: the tunable
// "<level>[_ch1start|_military]_music" of Global.cfg, unless the story silences the
// level or plays its one track everywhere. An index past the table is a fatal error;
// a negative one (a level outside the table) has no music.
int32_t getMusicForLevel(int32_t levelIndex);

} // namespace LevelTables
