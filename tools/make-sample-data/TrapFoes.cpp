#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup trapFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_TRAPS", "the snakes, the spike traps and the rope spikes", plainFoeMap());
    return group;
}

} // namespace sample_data
