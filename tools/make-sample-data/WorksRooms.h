// The works' wing of the island: a hall reached from the hub, with an up-door to a
// small room for each group of platforms, blocks, switches and doors. Each group is
// made in its own file: its room with what is placed in it, their anims, sounds and
// other files, their lines of "Global.cfg" and of the sound mix; the hall's doors and
// the rooms' doors back are made here from the list.
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/IslandDoors.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// An up-door of a room back to the hall, beside the one at its start (door 2), over
// the tiles left to right, bottom to top.
struct DoorSpot
{
    float left;
    float right;
    float bottom;
    float top;
};

struct WorksGroup
{
    // Its start is where the heroine arrives from the hall, by its door back.
    IslandRoom room;
    // Further up-doors back to the hall (doors 3, 4, ...).
    std::vector<DoorSpot> doorsBack;
    // "ANIM_<name>.vol" of what is placed, mounted by the records that place it.
    std::vector<SampleVolume> volumes;
    // Files of the volume mounted for the whole run: sounds, anims of classes without
    // a volume of their own.
    std::vector<SampleFile> files;
    // Lines of "Global.cfg": the group's tunables.
    std::string config;
    // Rows of the sound mix of its sounds.
    std::vector<MixRow> mix;
};

// "LHI_RAILS": a pit crossed by a cloud on a path, and a sliding sand block.
WorksGroup railsWorks();
// "LHI_SWITCHES": a switch and its wall of switch blocks, a permanent switch, a lab
// door and its key, and an ambush between two grates.
WorksGroup switchWorks();
// "ANIM_Door.vol": the plain door every door rectangle of the island shows.
SampleVolume doorVolume();
// "LHI_BLOCKS": blocks to break, a crumbling ledge, jugs, and the whip block before the door back.
WorksGroup blocksWorks();
// "LHI_LIFTS": two elevators and their switches, a rope over a pit, a vanishing
// platform on a switch and scrolling platforms.
WorksGroup liftsWorks();

// "LHI_GEARS": a garbage block to push onto its marker and climb, gates, a gear for
// a gear peg, a block spawner and a horizontal gate over a block.
WorksGroup gearWorks();

// "LHI_CAGES": a cage a switch swings across a pit, a maw spitting up to the ledge with
// the door back, a flip and a blade platform, a decoy cage and a mine ledge.
WorksGroup cagesWorks();

// Every group, made once, in the order of the hall's doors.
const std::vector<WorksGroup>& worksGroups();
// "LHI_WORKS": the hall with a door to each group's room.
IslandRoom worksHall();
// The hall's doors and the groups' doors back (the hub's door to the hall is in the
// island's table).
std::vector<DoorRow> worksDoors();
// Every group's lines of "Global.cfg", files of the run-wide volume, volumes (with the
// island's door volume first) and mix rows.
std::string worksConfig();
void appendWorksFiles(std::vector<SampleFile>& files);
std::vector<SampleVolume> worksVolumes();
std::vector<MixRow> withWorksMix(std::vector<MixRow> rows);

// What every wing of such groups makes the same way (the works' and the puzzles'):
// the hall's map (a door every 4 tiles for 11 rooms), the hall's start doors back to the hub's door, a door to each group's room and the
// rooms' doors back; the groups' tunables, run-wide files, volumes and mix rows.
std::vector<std::string> wingHallMap();
std::vector<DoorRow> wingDoors(const IslandRoom& hall, uint8_t hubDoor, const std::vector<WorksGroup>& groups);
std::string wingConfig(const std::vector<WorksGroup>& groups);
void appendWingFiles(std::vector<SampleFile>& files, const std::vector<WorksGroup>& groups);
void appendWingVolumes(std::vector<SampleVolume>& volumes, const std::vector<WorksGroup>& groups);
std::vector<MixRow> withWingMix(std::vector<MixRow> rows, const std::vector<WorksGroup>& groups);

} // namespace sample_data
