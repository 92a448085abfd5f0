// The spider's fireball: it falls straight down to the arena's floor (level marker 0's
// height) and bursts there into a wave of fire plumes that runs out to both sides.
#pragma once

#include "engine/Core/Process.h"
#include "game/effects/Projectile.h"

#include <cstdint>

class SpiderFireball : public Projectile
{
public:
    static constexpr int16_t kEntityType = 100;

    SpiderFireball(Plane* plane, float x, float y, float dx, float dy, ProjectileParams params, uint8_t debris,
                   const char* debrisAnimFile, const char* impactSound);
    ~SpiderFireball() override;

    // What the spider launches it with: straight, unturned, without gravity, harmless
    // until it takes the fire attack.
    static ProjectileParams spiderParams();

    // The burst: the plume under it at once and three times as long, then the wave
    // from 2 tiles beyond marker 0 to 2 tiles beyond marker 2, a tile every 2 ticks.
    void explode();

    bool exploded = false;

private:
    void tick();

    Zentrel::Process::Node tickNode;
};
