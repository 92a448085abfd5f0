// The end of a dying soldier, on the patrol base or not: small exploding pops around
// its body, then a small poof in which it vanishes, removed when the poof has
// finished. The patrol base's deathBurst is this.
#pragma once

#include <cstdint>

class Enemy;

namespace soldier_death
{

// A small exploding pop with its sound at (x, y), in the enemy's plane.
void popAt(Enemy& enemy, float x, float y);
// Called every tick of the death state: a pop every fifth frame after 25 ticks of the
// death animation state (deathClip), after 30 the last pop, the poof and alpha 0, then
// removal once the poof has finished. Until the sequencer plays deathClip nothing
// happens: a soldier that dies in its own step still shows the clip it was playing on
// that tick, and that clip's ticks do not count.
void burst(Enemy& enemy, int32_t deathClip);

} // namespace soldier_death
