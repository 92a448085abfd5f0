// The pieces of a hanging chain: how a column of cells is cut into links (the level
// loader's ladder runs and the cages' chains share it), and the maker through which
// a cage hangs chain pieces, registered by the chain piece's own class (the cages'
// band cannot name it).
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>
#include <functional>

class Drawable;
class Plane;

namespace chain_pieces
{

constexpr uint8_t kBottomAnchor = 0;
constexpr uint8_t kTopAnchor = 5;
constexpr uint8_t kShortLink = 6;
constexpr uint8_t kLongLink = 4;

// Cuts n cells, bottom to top, into pieces: a bottom anchor (when n is above 1), links
// (m cells left, 2 to 5: one of m - 1 cells; 6 or more: one short link of one cell
// when random(8) is 0, else a link of four), and a top anchor in the last cell. Calls
// piece(cells, kind) for each, bottom first; the pieces fill the n cells exactly.
void lay(int32_t n, const std::function<int32_t(int32_t)>& random,
         const std::function<void(int32_t cells, uint8_t kind)>& piece);

// A chain piece of the kind at the position that follows its owner (null: none); made
// at run time, with no record. Null while no maker is registered.
using Maker = std::function<Drawable*(Plane* plane, Zentrel::Render::Vec2 position, uint8_t kind, Drawable* owner)>;
void setMaker(Maker maker);
Drawable* make(Plane* plane, Zentrel::Render::Vec2 position, uint8_t kind, Drawable* owner);

} // namespace chain_pieces
