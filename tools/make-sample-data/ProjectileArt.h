// The shots, sparks, blasts and mines drawn from shapes: arrows, bullets and cannon
// balls with their launch and impact clips, the hit spark, the crawling sparks, the
// soldier mine, the boxes of the popcorn blast, their sounds, and a room where a mine
// waits in front of two sleeping bats.
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// The ".anim", ".kxab" and ".wave" files, for a volume mounted for the whole run.
void appendProjectileFiles(std::vector<SampleFile>& files);

// "LHI_MINES": a mine left of x = 26 whose row of blasts runs over two sleeping bats,
// 2.5 and 5 tiles along it.
IslandRoom mineRoom();

} // namespace sample_data
