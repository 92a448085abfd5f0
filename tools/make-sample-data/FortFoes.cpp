#include "tools/make-sample-data/FortArt.h"
#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{
namespace
{

// 34 x 12: the door spot on the left; a low gatehouse roof from x 8 to 17 that the
// ceiling soldiers walk under; open floor for the variant soldiers with a step up
// they jump down from; a shallow pool on the right where a red soldier hides.
std::vector<std::string> fortMap()
{
    std::vector<std::string> map = plainFoeMap();
    for (size_t row = 1; row <= 5; ++row)
        map[row].replace(8, 10, "##########");
    map[9].replace(19, 4, "####");
    map[9].replace(26, 7, "wwwwwww");
    return map;
}

} // namespace

FoeGroup fortFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_FORT",
                         "the fort: two ceiling soldiers walking upside down under the gatehouse roof and striking "
                         "down at whoever passes, variant blue soldiers marching across the yard, jumping off the "
                         "step and leaping away toward the viewer after a while, and a red soldier hidden in the "
                         "pool that leaps out when the heroine comes near",
                         fortMap());
    group.room.objects = {
        placedObject("ENEMY_SOLDIERCEILING_OBJ", 10.0f, 6.0f),
        placedObject("ENEMY_SOLDIERCEILING_OBJ", 15.0f, 6.0f),
        placedObject("ENEMY_SOLDIERBLUEVAR_OBJ", 20.5f, 3.0f),
        placedObject("ENEMY_SOLDIERBLUEVAR_OBJ", 24.0f, 2.0f),
        placedObject("ENEMY_SOLDIERRED_OBJ", 29.5f, 2.0f),
    };
    group.files = fortFiles();
    group.config = fortConfig();
    return group;
}

} // namespace sample_data
