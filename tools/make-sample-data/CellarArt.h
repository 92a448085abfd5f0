// The art of the cellar: the slime, the skeleton and the rat drawn from shapes, the
// slime's drops and the skeleton's bone, and their synthesised sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Slime.vol", "ANIM_Skeleton.vol" and "ANIM_Rat.vol", each with the anim its
// class loads.
std::vector<SampleVolume> cellarVolumes();
// Files of the run-wide volume: the drop and the bone, and the sounds the three make
// that the set does not hold yet.
std::vector<SampleFile> cellarFiles();

} // namespace sample_data
