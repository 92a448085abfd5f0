// Writes ".wave" resources: a header, a stream table and per stream the samples of
// every channel as IMA ADPCM, DSP-ADPCM or an Ogg Vorbis stream. Streams in the
// formats the engine refuses can be written too, so that tests reach its messages.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit
{

struct WaveStreamSpec
{
    uint8_t format = 2;       // 0 s16le, 1 s16be, 2 adpcm, 3 dsp-adpcm, 4 vorbis, 5 mp3
    uint8_t interleaved = 0;  // must be 0 for formats 2 and 3
    uint32_t frameCount = 0;
    std::vector<uint8_t> setup;                     // codec setup (formats 2 and 3)
    std::vector<std::vector<uint8_t>> channelData;  // one byte run per channel (formats 2 and 3)
    std::vector<uint8_t> payload;                   // format 4: the Ogg stream; others: raw bytes
};

struct WaveSpec
{
    uint8_t channels = 1;
    uint16_t loopStart = 0;
    uint16_t loopEnd = 0;
    uint32_t sampleRate = 44100;
    std::vector<WaveStreamSpec> streams;
};

// The file's bytes.
std::vector<uint8_t> writeWave(const WaveSpec& spec);

// Initial state of an IMA ADPCM channel.
struct ImaState
{
    int16_t predictor = 0;
    uint8_t stepIndex = 0;
};

// An IMA ADPCM stream from nibbles given per channel (one value 0..15 per sample).
WaveStreamSpec imaAdpcmFromNibbles(const std::vector<std::vector<uint8_t>>& nibbles,
                                   const std::vector<ImaState>& initial = {});

// An IMA ADPCM stream encoding the samples of each channel (all of equal length).
WaveStreamSpec imaAdpcmEncode(const std::vector<std::vector<int16_t>>& samples);

// Initial state and coefficients of a DSP-ADPCM channel.
struct DspChannel
{
    uint16_t frameHeader = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
    int16_t coefficients[8][2] = {};
};

// A DSP-ADPCM stream of frameCount samples per channel from ready-made 8-byte frames.
WaveStreamSpec dspAdpcmFromFrames(uint32_t frameCount, const std::vector<std::vector<uint8_t>>& frames,
                                  const std::vector<DspChannel>& channels);

// A Vorbis stream: the complete Ogg stream and its frame count.
WaveStreamSpec vorbisStream(const std::vector<uint8_t>& ogg, uint32_t frameCount);

// A stream of one of the refused formats (0, 1, 5) with the given bytes.
WaveStreamSpec rawStream(uint8_t format, uint32_t frameCount, const std::vector<uint8_t>& bytes = {});

} // namespace datakit
