/*
 * Checks the two ADPCM decoders against hand-worked numbers. For IMA, a single nibble step is
 * traced from known states, including the clamps on the predictor and step index. The block
 * decoder must give the same samples and final state as repeated single-nibble calls from any
 * starting nibble, so a stream can be decoded in pieces. For DSP, the tests check how a sample
 * number maps to a nibble past each frame's header byte, and how a sample is predicted from two
 * history samples with a coefficient pair and a scale.
 */
#include "engine/Audio/Adpcm.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zentrel::Audio
{
namespace
{

TEST(ImaAdpcm, NibbleSevenFromRestGivesElevenAndIndexEight)
{
    // At rest the step index is 0, whose IMA step is 7. Nibble 7 adds step + (step >> 1) + (step
    // >> 2) + (step >> 3) = 7 + 3 + 1 + 0 = 11, and it raises the index by 8.
    ImaAdpcmState state;
    EXPECT_EQ(decodeImaNibble(state, 0x7), 11);
    EXPECT_EQ(state.predictor, 11);
    EXPECT_EQ(state.stepIndex, 8);
}

TEST(ImaAdpcm, SignBitNegatesAndClampsAtTheEnds)
{
    // 0xF is nibble 7 with the sign bit set: the same 11 is subtracted, and the index still rises
    // by 8.
    ImaAdpcmState state{0, 0, 0};
    EXPECT_EQ(decodeImaNibble(state, 0xF), -11);
    EXPECT_EQ(state.stepIndex, 8);

    // Index 88 is the top of the table: the sum overshoots 32767, so the predictor clamps there
    // and the index stays at 88.
    ImaAdpcmState high{32760, 88, 0};
    EXPECT_EQ(decodeImaNibble(high, 0x7), 32767);
    EXPECT_EQ(high.stepIndex, 88);

    ImaAdpcmState low{-32760, 88, 0};
    EXPECT_EQ(decodeImaNibble(low, 0xF), -32768);

    // Nibble 0 lowers the index, which cannot go below 0.
    ImaAdpcmState bottom{0, 0, 0};
    decodeImaNibble(bottom, 0x0);
    EXPECT_EQ(bottom.stepIndex, 0);
}

TEST(ImaAdpcm, ReadsLowNibbleFirstAndContinuesFromTheState)
{
    // Nibbles 7, 7 | 0, 0: two steps up, then the small drift of nibble 0.
    const uint8_t data[] = {0x77, 0x00};
    // One call over four nibbles must agree with two calls split after the third nibble. Nibble 3
    // is the high half of byte 1, and the second call reaches it through the state the first call
    // left.
    ImaAdpcmState whole;
    int16_t all[4];
    decodeImaAdpcm(whole, data, 0, 4, all);

    ImaAdpcmState split;
    int16_t first[3], rest[1];
    decodeImaAdpcm(split, data, 0, 3, first);
    decodeImaAdpcm(split, data, 3, 1, rest);
    EXPECT_EQ(all[0], 11);
    EXPECT_EQ(all[1], 11 + (16 >> 3) + 16 + 8 + 4); // index 8: step 16
    EXPECT_EQ(first[0], all[0]);
    EXPECT_EQ(first[2], all[2]);
    EXPECT_EQ(rest[0], all[3]);
}

TEST(ImaAdpcm, BlockDecodingMatchesNibbleByNibbleFromAnyStartAndState)
{
    // A linear congruential step gives repeatable pseudo-random bytes from its top byte. 301 bytes
    // hold 602 nibbles, enough for the furthest case, 7 + 590 = 597.
    std::vector<uint8_t> data(301);
    uint32_t seed = 12345;
    for (uint8_t& byte : data)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    // Index 200 is a damaged state: read as 88.
    const ImaAdpcmState starts[] = {{0, 0, 0}, {-32000, 60, 0}, {32767, 88, 0}, {1234, 200, 0}};
    for (const ImaAdpcmState& start : starts)
        for (uint32_t first : {0u, 1u, 2u, 7u})
            for (uint32_t count : {0u, 1u, 2u, 5u, 590u})
            {
                ImaAdpcmState block = start;
                std::vector<int16_t> decoded(count);
                decodeImaAdpcm(block, data.data(), first, count, decoded.data());
                ImaAdpcmState single = start;
                for (uint32_t k = 0; k < count; ++k)
                {
                    const uint32_t i = first + k;
                    // Even nibble indices are the low half of their byte and odd ones the high
                    // half.
                    const int16_t expected = decodeImaNibble(single, (i & 1) ? data[i / 2] >> 4 : data[i / 2] & 15);
                    ASSERT_EQ(decoded[k], expected) << "first " << first << " sample " << k;
                }
                EXPECT_EQ(block.predictor, single.predictor);
                EXPECT_EQ(block.stepIndex, single.stepIndex);
            }
}

TEST(DspAdpcm, SampleTwentyStartsAtNibbleTwentyFour)
{
    // Each 8-byte frame is one header byte followed by 14 sample nibbles, so sample s is nibble 16
    // * (s / 14) + 2 + s % 14. Sample 20 gives 16 + 2 + 6 = 24. Fifteen samples spill one nibble
    // into a second frame, which needs that frame's header byte and one more byte.
    EXPECT_EQ(dspNibbleOfSample(0), 2u);
    EXPECT_EQ(dspNibbleOfSample(13), 15u);
    EXPECT_EQ(dspNibbleOfSample(14), 18u);
    EXPECT_EQ(dspNibbleOfSample(20), 24u);
    EXPECT_EQ(dspBytesForSamples(14), 8u);
    EXPECT_EQ(dspBytesForSamples(15), 10u);

    // Two frames; only nibble 24 (byte 12, high nibble) is non-zero, with scale 0 and
    // zero coefficients, so the sample read first is exactly that nibble.
    std::vector<uint8_t> data(16, 0);
    // Byte 8 is frame 1's header: coefficient pair 0, scale 0.
    data[8] = 0x00;
    data[12] = 0x30;
    DspAdpcmState state;
    DspAdpcmCoefficients coefficients;
    int16_t out[2];
    decodeDspAdpcm(state, coefficients, data.data(), 20, 2, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 0);
}

TEST(DspAdpcm, PredictsFromHistoryWithScaleAndClamps)
{
    DspAdpcmCoefficients coefficients;
    coefficients.pairs[1][0] = 2048; // c1 = 1.0
    coefficients.pairs[1][1] = -1024; // c2 = -0.5
    // Frame header: pair 1, scale 2. Nibbles 1, -1 (0xF), 0 ...
    std::vector<uint8_t> frame = {0x12, 0x1F, 0x00, 0, 0, 0, 0, 0};
    // The histories are 100 (latest) and 40. Header 0x12 selects pair 1 in its high nibble and
    // scale 2 in its low nibble. Coefficients are fixed point with 2048 as 1.0, and the added 1024
    // rounds the shift by 11.
    DspAdpcmState state{0, 100, 40};
    int16_t out[3];
    decodeDspAdpcm(state, coefficients, frame.data(), 0, 3, out);
    // ((2048*100 - 1024*40 + 1024) >> 11) + (1 << 2) = 80 + 4
    EXPECT_EQ(out[0], 84);
    // The second nibble, 0xF, is -1, which scale 2 makes -4. The histories have moved on to 84 and
    // 100: (172032 - 102400 + 1024) >> 11 = 34, so the sample is 30.
    EXPECT_EQ(out[1], ((2048 * 84 - 1024 * 100 + 1024) >> 11) - 4);
    EXPECT_EQ(state.history2, out[1]);
    EXPECT_EQ(state.frameHeader, 0x12);

    // Header 0x0F is pair 0 at scale 15; with all-zero coefficients the sample is the shifted
    // nibble alone.
    std::vector<uint8_t> loud = {0x0F, 0x77, 0, 0, 0, 0, 0, 0};
    DspAdpcmState big{0, 0, 0};
    DspAdpcmCoefficients none;
    decodeDspAdpcm(big, none, loud.data(), 0, 1, out);
    EXPECT_EQ(out[0], 32767); // 7 << 15 clamps
    std::vector<uint8_t> quiet = {0x0F, 0x88, 0, 0, 0, 0, 0, 0};
    // Nibble 8 is -8: the same shift gives a large negative value, which is clamped at the low
    // end.
    decodeDspAdpcm(big, none, quiet.data(), 0, 1, out);
    EXPECT_EQ(out[0], -32767);
}

} // namespace
} // namespace Zentrel::Audio
