// The village wing of the island: a hall reached from the hub, with an up-door to a
// small room for each group of scripted characters. Each group is made in its own
// file: its room with the characters placed in it, their scripts, anims and other
// files, and the doors of its room beyond the way back; the hall's doors and the
// rooms' doors back are made here from the list.
#pragma once

#include "tools/datakit/NpcScriptWriter.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// The villagers' skin.
inline const Rgba kVillagerSkin = rgb(0xE2B48C);
// The save point character: his character id, and the rectangle a game continued from
// his room's save point arrives at, on the floor beside him, facing him, within his
// talk box.
inline constexpr uint8_t kSaveMan = 100;
inline constexpr uint8_t kSaveManRect = 50;
// The boxes of a standing figure two and a quarter tiles tall.
inline const BoxSet kFigureBoxes{{-7, 7, 36, 0}, {}, {-7, 7, 36, 0}};

struct VillageGroup
{
    // Its start is where the heroine arrives from the hall, by its door back (door 2).
    IslandRoom room;
    // Further door rectangles of the room (doors 3, 4, ...), which its characters'
    // scripts may lead elsewhere.
    std::vector<DoorRow> doors;
    // Files of the volume mounted for the whole run: scripts, anims, sounds.
    std::vector<SampleFile> files;
    // Rows of the sound mix of its sounds.
    std::vector<MixRow> mix;
    // Its characters' lines in "Conversations.text".
    std::vector<ArenaTalkLine> talks;
    // Volumes of its own, which the game mounts when a room needs them.
    std::vector<SampleVolume> volumes = {};
};

// A step of a villager's script with its id, param and text.
datakit::NpcScriptStep villageStep(uint8_t id, uint8_t param = 0, std::string text = {});

// The extra of a villager's script: its anim, the prompt over its head, the talk box
// reaching a tile and a half up (her position stands a tile above her feet), facing her.
// A villager's prompt, in pixels over its position (its feet): the figure stands 36
// pixels high and the prompt's key cap reaches 8 pixels below its middle, so the prompt
// stands clear above the head.
inline constexpr int16_t kVillagerPromptY = 52;
datakit::NpcScriptExtra figureExtra(const char* anim);

// A villager of the given class and NPC number standing on the rooms' floor at x, with
// the radius of its second parameter.
datakit::LevelObject figure(const char* className, uint8_t npcId, float x, uint8_t radius = 0);

// A line whose cells are its own: a question ("Option"), an answer's branch, a price,
// and the branch of a refused payment.
ArenaTalkLine cellLine(ArenaTalkLine line, std::string left, std::string right, std::string refusal = {});

// "LHI_FOLK": NPC 240 standing idle, and NPC 241 playing its custom clip, whose script
// makes the room's door 3 lead to door 1 of "LHI_02".
VillageGroup folkVillage();

// "LHI_CHAT": NPC 242 giving gems once and then sending her to the island select,
// NPC 243 wandering by a drop, NPC 246 talking by itself when she comes near.
VillageGroup chatVillage();

// "ST_SAVEROOM": an innkeeper giving gems and the royal gate's key once, the save point
// character (where a continued file arrives), a shopkeeper, a master-potion vendor and
// the royal gate; the list of the save points' rooms.
VillageGroup saveRoomVillage();

// "LHI_SCENES": the town's name card (NPC 250), a credits teller (248), a heart-container
// ceremony (249), an item trader (251), and NPC 253 playing a jingle, a wait on the
// countdown NPC 252 sets and a screen flash once she comes near.
VillageGroup scenesVillage();

// Every group, made once, in the order of the hall's doors.
const std::vector<VillageGroup>& villageGroups();
// "LHI_VILLAGE": the hall with a door to each group's room.
IslandRoom villageHall();
// The hall's doors, the groups' doors back and their further doors (the hub's door to
// the hall is in the island's table).
std::vector<DoorRow> villageDoors();
// Every group's files of the run-wide volume and mix rows.
void appendVillageFiles(std::vector<SampleFile>& files);
std::vector<MixRow> withVillageMix(std::vector<MixRow> rows);
// Every group's conversation lines.
std::vector<ArenaTalkLine> villageTalks();
// Every group's volumes of its own.
std::vector<SampleVolume> villageVolumes();

} // namespace sample_data
