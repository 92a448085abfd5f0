#include "tools/make-sample-data/DenArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup denFoes()
{
    FoeGroup group;
    // Two one-tile steps split the floor into three pens: the lobster man paces the
    // first, the naga leaps the dip in the second's floor, and the wolf waits in the
    // last until the heroine comes near.
    group.room = foeRoom("LHI_DEN",
                         "three beasts: a lobster man that turns to face the heroine as it sets off and dies in a "
                         "chain of explosions, a naga that never rests and leaps gaps, and a wolf that waits "
                         "watching until she comes near, then runs for ever",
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
                             "#............#.........#.........#",
                             "#################.################",
                             "##################################",
                         });
    group.room.objects = {
        placedObject("ENEMY_LOBSTER_MAN_OBJ", 9.0f, 2.0f),
        placedObject("ENEMY_NAGA_OBJ", 15.0f, 2.0f),
        placedObject("ENEMY_WOLF_OBJ", 29.0f, 2.0f),
    };
    group.volumes = denVolumes();
    group.files = denFiles();
    group.config = "\n; The den\n"
                   "lobsterman_walkVel = 1.75\nlobsterman_lootTable = -1\n"
                   "wolf_hp = 2\nwolf_damage = 1\nwolf_lootTable = -1\n"
                   "naga_hp = 3\nnaga_damage = 1\nnaga_walkVel = 0.09375\nnaga_lootTable = -1\n";
    return group;
}

} // namespace sample_data
