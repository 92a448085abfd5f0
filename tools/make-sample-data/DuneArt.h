// The art and sounds of the dune enemies: the cactus, the wall heads (cannon and
// dragon, which share one anim with the dragon's fire in it) and the crab.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Cactus.vol", "ANIM_DragonHead.vol" and "ANIM_Crab.vol".
std::vector<SampleVolume> duneVolumes();
// The sounds they play that the sample set has not got otherwise.
std::vector<SampleFile> duneFiles();

} // namespace sample_data
