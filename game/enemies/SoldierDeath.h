// The end of a dying soldier, on the patrol base or not: small exploding pops around
// its body, then a small poof in which it vanishes, removed when the poof has
// finished. The patrol base's deathBurst is this.
#pragma once

class Enemy;

namespace soldier_death
{

// A small exploding pop with its sound at (x, y), in the enemy's plane.
void popAt(Enemy& enemy, float x, float y);
// Called every tick of the death state: a pop every fifth frame after 25 ticks of the
// death animation state, after 30 the last pop, the poof and alpha 0, then removal
// once the poof has finished.
void burst(Enemy& enemy);

} // namespace soldier_death
