// Placed objects of the sample island that the world's record pass brings to life:
// the hub's surf emitter and script markers, and the arena room whose battle area
// releases its bats wave by wave.
#pragma once

#include "tools/make-sample-data/Island.h"

#include <vector>

namespace sample_data
{

// The hub's surf by the pool's shore, a level marker and an enemy target.
void appendHubObjects(std::vector<datakit::LevelObject>& objects);
// A closed hall with a battle area: two waves of bats, a chest the last wave
// reveals, and a drip from the ceiling.
IslandRoom arenaRoom();

} // namespace sample_data
