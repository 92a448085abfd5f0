// Snow driving across the view of its layer, stronger or weaker as the view scrolls
// across the room; the flakes fall faster past a heroine who falls fast. Snow takes
// no part in the game-wide particle budget.
#pragma once

#include "game/effects/WeatherEffect.h"

#include <cstdint>

class SnowEffect : public DriftingWeather
{
public:
    static constexpr uint32_t kCapacity = 200;
    // The heroine's y velocity at or below which she falls fast.
    static constexpr float kFastFall = -0.35f;

    // The strengths at the room's left and right ends (not numbers and infinities
    // are 0; all are held to 0..16).
    SnowEffect(Plane* plane, const Position& position, AutoStart* record, float strengthStart, float strengthEnd,
               bool keepMaximum);
    // Snow gives nothing back to the game-wide count.
    ~SnowEffect() override;

private:
    void tickParticles() override;
    void addParticle(float x, float y, uint8_t life, float s);
    void retireFlake(WeatherParticle& p);
    float heroineVelocityY() const;
};
