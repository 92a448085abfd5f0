// The art, sounds and tunables of the lagoon's foes: the biterfish, the cyclops, the
// golem and the rocks the golem throws.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// "ANIM_Cyclops.vol", "ANIM_Golem.vol" and "ANIM_Rock.vol".
std::vector<SampleVolume> lagoonVolumes();
// The biterfish's anim (no volume of its own: it is in the run's files) and the sounds.
std::vector<SampleFile> lagoonFiles();
// Their lines of "Global.cfg".
std::string lagoonConfig();

} // namespace sample_data
