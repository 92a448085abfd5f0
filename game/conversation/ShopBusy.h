// The shop busy byte: the shop character sets it to 1 while its shop menu is open and
// to 0 when the menu closes and when a shop character is constructed. The room loop
// refuses a pause while it is 1.
#pragma once

#include <cstdint>

inline uint8_t g_shopBusy = 0;
