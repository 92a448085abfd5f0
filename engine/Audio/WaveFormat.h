// The ".wave" file layout, parsed into our own structures. Every offset, length
// and count is checked against the file; the sample bytes themselves stay in the
// file's memory and are decoded while a voice is mixed.
#pragma once

#include "engine/Audio/Adpcm.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zentrel::Audio
{

// Stream format codes of the stream table.
enum WaveFormatCode : uint8_t
{
    kWaveFormat_S16le = 0,
    kWaveFormat_S16be = 1,
    kWaveFormat_Adpcm = 2,
    kWaveFormat_DspAdpcm = 3,
    kWaveFormat_Vorbis = 4,
    kWaveFormat_Mp3 = 5,
};

constexpr uint32_t kWaveMaxChannels = 8;
constexpr size_t kWaveHeaderSize = 20;
constexpr size_t kWaveStreamEntrySize = 16;

// The name messages use for a format code ("s16le", "adpcm", ...).
const char* waveFormatName(uint32_t code);

// One entry of the stream table with what its format needs, resolved.
struct WaveStream
{
    uint8_t format = 0;
    uint8_t interleaved = 0;
    uint32_t frameCount = 0;
    uint32_t setupOffset = 0;
    uint32_t dataOffset = 0;

    // Formats 2 and 3 (not interleaved): each channel's first byte and initial state.
    const uint8_t* channelData[kWaveMaxChannels] = {};
    ImaAdpcmState imaStates[kWaveMaxChannels] = {};
    DspAdpcmState dspStates[kWaveMaxChannels] = {};
    DspAdpcmCoefficients dspCoefficients[kWaveMaxChannels] = {};

    // Format 4: the complete Ogg Vorbis stream.
    const uint8_t* vorbisData = nullptr;
    uint32_t vorbisBytes = 0;
};

struct WaveLayout
{
    uint8_t channelCount = 0;
    uint16_t loopStart = 0;
    uint16_t loopEnd = 0;
    uint32_t streamTableOffset = 0;
    uint32_t sampleRate = 0;
    std::vector<WaveStream> streams;
};

// Parses a wave held in memory (which must outlive the layout). A bad file raises
// Zentrel::Exception naming it and what is wrong.
WaveLayout parseWave(const uint8_t* bytes, size_t size, const std::string& name);

} // namespace Zentrel::Audio
