// Two rooms of the town's mapped area, behind the pool of LHI_02: the area's entry and
// a room inside it, from which the pirate flare takes the heroine back to the entry.
#pragma once

#include "tools/make-sample-data/Island.h"

#include <vector>

namespace sample_data
{

// The area's entry ("ST_01") and the room inside it ("LH_01").
std::vector<IslandRoom> flareRooms();

} // namespace sample_data
