#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup barracksFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_BARRACKS", "the black, blue and grenade soldiers", plainFoeMap());
    return group;
}

} // namespace sample_data
