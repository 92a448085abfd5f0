// The art of the traps' room: the snake, the spike trap piece and the rope spike
// drawn from shapes, and their synthesised sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Snake.vol", "ANIM_SpikeTrap.vol" and "ANIM_RopeSpike.vol", each with the anim
// its record loads.
std::vector<SampleVolume> trapVolumes();
// Files of the run-wide volume: the sounds of the snake and the spike traps.
std::vector<SampleFile> trapFiles();

} // namespace sample_data
