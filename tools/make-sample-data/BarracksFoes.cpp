/*
 * Assembles the barracks foe group: a walled room whose map has a low platform and a step, three
 * soldier objects placed on it, the soldiers' volumes and run-wide files from the barracks art,
 * and a block of soldier settings. The group is filled field by field and returned by value, so
 * nothing is shared between calls.
 */
#include "tools/make-sample-data/BarracksArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup barracksFoes()
{
    FoeGroup group;
    // A low platform in the middle that the blue soldier marches on and hops off, the
    // grenadier crouching on the floor beyond it, and a rifleman on a step by the far
    // wall.
    group.room = foeRoom("LHI_BARRACKS",
                         "three soldiers: a blue soldier marching on a platform who hops off its edges and turns "
                         "at walls to look for the heroine, a grenadier lobbing volleys of grenades at her, and a "
                         "black-clad rifleman on a step firing bursts of three bullets",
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
                             "#.........#######.........####...#",
                             "##################################",
                             "##################################",
                         });
    // By the map's columns, x 13 lies over the platform's cells 10 to 16 and x 28.5 over the
    // step's cells 26 to 29; the grenadier at x 21 stands between them on the open floor.
    group.room.objects = {
        placedObject("ENEMY_SOLDIERBLUE_OBJ", 13.0f, 3.0f),
        placedObject("ENEMY_SOLDIERGRENADE_OBJ", 21.0f, 2.0f),
        placedObject("ENEMY_SOLDIERBLACK_OBJ", 28.5f, 3.0f),
    };
    group.volumes = barracksVolumes();
    group.files = barracksFiles();
    // The text opens with a newline, so it starts on a fresh line when joined after other config
    // text; all three soldier kinds get a loot table of -1.
    group.config = "\n; The soldiers\n"
                   "soldier_hp = 2\nsoldier_walkVel = 0.5\nsoldier_idleMinTicks = 40\nsoldier_idleMaxTicks = 80\n"
                   "soldier_lootTable = -1\nsoldierBlue_lootTable = -1\nsoldierGrenade_lootTable = -1\n"
                   "soldierBlack_hp = 2\nsoldierBlack_lootTable = -1\n";
    return group;
}

} // namespace sample_data
