/*
 * Drives blowing sand across the layer's view. Each tick can add a particle at the right or bottom
 * edge of the view, moves the live ones with a wind strength that rises during gusts and decays
 * during lulls, and retires spent ones. Gust and lull lengths come from the game state's calm
 * timer and frame countdown, so every sand effect of a room follows the same phases.
 */
#include "game/effects/SandEffect.h"

#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/EntityTypes.h"
#include "game/world/Plane.h"

#include <algorithm>

SandEffect::SandEffect(Plane* layer, const Position& position, AutoStart* record, float strengthStart,
                       float strengthEnd, bool keepMaximum)
    : DriftingWeather(layer, position, record, kCapacity, kEntityType_SandEffect, "FX_sand.texture", strengthStart,
                      strengthEnd, keepMaximum)
{
}

void SandEffect::addParticle(float x, float y, uint8_t life)
{
    // Stops at the effect's own capacity or when the game-wide particle budget is spent.
    if (liveCount >= kCapacity || !underBudget())
        return;
    // The speed v is 0.5 to 0.6; the particle moves in negative x and drifts a tenth as fast in
    // negative y.
    const float v = Zentrel::randomFloatRange(0.5f, 0.6f);
    if (WeatherParticle* p = pushParticle())
        place(*p, x, y, life, -v, -0.1f * v);
}

void SandEffect::startGust(float s)
{
    uint8_t g = Global::getCalmTimer();
    // A zero calm timer means no gust is running yet, so this effect picks its length. For
    // example, s = 0 and r = 0.5 give 30 + 180 * 0.5 = 120 ticks.
    if (g == 0)
    {
        const float r = Zentrel::randomFloat(1.0f);
        g = uint8_t(30 + int32_t(180.0f * (1.0f - (r - s))));
        Global::setCalmTimer(g);
        // Zeroing the countdown ends the lull for every effect that reads it.
        Global::setFrameCountdown(0);
    }
    gustTicks = g;
}

void SandEffect::startLull(float s)
{
    uint8_t l = Global::getFrameCountdown();
    if (l == 0)
    {
        // With s at 1 or more, f is always 0 and the lull lasts one tick. With s = 0.2 and r =
        // 0.7, f = 0.5 and the lull lasts 1 + 127 = 128 ticks.
        const float f = std::max(0.0f, Zentrel::randomFloat(1.0f) - s);
        l = uint8_t(1 + int32_t(254.0f * f));
        Global::setFrameCountdown(l);
        Global::setCalmTimer(0);
    }
    lullTicks = l;
}

void SandEffect::tickParticles()
{
    const float s = currentStrength();
    const Zentrel::Render::Vec2 view = viewCentre();
    // On the first tick, 1 + 49s particles (1 at s = 0, 50 at s = 1) are spread over the whole
    // view so the sand does not start empty.
    if (!started)
    {
        started = true;
        rate = kMinimumRate;
        const int32_t fill = 1 + int32_t(49.0f * s);
        for (int32_t i = 0; i < fill; ++i)
        {
            const float x = Zentrel::randomFloatRange(view.x - kViewHalfWidth, view.x + kViewHalfWidth);
            const float y = Zentrel::randomFloatRange(view.y - kViewHalfHeight, view.y + kViewHalfHeight);
            addParticle(x, y, uint8_t(Zentrel::randomIntRange(100, 200)));
        }
        startGust(s);
    }
    accumulator += rate;

    // In a lull (gustTicks 0), the lull counts down and the wind falls 1% a tick. In a gust, the
    // wind rises 0.01 a tick until the gust ends.
    if (gustTicks == 0)
    {
        if (lullTicks != 0)
            --lullTicks;
        if (lullTicks == 0)
            startGust(s);
        else if (gust > 0.0f)
            gust *= 0.99f;
    }
    else if (--gustTicks == 0)
        startLull(s);
    else if (gust < 1.0f)
        gust += 0.01f;

    if (particleDue(s))
    {
        float x;
        float y;
        // Two times in eight a particle enters along the bottom edge; otherwise it enters along
        // the right edge.
        if (Zentrel::randomInt(8) < 2)
        {
            x = Zentrel::randomFloatRange(view.x - kViewHalfWidth, view.x + kViewHalfWidth);
            y = view.y + kViewHalfHeight;
        }
        else
        {
            x = view.x + kViewHalfWidth;
            y = Zentrel::randomFloatRange(view.y - kViewHalfHeight, view.y + kViewHalfHeight);
        }
        addParticle(x, y, uint8_t(Zentrel::randomIntRange(100, 200)));
    }

    forEachParticle([this, view](WeatherParticle& p) {
        // Horizontal drift scales with the wind and vertical drift with 2 - gust, so in calm air
        // sand stops sliding sideways and falls at twice its base speed.
        age(p, p.vx * gust, (2.0f - gust) * p.vy, true, view,
            [this](WeatherParticle& dead) { retireParticle(dead); });
    });
}
