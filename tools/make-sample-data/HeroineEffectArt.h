// The effects her attacks leave, drawn from shapes: the dust her charged run kicks
// up and the smoke her lamp draws in.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "RunPuff.anim" and "Smoke.anim", each one clip "Idle".
void appendHeroineEffectFiles(std::vector<SampleFile>& files);

} // namespace sample_data
