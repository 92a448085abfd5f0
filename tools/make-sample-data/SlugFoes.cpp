#include "tools/make-sample-data/FoeRooms.h"

namespace sample_data
{

FoeGroup slugFoes()
{
    FoeGroup group;
    group.room = foeRoom("LHI_SLUGS", "the slugs crawling through the room", plainFoeMap());
    return group;
}

} // namespace sample_data
