// Leaving a room (doors, walk-through and vertical exits, warps) and arriving in the next.
#include "game/player/Tavessa.h"

void Tavessa::enterDoor(uint8_t rectIndex, uint8_t door, const char* level, uint8_t flag)
{
    (void)rectIndex;
    (void)door;
    (void)level;
    (void)flag;
}

void Tavessa::exitWalking(uint8_t rectIndex, uint8_t door, const char* level, bool leftward)
{
    (void)rectIndex;
    (void)door;
    (void)level;
    (void)leftward;
}

void Tavessa::exitVertically(uint8_t rectIndex, uint8_t door, const char* level, bool upward)
{
    (void)rectIndex;
    (void)door;
    (void)level;
    (void)upward;
}

void Tavessa::teleportPlayer(uint8_t rectIndex, uint8_t door, const char* level)
{
    (void)rectIndex;
    (void)door;
    (void)level;
}

void Tavessa::arriveThroughDoor() {}

void Tavessa::arriveWalking(bool fromLeftFlag)
{
    (void)fromLeftFlag;
}

void Tavessa::arriveVertically(bool flag)
{
    (void)flag;
}

void Tavessa::arriveOnRope(bool up)
{
    (void)up;
}

bool Tavessa::isInRoomTransition() const
{
    return false;
}

bool Tavessa::canTakeExit() const
{
    return true;
}

bool Tavessa::isInAirborneAnim() const
{
    return false;
}
