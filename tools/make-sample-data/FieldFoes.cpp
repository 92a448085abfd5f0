#include "tools/make-sample-data/FieldArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup fieldFoes()
{
    FoeGroup group;
    // A beam hangs from the ceiling over the middle of the floor with the skull plant
    // under it; a raised block on the right holds the throwing scarecrow.
    std::vector<std::string> map = plainFoeMap();
    map[3] = "#..................#####.........#";
    map[8] = "#.........................####...#";
    map[9] = "#.........................####...#";
    group.room = foeRoom("LHI_FIELD",
                         "the field: a scarecrow walking to and fro, a pumpkin-headed one that vomits slow clouds "
                         "at the heroine, a skull plant under a beam dropping bones, and on a block a scarecrow "
                         "lobbing pumpkins that burst into rising flames",
                         map);
    group.room.objects = {
        placedObject("ENEMY_SCARECROW_W_OBJ", 9.0f, 2.0f),
        placedObject("ENEMY_SCARECROW_V_OBJ", 15.0f, 2.0f),
        placedObject("ENEMY_SKULLPLANT_OBJ", 21.5f, 7.0f),
        placedObject("ENEMY_SCARECROW_T_OBJ", 28.0f, 4.0f),
    };
    group.volumes = fieldVolumes();
    group.files = fieldFiles();
    group.config = "\n; The field\n"
                   "scarecrow_mass = 4.0\nscarecrow_friction = 0.5\nscarecrow_walkVel = 0.5\n"
                   "scarecrow_walkMinTicks = 60\nscarecrow_walkMaxTicks = 150\n"
                   "scarecrow_idleMinTicks = 40\nscarecrow_idleMaxTicks = 120\n"
                   // The vomit delay is the dunes' cactus tunable, set there.
                   "scarecrow_t_lootTable = -1\nscarecrow_v_lootTable = -1\nscarecrow_w_lootTable = -1\n"
                   "SkullPlant_lootTable = -1\n";
    return group;
}

} // namespace sample_data
