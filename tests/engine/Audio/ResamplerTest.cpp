/*
 * Checks the resampler's gain helpers and its interpolation. panLaw and voiceGain are pinned to
 * fixed numbers. The Resampler tests feed blocks sized by framesNeeded, use a fractional step per
 * output, and check that the last value is held when input runs short. The last test runs resample
 * and resampleFast side by side on the same random blocks, across many steps and short inputs.
 * After each block it requires matching samples, position, history count and last output, since
 * both keep state between calls.
 */
#include "engine/Audio/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zentrel::Audio
{
namespace
{

TEST(PanLaw, CentreLeftAndRight)
{
    // The centre gain sits near 0.5957, and a hard pan puts full gain on one side and none on the
    // other.
    const float c = panCentreGain();
    EXPECT_NEAR(c, 0.5957, 1e-4);
    const SideGains centre = panLaw(0.0f, c);
    EXPECT_NEAR(centre.left, c, 1e-6);
    EXPECT_NEAR(centre.right, c, 1e-6);
    const SideGains left = panLaw(-1.0f, c);
    EXPECT_NEAR(left.left, 1.0f, 1e-6);
    EXPECT_NEAR(left.right, 0.0f, 1e-6);
    const SideGains right = panLaw(1.0f, c);
    EXPECT_NEAR(right.left, 0.0f, 1e-6);
    EXPECT_NEAR(right.right, 1.0f, 1e-6);
}

TEST(VolumeCurve, PowerLawTimesMasterGain)
{
    // Full volume gives the master gain 0.6 alone; other volumes are raised to the power shown,
    // then scaled by 0.6.
    EXPECT_FLOAT_EQ(voiceGain(1.0f), 0.6f);
    EXPECT_NEAR(voiceGain(0.5f), std::pow(0.5, 1.6611295938491821) * 0.6, 1e-6);
    EXPECT_FLOAT_EQ(voiceGain(0.0f), 0.0f);
}

TEST(Resampler, UnitStepPassesSamplesThroughAcrossBlocks)
{
    // At the default step of 1, each block of 8 outputs continues the ramp where the previous
    // block ended, so the inputs taken and the carried position line up exactly.
    Resampler r;
    std::vector<float> out;
    float sample = 0;
    for (int block = 0; block < 4; ++block)
    {
        const uint32_t need = r.framesNeeded(8);
        std::vector<float> in(need);
        for (float& v : in)
            v = sample++;
        float o[8];
        r.resample(in.data(), need, o, 8);
        out.insert(out.end(), o, o + 8);
    }
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], float(i)) << i;
}

TEST(Resampler, DoubleStepInterpolatesAndNeedsAboutTwiceTheFrames)
{
    Resampler r;
    r.step = 2.0f;
    // A step of 2 needs one frame more than twice the outputs.
    EXPECT_EQ(r.framesNeeded(100), 201u);
    Resampler half;
    // Linear interpolation of in[i] = 2i at positions 0, 0.5, 1 ... gives i exactly.
    half.step = 0.5f;
    std::vector<float> in(half.framesNeeded(8));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i) * 2;
    float o[8];
    half.resample(in.data(), uint32_t(in.size()), o, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(o[i], float(i)); // halfway points of a ramp of 2 per sample
}

TEST(Resampler, ShortInputHoldsTheLastValue)
{
    Resampler r;
    const float in[3] = {1, 2, 3};
    float o[6];
    // Six outputs come from three inputs. Past the last input the output holds 3, and lastOutput
    // keeps it for the next call, which here gets no input at all.
    r.resample(in, 3, o, 6);
    EXPECT_FLOAT_EQ(o[0], 1);
    EXPECT_FLOAT_EQ(o[1], 2);
    EXPECT_FLOAT_EQ(o[2], 3);
    EXPECT_FLOAT_EQ(o[5], 3);
    EXPECT_FLOAT_EQ(r.lastOutput, 3);
    float more[2];
    r.resample(nullptr, 0, more, 2);
    EXPECT_FLOAT_EQ(more[0], 3);
    EXPECT_FLOAT_EQ(more[1], 3);
}

// Within one part in 10^5 of the larger of the two.
::testing::AssertionResult sameSample(float plain, float fast)
{
    // The tolerance is relative, and two zeros pass because 0 <= 0.
    if (std::fabs(plain - fast) <= 1e-5f * std::max(std::fabs(plain), std::fabs(fast)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "plain " << plain << ", fast " << fast;
}

TEST(Resampler, TheFastLoopGivesThePlainLoopsSamplesAcrossBlocks)
{
    struct Case
    {
        float step;
        float sourceShare; // of the frames needed that each block is given
    };
    // Common rate ratios, pitches, a step too small and one too large for the fast
    // loop's fixed point, and blocks that run short of input.
    const Case cases[] = {{1.0f, 1.0f},    {22050.0f / 48000.0f, 1.0f}, {44100.0f / 48000.0f * 1.37f, 1.0f},
                          {2.0f, 1.0f},    {7.93f, 1.0f},               {0.0001f, 1.0f},
                          {70000.0f, 1.0f}, {0.613f, 0.5f},             {1.9f, 0.0f}};
    for (const Case& c : cases)
    {
        Resampler plain;
        Resampler fast;
        // Each pair keeps its own state across the six blocks, so any drift in position or history
        // would show in a later block.
        plain.step = fast.step = c.step;
        uint32_t seed = 99;
        for (uint32_t outputs : {1u, 37u, 512u, 3u, 1470u, 64u})
        {
            const uint32_t needed = plain.framesNeeded(outputs);
            ASSERT_EQ(fast.framesNeeded(outputs), needed);
            // A share of 0.5 or 0 hands over fewer frames than needed, which exercises the
            // short-input path; the count is capped at 8 * 1470.
            const uint32_t count =
                std::min<uint32_t>(uint32_t(float(needed) * c.sourceShare), 8 * 1470);
            // The samples start kResamplerHistory floats into the vector, with zeros ahead of
            // them.
            std::vector<float> input(kResamplerHistory + count);
            for (uint32_t i = 0; i < count; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                // The upper 16 bits of the seed are centred and scaled to about -1 to 1.
                input[kResamplerHistory + i] = float(int32_t(seed >> 16) - 32768) / 32767.0f;
            }
            std::vector<float> expected(outputs), actual(outputs);
            plain.resample(input.data() + kResamplerHistory, count, expected.data(), outputs);
            fast.resampleFast(input.data() + kResamplerHistory, count, actual.data(), outputs);
            for (uint32_t o = 0; o < outputs; ++o)
                ASSERT_TRUE(sameSample(expected[o], actual[o])) << "step " << c.step << " block " << outputs
                                                                << " output " << o;
            // Both loops must leave the same state, or the next block would start from different
            // positions.
            ASSERT_EQ(fast.historyCount, plain.historyCount) << c.step;
            ASSERT_FLOAT_EQ(fast.position, plain.position) << c.step;
            ASSERT_TRUE(sameSample(plain.lastOutput, fast.lastOutput)) << c.step;
        }
    }
}

} // namespace
} // namespace Zentrel::Audio
