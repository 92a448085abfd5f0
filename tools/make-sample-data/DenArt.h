// The art of the den: the lobster man, the wolf and the naga drawn from shapes, and
// their synthesised sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Wolf.vol" and "ANIM_Naga.vol", each with the anim its record loads.
std::vector<SampleVolume> denVolumes();
// Files of the run-wide volume: the lobster man's anim (it has no volume of its own)
// and the sounds of the three.
std::vector<SampleFile> denFiles();

} // namespace sample_data
