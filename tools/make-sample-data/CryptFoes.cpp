#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup cryptFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_CRYPT", "the bat girl, the fake grave and the harem guard", plainFoeMap());
    return group;
}

} // namespace sample_data
