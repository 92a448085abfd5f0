// The heroine drawn from shapes: her animation and its collision boxes.
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kHeroineIdleFrames = 4;
// "Tavessa.anim": a 24 x 32 pixel figure, origin at its centre; clip "Standing_Idle"
// breathes over four frames.
Bytes heroineAnim();
// "Tavessa.kxab": a body box for every frame of "Standing_Idle".
Bytes heroineCollision();

} // namespace sample_data
