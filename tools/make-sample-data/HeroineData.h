// The heroine's files of "Global.vol" besides her pictures: the footstep table and
// the sounds her moves, voice and animation events play in the sample island.
#pragma once

#include "tools/make-sample-data/SampleData.h"

#include <string>
#include <vector>

namespace sample_data
{

// "FootStepSoundInfo.text": columns Normal1..3, Alt1..3, Soft1..3, Slippery1..3 and
// a row for the sample island's first room, "LHI_01.kxlb".
Bytes footstepSheet();
// The names (without ".wave") of every sound the heroine's files above name.
const std::vector<std::string>& heroineSoundNames();
// The mix rows with one added for each of her sounds.
std::vector<MixRow> withHeroineMix(std::vector<MixRow> rows);
// Appends her animation, collision, charge overlay, fireworks, footstep table and
// sounds.
void appendHeroineFiles(std::vector<SampleFile>& files);

} // namespace sample_data
