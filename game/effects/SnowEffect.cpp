/*
 * Drives snow across the layer's view like the sand effect, but without gusts. Flakes enter along
 * the top or right edge of the view, and their speed scales with the room strength at the view.
 * While the heroine falls fast, new flakes enter lower and every flake gets an extra downward
 * pull. liveCount counts only the flakes added after the first fill, and retireFlake stops that
 * count at zero.
 */
#include "game/effects/SnowEffect.h"

#include "engine/Core/Process.h"
#include "engine/Core/Random.h"
#include "game/player/Tavessa.h"
#include "game/world/EntityTypes.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>

SnowEffect::SnowEffect(Plane* layer, const Position& position, AutoStart* record, float strengthStart,
                       float strengthEnd, bool keepMaximum)
    : DriftingWeather(layer, position, record, kCapacity, kEntityType_SnowEffect, "FX_snow.texture", strengthStart,
                      strengthEnd, keepMaximum)
{
}

SnowEffect::~SnowEffect()
{
    // The flakes were never counted in the game-wide count.
    liveCount = 0;
}

float SnowEffect::heroineVelocityY() const
{
    const Tavessa* heroine = getWorld()->getPlayer();
    // With no player, the fall speed is 0, so no fast-fall effect applies.
    return heroine ? heroine->getVelocityY() : 0.0f;
}

void SnowEffect::addParticle(float x, float y, uint8_t life, float s)
{
    // The flakes of the fill are not counted in liveCount: the buffer's own count
    // keeps the flakes within its slots.
    if (liveCount >= kCapacity || particles.isFull())
        return;
    // Speeds grow with s; at s = 1, vx is -0.11 to -0.5 and vy is -0.3 to -0.6.
    const float vx = -Zentrel::randomFloatRange(0.1f * s + 0.01f, 0.4f * s + 0.1f);
    const float vy = -Zentrel::randomFloatRange(0.2f * s + 0.1f, 0.4f * s + 0.2f);
    WeatherParticle* p = particles.pushBack();
    // A reused slot is cleared and made fully opaque before place sets it up.
    p->x = p->y = p->z = 0.0f;
    p->alpha = 255;
    place(*p, x, y, life, vx, vy);
    ++liveCount;
}

void SnowEffect::retireFlake(WeatherParticle& p)
{
    particles.popFront(p);
    // Fill flakes were never counted, so retiring one could otherwise take the count below zero.
    if (liveCount != 0)
        --liveCount;
}

void SnowEffect::tickParticles()
{
    const float s = currentStrength();
    const Zentrel::Render::Vec2 view = viewCentre();
    // The fill waits until the process has run at least one tick. It adds 1 + 9s flakes, and
    // liveCount is reset afterwards so those flakes are not counted.
    if (!started && getWorld()->getProcess()->getTick() >= 1)
    {
        const int32_t fill = 1 + int32_t(9.0f * s);
        for (int32_t i = 0; i < fill; ++i)
        {
            const float x = view.x + Zentrel::randomSignedFloat(15.000001f);
            const float y = view.y + Zentrel::randomSignedFloat(9.0f);
            addParticle(x, y, uint8_t(Zentrel::randomIntRange(100, 200)), s);
        }
        started = true;
        rate = kMinimumRate;
        liveCount = 0;
    }
    accumulator += rate;

    const float fall = heroineVelocityY();
    if (particleDue(s))
    {
        float x;
        float y;
        // 12.5 in 20 means that 62.5% of new flakes enter along the top edge and the rest along
        // the right edge.
        if (Zentrel::randomFloat(20.0f) < 12.5f)
        {
            x = view.x + Zentrel::randomSignedFloat(15.000001f);
            y = view.y + 9.0f;
        }
        else
        {
            x = view.x + 15.000001f;
            y = view.y + Zentrel::randomSignedFloat(9.0f);
        }
        // At or below -0.35, the entry point drops 5.625 so flakes appear where a fast-falling
        // view will be.
        if (fall <= kFastFall)
            y -= 5.625f;
        addParticle(x, y, uint8_t(Zentrel::randomIntRange(100, 200)), s);
    }

    // Drag applies only strictly below kFastFall; a fall of -0.8 adds -0.2 to every flake's
    // vertical speed.
    const float drag = fall < kFastFall ? 0.25f * fall : 0.0f;
    forEachParticle([this, view, drag](WeatherParticle& p) {
        age(p, p.vx, p.vy + drag, true, view, [this](WeatherParticle& dead) { retireFlake(dead); });
    });
}
