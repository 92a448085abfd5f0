/*
 * Checks parseWave against bytes built by the datakit wave writer. It covers header fields, each
 * stream's format and frame count, per-channel setup for IMA ADPCM, DSP ADPCM and Vorbis, and the
 * pointers into the byte buffer. Damaged copies of one good file must raise an Exception whose
 * text names both the file and the part that failed. Formats the mixer refuses must still parse.
 * parseError catches the message, and putU32 patches little-endian fields for the damage cases.
 */
#include "engine/Audio/WaveFormat.h"

#include "engine/Core/Exception.h"
#include "tools/datakit/WaveWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Zentrel::Audio
{
namespace
{

// Stream s holds 5 + s nibbles per channel, all 7 on channel 0 and all 1 on channel 1, with start
// states {100, 3} and {-5, 0}.
datakit::WaveSpec threeImaStreams()
{
    datakit::WaveSpec spec;
    spec.channels = 2;
    spec.loopStart = 1;
    spec.loopEnd = 2;
    spec.sampleRate = 22050;
    for (int s = 0; s < 3; ++s)
        spec.streams.push_back(datakit::imaAdpcmFromNibbles({std::vector<uint8_t>(5 + s, 7), std::vector<uint8_t>(5 + s, 1)},
                                                            {{100, 3}, {-5, 0}}));
    return spec;
}

TEST(WaveFormat, ParsesHeaderStreamsAndAdpcmSetup)
{
    const std::vector<uint8_t> bytes = datakit::writeWave(threeImaStreams());
    const WaveLayout layout = parseWave(bytes.data(), bytes.size(), "three.wave");
    EXPECT_EQ(layout.channelCount, 2);
    EXPECT_EQ(layout.loopStart, 1);
    EXPECT_EQ(layout.loopEnd, 2);
    EXPECT_EQ(layout.sampleRate, 22050u);
    ASSERT_EQ(layout.streams.size(), 3u);
    const WaveStream& s2 = layout.streams[2];
    EXPECT_EQ(s2.format, kWaveFormat_Adpcm);
    // Stream 2 was built from 7 nibbles per channel, one per frame.
    EXPECT_EQ(s2.frameCount, 7u);
    EXPECT_EQ(s2.imaStates[0].predictor, 100);
    EXPECT_EQ(s2.imaStates[0].stepIndex, 3);
    EXPECT_EQ(s2.imaStates[1].predictor, -5);
    ASSERT_NE(s2.channelData[1], nullptr);
    // Two nibbles of 7 share a byte as 0x77, and channel 1's nibbles of 1 give 0x11.
    EXPECT_EQ(s2.channelData[0][0], 0x77);
    EXPECT_EQ(s2.channelData[1][0], 0x11);
}

TEST(WaveFormat, ParsesDspAndVorbisStreams)
{
    datakit::DspChannel channel;
    channel.frameHeader = 0x15;
    channel.history1 = 7;
    channel.history2 = -7;
    channel.coefficients[3][1] = -321;
    datakit::WaveSpec dsp;
    dsp.streams.push_back(datakit::dspAdpcmFromFrames(20, {std::vector<uint8_t>(16, 0x11)}, {channel}));
    std::vector<uint8_t> bytes = datakit::writeWave(dsp);
    WaveLayout layout = parseWave(bytes.data(), bytes.size(), "dsp.wave");
    EXPECT_EQ(layout.streams[0].dspStates[0].frameHeader, 0x15);
    EXPECT_EQ(layout.streams[0].dspStates[0].history2, -7);
    EXPECT_EQ(layout.streams[0].dspCoefficients[0].pairs[3][1], -321);

    datakit::WaveSpec vorbis;
    vorbis.streams.push_back(datakit::vorbisStream({1, 2, 3, 4, 5}, 99));
    bytes = datakit::writeWave(vorbis);
    layout = parseWave(bytes.data(), bytes.size(), "v.wave");
    // The byte count of the given data, 5, not the 99 frames passed with it.
    EXPECT_EQ(layout.streams[0].vorbisBytes, 5u);
    EXPECT_EQ(layout.streams[0].vorbisData[4], 5);
}

// Returns the Exception's text, or an empty string when parsing succeeds, which then fails the
// find checks.
std::string parseError(const std::vector<uint8_t>& bytes)
{
    try
    {
        parseWave(bytes.data(), bytes.size(), "bad.wave");
    }
    catch (const Exception& e)
    {
        return e.what();
    }
    return "";
}

// Little-endian: 0x01020304 is stored as 04 03 02 01.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

TEST(WaveFormat, DamagedFilesRaiseNamingTheFile)
{
    const std::vector<uint8_t> good = datakit::writeWave(threeImaStreams());
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // Offsets, as the messages show: byte 5 is the channel count, 6–7 the stream count, 12 the
    // stream table's offset and 16 the sample rate. Stream entries are 16 bytes from 20, each with
    // frame count at +4 and setup and channel-table offsets at +8 and +12. The step-index case
    // reads only the low byte of stream 0's setup offset and writes 89, one past IMA's last step
    // index of 88.
    const Case cases[] = {
        {"short header", [](auto& b) { b.resize(19); }, "header"},
        {"no channels", [](auto& b) { b[5] = 0; }, "channel count 0"},
        {"nine channels", [](auto& b) { b[5] = 9; }, "channel count 9"},
        {"table past end", [](auto& b) { putU32(b, 12, uint32_t(b.size()) - 8); }, "stream table"},
        {"huge stream count", [](auto& b) { b[6] = 0xff; b[7] = 0xff; }, "stream table"},
        {"setup past end", [](auto& b) { putU32(b, 20 + 8, uint32_t(b.size())); }, "adpcm setup of stream 0"},
        {"channel table past end", [](auto& b) { putU32(b, 20 + 12, 0xfffffff0u); }, "channel table of stream 0"},
        {"frames past end", [](auto& b) { putU32(b, 20 + 16 + 4, 100000); }, "samples of channel 0 of stream 1"},
        {"unknown format", [](auto& b) { b[20 + 32] = 6; }, "unknown format 6"},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }, "samples of channel 1 of stream 2"},
        {"step index", [](auto& b) { b[b[20 + 8] + 2] = 89; }, "step index 89"},
        {"rate zero", [](auto& b) { putU32(b, 16, 0); }, "sample rate is 0"},
    };
    for (const Case& c : cases)
    {
        // Each case damages its own copy of the good bytes.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const std::string message = parseError(bytes);
        // Every message must name the file passed to parseWave.
        EXPECT_NE(message.find("bad.wave"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(WaveFormat, VorbisMustBeTheLastStreamsFormatAndFitTheFile)
{
    datakit::WaveSpec mixed;
    mixed.streams.push_back(datakit::vorbisStream({1, 2, 3}, 10));
    mixed.streams.push_back(datakit::imaAdpcmFromNibbles({{1, 2}}));
    // A Vorbis stream followed by another stream is refused.
    EXPECT_NE(parseError(datakit::writeWave(mixed)).find("last stream is not vorbis"), std::string::npos);

    datakit::WaveSpec vorbis;
    vorbis.streams.push_back(datakit::vorbisStream({1, 2, 3}, 10));
    std::vector<uint8_t> bytes = datakit::writeWave(vorbis);
    // One byte short of the Vorbis data.
    bytes.pop_back();
    EXPECT_NE(parseError(bytes).find("vorbis data of stream 0"), std::string::npos);
}

TEST(WaveFormat, RefusedFormatsAndInterleavedStreamsParseForTheMixerToRefuse)
{
    datakit::WaveSpec spec;
    spec.streams.push_back(datakit::rawStream(0, 10));
    spec.streams.push_back(datakit::rawStream(1, 10));
    spec.streams.push_back(datakit::rawStream(5, 10));
    datakit::WaveStreamSpec interleaved = datakit::rawStream(2, 10);
    interleaved.interleaved = 1;
    spec.streams.push_back(interleaved);
    const std::vector<uint8_t> bytes = datakit::writeWave(spec);
    const WaveLayout layout = parseWave(bytes.data(), bytes.size(), "refused.wave");
    // Format 5 comes out as kWaveFormat_Mp3 and the interleaved flag is kept; refusing both is
    // left to the mixer.
    EXPECT_EQ(layout.streams[2].format, kWaveFormat_Mp3);
    EXPECT_EQ(layout.streams[3].interleaved, 1);
    EXPECT_STREQ(waveFormatName(1), "s16be");
    EXPECT_STREQ(waveFormatName(3), "dsp-adpcm");
}

} // namespace
} // namespace Zentrel::Audio
