/*
 * Serialises a WaveSpec into one byte vector. The layout is a 20-byte header, then a 16-byte table
 * entry per stream, then each stream's setup and data, with each section starting on a 4-byte
 * boundary and its offset written back into the stream's entry. The other functions build
 * WaveStreamSpec values for each codec: IMA ADPCM from given nibbles or from encoded 16-bit
 * samples, DSP-ADPCM from ready frames plus per-channel state, a Vorbis stream whose length
 * writeWave prefixes, and raw bytes. Multi-byte fields go through putU16, putU32 and appendU16.
 */
#include "tools/datakit/WaveWriter.h"

#include "tools/datakit/Bytes.h"

#include <algorithm>
#include <stdexcept>

namespace datakit
{

namespace
{

// Starts a new section at a 4-byte boundary and returns its offset.
uint32_t align(std::vector<uint8_t>& out)
{
    // Pads with zero bytes up to the next multiple of 4. For example, size 37 gains three zeros
    // and returns 40, while an aligned size adds nothing.
    while (out.size() % 4)
        out.push_back(0);
    return static_cast<uint32_t>(out.size());
}

// Step sizes indexed by the encoder's step index, which is clamped to 0..88 so every lookup stays
// inside the 89 entries.
constexpr int32_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change chosen by the nibble's three magnitude bits: magnitudes 0..3 step down by one, and
// 4..7 step up by 2, 4, 6 or 8.
constexpr int32_t kImaIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

std::vector<uint8_t> packNibbles(const std::vector<uint8_t>& nibbles)
{
    // Two nibbles share a byte and an odd count rounds up, so 5 nibbles give 3 bytes with the last
    // high nibble zero. The bytes start at zero so the OR below can place each nibble.
    std::vector<uint8_t> bytes((nibbles.size() + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); ++i)
        bytes[i / 2] |= static_cast<uint8_t>((nibbles[i] & 15) << ((i & 1) ? 4 : 0));
    return bytes;
}

} // namespace

std::vector<uint8_t> writeWave(const WaveSpec& spec)
{
    // Header layout: bytes 0..4 hold the signature ending in version byte 1, byte 5 the channel
    // count, 6 the stream count, 8 and 10 the loop bounds, 12 the stream table offset and 16 the
    // sample rate.
    std::vector<uint8_t> out(20, 0);
    const char signature[5] = {'Z', 'W', 'A', 'V', 1};
    std::copy(signature, signature + 5, out.begin());
    out[5] = spec.channels;
    putU16(out, 6, static_cast<uint16_t>(spec.streams.size()));
    putU16(out, 8, spec.loopStart);
    putU16(out, 10, spec.loopEnd);
    putU32(out, 12, 20);
    putU32(out, 16, spec.sampleRate);
    // Reserves all table entries before any data is appended, so entry i stays at 20 + 16·i.
    out.resize(20 + 16 * spec.streams.size(), 0);

    for (size_t i = 0; i < spec.streams.size(); ++i)
    {
        const WaveStreamSpec& stream = spec.streams[i];
        // Entry layout: format at byte 0, interleaved at 1, bytes 2..3 left zero, frame count at
        // 4, setup offset at 8 and data offset at 12.
        const size_t entry = 20 + 16 * i;
        out[entry] = stream.format;
        out[entry + 1] = stream.interleaved;
        putU32(out, entry + 4, stream.frameCount);

        // Stays 0 when a stream has no setup, so zero marks absence.
        uint32_t setupOffset = 0;
        if (!stream.setup.empty())
        {
            setupOffset = align(out);
            out.insert(out.end(), stream.setup.begin(), stream.setup.end());
        }
        uint32_t dataOffset = align(out);
        if (stream.format == 4)
        {
            const uint32_t length = static_cast<uint32_t>(stream.payload.size());
            // The Vorbis payload is preceded by its byte length, most significant byte first.
            for (int k = 3; k >= 0; --k)
                out.push_back(static_cast<uint8_t>(length >> (8 * k)));
            out.insert(out.end(), stream.payload.begin(), stream.payload.end());
        }
        else if (!stream.channelData.empty())
        {
            // A table of one 32-bit offset per channel, each filled in as that channel's bytes are
            // appended at a 4-byte boundary.
            const size_t table = out.size();
            out.resize(table + 4 * stream.channelData.size(), 0);
            for (size_t c = 0; c < stream.channelData.size(); ++c)
            {
                putU32(out, table + 4 * c, align(out));
                out.insert(out.end(), stream.channelData[c].begin(), stream.channelData[c].end());
            }
        }
        else
            out.insert(out.end(), stream.payload.begin(), stream.payload.end());
        // Offsets are written only after the data is appended; entry is an index, so growing out
        // does not invalidate it.
        putU32(out, entry + 8, setupOffset);
        putU32(out, entry + 12, dataOffset);
    }
    return out;
}

WaveStreamSpec imaAdpcmFromNibbles(const std::vector<std::vector<uint8_t>>& nibbles, const std::vector<ImaState>& initial)
{
    WaveStreamSpec stream;
    stream.format = 2;
    // The frame count comes from channel 0 alone; other channels' lengths are not checked.
    stream.frameCount = nibbles.empty() ? 0 : static_cast<uint32_t>(nibbles[0].size());
    for (size_t c = 0; c < nibbles.size(); ++c)
    {
        // Channels past the end of initial get ImaState{}, that is predictor 0 and step index 0.
        const ImaState state = c < initial.size() ? initial[c] : ImaState{};
        // Setup holds 4 bytes per channel: the predictor's bits as uint16, the step index, then
        // one zero pad byte.
        appendU16(stream.setup, static_cast<uint16_t>(state.predictor));
        stream.setup.push_back(state.stepIndex);
        stream.setup.push_back(0);
        stream.channelData.push_back(packNibbles(nibbles[c]));
    }
    return stream;
}

WaveStreamSpec imaAdpcmEncode(const std::vector<std::vector<int16_t>>& samples)
{
    std::vector<std::vector<uint8_t>> nibbles(samples.size());
    for (size_t c = 0; c < samples.size(); ++c)
    {
        // Every channel starts at predictor 0 and index 0, the same as the default ImaState the
        // final call relies on.
        int32_t predictor = 0;
        int32_t index = 0;
        for (int16_t sample : samples[c])
        {
            const int32_t step = kImaSteps[index];
            int32_t difference = sample - predictor;
            uint8_t nibble = 0;
            if (difference < 0)
            {
                // Bit 3 carries the sign and bits 0..2 the magnitude.
                nibble = 8;
                difference = -difference;
            }
            // The nibble whose decoded difference comes closest from below.
            int32_t decoded = step >> 3;
            // Example: with step 7 and difference 10, bit 4 is set and 7 added, then 3 ≥ 3 sets
            // bit 2 and adds 3, then 0 < 1 stops. The result is nibble 6, decoded 10 and index +6.
            if (difference >= step)
            {
                nibble |= 4;
                difference -= step;
                decoded += step;
            }
            if (difference >= step >> 1)
            {
                nibble |= 2;
                difference -= step >> 1;
                decoded += step >> 1;
            }
            if (difference >= step >> 2)
            {
                nibble |= 1;
                decoded += step >> 2;
            }
            // The predictor follows the decoded value, not the sample, so the encoder tracks what
            // a decoder reconstructs; the result is clamped to the int16 range.
            predictor = std::clamp(predictor + ((nibble & 8) ? -decoded : decoded), -32768, 32767);
            index = std::clamp(index + kImaIndexChange[nibble & 7], 0, 88);
            nibbles[c].push_back(nibble);
        }
    }
    // No initial states are passed, so each channel gets {0, 0}, matching the encoder's start.
    return imaAdpcmFromNibbles(nibbles);
}

WaveStreamSpec dspAdpcmFromFrames(uint32_t frameCount, const std::vector<std::vector<uint8_t>>& frames,
                                  const std::vector<DspChannel>& channels)
{
    // Throws std::invalid_argument when the frame runs and channels differ in count.
    if (frames.size() != channels.size())
        throw std::invalid_argument("dspAdpcmFromFrames: one frame run per channel");
    WaveStreamSpec stream;
    stream.format = 3;
    stream.frameCount = frameCount;
    // Setup holds every channel's header and two histories (6 bytes each) first, then every
    // channel's 8 coefficient pairs (32 bytes each), in channel order.
    for (const DspChannel& channel : channels)
    {
        appendU16(stream.setup, channel.frameHeader);
        appendU16(stream.setup, static_cast<uint16_t>(channel.history1));
        appendU16(stream.setup, static_cast<uint16_t>(channel.history2));
    }
    for (const DspChannel& channel : channels)
        for (const auto& pair : channel.coefficients)
        {
            appendU16(stream.setup, static_cast<uint16_t>(pair[0]));
            appendU16(stream.setup, static_cast<uint16_t>(pair[1]));
        }
    // Frames are copied as given, one byte run per channel, without checking their length.
    stream.channelData = frames;
    return stream;
}

WaveStreamSpec vorbisStream(const std::vector<uint8_t>& ogg, uint32_t frameCount)
{
    WaveStreamSpec stream;
    stream.format = 4;
    stream.frameCount = frameCount;
    // Only the Ogg bytes are stored; writeWave adds the length prefix.
    stream.payload = ogg;
    return stream;
}

WaveStreamSpec rawStream(uint8_t format, uint32_t frameCount, const std::vector<uint8_t>& bytes)
{
    WaveStreamSpec stream;
    stream.format = format;
    stream.frameCount = frameCount;
    // The format is not checked. With format 4, writeWave would prefix the bytes' length; with any
    // other format and empty channelData, it writes them as they are.
    stream.payload = bytes;
    return stream;
}

} // namespace datakit
