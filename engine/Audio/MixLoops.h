// The mixer's inner loops over blocks of samples, each in two forms that give the
// same results: the plain scalar loop, and a vector loop (SSE2 where the target has
// it, else the plain one).
#pragma once

#include <cstdint>

namespace Zentrel::Audio
{

// to[i] = from[i] / 32767.
void convertSamplesPlain(const int16_t* from, float* to, uint32_t count);
void convertSamplesVector(const int16_t* from, float* to, uint32_t count);

// out[i] += in[i] * gain.
void addScaledPlain(float* out, const float* in, float gain, uint32_t count);
void addScaledVector(float* out, const float* in, float gain, uint32_t count);

// left[i] += in[i] * leftGain and right[i] += in[i] * rightGain, in one pass.
void addScaledPairVector(float* left, float* right, const float* in, float leftGain, float rightGain,
                         uint32_t count);

} // namespace Zentrel::Audio
