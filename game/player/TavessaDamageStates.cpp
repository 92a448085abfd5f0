// The damage and death states and the shared respawn sequence.
#include "game/player/Tavessa.h"

Tavessa::BlockEnd Tavessa::updateHurtState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateDeadState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updatePitFallState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHazardDeathState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateHazardRespawnState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateStaggerState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateKnockdownState()
{
    return BlockEnd::Normal;
}

Tavessa::BlockEnd Tavessa::updateRecoverState()
{
    return BlockEnd::Normal;
}
