// The mixer's arithmetic: linear resampling, the pan law and the volume curve.
#pragma once

#include <cstdint>

namespace Zentrel::Audio
{

constexpr float kMasterGain = 0.6f;
constexpr double kVolumeExponent = 1.6611295938491821;
constexpr uint32_t kResamplerHistory = 16;

// 10^(-4.5 / 20): the pan law's centre gain.
float panCentreGain();

// The gain of a voice at the given volume: volume^1.661 x 0.6.
float voiceGain(float volume);

struct SideGains
{
    float left;
    float right;
};

// The pan law: pan -1 is left, 1 is right; at 0 both sides get the centre gain.
SideGains panLaw(float pan, float centreGain);

// A linear resampler for one channel. The history keeps the source samples not yet
// passed, so that consecutive blocks join without a seam.
struct Resampler
{
    float step = 1.0f;
    float history[kResamplerHistory] = {};
    uint32_t historyCount = 0;
    float position = 0.0f;
    float lastOutput = 0.0f;

    // Source frames needed to produce outputs frames.
    uint32_t framesNeeded(uint32_t outputs) const;

    // Produces outputs samples from the history followed by count input samples.
    void resample(const float* input, uint32_t count, float* output, uint32_t outputs);
    // The same outputs, sample for sample, from a branch-free loop over fixed-point
    // positions. The kResamplerHistory floats before input must be writable: the
    // history is copied there, so that history and input are read as one block.
    void resampleFast(float* input, uint32_t count, float* output, uint32_t outputs);

    void reset() { *this = Resampler(); }

private:
    // The plain loop from output o at source position pos, then the history kept.
    void finish(const float* input, uint32_t count, float* output, uint32_t o, uint32_t outputs, double pos);
};

} // namespace Zentrel::Audio
