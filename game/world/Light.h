// A point light of a room: centre and half extents in tiles, and its colour.
#pragma once

#include <cstdint>

struct Light
{
    float x = 0.0f;
    float y = 0.0f;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
