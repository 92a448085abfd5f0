#include "tools/make-sample-data/DuneArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup duneFoes()
{
    FoeGroup group;
    // A sandy room: a ledge the cactus walks off, a stone pillar with a dragon head
    // breathing fire over the floor, a cannon in the far wall firing along it, and a
    // crab patrolling by the door.
    group.room = foeRoom("LHI_DUNES",
                         "the dunes: a cactus on a ledge that it walks off (it bursts a fan of shots now and "
                         "then), a dragon head on a pillar breathing fire across the room, a cannon in the far "
                         "wall firing bouncing balls along the floor, and a crab patrolling the floor",
                         {
                             "##################################",
                             "#................................#",
                             "#................................#",
                             "#.........##.....................#",
                             "#.........##.....................#",
                             "#................................#",
                             "#...................########.....#",
                             "#................................#",
                             "#................................#",
                             "#................................#",
                             "##################################",
                             "##################################",
                         });
    group.room.objects = {
        placedObject("ENEMY_CACTUS_OBJ", 22.0f, 6.0f),
        placedObject("ENEMY_DRAGON_HEAD_OBJ", 12.0f, 7.0f),
        placedObject("ENEMY_CANNON_SPITTER_OBJ", 32.0f, 2.0f),
        placedObject("ENEMY_CRAB_OBJ", 9.0f, 2.0f),
    };
    // The cannon faces back into the room.
    group.room.objects[2].mirrorX = 1;
    group.volumes = duneVolumes();
    group.files = duneFiles();
    group.config = "\n; The dunes\n"
                   "Cactus_hp = 2\nCactus_damage = 1\nCactus_lootTable = -1\n"
                   "scarecrow_vomitMin = 150\nscarecrow_vomitMax = 240\n"
                   "crab_hp = 2\ncrab_damage = 1\ncrab_lootTable = -1\n";
    return group;
}

} // namespace sample_data
