// The particle effects and debris pieces drawn from shapes: the particle textures
// (cells in rows), the bone and rock pieces, their sounds, and a room that shows placed
// smoke and waterfall mist.
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// The ".texture", ".anim" and ".wave" files of the effects, for a volume mounted in
// every room.
void appendEffectFiles(std::vector<SampleFile>& files);

// A small room with a chimney's smoke and the mist at the foot of a waterfall.
IslandRoom smokeAndMistRoom();

} // namespace sample_data
