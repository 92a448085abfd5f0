// The pixel design the stock fonts are drawn from: one 5 x 9 cell per
// printable ASCII character, seven rows above the baseline and two below.
#pragma once

namespace Zentrel::Gfx {

constexpr int kStockDesignWidth = 5;
constexpr int kStockDesignAscent = 7;
constexpr int kStockDesignDescent = 2;
constexpr int kStockDesignRows = kStockDesignAscent + kStockDesignDescent;

// Rows of the character's cell from the top, '#' inked and '.' blank, as one
// string of five characters per row; rows left out are blank. Null for
// characters without a design (controls and space).
const char* getStockGlyphDesign(unsigned char character);

} // namespace Zentrel::Gfx
