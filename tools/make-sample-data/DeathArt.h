// The effects of the heroine's deaths: the sparks that burst from her and the splash
// of a fall into lava.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "deathParticle.anim" and "LavaSplash.anim", each with its clip "Idle".
void appendDeathFiles(std::vector<SampleFile>& files);

} // namespace sample_data
