// A thin mist of a few slowly rising, wavering wisps above a deadly pit. It adds no
// wisp while 25 or more particles are alive in the room.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

struct MistParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::Scaled;
    float x, y, z;
    uint8_t alpha;
    uint8_t unused[3];
    float scale;
    uint8_t life;
    uint8_t pad[3];
    float vx, vy;
};
static_assert(sizeof(MistParticle) == 32);

class DeathPitEffect : public ParticleEffect<MistParticle>
{
public:
    static constexpr uint32_t kCapacity = 20;
    static constexpr int32_t kRoomParticleLimit = 25;
    static constexpr uint8_t kLife = 120;

    // The wisps rise from 1.5 tiles above (x, y).
    DeathPitEffect(Plane* plane, float x, float y, AutoStart* record);

    // The wisps move with the effect.
    void setPosition(const Position& position) override { Drawable::setPosition(position); }

    // Ticks during which spawning runs only on every ((id & 3) + 1)-th global frame.
    uint32_t warmUp = 20;
    int32_t spawnCountdown;

private:
    void tickParticles() override;
};
