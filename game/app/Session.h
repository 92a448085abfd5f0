// Global bytes of the game session.
#pragma once

#include <cstdint>

// 1 while an in-game context exists. Save-slot counters and the inventory report
// achievements only while it is set.
inline uint8_t g_inGameSession = 0;

// Set once the ending analytics event of the session has been sent; cleared when a
// session starts.
inline uint8_t g_endingReported = 0;
