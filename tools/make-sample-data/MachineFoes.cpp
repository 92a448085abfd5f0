#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup machineFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_MACHINES", "the bot, the disarm bot and the grappler", plainFoeMap());
    return group;
}

} // namespace sample_data
