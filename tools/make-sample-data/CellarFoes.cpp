/*
 * Builds the cellar's foe group: the room map, its three placed enemies, the art and sound files
 * from cellarVolumes and cellarFiles, and the config lines for the enemies. The group is returned
 * whole, and cellarFoes keeps no state between calls.
 */
#include "tools/make-sample-data/CellarArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup cellarFoes()
{
    // The fields are filled in turn: room, then its objects, then volumes, files and config.
    FoeGroup group;
    // The slime boils on the open floor, the skeleton guards the middle, and the rat
    // runs to and fro on a low shelf at the far end, turning at its edges.
    group.room = foeRoom("LHI_CELLAR",
                         "the cellar's three: a slime that boils up sprays of slime drops and bursts when killed, "
                         "a skeleton that throws volleys of three bouncing bones at a heroine who comes near, and a "
                         "squeaking rat that scurries along a shelf and dies from a single hit",
                         {
                             "##################################",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#.......................########.#",
                             "##################################",
                             "##################################",
                         });
    // Objects are set after foeRoom returns, replacing whatever object list it produced.
    group.room.objects = {
        placedObject("ENEMY_SLIME_OBJ", 9.0f, 2.0f),
        placedObject("ENEMY_SKELETON_OBJ", 17.0f, 3.0f),
        placedObject("ENEMY_RAT_OBJ", 28.0f, 3.0f),
    };
    // The three per-enemy volumes and the run-wide files come straight from CellarArt.
    group.volumes = cellarVolumes();
    group.files = cellarFiles();
    // Plain text appended after earlier groups' config: it opens with a newline and a ';' header
    // line.
    group.config = "\n; The cellar\n"
                   "slime_walkVel = 0.5\nslime_lootTable = -1\n"
                   "skeleton_hp = 3\nskeleton_damage = 1\nskeleton_walkVel = 0.5\nskeleton_lootTable = -1\n"
                   "Rat_lootTable = -1\n";
    return group;
}

} // namespace sample_data
