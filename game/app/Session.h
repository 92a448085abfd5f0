// The in-session flag: 1 while an in-game context exists. Save-slot counters and the
// inventory report achievements only while it is set.
#pragma once

#include <cstdint>

inline uint8_t g_inGameSession = 0;
