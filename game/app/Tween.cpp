/*
 * Advances an eased value over a duration and maps it through one of the curves. update clamps
 * elapsed to the duration and evaluates the curve again on each call. Once the end is reached, the
 * next call restarts when looping, or flips direction and restarts when ping-ponging. getValue
 * mirrors the value while running backward.
 */
#include "game/app/Tween.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14159265358979f;

float pow2(float v) { return v * v; }
float pow3(float v) { return v * v * v; }
float pow4(float v) { return pow2(pow2(v)); }
float pow5(float v) { return pow4(v) * v; }

} // namespace

Tween& Tween::init()
{
    *this = Tween{};
    return *this;
}

Zentrel::Render::Vec2 Tween::lerpPoint(Zentrel::Render::Vec2 from, Zentrel::Render::Vec2 to) const
{
    const float t = getValue();
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

void Tween::restart()
{
    elapsed = 0.0f;
    value = 0.0f;
    timePastEnd = 0.0f;
}

void Tween::setDuration(float seconds, bool restartNow)
{
    duration = seconds;
    if (restartNow)
        restart();
}

void Tween::setEasing(uint32_t kind, bool restartNow)
{
    easing = kind;
    if (restartNow)
        restart();
}

void Tween::update(float dt)
{
    // A zero duration would make evaluate divide by zero, so a fresh or initialised tween stays
    // still until a duration is set.
    if (duration == 0.0f || paused || dt <= 0.0f)
        return;
    // The end is checked before dt is added, so a restarted cycle already includes this call's dt.
    // timePastEnd keeps growing only on a tween that neither loops nor ping-pongs, since restart
    // clears it.
    if (elapsed >= duration)
    {
        timePastEnd += dt;
        if (loop)
            restart();
        else if (pingPong)
        {
            forward = !forward;
            restart();
        }
    }
    elapsed = std::min(elapsed + dt, duration);
    previous = value;
    float eased = 0.0f;
    // An unknown kind leaves value at its previous result.
    if (evaluate(easing, elapsed, duration, eased))
        value = eased;
}

bool Tween::evaluate(uint32_t kind, float elapsed, float duration, float& out)
{
    const float t = elapsed / duration;
    // h runs 0..2 over the duration. The h-based InOut curves use the first-half curve below 1 and
    // a mirrored one above it, and the two meet at 0.5.
    const float h = elapsed / (duration / 2.0f);
    switch (kind)
    {
    case Linear: out = elapsed <= 0.0f ? 0.0f : t; return true;
    case QuadIn: out = pow2(t); return true;
    case QuadOut: out = -t * (t - 2.0f); return true;
    // At t 0.75, h is 1.5, and the upper branch gives -((0.5)(-1.5) - 1) / 2 = 0.875.
    case QuadInOut: out = h < 1.0f ? pow2(h) / 2.0f : -((h - 1.0f) * (h - 3.0f) - 1.0f) / 2.0f; return true;
    case CubicIn: out = pow3(t); return true;
    case CubicOut: out = pow3(t - 1.0f) + 1.0f; return true;
    case CubicInOut: out = h < 1.0f ? pow3(h) / 2.0f : (pow3(h - 2.0f) + 2.0f) / 2.0f; return true;
    case QuartIn: out = pow4(t); return true;
    case QuartOut: out = -(pow4(t - 1.0f) - 1.0f); return true;
    case QuartInOut: out = h < 1.0f ? pow4(h) / 2.0f : -(pow4(h - 2.0f) - 2.0f) / 2.0f; return true;
    case QuintIn: out = pow5(t); return true;
    case QuintOut: out = pow5(t - 1.0f) + 1.0f; return true;
    case QuintInOut: out = h < 1.0f ? pow5(h) / 2.0f : (pow5(h - 2.0f) + 2.0f) / 2.0f; return true;
    case CircIn: out = 1.0f - std::sqrt(1.0f - pow2(t)); return true;
    case CircOut: out = std::sqrt(1.0f - pow2(t - 1.0f)); return true;
    case CircInOut:
        out = h < 1.0f ? (1.0f - std::sqrt(1.0f - pow2(h))) / 2.0f : (std::sqrt(1.0f - pow2(h - 2.0f)) + 1.0f) / 2.0f;
        return true;
    case SineIn: out = 1.0f - std::cos(t * kPi / 2.0f); return true;
    case SineOut: out = std::sin(t * kPi / 2.0f); return true;
    case SineInOut: out = (1.0f - std::cos(kPi * t)) / 2.0f; return true;
    default: return false;
    }
}
