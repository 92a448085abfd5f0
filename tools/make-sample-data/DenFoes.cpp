#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup denFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_DEN", "the lobster man, the wolf and the naga", plainFoeMap());
    return group;
}

} // namespace sample_data
