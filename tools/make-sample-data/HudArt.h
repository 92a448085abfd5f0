// The heads-up display's pictures, fonts, texts and minimap: hearts, the gem
// counter and digits, the popup window, the bottom screen with its pages, buttons,
// masks and ticker, the reticle and its button prompt, the map marker and key icon,
// an icon per item, the minimap table "miniMap.text" and the town's map picture.
#pragma once

#include "tools/make-sample-data/SampleData.h"

namespace sample_data
{

// Appends every HUD file to a volume's list.
void appendHudFiles(std::vector<SampleFile>& files);
// The game sheet's rows with the HUD's texts added.
std::vector<TextEntry> withHudRows(std::vector<TextEntry> rows);

// The town's map picture: rooms LHI_01 (30 x 10 pixels) and LHI_02 (20 x 10) on a
// magenta (transparent) ground, and the table that places them.
inline constexpr int kTownMapWidth = 96;
inline constexpr int kTownMapHeight = 40;
Bytes townMapPicture();
Bytes miniMapSheet();

} // namespace sample_data
