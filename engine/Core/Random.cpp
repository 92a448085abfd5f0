/*
 * Derives bounded floats and integers from Random::next(), and gives free functions that draw from
 * one file-level generator, g_random, which globalRandom exposes and seedRandom reseeds.
 */
#include "engine/Core/Random.h"

namespace Zentrel
{
namespace
{

Random g_random;

// The scale factors are these decimal values as doubles, close to 2^-32 and 2^-31.
float unitFloat(uint32_t x)
{
    return static_cast<float>(static_cast<double>(x) * 2.328306e-10);
}

} // namespace

float Random::nextFloat(float scale)
{
    return unitFloat(next()) * scale;
}

float Random::nextFloatRange(float min, float max)
{
    return unitFloat(next()) * (max - min) + min;
}

float Random::nextSignedFloat(float scale)
{
    // Since next() reaches nearly 2^32, the product spans about 0 to 2, so subtracting 1 gives
    // roughly -1 to 1 before scaling; next() of 0 gives exactly -1.
    const float g = static_cast<float>(static_cast<double>(next()) * 4.656613e-10 - 1.0);
    return g * scale;
}

int32_t Random::nextInt(int32_t n)
{
    if (n < 1)
        return 0;
    return static_cast<int32_t>(next() % static_cast<uint32_t>(n));
}

int32_t Random::nextIntRange(int32_t min, int32_t max)
{
    if (min >= max)
        return min;
    // The span is taken in unsigned arithmetic so a wide range cannot overflow; for min -5 and max
    // 5 it is 10, giving -5 to 4, so max itself is never returned.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + next() % span);
}

Random& globalRandom()
{
    return g_random;
}

float randomFloat(float scale)
{
    return g_random.nextFloat(scale);
}

float randomFloatRange(float min, float max)
{
    return g_random.nextFloatRange(min, max);
}

float randomSignedFloat(float scale)
{
    return g_random.nextSignedFloat(scale);
}

int32_t randomInt(int32_t n)
{
    return g_random.nextInt(n);
}

int32_t randomIntRange(int32_t min, int32_t max)
{
    return g_random.nextIntRange(min, max);
}

void seedRandom(int32_t seed)
{
    g_random.seed(seed);
}

} // namespace Zentrel
