#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup cellarFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_CELLAR", "the slime, the skeleton and the rat", plainFoeMap());
    return group;
}

} // namespace sample_data
