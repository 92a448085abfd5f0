#include "engine/Audio/Resampler.h"

#include <algorithm>
#include <cmath>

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
    const uint32_t total = historyCount + count;
    auto sample = [&](uint32_t i) { return i < historyCount ? history[i] : input[i - historyCount]; };

    double pos = position;
    for (uint32_t o = 0; o < outputs; ++o)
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
