// The art of the barracks: the black, blue and grenade soldiers drawn from shapes,
// the grenade, and the soldiers' synthesised sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Soldier_Black.vol" and "ANIM_Soldier_Blue.vol", the volumes their records
// mount; the blue one's anim is both the marching soldier's and the grenade soldier's.
std::vector<SampleVolume> barracksVolumes();
// Files of the run-wide volume: the grenade and the soldiers' sounds.
std::vector<SampleFile> barracksFiles();

} // namespace sample_data
