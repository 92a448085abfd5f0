#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup fortFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_FORT", "the variant, red and ceiling soldiers", plainFoeMap());
    return group;
}

} // namespace sample_data
