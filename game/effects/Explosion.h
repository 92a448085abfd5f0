// A short stationary blast: it plays "PopcornExplosion.anim" once and, for as long as
// the clip runs, hurts whatever its target mask selects; then it goes.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class Explosion : public DungeonCollidable
{
public:
    static constexpr const char* kAnimFile = "PopcornExplosion.anim";
    // A victim inside the blast remembers it this long: one hit per explosion.
    static constexpr int32_t kHitMemoryTicks = 120;
    static constexpr int32_t kDamage = 5;

    Explosion(Plane* plane, float x, float y, uint32_t targetMask);
    ~Explosion() override = default;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);

private:
    void explosionTick();

    Zentrel::Process::Node m_tick;
};
