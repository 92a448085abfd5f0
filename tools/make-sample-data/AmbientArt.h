// The sample island's ambient effects: the particle textures of the bubble, drip,
// pit-mist, wind, sparkle and weather effects, the drip sounds, and the rooms that
// show them (bubbles and drips, a death pit with an updraft and a healing area, and
// one room each of embers, sand and snow).
#pragma once

#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/SampleData.h"

#include <vector>

namespace sample_data
{

// Appends the effects' ".texture" files and their sounds (to a volume mounted for
// the whole run).
void appendAmbientFiles(std::vector<SampleFile>& files);
// The rooms of the ambient effects, in the order the island lists them.
std::vector<IslandRoom> ambientRooms();

} // namespace sample_data
