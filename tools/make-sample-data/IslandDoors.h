// The doors and room exits of the sample island, in one table: which room each leads
// to and the door rectangle it arrives at there.
#pragma once

#include "tools/make-sample-data/Island.h"

#include <vector>

namespace sample_data
{

// Appends the door and exit scene rectangles of the table to the rooms they are in.
void addIslandDoors(std::vector<IslandRoom>& rooms);

} // namespace sample_data
