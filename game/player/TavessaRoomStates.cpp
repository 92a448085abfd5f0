// The room entry and exit states.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateEnterStandState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterRunState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterUpState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEnterDownState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitDoorState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitRunState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitDownState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateExitUpState()
{
    return BlockEnd::Normal;
}
