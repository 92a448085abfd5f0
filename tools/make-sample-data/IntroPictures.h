// The pictures of the intro sequence: scene 1, a ship in a storm at night seen from
// the sea up its mast to the flag; scene 2, the same ship under full sail at dawn.
// Each layer is drawn for the place the intro gives it (its node's position, its
// pan and its sideways drift); each function returns the bytes of its file.
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

// "INTRO1_LYR1" to "INTRO1_LYR10" and "INTRO2_LYR1" to "INTRO2_LYR10".
Bytes introLayer(int scene, int layer);
// "intro_bolt001" to "intro_bolt004": bolt 0 to 3.
Bytes introBolt(int bolt);
// "tavessaFlag_Intro1" and "tavessaFlag_Intro2": the heroine's flag waving, torn in
// scene 1.
inline constexpr uint32_t kIntroFlagFrames = 8;
Bytes introFlag(int scene);

} // namespace sample_data
