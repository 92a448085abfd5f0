// The quest and pickup props of the story room: the ham on its spit, the hiding pot,
// the broken miner statue and its ghost, drawn from shapes; their synthesised sounds,
// the heart squid's talk and where the room places them.
#pragma once

#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/WorksRooms.h"

#include <vector>

namespace sample_data
{

// The props' art, sounds and mix rows, added to the room's group, and the props placed
// in its room: a heart squid (id 0), a miner statue, a ham shown with story flag 38
// at level marker 1 (markerX, markerY: the spit's middle) and a hiding pot.
void addStoryProps(WorksGroup& group, float markerX, float markerY);
// The squid's talk: "gotHeartSquid".
std::vector<ArenaTalkLine> storyPropTalks();

} // namespace sample_data
