// The art of the field's room: the three scarecrows and the skull plant drawn from
// shapes, the pumpkin, the vomit cloud and the falling bone, and their sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_SkullPlant.vol", the volume its records mount.
std::vector<SampleVolume> fieldVolumes();
// Files of the run-wide volume: the scarecrows' anims (they have no volume of their
// own), the pumpkin, the cloud, the boxes of the falling bone and the room's new sounds.
std::vector<SampleFile> fieldFiles();

} // namespace sample_data
