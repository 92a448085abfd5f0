// An easing driver over 19 curves, embedded as a value in its owner.
#pragma once

#include "engine/render/Camera2.h"

#include <cstdint>

struct Tween
{
    enum Easing : uint32_t
    {
        Linear,
        QuadIn,
        QuadOut,
        QuadInOut,
        CubicIn,
        CubicOut,
        CubicInOut,
        QuartIn,
        QuartOut,
        QuartInOut,
        QuintIn,
        QuintOut,
        QuintInOut,
        CircIn,
        CircOut,
        CircInOut,
        SineIn,
        SineOut,
        SineInOut,
        EasingCount
    };

    uint8_t forward = 1;
    uint8_t pingPong = 0;
    uint8_t loop = 0;
    uint8_t paused = 0;
    uint32_t easing = Linear;
    float value = 0.0f;
    float previous = 0.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float timePastEnd = 0.0f;

    Tween& init();
    void restart();
    void setDuration(float seconds, bool restartNow);
    void setEasing(uint32_t kind, bool restartNow);
    void update(float seconds);
    float getValue() const { return forward ? value : 1.0f - value; }
    float getProgress() const { return elapsed <= 0.0f ? 0.0f : elapsed / duration; }
    // from + (to - from) times the eased value.
    Zentrel::Render::Vec2 lerpPoint(Zentrel::Render::Vec2 from, Zentrel::Render::Vec2 to) const;

    // The curve of an easing kind at the given elapsed time of a duration; false for an unknown kind.
    static bool evaluate(uint32_t kind, float elapsed, float duration, float& out);
};
