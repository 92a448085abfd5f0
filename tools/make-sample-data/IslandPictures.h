// The pictures of the island select: the sky, the cloud and water strips that scroll
// sideways and tile every 1600 units, the islands standing on the horizon (y 140 of
// the screen), the boat's bow, the ship's wheel and the collectables icons. Each
// function returns the bytes of its file.
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

// "topScreen_BG".
Bytes islandSky();
// "ISLANDS_MAP_WATER": the scroll anchors' picture, never shown.
Bytes islandAnchor();
// "Clouds_LYR1" (nearest) to "Clouds_LYR4".
Bytes cloudStrip(int layer);
// "Water_LYR1" (nearest) to "Water_LYR4", and "Water_LYR5", the still far water.
Bytes waterStrip(int layer);
// The island of that index (0 to 6) of the island select's table; `fallen` gives
// the home island's look after the world's fall.
Bytes islandPicture(int index, bool fallen);
// "boatFront" with the companion on the bow, "boatFront_NoKorvy" without.
Bytes boatFront(bool companion);
// "steeringWheel".
Bytes steeringWheel();
// "Magic_Collection", "HeartSquid_Collection" and their "_Empty" forms.
Bytes collectableIcon(bool magic, bool full);

} // namespace sample_data
