/*
 * Provides the mixer's inner loops: converting 16-bit samples to float by dividing by 32767, and
 * adding a gain-scaled block into an output block. The SSE2 forms handle blocks of 8 or 4 samples
 * and pass any shorter tail to the plain loop. Without SSE2, the vector names simply call the
 * plain loops.
 */
#include "engine/Audio/MixLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zentrel::Audio
{

void convertSamplesPlain(const int16_t* from, float* to, uint32_t count)
{
    // -32768 maps slightly below -1.0, to about -1.00003.
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i] / 32767.0f;
}

void addScaledPlain(float* out, const float* in, float gain, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] += in[i] * gain;
}

#if defined(__SSE2__)

void convertSamplesVector(const int16_t* from, float* to, uint32_t count)
{
    // The vector loop divides rather than multiplying by a reciprocal, so each sample matches the
    // plain loop's result.
    const __m128 scale = _mm_set1_ps(32767.0f);
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Sign-extend the eight words to two sets of four integers.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(words, words), 16);
        _mm_storeu_ps(to + i, _mm_div_ps(_mm_cvtepi32_ps(low), scale));
        _mm_storeu_ps(to + i + 4, _mm_div_ps(_mm_cvtepi32_ps(high), scale));
    }
    // Handles a tail of fewer than 8 samples; a count of 0 does nothing.
    convertSamplesPlain(from + i, to + i, count - i);
}

void addScaledVector(float* out, const float* in, float gain, uint32_t count)
{
    const __m128 g = _mm_set1_ps(gain);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), _mm_mul_ps(_mm_loadu_ps(in + i), g)));
    addScaledPlain(out + i, in + i, gain, count - i);
}

void addScaledPairVector(float* left, float* right, const float* in, float leftGain, float rightGain,
                         uint32_t count)
{
    const __m128 gl = _mm_set1_ps(leftGain);
    const __m128 gr = _mm_set1_ps(rightGain);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 sample = _mm_loadu_ps(in + i);
        _mm_storeu_ps(left + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(sample, gl)));
        _mm_storeu_ps(right + i, _mm_add_ps(_mm_loadu_ps(right + i), _mm_mul_ps(sample, gr)));
    }
    addScaledPlain(left + i, in + i, leftGain, count - i);
    addScaledPlain(right + i, in + i, rightGain, count - i);
}

#else

void convertSamplesVector(const int16_t* from, float* to, uint32_t count)
{
    convertSamplesPlain(from, to, count);
}

void addScaledVector(float* out, const float* in, float gain, uint32_t count)
{
    addScaledPlain(out, in, gain, count);
}

void addScaledPairVector(float* left, float* right, const float* in, float leftGain, float rightGain,
                         uint32_t count)
{
    addScaledPlain(left, in, leftGain, count);
    addScaledPlain(right, in, rightGain, count);
}

#endif

} // namespace Zentrel::Audio
