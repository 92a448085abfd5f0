// The program's icon: a picture of our own (a crescent moon over the sea on a night-blue
// tile), drawn at compile time into the icon resource format of ExeResources.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform
{

inline constexpr uint32_t kAppIconSide = 48;
inline constexpr size_t kAppIconBytes = 8 + size_t(kAppIconSide) * kAppIconSide * 4;
extern const std::array<uint8_t, kAppIconBytes> kAppIcon;

} // namespace platform
