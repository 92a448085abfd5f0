// The world's camera shake: an offset the follow camera adds to its position, which
// swings back and decays every frame. Entities set dx, dy and randomSign to start one.
#pragma once

#include <cstdint>

struct CameraShake
{
    float dx = 0.0f; // tiles
    float dy = 0.0f;
    // Each step may flip either axis at random as well.
    uint8_t randomSign = 0;

    // dx and dy times -0.8; with randomSign each axis is negated again with a chance
    // of 49 in 100, tested apart.
    void step();
};
