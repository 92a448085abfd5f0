// The game state that the save slots and the world join; made once per process,
// shared by every target that needs it.
#pragma once

#include "game/app/Global.h"

namespace zentrel_fuzz
{

inline void ensureGameState()
{
    static const bool created = (Global::create(), true);
    (void)created;
}

} // namespace zentrel_fuzz
