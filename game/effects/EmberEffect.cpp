/*
 * On every second tick, picks a random point within the half-width and half-height of the layer's
 * view centre. It places an ember there when fewer than 8 are live and the shared budget allows,
 * with a random life and drift. It then ages every ember and retires the dead ones.
 */
#include "game/effects/EmberEffect.h"

#include "engine/Core/Random.h"
#include "game/world/EntityTypes.h"

EmberEffect::EmberEffect(Plane* layer, const Position& position, AutoStart* record)
    : WeatherEffect(layer, position, record, kCapacity, kEntityType_EmberEffect, "FX_embers.texture")
{
}

void EmberEffect::tickParticles()
{
    const Zentrel::Render::Vec2 view = viewCentre();
    if (spawnTimer != 0)
        --spawnTimer;
    if (spawnTimer == 0)
    {
        // The timer is reset to 2 so the decrement above reaches 0 on every second tick.
        spawnTimer = 2;
        const float x = Zentrel::randomFloatRange(view.x - kViewHalfWidth, view.x + kViewHalfWidth);
        const float y = Zentrel::randomFloatRange(view.y - kViewHalfHeight, view.y + kViewHalfHeight);
        // The point and life are drawn even when no ember is placed, so the random sequence
        // advances on every second tick regardless.
        const uint8_t life = uint8_t(Zentrel::randomIntRange(10, 50));
        if (liveCount < kCapacity && underBudget())
        {
            const float vx = Zentrel::randomFloatRange(-0.099999994f, 0.099999994f);
            const float vy = Zentrel::randomFloatRange(0.02f, 0.25f);
            if (WeatherParticle* p = pushParticle())
                place(*p, x, y, life, vx, vy);
        }
    }
    forEachParticle([this, view](WeatherParticle& p) {
        age(p, p.vx, p.vy, false, view, [this](WeatherParticle& dead) { retireParticle(dead); });
    });
}
