// The bosses' wing of the island: a hall reached from the hub, with an up-door to an
// arena for each boss. Each boss is made in its own file: its arena with the boss and
// the level markers placed in it, its anims, sounds, music and other files, its lines
// of "Global.cfg" and of the sound mix, its conversations and its title card; the
// hall's doors and the arenas' doors back are made here from the list.
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/SampleData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

// A line of a conversation: its row (the key is the conversation's key and the line's
// number), and its speaker ("" for none).
struct ArenaTalkLine
{
    TextEntry text;
    std::string speaker;
};

// The rows of a boss's title card in "BossInfo.text": "<key>_Name" and "<key>_Desc".
struct ArenaCard
{
    std::string key;
    std::string name[kLanguageCount];
    std::string description[kLanguageCount];
    uint32_t fill;
};

struct ArenaGroup
{
    // Its start is where the heroine arrives from the hall, by its door back.
    IslandRoom room;
    // Volumes of its own: music the boss's record preloads.
    std::vector<SampleVolume> volumes;
    // Files of the volume mounted for the whole run: anims, sounds.
    std::vector<SampleFile> files;
    std::string config;
    std::vector<MixRow> mix;
    std::vector<ArenaTalkLine> talks;
    std::vector<ArenaCard> cards;
};

// "LHI_TANK": the tank's arena.
ArenaGroup tankArena();

// Every arena, made once, in the order of the hall's doors.
const std::vector<ArenaGroup>& arenaGroups();
// "LHI_ARENAS": the hall with a door to each arena.
IslandRoom arenaHall();
// The hall's doors and the arenas' doors back (the hub's door to the hall is in the
// island's table).
std::vector<DoorRow> arenaDoors();
std::string arenaConfig();
void appendArenaFiles(std::vector<SampleFile>& files);
std::vector<SampleVolume> arenaVolumes();
std::vector<MixRow> withArenaMix(std::vector<MixRow> rows);
// Every arena's conversation lines and title cards.
std::vector<ArenaTalkLine> arenaTalks();
std::vector<ArenaCard> arenaCards();

} // namespace sample_data
