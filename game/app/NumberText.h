// Decimal numbers read from the start of data-file text.
#pragma once

#include <cstdint>

// Leading blanks, an optional sign, then digits up to the first other character;
// 0 without digits (or for null). Saturates at the i32 limits instead of overflowing.
int32_t parseLeadingInt(const char* text);
