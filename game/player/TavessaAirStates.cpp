// The air states: jump, fall, the jump into the twirl and the twirl.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateJumpState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateFallState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpToTwirlState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateTwirlState()
{
    return BlockEnd::Normal;
}
