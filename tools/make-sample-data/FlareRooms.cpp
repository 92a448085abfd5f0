#include "tools/make-sample-data/FlareRooms.h"

#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

std::vector<IslandRoom> flareRooms()
{
    // Plain rooms as the foes' groups start from: she starts at (3, 3) by the door back.
    IslandRoom entry =
        foeRoom("ST_01", "the entry of the town's mapped area: the flare from the room beyond brings her here",
                plainFoeMap());
    // The room loader shows the town scaffolded once the eye plant is beaten, and armed
    // once the dragon is: the bosses' wing holds both.
    entry.storyPlayFields = {{"_SCAFFOLD_PF", PlayFieldStory::Scaffold},
                             {"_WEAPONIZED_PF", PlayFieldStory::Weaponized}};
    return {
        std::move(entry),
        foeRoom("LH_01", "a room inside the town's mapped area, where the pirate flare can be used", plainFoeMap()),
    };
}

} // namespace sample_data
