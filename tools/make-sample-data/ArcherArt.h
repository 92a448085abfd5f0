// The art and sounds of the archers' room: the two bowmen, the bug, the fluke worm
// and its spit, drawn from shapes; their sounds synthesised.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_ARCHER_L.vol", "ANIM_ARCHER_R.vol", "ANIM_Bug.vol" and "ANIM_FlukeWorm.vol".
std::vector<SampleVolume> archerRoomVolumes();
// The worm's spit and the sounds the four play that the island has no other source of.
std::vector<SampleFile> archerRoomFiles();

} // namespace sample_data
