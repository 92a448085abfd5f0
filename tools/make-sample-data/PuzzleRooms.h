// The puzzles' wing of the island: a hall reached from the hub, with an up-door to a
// small room for each group of props, hazards and puzzles. Each group is made in its
// own file, as the works' groups are (WorksRooms.h), and listed once in puzzleGroups().
#pragma once

#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <string>
#include <vector>

namespace sample_data
{

// "LHI_CRUSHERS": crushing ceilings, a falling rock, a fire plume, fire over lava and
// a Z smasher along a corridor to a door back.
WorksGroup crushersPuzzle();
// "LHI_RIDDLES": three waterfalls, a spinning face puzzle opening a gate before the
// door back, an eye blockade, a wind generator with its buttons and a statue.
WorksGroup riddlesPuzzle();
// The wind generator's two talks.
std::vector<ArenaTalkLine> riddlesTalks();
// "LHI_SCENERY": background scenery along a walk (a collapsing tower, a fleeing crowd,
// fans, a boat, flags, waves), a pool of fish, a gull and quicksand.
WorksGroup sceneryPuzzle();
// "LHI_STORY": story and pickup props: a tutorial trigger, a stone head, the rope of
// four hanging figures, the quest props (StoryQuestProps.cpp) and a dash trigger
// against the far wall releasing a gem.
WorksGroup storyPuzzle();
// The lines of the story room's conversations.
std::vector<ArenaTalkLine> storyTalks();
// The quest and pickup props of "LHI_STORY": their placed objects, art, sounds and
// lines, added to the room's group.
void addStoryQuestProps(WorksGroup& group);
std::vector<ArenaTalkLine> storyQuestTalks();

// Every group, made once, in the order of the hall's doors.
const std::vector<WorksGroup>& puzzleGroups();
// "LHI_PUZZLES": the hall with a door to each group's room.
IslandRoom puzzleHall();
// The hall's doors and the groups' doors back (the hub's door to the hall is in the
// island's table).
std::vector<DoorRow> puzzleDoors();
// Every group's lines of "Global.cfg", files of the run-wide volume, volumes and mix rows.
std::string puzzleConfig();
void appendPuzzleFiles(std::vector<SampleFile>& files);
std::vector<SampleVolume> puzzleVolumes();
std::vector<MixRow> withPuzzleMix(std::vector<MixRow> rows);

} // namespace sample_data
