// The multiply-with-carry generator pair that serves the game thread, and its
// helpers. Other threads keep a Random of their own.
#pragma once

#include <cstdint>

namespace Zentrel
{

struct Random
{
    static constexpr uint32_t kDefaultZ = 123456789u;
    static constexpr uint32_t kDefaultW = 521288629u;

    uint32_t z = kDefaultZ;
    uint32_t w = kDefaultW;

    uint32_t next()
    {
        z = 36969u * (z & 0xFFFFu) + (z >> 16);
        w = 18000u * (w & 0xFFFFu) + (w >> 16);
        return (z << 16) + w;
    }

    void seed(int32_t value)
    {
        w = kDefaultW;
        z = value == 0 ? kDefaultZ : static_cast<uint32_t>(value);
    }

    float nextFloat(float scale);
    float nextFloatRange(float min, float max);
    float nextSignedFloat(float scale);
    int32_t nextInt(int32_t n);
    int32_t nextIntRange(int32_t min, int32_t max);
};

// The game thread's generator.
Random& globalRandom();

float randomFloat(float scale);
float randomFloatRange(float min, float max);
float randomSignedFloat(float scale);
int32_t randomInt(int32_t n);
int32_t randomIntRange(int32_t min, int32_t max);
void seedRandom(int32_t seed);

} // namespace Zentrel
