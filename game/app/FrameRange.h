// A looping frame counter: loops 0 is stopped, 1 the last pass, negative endless.
#pragma once

#include <cmath>
#include <cstdint>

struct FrameRange
{
    float start = 0.0f;
    float end = 0.0f;
    float current = 0.0f;
    float step = 1.0f;
    int32_t loops = 0;

    void set(float startFrame, float endFrame, float stepSize, int32_t loopCount)
    {
        start = current = startFrame;
        end = endFrame;
        step = stepSize;
        loops = loopCount;
    }

    void setCurrent(float frame) { current = frame; }

    // A range that is stopped or empty rests at start. A finished loop sets current to end - 1.
    // Otherwise current wraps back by whole spans.
    void advance()
    {
        if (loops == 0 || start == end)
        {
            current = start;
            if (loops > 0)
                loops = 0;
            return;
        }
        current += step;
        if (current < end)
            return;
        if (loops == 1)
        {
            loops = 0;
            current = end - 1.0f;
            return;
        }
        // With start 0, end 10 and current 10.5, one span of 10 is taken off, giving 0.5. Negative
        // loops never reach 0, so such a range runs endlessly.
        current -= std::floor((current - start) / (end - start)) * (end - start);
        --loops;
    }
};
