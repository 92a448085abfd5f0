// The attack states: the three whips, the two pistol shots, the down thrust and the lamp.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateWhipState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpWhipState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDuckWhipState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updatePistolState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateJumpPistolState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDownThrustState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateLampState()
{
    return BlockEnd::Normal;
}
