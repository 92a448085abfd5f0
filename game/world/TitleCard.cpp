/*
 * Holds the one installed card maker; make passes the key to it, or gives null.
 */
#include "game/world/TitleCard.h"

namespace
{

TitleCard::Maker g_maker = nullptr;

} // namespace

void TitleCard::setMaker(Maker maker)
{
    g_maker = maker;
}

std::unique_ptr<TitleCard> TitleCard::make(const char* key)
{
    return g_maker ? g_maker(key) : nullptr;
}
