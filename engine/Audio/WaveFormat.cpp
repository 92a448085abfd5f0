/*
 * Parses a wave's bytes into a `WaveLayout`. First come the header fields at fixed offsets, then a
 * table of stream entries, each filled according to its format code. Every read is preceded by a
 * `need` range check, which raises an error naming the wave. Offsets and lengths are summed in 64
 * bits, so they cannot wrap. ADPCM and DSP-ADPCM streams get decoder state per channel and
 * pointers to each channel's samples; Vorbis streams get a length and a data pointer. The layout
 * points into the bytes, so the bytes must outlive it.
 */
#include "engine/Audio/WaveFormat.h"

#include "engine/Core/ByteReader.h"
#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"

namespace Zentrel::Audio
{

namespace
{

// Reads what need() has checked; the wave keeps its own wording of a bad file.
class Reader
{
public:
    // `m_name` is a reference, so name must outlive the reader.
    Reader(const uint8_t* bytes, size_t size, const std::string& name) : m_bytes(bytes), m_size(size), m_name(name) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throwException(format("Bad wave file \"%s\": %s", m_name.c_str(), what.c_str()));
    }

    void need(uint64_t offset, uint64_t length, const char* what) const
    {
        // Checked in this order so that the subtraction cannot underflow. With size 100, offset 90
        // and length 20, the remaining 10 bytes are fewer than 20, and this fails.
        if (offset > m_size || length > m_size - offset)
            fail(format("%s at offset %u (%u bytes) is past the end of the file (%u bytes)", what,
                        static_cast<uint32_t>(offset), static_cast<uint32_t>(length), static_cast<uint32_t>(m_size)));
    }

    // These reads do no checks of their own and rely on an earlier `need` over the same bytes.
    uint8_t u8(uint64_t offset) const { return m_bytes[offset]; }
    uint16_t u16(uint64_t offset) const { return loadLE16(m_bytes + offset); }
    int16_t i16(uint64_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(uint64_t offset) const { return loadLE32(m_bytes + offset); }
    uint32_t u32be(uint64_t offset) const { return loadBE32(m_bytes + offset); }
    const uint8_t* at(uint64_t offset) const { return m_bytes + offset; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    const std::string& m_name;
};

// Resolves the per-channel offset table of an ADPCM stream; each channel must hold
// channelBytes bytes.
void readChannelTable(const Reader& reader, WaveStream& stream, uint32_t channels, uint64_t channelBytes,
                      uint32_t index)
{
    // The table holds one 4-byte offset per channel.
    reader.need(stream.dataOffset, 4ull * channels, format("channel table of stream %u", index).c_str());
    for (uint32_t c = 0; c < channels; ++c)
    {
        const uint32_t offset = reader.u32(stream.dataOffset + 4ull * c);
        // Each channel offset counts from the start of the bytes, not from the stream.
        reader.need(offset, channelBytes, format("samples of channel %u of stream %u", c, index).c_str());
        stream.channelData[c] = reader.at(offset);
    }
}

} // namespace

const char* waveFormatName(uint32_t code)
{
    static const char* const names[] = {"s16le", "s16be", "adpcm", "dsp-adpcm", "vorbis", "mp3"};
    // Codes 0 to 5 take the names in order; any other code gives "unknown".
    return code < 6 ? names[code] : "unknown";
}

WaveLayout parseWave(const uint8_t* bytes, size_t size, const std::string& name)
{
    const Reader reader(bytes, size, name);
    // The header check comes before the fixed reads at offsets 5 to 19.
    reader.need(0, kWaveHeaderSize, "header");

    WaveLayout layout;
    layout.channelCount = reader.u8(5);
    const uint16_t streamCount = reader.u16(6);
    layout.loopStart = reader.u16(8);
    layout.loopEnd = reader.u16(10);
    layout.streamTableOffset = reader.u32(12);
    layout.sampleRate = reader.u32(16);

    const uint32_t channels = layout.channelCount;
    // Checked before any per-channel array is indexed by channel number.
    if (channels < 1 || channels > kWaveMaxChannels)
        reader.fail(format("channel count %u is not between 1 and 8", channels));
    if (layout.sampleRate == 0)
        reader.fail("sample rate is 0");
    // The product is widened to 64 bits before it is checked.
    reader.need(layout.streamTableOffset, uint64_t(streamCount) * kWaveStreamEntrySize, "stream table");

    layout.streams.resize(streamCount);
    // Read before the loop, so each Vorbis entry can be tested against the last entry's format.
    // With 3 streams this is the byte at table offset + 32.
    const uint8_t lastFormat = streamCount ? reader.u8(layout.streamTableOffset + (streamCount - 1ull) * 16) : 0;
    for (uint32_t i = 0; i < streamCount; ++i)
    {
        const uint64_t entry = layout.streamTableOffset + uint64_t(i) * kWaveStreamEntrySize;
        WaveStream& stream = layout.streams[i];
        stream.format = reader.u8(entry);
        stream.interleaved = reader.u8(entry + 1);
        stream.frameCount = reader.u32(entry + 4);
        stream.setupOffset = reader.u32(entry + 8);
        stream.dataOffset = reader.u32(entry + 12);

        switch (stream.format)
        {
        case kWaveFormat_S16le:
        case kWaveFormat_S16be:
        case kWaveFormat_Mp3:
            // Not playable: refused with their own messages when a voice reaches them.
            break;
        case kWaveFormat_Adpcm:
            // Interleaved ADPCM streams get no setup or channel table here.
            if (stream.interleaved)
                break;
            // Each channel has 4 setup bytes: a 16-bit predictor at +0 and a step index at +2; the
            // byte at +3 is not read.
            reader.need(stream.setupOffset, 4ull * channels, format("adpcm setup of stream %u", i).c_str());
            for (uint32_t c = 0; c < channels; ++c)
            {
                stream.imaStates[c].predictor = reader.i16(stream.setupOffset + 4ull * c);
                stream.imaStates[c].stepIndex = reader.u8(stream.setupOffset + 4ull * c + 2);
                if (stream.imaStates[c].stepIndex > 88)
                    reader.fail(format("adpcm step index %u of stream %u is above 88", stream.imaStates[c].stepIndex, i));
            }
            // Two samples per byte, rounded up: 5 frames need 3 bytes.
            readChannelTable(reader, stream, channels, (uint64_t(stream.frameCount) + 1) / 2, i);
            break;
        case kWaveFormat_DspAdpcm:
            if (stream.interleaved)
                break;
            // Each channel has 38 bytes: all the 6-byte states come first, then the 32-byte
            // coefficient tables. With 2 channels the states sit at setup +0 and +6 and the tables
            // at +12 and +44.
            reader.need(stream.setupOffset, 38ull * channels, format("dsp-adpcm setup of stream %u", i).c_str());
            for (uint32_t c = 0; c < channels; ++c)
            {
                const uint64_t state = stream.setupOffset + 6ull * c;
                stream.dspStates[c].frameHeader = reader.u16(state);
                stream.dspStates[c].history1 = reader.i16(state + 2);
                stream.dspStates[c].history2 = reader.i16(state + 4);
                // Each table holds 8 pairs of 16-bit coefficients at 4 bytes per pair.
                const uint64_t table = stream.setupOffset + 6ull * channels + 32ull * c;
                for (uint32_t k = 0; k < 8; ++k)
                {
                    stream.dspCoefficients[c].pairs[k][0] = reader.i16(table + 4 * k);
                    stream.dspCoefficients[c].pairs[k][1] = reader.i16(table + 4 * k + 2);
                }
            }
            readChannelTable(reader, stream, channels, dspBytesForSamples(stream.frameCount), i);
            break;
        case kWaveFormat_Vorbis:
            // A Vorbis stream is accepted only when the last stream is also Vorbis.
            if (lastFormat != kWaveFormat_Vorbis)
                reader.fail(format("vorbis stream %u in a wave whose last stream is not vorbis", i));
            reader.need(stream.dataOffset, 4, format("vorbis length of stream %u", i).c_str());
            // The data begins with a 4-byte big-endian length, and the Vorbis bytes follow it.
            stream.vorbisBytes = reader.u32be(stream.dataOffset);
            reader.need(stream.dataOffset + 4ull, stream.vorbisBytes, format("vorbis data of stream %u", i).c_str());
            stream.vorbisData = reader.at(stream.dataOffset + 4ull);
            break;
        default:
            // `fail` does not return, so an unknown format ends the parse.
            reader.fail(format("stream %u has the unknown format %u", i, stream.format));
        }
    }
    return layout;
}

} // namespace Zentrel::Audio
