#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup archerFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_ARCHERS", "the two archers, the bug and its bomb, and the fluke worm", plainFoeMap());
    return group;
}

} // namespace sample_data
