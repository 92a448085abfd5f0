#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup fieldFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_FIELD", "the scarecrows and the skull plant", plainFoeMap());
    return group;
}

} // namespace sample_data
