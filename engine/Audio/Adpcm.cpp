/*
 * Decodes the two ADPCM formats. For IMA ADPCM, compile-time tables give the signed difference and
 * the next step index for each step index and nibble, and a per-byte table chains the index across
 * a whole byte. decodeImaNibble decodes one sample, and decodeImaAdpcm decodes a run of samples
 * two nibbles at a time. DSP-ADPCM is decoded one sample at a time: the frame header is reloaded
 * at each frame start, and each sample is predicted from the two previous samples using a
 * coefficient pair that the header selects.
 */
#include "engine/Audio/Adpcm.h"

#include <algorithm>

namespace Zentrel::Audio
{

namespace
{

constexpr int32_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Bit 3 of a nibble is its sign, so both halves match: magnitudes 0 to 3 move the step index down
// by one, and 4 to 7 move it up by 2, 4, 6 or 8.
constexpr int32_t kImaIndexChange[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Per step index and nibble: the signed difference and the next step index, as
// decodeImaNibble computes them, so that the block decoder needs one lookup each.
struct ImaTables
{
    int32_t difference[89][16];
    uint8_t nextIndex[89][16];
};

constexpr ImaTables makeImaTables()
{
    ImaTables tables{};
    for (int32_t index = 0; index < 89; ++index)
    {
        const int32_t step = kImaSteps[index];
        for (int32_t nibble = 0; nibble < 16; ++nibble)
        {
            // The difference is step/8, plus step, step/2 and step/4 for bits 2, 1 and 0. For
            // example, step 16 with nibble 5 gives 2 + 16 + 4 = 22, and nibble 13 (sign set) gives
            // -22.
            int32_t difference = step >> 3;
            if (nibble & 4)
                difference += step;
            if (nibble & 2)
                difference += step >> 1;
            if (nibble & 1)
                difference += step >> 2;
            tables.difference[index][nibble] = (nibble & 8) ? -difference : difference;
            // The clamp keeps every next index a valid row of the 89-entry tables.
            tables.nextIndex[index][nibble] =
                static_cast<uint8_t>(std::clamp<int32_t>(index + kImaIndexChange[nibble], 0, 88));
        }
    }
    return tables;
}

constexpr ImaTables kImaTables = makeImaTables();

// The step index after both nibbles of a byte, low nibble first: the block decoder's
// chain from one index to the next takes one lookup per byte.
struct ImaByteTable
{
    uint8_t nextIndex[89][256];
};

constexpr ImaByteTable makeImaByteTable()
{
    ImaByteTable table{};
    for (int32_t index = 0; index < 89; ++index)
        for (int32_t byte = 0; byte < 256; ++byte)
            table.nextIndex[index][byte] = kImaTables.nextIndex[kImaTables.nextIndex[index][byte & 15]][byte >> 4];
    return table;
}

constexpr ImaByteTable kImaByteTable = makeImaByteTable();

} // namespace

int16_t decodeImaNibble(ImaAdpcmState& state, uint32_t nibble)
{
    // A step index above 88 coming from the caller's state is treated as 88.
    const uint32_t index = std::min<uint32_t>(state.stepIndex, 88);
    const int32_t predictor =
        std::clamp<int32_t>(state.predictor + kImaTables.difference[index][nibble & 15], -32768, 32767);
    state.predictor = static_cast<int16_t>(predictor);
    state.stepIndex = kImaTables.nextIndex[index][nibble & 15];
    return state.predictor;
}

void decodeImaAdpcm(ImaAdpcmState& state, const uint8_t* data, uint32_t first, uint32_t count, int16_t* out)
{
    if (count == 0)
        return;
    int32_t predictor = state.predictor;
    uint32_t index = std::min<uint32_t>(state.stepIndex, 88);
    // The predictor rarely leaves the 16-bit range: a predicted branch keeps the
    // clamp off the chain from one sample to the next.
    auto add = [&](int32_t difference) {
        predictor += difference;
        // Adding 32768 maps the int16 range onto 0..65535, so one unsigned compare catches both
        // sides. For example, 32768 becomes 65536 and clamps to 32767, and -32769 becomes -1,
        // which wraps to a huge unsigned value and clamps to -32768.
        if (__builtin_expect(uint32_t(predictor + 32768) > 65535u, 0))
            predictor = predictor < 0 ? -32768 : 32767;
    };
    auto decode = [&](uint32_t nibble) {
        add(kImaTables.difference[index][nibble]);
        index = kImaTables.nextIndex[index][nibble];
        return static_cast<int16_t>(predictor);
    };
    uint32_t k = 0;
    // With an odd first, the run starts on the high nibble of byte first/2, which is decoded alone
    // so that the loop begins on a byte boundary.
    const uint8_t* byte = data + first / 2;
    if ((first & 1) && count > 0)
        out[k++] = decode(*byte++ >> 4);
    for (; k + 2 <= count; k += 2, ++byte)
    {
        const uint32_t low = *byte & 15u;
        const uint32_t high = *byte >> 4;
        // The high nibble's difference needs the index left by the low nibble. The next byte's
        // index comes from the byte table in a single lookup, so it does not wait on middle.
        const uint32_t middle = kImaTables.nextIndex[index][low];
        add(kImaTables.difference[index][low]);
        out[k] = static_cast<int16_t>(predictor);
        add(kImaTables.difference[middle][high]);
        out[k + 1] = static_cast<int16_t>(predictor);
        index = kImaByteTable.nextIndex[index][*byte];
    }
    // An odd remainder is the low nibble of the next byte. For example, first 1 and count 4 decode
    // the high nibble of byte 0, both nibbles of byte 1 and the low nibble of byte 2.
    if (k < count)
        out[k] = decode(*byte & 15);
    // The state is written back so the next call continues the same stream.
    state.predictor = static_cast<int16_t>(predictor);
    state.stepIndex = static_cast<uint8_t>(index);
}

void decodeDspAdpcm(DspAdpcmState& state, const DspAdpcmCoefficients& coefficients, const uint8_t* data,
                    uint32_t first, uint32_t count, int16_t* out)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint64_t s = static_cast<uint64_t>(first) + k;
        // Every 14 samples a new 16-nibble frame begins, whose header byte is byte 8 × frame. A
        // run that starts mid-frame uses the header already held in the state.
        if (s % 14 == 0)
            state.frameHeader = data[(16 * (s / 14)) / 2];
        const uint64_t position = dspNibbleOfSample(s);
        const uint8_t byte = data[position / 2];
        // Even nibble positions are high nibbles; the value is then sign-extended from 4 bits.
        int32_t nibble = (position & 1) ? byte & 15 : byte >> 4;
        if (nibble >= 8)
            nibble -= 16;
        const int32_t pair = (state.frameHeader >> 4) & 7;
        const int32_t scale = state.frameHeader & 15;
        const int32_t c1 = coefficients.pairs[pair][0];
        const int32_t c2 = coefficients.pairs[pair][1];
        // The prediction is in 11-bit fixed point, with 1024 added for rounding. The header
        // selects the coefficient pair with bits 4 to 6 and scales the residual by 2^(bits 0 to
        // 3).
        int32_t sample = ((c1 * state.history1 + c2 * state.history2 + 1024) >> 11) + nibble * (1 << scale);
        sample = std::clamp(sample, -32767, 32767);
        state.history2 = state.history1;
        state.history1 = static_cast<int16_t>(sample);
        out[k] = static_cast<int16_t>(sample);
    }
}

} // namespace Zentrel::Audio
