/*
 * Splits a chain of n cells into anchor and link pieces and creates each one through a maker
 * function stored by setMaker; make returns null until a maker is set.
 */
#include "game/world/ChainPieces.h"

#include <utility>

namespace chain_pieces
{

namespace
{
Maker& maker()
{
    static Maker made;
    return made;
}
} // namespace

void lay(int32_t n, const std::function<int32_t(int32_t)>& random,
         const std::function<void(int32_t cells, uint8_t kind)>& piece)
{
    // For n = 4 this lays a bottom anchor, one two-cell piece of kind 2 and a top anchor; n of 1
    // or less lays only the top anchor.
    int32_t left = n;
    if (left > 1)
    {
        piece(1, kBottomAnchor);
        --left;
    }
    while (left > 1)
    {
        int32_t cells = kLongLink;
        uint8_t kind = kLongLink;
        if (left <= 5)
            cells = left - 1, kind = static_cast<uint8_t>(left - 1);
        else if (random(8) == 0)
            cells = 1, kind = kShortLink;
        piece(cells, kind);
        left -= cells;
    }
    piece(1, kTopAnchor);
}

void setMaker(Maker made)
{
    maker() = std::move(made);
}

Drawable* make(Plane* plane, Zentrel::Render::Vec2 position, uint8_t kind, Drawable* owner)
{
    return maker() ? maker()(plane, position, kind, owner) : nullptr;
}

} // namespace chain_pieces
