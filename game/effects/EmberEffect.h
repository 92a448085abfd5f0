// Glowing embers rising everywhere in the view of their layer, one every second tick.
#pragma once

#include "game/effects/WeatherEffect.h"

#include <cstdint>

class EmberEffect : public WeatherEffect
{
public:
    static constexpr uint32_t kCapacity = 8;

    EmberEffect(Plane* plane, const Position& position, AutoStart* record);

    uint32_t spawnTimer = 0;

private:
    void tickParticles() override;
};
