// Sand blowing across the view of its layer in gusts and lulls, stronger or weaker as
// the view scrolls across the room. Every sand effect of a room keeps the same
// gusts and lulls: the first one to start a phase publishes its length in the game
// state (the calm timer and the frame countdown) and the others read it.
#pragma once

#include "game/effects/WeatherEffect.h"

#include <cstdint>

class SandEffect : public DriftingWeather
{
public:
    static constexpr uint32_t kCapacity = 100;

    // The strengths at the room's left and right ends (not numbers and infinities
    // are 0; all are held to 0..16).
    SandEffect(Plane* plane, const Position& position, AutoStart* record, float strengthStart, float strengthEnd,
               bool keepMaximum);

    uint8_t gustTicks = 0;
    uint8_t lullTicks = 0;
    float gust = 0.0f; // the wind, 0 to 1

private:
    void tickParticles() override;
    void addParticle(float x, float y, uint8_t life);
    void startGust(float s);
    void startLull(float s);
};
