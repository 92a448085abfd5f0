#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup tombFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_TOMB", "the cursed bats and their magic clouds", plainFoeMap());
    return group;
}

} // namespace sample_data
