/*
 * Builds the machines' room: a walled floor with two one-tile steps, the bot, disarm bot and
 * grappler placed one per stretch, the volumes and files from MachineArt, and their config lines.
 */
#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/MachineArt.h"

namespace sample_data
{

FoeGroup machineFoes()
{
    FoeGroup group;
    // Two one-tile steps split the floor into three beats: the bot patrols the first,
    // the disarm bot the second and the grappler the last.
    group.room = foeRoom("LHI_MACHINES",
                         "three machines: a bot throwing sparks that spins off and blows up when hit, a disarm bot "
                         "to take apart at its glowing core before its fuse goes, and a grappler that answers "
                         "blows with a bouncing cannonball",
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
                             "#..............#........#........#",
                             "##################################",
                             "##################################",
                         });
    // Height 2 is the first open row above the two floor rows; the steps stand at columns 15 and
    // 24, so x 11, 20 and 29 fall in the first, second and third stretch.
    group.room.objects = {
        placedObject("ENEMY_BOT_OBJ", 11.0f, 2.0f),
        placedObject("ENEMY_DISARM_BOT_OBJ", 20.0f, 2.0f),
        placedObject("ENEMY_GRAPPLER_OBJ", 29.0f, 2.0f),
    };
    group.volumes = machineVolumes();
    group.files = machineFiles();
    // Every loot table is -1, and the disarm bot gets only that line, with no hp or damage here;
    // the text opens with a blank line and a ; heading like the other rooms' config.
    group.config = "\n; The machines\n"
                   "bot_hp = 2\nbot_damage = 1\nbot_lootTable = -1\n"
                   "DisarmBot_lootTable = -1\n"
                   "grappler_hp = 12\ngrappler_damage = 1\ngrappler_walkVel = 0.5\ngrappler_lootTable = -1\n";
    return group;
}

} // namespace sample_data
