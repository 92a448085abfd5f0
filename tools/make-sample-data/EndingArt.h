// What the sample data's end-of-game screens show and play: the credits script and
// its crest and tune, the lighthouse coast of the ship-sailing ending with its gulls
// and surf, and the unlock screens' pictures. Each function returns its file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

// "Credits_HD.txt": the roll's script; "$(loc:...)" keys are credits rows of the game text.
Bytes creditsScript();
Bytes creditsCrest();
Bytes creditsTune(); // "m_credits"

// The drifting copies of the ending's scrolling layers stand this far apart.
inline constexpr int kShipScrollTile = 2048;
// "ENDING_LH_LYR1" (front) to "ENDING_LH_LYR6" (the sky); 4 and 5 are the scrolling
// sea and clouds ("ENDING_LH_SCRL_LYR4", "ENDING_LH_SCRL_LYR5").
Bytes shipEndingLayer(int layer);
Bytes shipEndingShip();
// "ambience_lighthouse_seagull1" to 3 (call 0 to 2) and "ambience_lighthouse_surf".
Bytes seagullCall(int call);
Bytes surf();

// The unlock screens: the layers behind a file select art's front picture (2 to 5,
// nothing much: the front picture covers the screen) and New Game Plus's two.
Bytes unlockBackLayer();
Bytes pirateModeBackground();
Bytes pirateModeFlag();

} // namespace sample_data
