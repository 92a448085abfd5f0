// The cell of a coordinate in tiles, safe for any float: values are clamped far
// outside every map before conversion and NaN lands outside every map too.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

inline constexpr float kCellIndexLimit = static_cast<float>(1 << 30);

// Truncated toward zero.
inline int32_t cellTrunc(float v)
{
    if (std::isnan(v))
        return INT32_MIN;
    return static_cast<int32_t>(std::clamp(v, -kCellIndexLimit, kCellIndexLimit));
}

// Rounded down.
inline int32_t cellFloor(float v)
{
    if (std::isnan(v))
        return INT32_MIN;
    return static_cast<int32_t>(std::floor(std::clamp(v, -kCellIndexLimit, kCellIndexLimit)));
}
