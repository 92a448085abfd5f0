#include "tools/make-sample-data/ArcherArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup archerFoes()
{
    FoeGroup group;
    // The single-shot bowman guards the floor ahead of the door, the bug patrols
    // between two low bumps, the fluke worm waits in a pool, and the volley bowman
    // stands on a raised block at the far end.
    group.room = foeRoom("LHI_ARCHERS",
                         "a bowman ahead of the door, a bug walking between two bumps and launching bombs, a fluke "
                         "worm waiting in a pool, and a volley bowman on a block at the far end",
                         {
                             "##################################",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "#............................#####",
                             "#..............#.......#.....#####",
                             "#########################www######",
                             "##################################",
                         });
    group.room.objects = {
        placedObject("ENEMY_ARCHER_L_OBJ", 12.0f, 2.0f),
        placedObject("ENEMY_BUG_OBJ", 19.0f, 2.0f),
        placedObject("ENEMY_FLUKE_WORM_OBJ", 26.5f, 1.0f),
        placedObject("ENEMY_ARCHER_R_OBJ", 31.0f, 4.0f),
    };
    group.volumes = archerRoomVolumes();
    group.files = archerRoomFiles();
    group.config = "\n; The archers' room\n"
                   "archer_l_hp = 2\narcher_l_damage = 1\narcher_l_lootTable = -1\n"
                   "archer_r_hp = 3\narcher_r_damage = 1\narcher_r_lootTable = -1\n"
                   "bug_hp = 2\nbug_damage = 1\nbug_lootTable = -1\n"
                   "FlukeWorm_lootTable = -1\n";
    return group;
}

} // namespace sample_data
