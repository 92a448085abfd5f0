// The sample island's busiest room: every enemy, pickup, effect and particle emitter
// kind the island has, placed together in one view around the heroine's start. The
// benchmarks time a frame of it.
#pragma once

#include "tools/make-sample-data/Island.h"

namespace sample_data
{

// "LHI_BUSY": a closed hall small enough that the record pass holds every object at once.
IslandRoom busyRoom();

} // namespace sample_data
