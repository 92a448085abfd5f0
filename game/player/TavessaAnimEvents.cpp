#include "game/player/Tavessa.h"

void Tavessa::onAnimEvent(uint32_t id, uint32_t argument)
{
    (void)id;
    (void)argument;
}
