// Swimming and the rope in its four modes.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateSwimState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRopeState()
{
    return BlockEnd::Normal;
}
