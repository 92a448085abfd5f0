// The art, sounds and tunables of the fort's soldiers: the variant blue soldier, the
// red soldier hiding in the water and the ceiling soldier.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// The red and ceiling soldiers' anims (no volume of their own: they are in the run's
// files), the splash and the sounds.
std::vector<SampleFile> fortFiles();
// Their lines of "Global.cfg".
std::string fortConfig();

} // namespace sample_data
