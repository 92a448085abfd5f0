// The heroine drawn from shapes: her animation with every clip her animation states
// name (plain, "N_" and "G_" in their own coats), its collision boxes, the charge
// overlay and the fireworks of the pirate flare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kHeroineIdleFrames = 4;
inline constexpr uint32_t kFireworksClips = 42;
// The clip names of "Tavessa.anim", in file order.
const std::vector<std::string>& heroineClipNames();
// "Tavessa.anim": a 24 x 48 pixel figure, origin at its centre, feet 16 pixels below
// it; clip "Standing_Idle" breathes over four frames.
Bytes heroineAnim();
// "Tavessa.kxab": for every frame a body box (16 x 40 pixels standing), a hurt box,
// box 3 around the chest and, on the whip and kick frames, an attack box.
Bytes heroineCollision();
// "Tavessa_Charge.anim": clips "Init" (4 frames) and "Idle" (17 frames).
Bytes heroineChargeAnim();
// "Fireworks.anim": clips "0" to "41".
Bytes fireworksAnim();

} // namespace sample_data
