// The two ADPCM codecs that waves store their samples in, decoded straight from
// the file's bytes while a voice is mixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zentrel::Audio
{

// IMA ADPCM state of one channel: the last sample and the step table index.
struct ImaAdpcmState
{
    int16_t predictor = 0;
    uint8_t stepIndex = 0;
    uint8_t unused = 0;
};

// DSP-ADPCM state of one channel: the current frame header and the two last samples.
struct DspAdpcmState
{
    uint16_t frameHeader = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
};

// Eight coefficient pairs of one DSP-ADPCM channel.
struct DspAdpcmCoefficients
{
    int16_t pairs[8][2] = {};
};

// Decodes one IMA ADPCM nibble, updating the state; returns the new sample.
int16_t decodeImaNibble(ImaAdpcmState& state, uint32_t nibble);

// Decodes count samples of one IMA ADPCM channel starting at sample index first.
// Sample i is nibble i of data: byte i / 2, low nibble first. The caller checks
// that data holds (first + count + 1) / 2 bytes.
void decodeImaAdpcm(ImaAdpcmState& state, const uint8_t* data, uint32_t first, uint32_t count, int16_t* out);

// The nibble position of sample s of a DSP-ADPCM channel: frames of 16 nibbles,
// a two-nibble header and 14 samples.
inline uint64_t dspNibbleOfSample(uint64_t sample)
{
    return 16 * (sample / 14) + 2 + sample % 14;
}

// Bytes of DSP-ADPCM data that hold the first count samples of a channel.
inline uint64_t dspBytesForSamples(uint64_t count)
{
    return count == 0 ? 0 : (dspNibbleOfSample(count - 1) + 2) / 2;
}

// Decodes count samples of one DSP-ADPCM channel from sample index first; the frame
// header is loaded into the state at each frame start. The caller checks that data
// holds dspBytesForSamples(first + count) bytes.
void decodeDspAdpcm(DspAdpcmState& state, const DspAdpcmCoefficients& coefficients, const uint8_t* data,
                    uint32_t first, uint32_t count, int16_t* out);

} // namespace Zentrel::Audio
