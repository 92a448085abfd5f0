// What the screen-filling weather effects (embers, sand, snow) share: particles in
// absolute coordinates of their layer, created anywhere in or at the edges of the
// layer's view, a particle visible that is never culled, and, for sand and snow, a
// strength that changes as the view scrolls from the room's left end to its right.
#pragma once

#include "game/effects/ParticleEffect.h"

#include <cstdint>

class Plane;

struct WeatherParticle
{
    static constexpr ParticleLayout kLayout = ParticleLayout::ScaledFramed;
    float x, y, z;
    uint8_t frame;
    uint8_t alpha;
    uint8_t unused[2];
    float scale;
    uint8_t life;
    uint8_t pad[3];
    float vx, vy;
    float planeX, planeY; // the particle's position in the layer
    float zero;
};
static_assert(sizeof(WeatherParticle) == 44);

// The strength of sand or snow: from strengthStart with the view at the room's left
// end to strengthEnd at its right end, or never below its highest value so far.
struct WeatherStrength
{
    static constexpr float kMaximum = 16.0f;

    // A value that is not a number or infinite is 0; the rest is held to 0..16.
    static float sanitise(float strength);

    // The strength with the view centred at x in a layer `width` tiles wide.
    float current(float viewCentreX, float width);

    float strengthStart = 0.0f;
    float strengthEnd = 0.0f;
    bool keepMaximum = false;
    float maximum = 0.0f;
};

class WeatherEffect : public ParticleEffect<WeatherParticle>
{
public:
    static constexpr float kViewHalfWidth = 12.5f;
    static constexpr float kViewHalfHeight = 7.5f;
    // New particles come at least this often (particles per tick).
    static constexpr float kMinimumRate = 0.033333335f;

    // The view's centre in the layer, read afresh every tick.
    Zentrel::Render::Vec2 viewCentre() const;
    Plane* getWeatherPlane() const { return plane; }

protected:
    // At the position of the layer with its record; the buffer and the limit of
    // live particles are `capacity`.
    WeatherEffect(Plane* plane, Position position, AutoStart* record, uint32_t capacity, int16_t type,
                  const char* texture);

    // A new particle at (x, y) of the layer with its velocity; the scale and the
    // cell are drawn after the velocity.
    static void place(WeatherParticle& p, float x, float y, uint8_t life, float vx, float vy);
    // One tick of a particle: false (and retired through retire) when its life ends
    // or, with leavesView, when it has left the view by the left or the bottom.
    template <typename Retire>
    static bool age(WeatherParticle& p, float dx, float dy, bool leavesView, Zentrel::Render::Vec2 view,
                    Retire&& retire);

    Plane* plane;
};

// Sand and snow: a strength that follows the view across the room, a first tick
// that fills the view, and new particles at a rate that grows with the strength.
class DriftingWeather : public WeatherEffect
{
public:
    // The strength for this tick.
    float currentStrength();

    WeatherStrength strength;
    bool started = false;
    float rate = kMinimumRate; // particles per tick
    float accumulator = 0.0f;  // the fraction of the next particle

protected:
    // The strengths at the room's left and right ends (not numbers and infinities
    // are 0; all are held to 0..16).
    DriftingWeather(Plane* plane, Position position, AutoStart* record, uint32_t capacity, int16_t type,
                    const char* texture, float strengthStart, float strengthEnd, bool keepMaximum);

    // Whether a new particle is due (a whole one has gathered, or none lives); when it
    // is, its share is taken off and the rate follows the strength s.
    bool particleDue(float s);
};

template <typename Retire>
bool WeatherEffect::age(WeatherParticle& p, float dx, float dy, bool leavesView, Zentrel::Render::Vec2 view,
                        Retire&& retire)
{
    if (--p.life == 0)
    {
        retire(p);
        return false;
    }
    p.planeX += dx;
    p.planeY += dy;
    p.x = p.planeX;
    p.y = p.planeY;
    if (leavesView && (p.planeX < view.x - 13.125f || p.planeY < view.y - 7.875f))
    {
        retire(p);
        return false;
    }
    if (p.life < 31)
        p.alpha = uint8_t(p.life * 8);
    return true;
}
