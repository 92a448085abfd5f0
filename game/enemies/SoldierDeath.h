// The end of a dying soldier, on the patrol base or not: small exploding pops around
// its body, then a small poof in which it vanishes, removed when the poof has
// finished. The patrol base's deathBurst is this.
#pragma once

#include <cstdint>

class Enemy;

namespace soldier_death
{

// When and where a burst's pops and its end come; the defaults are those of the
// soldiers on the ground.
struct BurstShape
{
    // Pops start once the death clip has run for more than this many ticks, one in every
    // frame whose global frame count is a multiple of popEvery.
    uint32_t popsAfter = 25;
    uint32_t popEvery = 5;
    // A pop lands within these distances of (x, y + popLift), drawn y first, then x.
    float spreadX = 0.5f;
    float spreadY = 0.5f;
    float popLift = 0.75f;
    // The end comes once the death clip has run for more than this many ticks.
    uint32_t endAfter = 30;
    // At the end: a small poof at (x, y + endLift) that the body is removed after
    // (without one, the body is removed at once), and a last pop there when lastPop.
    bool poof = true;
    bool lastPop = true;
    float endLift = 0.75f;
};

// A small exploding pop with its sound at (x, y), in the enemy's plane.
void popAt(Enemy& enemy, float x, float y);
// Called every tick of the death state: pops, then at the end the last pop, the poof
// and alpha 0, then removal once the poof has finished, as the shape says. Until the
// sequencer plays deathClip nothing happens: a soldier that dies in its own step still
// shows the clip it was playing on that tick, and that clip's ticks do not count.
void burst(Enemy& enemy, int32_t deathClip, const BurstShape& shape = {});

} // namespace soldier_death
