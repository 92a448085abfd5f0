#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup duneFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_DUNES", "the cactus, the cannon spitter and dragon head, and the crab", plainFoeMap());
    return group;
}

} // namespace sample_data
