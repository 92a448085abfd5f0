// The item, hold and launch states.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateHiddenState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateLaunchedState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateItemGetState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHeldState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRestoreState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDrinkState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateEatState()
{
    return BlockEnd::Normal;
}
