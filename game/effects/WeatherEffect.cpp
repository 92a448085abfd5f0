/*
 * Holds the shared set-up of the weather effects and the strength logic of sand and snow.
 * WeatherStrength blends its two end strengths by where the view centre lies in the layer, holds
 * the result to 0..16, and can latch the highest value seen. DriftingWeather reads it each tick
 * through currentStrength, and particleDue turns that strength into a rate. The rate is spent
 * against an accumulator that counts whole particles.
 */
#include "game/effects/WeatherEffect.h"

#include "engine/Core/Random.h"
#include "game/world/EntityTypes.h"
#include "game/world/Plane.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

float WeatherStrength::sanitise(float strength)
{
    if (!std::isfinite(strength))
        return 0.0f;
    return std::clamp(strength, 0.0f, kMaximum);
}

float WeatherStrength::current(float viewCentreX, float width)
{
    float s;
    if (width > 25.0f)
    {
        // t is 0 with the view centre one half-view (12.5) from the left end and 1 at the same
        // distance from the right end. Example: width 45 with centre 22.5 gives t 0.5, which is
        // the midpoint of the two strengths.
        const float t = (viewCentreX - 12.5f) / (width - 25.0f);
        s = (1.0f - t) * strengthStart + t * strengthEnd;
    }
    else
        s = (strengthStart + strengthEnd) * 0.5f;
    // A view beyond the room's ends leaves the range of the two strengths.
    s = sanitise(s);
    // With keepMaximum, the returned value never drops below the highest one so far, since maximum
    // starts at 0.
    if (!keepMaximum)
        return s;
    if (s > maximum)
    {
        maximum = s;
        return s;
    }
    return maximum;
}

WeatherEffect::WeatherEffect(Plane* layer, Position position, AutoStart* record, uint32_t capacity, int16_t type,
                             const char* texture)
    : ParticleEffect(layer, position, record, capacity, type), plane(layer)
{
    setParticleTexture(texture, 4);
    Zentrel::Render::CustomVisible& visible = getParticleVisible();
    // The depth and draw parameter both come from the layer, so the particles sit with their
    // layer.
    visible.setDepth(wholeSortKey(World::depthToSortKey(layer->getDepth())));
    visible.setDrawParam(layer->getDepth());
    // An unbounded radius keeps the visible from being culled wherever its particles are.
    visible.setRadius(std::numeric_limits<float>::max());
}

Zentrel::Render::Vec2 WeatherEffect::viewCentre() const
{
    return plane->getCameraPosition();
}

void WeatherEffect::place(WeatherParticle& p, float x, float y, uint8_t life, float vx, float vy)
{
    // x and y stay 0 until age copies planeX and planeY into them on the first tick.
    p.x = p.y = 0.0f;
    p.planeX = x;
    p.planeY = y;
    p.life = life;
    p.vx = vx;
    p.vy = vy;
    p.zero = 0.0f;
    p.scale = Zentrel::randomFloatRange(1.0f, 1.5f);
    p.frame = uint8_t(Zentrel::randomIntRange(0, 3));
}

DriftingWeather::DriftingWeather(Plane* layer, Position position, AutoStart* record, uint32_t capacity, int16_t type,
                                 const char* texture, float strengthStart, float strengthEnd, bool keepMaximum)
    : WeatherEffect(layer, position, record, capacity, type, texture),
      strength{WeatherStrength::sanitise(strengthStart), WeatherStrength::sanitise(strengthEnd), keepMaximum, 0.0f}
{
}

float DriftingWeather::currentStrength()
{
    return strength.current(viewCentre().x, plane->getWidth());
}

bool DriftingWeather::particleDue(float s)
{
    // With no live particle, one is due at once, even if less than a whole one has gathered;
    // taking 1 off can then leave the accumulator below 0.
    if (accumulator < 1.0f && liveCount != 0)
        return false;
    accumulator -= 1.0f;
    // Example: strength 4 gives a rate of 8 a tick, while strength 0 gives the minimum of about
    // one every 30 ticks.
    rate = std::max(2.0f * s, kMinimumRate);
    return true;
}
