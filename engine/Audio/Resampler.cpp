#include "engine/Audio/Resampler.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zentrel::Audio
{

float panCentreGain()
{
    return static_cast<float>(std::pow(10.0, -4.5 / 20.0));
}

float voiceGain(float volume)
{
    return static_cast<float>(std::pow(static_cast<double>(volume), kVolumeExponent)) * kMasterGain;
}

SideGains panLaw(float p, float c)
{
    const float s = std::sin(p * 3.14159265358979f / 2.0f);
    return {(1.0f - (p + 1.0f) * (1.0f - c)) * std::min(1.0f, 1.0f - s),
            (1.0f - (1.0f - p) * (1.0f - c)) * std::min(1.0f, 1.0f + s)};
}

uint32_t Resampler::framesNeeded(uint32_t outputs) const
{
    const double needed = std::ceil(double(outputs) * step - (double(historyCount) - position)) + 1.0;
    return needed <= 0.0 ? 0u : static_cast<uint32_t>(needed);
}

void Resampler::resample(const float* input, uint32_t count, float* output, uint32_t outputs)
{
    finish(input, count, output, 0, outputs, position);
}

void Resampler::resampleFast(float* input, uint32_t count, float* output, uint32_t outputs)
{
    // Positions as 32.32 fixed point: a float step of at least 2^-9 and the stored
    // position are exact in it, as they are in the plain loop's double, so both
    // loops read the same samples with the same fractions. Anything else takes the
    // plain loop.
    constexpr double kOne = 4294967296.0;
    const uint32_t total = historyCount + count;
    const double start = position;
    if (!(step >= 1.0f / 512.0f && step < 65536.0f) || !(start >= 0.0 && start < 65536.0) || total < 2 ||
        total > (1u << 30))
    {
        finish(input, count, output, 0, outputs, start);
        return;
    }
    float* source = input - historyCount;
    std::copy(history, history + historyCount, source);

    const uint64_t stepFixed = static_cast<uint64_t>(double(step) * kOne);
    uint64_t at = static_cast<uint64_t>(start * kOne);
    // Outputs whose right-hand sample is in the block: at + o * step < (total - 1) << 32.
    const uint64_t end = uint64_t(total - 1) << 32;
    uint32_t main = 0;
    if (at < end)
        main = uint32_t(std::min<uint64_t>(outputs, (end - at + stepFixed - 1) / stepFixed));
    constexpr float kFraction = 1.0f / 4294967296.0f;
    uint32_t o = 0;
#if defined(__SSE2__)
    // Four outputs at a time. The fractions go to float through 31 bits with the
    // lowest bit kept sticky, which rounds as the direct conversion does.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 fraction = _mm_set1_ps(2.0f * kFraction);
    const __m128i lowBit = _mm_set1_epi32(1);
    for (; o + 4 <= main; o += 4)
    {
        const uint64_t a0 = at, a1 = at + stepFixed, a2 = at + 2 * stepFixed, a3 = at + 3 * stepFixed;
        at += 4 * stepFixed;
        const float* p0 = source + (a0 >> 32);
        const float* p1 = source + (a1 >> 32);
        const float* p2 = source + (a2 >> 32);
        const float* p3 = source + (a3 >> 32);
        const __m128i fractions = _mm_setr_epi32(int32_t(uint32_t(a0)), int32_t(uint32_t(a1)),
                                                 int32_t(uint32_t(a2)), int32_t(uint32_t(a3)));
        const __m128i halved = _mm_or_si128(_mm_srli_epi32(fractions, 1), _mm_and_si128(fractions, lowBit));
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(halved), fraction);
        const __m128 left = _mm_setr_ps(p0[0], p1[0], p2[0], p3[0]);
        const __m128 right = _mm_setr_ps(p0[1], p1[1], p2[1], p3[1]);
        _mm_storeu_ps(output + o, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, t), left), _mm_mul_ps(t, right)));
    }
#endif
    for (; o < main; ++o)
    {
        const uint32_t i = uint32_t(at >> 32);
        const float t = float(uint32_t(at)) * kFraction;
        output[o] = (1.0f - t) * source[i] + t * source[i + 1];
        at += stepFixed;
    }
    if (main > 0)
        lastOutput = output[main - 1];
    finish(input, count, output, main, outputs, double(at) / kOne);
}

void Resampler::finish(const float* input, uint32_t count, float* output, uint32_t o, uint32_t outputs, double pos)
{
    const uint32_t total = historyCount + count;
    auto sample = [&](uint32_t i) { return i < historyCount ? history[i] : input[i - historyCount]; };

    for (; o < outputs; ++o)
    {
        const double floor = std::floor(pos);
        const uint64_t i = floor < 0 ? 0 : static_cast<uint64_t>(floor);
        if (i >= total)
        {
            pos -= double(i - total);
            std::fill(output + o, output + outputs, lastOutput);
            break;
        }
        if (i + 1 >= total)
        {
            lastOutput = sample(static_cast<uint32_t>(i));
            std::fill(output + o, output + outputs, lastOutput);
            pos = double(i + 1);
            break;
        }
        const float t = static_cast<float>(pos - floor);
        lastOutput = (1.0f - t) * sample(static_cast<uint32_t>(i)) + t * sample(static_cast<uint32_t>(i + 1));
        output[o] = lastOutput;
        pos += step;
    }

    // Keep what was not passed. The callers ask for so few source frames that the tail
    // stays far below the history's size; should it not, the history keeps the newest
    // samples and the position stays relative to them.
    const double floor = std::floor(pos);
    uint64_t i = floor < 0 ? 0 : static_cast<uint64_t>(floor);
    if (i > total)
        i = total;
    uint64_t keep = total - i;
    float kept[kResamplerHistory];
    if (keep > kResamplerHistory)
    {
        i = total - kResamplerHistory;
        keep = kResamplerHistory;
    }
    for (uint64_t k = 0; k < keep; ++k)
        kept[k] = sample(static_cast<uint32_t>(i + k));
    std::copy(kept, kept + keep, history);
    historyCount = static_cast<uint32_t>(keep);
    position = static_cast<float>(std::max(0.0, pos - double(i)));
}

} // namespace Zentrel::Audio
