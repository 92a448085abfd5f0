// The thirteen pieces of a debris throw: 3, 6, 2, 1 and 1 of five animations.
#pragma once

#include <cstdint>

inline constexpr int32_t kDebrisSetCounts[5] = {3, 6, 2, 1, 1};

// Calls make(file) once per piece, in order.
template <typename Make>
void forEachDebrisPiece(const char* const (&files)[5], Make&& make)
{
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t n = 0; n < kDebrisSetCounts[i]; ++n)
            make(files[i]);
}
