// The full-screen fade: a colour drawn over everything whose opacity moves toward a
// target at a fixed rate. Level 1 is the scene fully visible, 0 fully covered.
#pragma once

#include <cstdint>

class Transition
{
public:
    struct State
    {
        uint32_t colour = 0;
        float level = 1.0f;
        float target = 1.0f;
        float rate = 2.0f;
        uint32_t framesAtOne = 0;
        uint32_t framesAtZero = 0;
        uint8_t hold = 0;
    };

    // Creates the global fade with its initial values (replacing a previous one).
    static void create();

    static void fadeIn() { s().target = 1.0f; }
    static void fadeOut() { s().target = 0.0f; }
    static void set(float level, float target) { s().level = level, s().target = target; }
    static void setColour(uint32_t colour) { s().colour = colour; }
    static void setDuration(float seconds) { s().rate = 1.0f / seconds; }
    static void hold() { s().hold = 1; }

    static float getLevel() { return s().level; }
    static uint32_t getColour() { return s().colour; }
    // The level has reached its target (whatever it is); else it is fading.
    static bool isSettled() { return s().level == s().target; }
    static bool isFading() { return !isSettled(); }
    static bool isFadingIn() { return s().target > s().level; }
    static bool isFadingOut() { return s().level > s().target; }
    static bool isFullyVisible() { return s().level == 1.0f && s().target == 1.0f; }
    static bool isFadedOut() { return s().level == 0.0f && s().target == 0.0f && s().framesAtZero >= 2; }
    static uint32_t getVisibleFrames() { return s().level == s().target ? s().framesAtOne : 0; }

    // Once per frame: moves the level by the engine's frame time times the rate.
    static void update();
    // The same with a given frame time.
    static void step(float frameTime);
    // The alpha of the cover to draw, 0 when nothing is drawn.
    static uint8_t coverAlpha();
    // Draws the cover over the whole current target (from the application's overlays).
    static void draw();

    static const State& state() { return s(); }

private:
    static State& s();
};
