#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup lagoonFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_LAGOON", "the biterfish, the cyclops and the golem", plainFoeMap());
    return group;
}

} // namespace sample_data
