// The art of the machines' room: the bot, the disarm bot and the grappler drawn
// from shapes, the shots and bits they throw, and their synthesised sounds.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// "ANIM_Bot.vol" and "ANIM_Grappler.vol", each with the anim its record loads.
std::vector<SampleVolume> machineVolumes();
// Files of the run-wide volume: the disarm bot's anim (it has no volume of its own),
// its shot, the grappler's bits and the sounds of all three.
std::vector<SampleFile> machineFiles();

} // namespace sample_data
