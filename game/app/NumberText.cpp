/*
 * Reads a decimal integer from the start of text, clamping long digit runs instead of overflowing.
 */
#include "game/app/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

int32_t parseLeadingInt(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Clamping at INT32_MAX + 1 lets "-2147483648" give INT32_MIN, while positive values are cut
    // to INT32_MAX.
    constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = std::min<int64_t>(value * 10 + (*text - '0'), kLimit);
    return int32_t(negative ? -value : std::min<int64_t>(value, INT32_MAX));
}
