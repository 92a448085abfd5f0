// What the two crushing ceilings share: the probe for the floor under them and their
// body box in the room.
#pragma once

#include "game/app/Geometry.h"

class Drawable;
class Tilemap;

namespace ceiling_floor
{

// No floor cell lies within the probe's reach.
inline constexpr float kNone = 999.0f;
// Rows a column is searched downward.
inline constexpr int kRows = 50;

// The height of the floor under a ceiling whose bottom edge is centred at (x, y) and
// half as wide as halfWidth: each column from x - halfWidth on, a tile apart, is
// searched down from the row of y for a cell of the floor probe's set, and the column
// meeting one highest wins (so the ceiling never stops inside a floor); kNone when no
// column meets one. The map may be null.
float find(const Tilemap* map, float x, float y, float halfWidth);

// The drawable's current body box (box 0) moved to its position; false for the empty box.
bool bodyBox(Drawable& ceiling, Rect& out);

} // namespace ceiling_floor
