/*
 * Caps a requested health at the player's maximum and stores it both globally and on her, records
 * which treasure to display, and counts treasure-get display requests.
 */
#include "game/app/Global.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"

#include <algorithm>

void Tavessa::setHealth(uint8_t health)
{
    const auto value = static_cast<uint8_t>(std::min<int>(health, Player::getMaxHealth()));
    Global::setHealth(value, true);
    hp = value;
}

void Tavessa::setTreasureToDisplay(int32_t itemId)
{
    treasureToDisplay = itemId;
}

void Tavessa::showTreasureGet()
{
    ++treasureGetRequests;
}
