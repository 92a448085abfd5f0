#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/LagoonArt.h"

namespace sample_data
{
namespace
{

// 48 x 12: the door spot on the left, open floor for the cyclops's charge, a raised
// pool walled on both sides (steps up on the left) for the biterfish, and past it
// the golem's ground up to the right wall.
std::vector<std::string> lagoonMap()
{
    std::vector<std::string> map = {
        "################################################",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#...........................#wwwwwwwwww#.......#",
        "#..........................##wwwwwwwwww#.......#",
        "#.........................###wwwwwwwwww#.......#",
        "################################################",
        "################################################",
    };
    return map;
}

} // namespace

FoeGroup lagoonFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_LAGOON",
                         "the lagoon: a cyclops asleep on the open floor that wakes and charges, two biterfish in "
                         "a raised pool that lunge at whoever comes near, and past the pool a golem that rolls and "
                         "spits rocks",
                         lagoonMap());
    group.room.objects = {
        placedObject("ENEMY_CYCLOPS_OBJ", 17.0f, 2.0f),
        placedObject("ENEMY_BITERFISH_OBJ", 32.0f, 3.5f),
        placedObject("ENEMY_BITERFISH_OBJ", 36.5f, 2.8f),
        placedObject("ENEMY_GOLEM_OBJ", 44.0f, 2.0f),
    };
    group.volumes = lagoonVolumes();
    group.files = lagoonFiles();
    group.config = lagoonConfig();
    return group;
}

} // namespace sample_data
