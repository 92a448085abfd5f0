// The foes' wing of the island: a hall reached from the hub, with an up-door to a
// small room for each group of enemies. Each group is made in its own file: its room
// with the enemies placed in it, their anims, sounds and other files, and their lines
// of "Global.cfg".
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

struct FoeGroup
{
    IslandRoom room;
    // Rooms beside it that its enemies lead to (not reached by a door of the hall).
    std::vector<IslandRoom> otherRooms;
    // "ANIM_<name>.vol" of each enemy, mounted by the records that place it.
    std::vector<SampleVolume> volumes;
    // Files of the volume mounted for the whole run: sounds, effect anims.
    std::vector<SampleFile> files;
    // Lines of "Global.cfg": the enemies' tunables.
    std::string config;
};

// "LHI_ARCHERS": the two archers, the bug and its bomb, and the fluke worm.
FoeGroup archerFoes();
// "LHI_MACHINES": the bot, the disarm bot and the grappler.
FoeGroup machineFoes();
// "LHI_DUNES": the cactus, the cannon spitter and dragon head, and the crab.
FoeGroup duneFoes();
// "LHI_LAGOON": the biterfish, the cyclops and the golem.
FoeGroup lagoonFoes();
// "LHI_CRYPT": the bat girl, the fake grave and the harem guard.
FoeGroup cryptFoes();
// "LHI_GARDEN": the druid and the frog lips.
FoeGroup gardenFoes();
// "LHI_TOMB": the cursed bats and their magic clouds.
FoeGroup tombFoes();
// "LHI_SLUGS": the slugs crawling through the room.
FoeGroup slugFoes();
// "LHI_BARRACKS": the black, blue and grenade soldiers.
FoeGroup barracksFoes();
// "LHI_FORT": the variant, red and ceiling soldiers.
FoeGroup fortFoes();
// "LHI_DEN": the lobster man, the wolf and the naga.
FoeGroup denFoes();
// "LHI_CELLAR": the slime, the skeleton and the rat.
FoeGroup cellarFoes();
// "LHI_FIELD": the scarecrows and the skull plant.
FoeGroup fieldFoes();
// "LHI_TRAPS": the snakes, the spike traps and the rope spikes.
FoeGroup trapFoes();
// "LHI_ARMORY": the unknown guard, the harem soldier, the gatling soldier, the
// tutorial rocket and an enemy factory's blue soldiers.
FoeGroup armoryFoes();
// "LHI_COVE": the reaper, the swaglog, the three octos, the mermaid and the water
// dragon.
FoeGroup coveFoes();
// "LHI_BOG": the muck pile, the muck gal, the muck man and the warble flop.
FoeGroup bogFoes();
// "LHI_CISTERN": the wet gal, the wet man, the mummy, the wandering skull and the
// small gearwhelp.
FoeGroup cisternFoes();
// "LHI_GROVE": the mantis, the scorp gal, the spider and the orc.
FoeGroup groveFoes();
// "LHI_GRAVEYARD": the zombies and their spawner, the pincher, the vinepot, the tongue
// dropper and two stone heads.
FoeGroup graveyardFoes();

// Every group, made once, in the order of the hall's doors.
const std::vector<FoeGroup>& foeGroups();
// "LHI_FOES": the hall with a door to each group's room.
IslandRoom foeHall();
// Every group's lines of "Global.cfg".
std::string foeConfig();

// A room of the wing as the group files start from: the level, what it holds, and
// its map (the heroine starts at (3, 3) on its floor, by its door back to the hall).
IslandRoom foeRoom(const char* level, const char* about, std::vector<std::string> map);
// A wing's hall made the same way, without a player start: from the hub she arrives at
// its door 1 drawn around the start, and back from a room at the door to that room.
IslandRoom hallRoom(const char* level, const char* about, std::vector<std::string> map);
// The map the group rooms start from: 34 tiles wide, a floor two tiles deep.
std::vector<std::string> plainFoeMap();

} // namespace sample_data
