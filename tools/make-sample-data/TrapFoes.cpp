#include "tools/make-sample-data/FoeRooms.h"
#include "tools/make-sample-data/TrapArt.h"

namespace sample_data
{
namespace
{

// A spike trap piece at (x, y): p0 1 points up from a floor, 0 down from a ceiling;
// p1 1 starts it out.
datakit::LevelObject spikePiece(float x, float y, bool up, bool startsOut)
{
    datakit::LevelObject object = placedObject("SPIKE_TRAP_OBJ", x, y);
    object.p0 = up ? 1 : 0;
    object.p1 = startsOut ? 1 : 0;
    return object;
}

} // namespace

FoeGroup trapFoes()
{
    FoeGroup group;
    // From the door: a row of floor spikes, a low passage whose ceiling spikes thrust
    // while the floor's are in, a ladder a rope spike slides up and down, and at the
    // far end the snakes' drop.
    group.room = foeRoom("LHI_TRAPS",
                         "a row of floor spikes and a low passage of ceiling spikes thrusting in turn, a spiked "
                         "ball sliding up and down a ladder, and a spot high at the far end where snakes drop in "
                         "while the heroine is near, up to four at once",
                         {
                             "##################################",
                             "#............###.................#",
                             "#............###....H............#",
                             "#............###....H............#",
                             "#............###....H............#",
                             "#............###....H............#",
                             "#............###....H............#",
                             "#...................H............#",
                             "#...................H............#",
                             "#...................H............#",
                             "##################################",
                             "##################################",
                         });
    group.room.objects = {
        spikePiece(8.5f, 2.0f, true, false),
        spikePiece(9.5f, 2.0f, true, false),
        spikePiece(10.5f, 2.0f, true, false),
        spikePiece(13.5f, 5.0f, false, true),
        spikePiece(14.5f, 5.0f, false, true),
        spikePiece(15.5f, 5.0f, false, true),
        placedObject("ENEMY_ROPE_SPIKE_OBJ", 20.5f, 2.0f),
        placedObject("ENEMY_SNAKE_OBJ", 28.0f, 9.0f),
    };
    group.volumes = trapVolumes();
    group.files = trapFiles();
    group.config = "\n; The traps\n"
                   "snake_hp = 1\nsnake_walkVel = 0.5\nsnake_lootTable = -1\n"
                   "RopeSpike_lootTable = -1\n";
    return group;
}

} // namespace sample_data
