#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup gardenFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_GARDEN", "the druid and the frog lips", plainFoeMap());
    return group;
}

} // namespace sample_data
