/*
 * Checks the Vorbis decoder against fixture streams. Decoding in uneven pieces must reproduce each
 * raw source above 20 dB SNR. Every allocation of the Tremor library must come from the decoder's
 * own heap, none may fall back, and none may remain after close. Further cases reopen one decoder
 * repeatedly, feed it damaged or mismatched input that must fail into zero-filled output, and
 * drive its memory read, seek and tell callbacks directly. DecoderRef creates a decoder and
 * releases it when it leaves scope.
 */
#include "engine/Audio/VorbisDecoder.h"

#include "engine/Tremor/TremorZentrel.h"
#include "tests/engine/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace Zentrel::Audio
{
namespace
{

// Owns one decoder for a scope; -> forwards to it.
struct DecoderRef
{
    VorbisDecoder* decoder = VorbisDecoder::create();
    ~DecoderRef() { decoder->release(); }
    VorbisDecoder* operator->() const { return decoder; }
};

// Signal-to-error ratio in decibels of the decoded samples against the source.
double snrDb(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded)
{
    // Sums over the source's length, so decoded must be at least as long. An error of 0 is floored
    // to 1 to keep the ratio finite.
    double signal = 0, error = 0;
    for (size_t i = 0; i < source.size(); ++i)
    {
        signal += double(source[i]) * source[i];
        const double d = double(decoded[i]) - source[i];
        error += d * d;
    }
    return 10 * std::log10(signal / std::max(error, 1.0));
}

TEST(VorbisDecoder, GeneratedFixturesDecodeToTheirSourceWithinCodecTolerance)
{
    struct Fixture
    {
        const char* name;
        uint32_t channels;
    };
    for (const Fixture& fixture : {Fixture{"mono", 1}, Fixture{"stereo", 2}, Fixture{"six", 6}})
    {
        SCOPED_TRACE(fixture.name);
        const std::vector<uint8_t> ogg = zentrel_test::readFixture(std::string(fixture.name) + ".ogg");
        const std::vector<int16_t> source = zentrel_test::readRawFixture(std::string(fixture.name) + ".raw");
        ASSERT_FALSE(ogg.empty());
        // Raw fixtures are interleaved, so frames are samples divided by channels.
        const uint32_t frames = static_cast<uint32_t>(source.size() / fixture.channels);

        // Read before the decoder exists, so any fallback during its opening or decoding shows as
        // a change.
        const unsigned long fallbacksBefore = Tremor::fallbackAllocations();
        DecoderRef decoder;
        decoder->open(ogg.data(), static_cast<uint32_t>(ogg.size()), fixture.channels);
        ASSERT_TRUE(decoder->isOpen());
        EXPECT_FALSE(decoder->hasFailed());
        // Decoded in uneven pieces, as the decoder thread does.
        std::vector<int16_t> decoded(source.size());
        uint32_t done = 0;
        // Pieces of 1, 10, 37, 118, 361, 1090 frames and so on, the last cut to what is left.
        for (uint32_t piece = 1; done < frames; piece = piece * 3 + 7)
        {
            const uint32_t n = std::min(piece, frames - done);
            // The offset is in samples, frames done times channels, since the output is
            // interleaved.
            EXPECT_EQ(decoder->decode(decoded.data() + size_t(done) * fixture.channels, n), n);
            done += n;
        }
        EXPECT_GT(snrDb(source, decoded), 20.0);
        // Every allocation of the library came from the decoder's own heap, and went
        // back to it when the stream closed.
        EXPECT_GT(decoder->getHeapPeakBytes(), 0u);
        EXPECT_LE(decoder->getHeapPeakBytes(), VorbisDecoder::kHeapSize);
        EXPECT_EQ(Tremor::fallbackAllocations(), fallbacksBefore);
        decoder->close();
        // After close nothing stays allocated in the decoder's heap.
        EXPECT_EQ(decoder->getHeapUsedBytes(), 0u);
    }
}

TEST(VorbisDecoder, ReopeningReusesTheHeap)
{
    const std::vector<uint8_t> ogg = zentrel_test::readFixture("stereo.ogg");
    DecoderRef decoder;
    std::vector<int16_t> out(2 * 4000);
    size_t firstPeak = 0;
    // Eight opens with no close between them. The peak staying at the first pass's value shows
    // each open frees the previous stream's memory into the same heap.
    for (int pass = 0; pass < 8; ++pass)
    {
        decoder->open(ogg.data(), static_cast<uint32_t>(ogg.size()), 2);
        EXPECT_EQ(decoder->decode(out.data(), 4000), 4000u);
        if (pass == 0)
            firstPeak = decoder->getHeapPeakBytes();
    }
    decoder->close();
    EXPECT_EQ(decoder->getHeapPeakBytes(), firstPeak);
}

TEST(VorbisDecoder, DamagedStreamsGiveSilenceAndNeverLoop)
{
    const std::vector<uint8_t> ogg = zentrel_test::readFixture("stereo.ogg");
    const std::vector<int16_t> source = zentrel_test::readRawFixture("stereo.raw");
    DecoderRef decoder;

    // Not a stream at all.
    const std::vector<uint8_t> garbage(300, 0x5a);
    decoder->open(garbage.data(), static_cast<uint32_t>(garbage.size()), 2);
    EXPECT_TRUE(decoder->hasFailed());
    // Prefilled with 7 so the zero fill of a failed decode is visible.
    std::vector<int16_t> out(2 * 100, 7);
    EXPECT_EQ(decoder->decode(out.data(), 100), 0u);
    EXPECT_EQ(out, std::vector<int16_t>(200, 0));

    // The wrong channel count for the wave.
    decoder->open(ogg.data(), static_cast<uint32_t>(ogg.size()), 1);
    EXPECT_TRUE(decoder->hasFailed());

    // Cut short: the stream does not open and decodes as silence.
    decoder->open(ogg.data(), static_cast<uint32_t>(ogg.size() / 2), 2);
    EXPECT_TRUE(decoder->hasFailed());
    EXPECT_EQ(decoder->decode(out.data(), 100), 0u);

    // Damaged near the end: the library gives up early; the rest is silence.
    std::vector<uint8_t> damaged = ogg;
    // Zeroes 400 bytes starting four fifths of the way into the stream.
    std::fill(damaged.begin() + damaged.size() * 4 / 5, damaged.begin() + damaged.size() * 4 / 5 + 400, 0);
    decoder->open(damaged.data(), static_cast<uint32_t>(damaged.size()), 2);
    std::vector<int16_t> all(source.size(), 7);
    const uint32_t frames = static_cast<uint32_t>(source.size() / 2);
    EXPECT_LT(decoder->decode(all.data(), frames), frames);
    EXPECT_TRUE(decoder->hasFailed());
    // Frames the library could not decode are written as 0.
    EXPECT_EQ(all.back(), 0);
    // Once failed, the decoder gives no more frames.
    EXPECT_EQ(decoder->decode(all.data(), 10), 0u);

    // Asking for more frames than the stream holds ends in silence, not a loop.
    decoder->open(ogg.data(), static_cast<uint32_t>(ogg.size()), 2);
    std::vector<int16_t> longer(size_t(frames + 500) * 2, 7);
    // Only the stream's own frames come back, and the 500 extra are zeroed.
    EXPECT_EQ(decoder->decode(longer.data(), frames + 500), frames);
    EXPECT_EQ(longer.back(), 0);
}

TEST(VorbisDecoder, MemoryCallbacksClampThePosition)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    VorbisDecoder::MemorySource source{bytes, sizeof bytes, 0};
    uint8_t out[16] = {};
    // Two 4-byte items: bytes 0 to 7 are copied and the position moves to 8.
    EXPECT_EQ(VorbisDecoder::memoryRead(out, 4, 2, &source), 2u);
    EXPECT_EQ(out[7], 7);
    EXPECT_EQ(VorbisDecoder::memoryRead(out, 4, 2, &source), 0u); // 2 bytes left, less than one item
    // Only 2 bytes remain, so 2 of the 5 one-byte items asked for.
    EXPECT_EQ(VorbisDecoder::memoryRead(out, 1, 5, &source), 2u);
    EXPECT_EQ(VorbisDecoder::memoryRead(out, 1, 5, &source), 0u);

    // A seek past the end is clamped to the size and still reports success.
    EXPECT_EQ(VorbisDecoder::memorySeek(&source, 100, SEEK_SET), 0);
    EXPECT_EQ(VorbisDecoder::memoryTell(&source), 10);
    EXPECT_EQ(VorbisDecoder::memoryRead(out, 1, 1, &source), 0u);
    VorbisDecoder::memorySeek(&source, -3, SEEK_END);
    EXPECT_EQ(VorbisDecoder::memoryTell(&source), 7);
    VorbisDecoder::memorySeek(&source, -50, SEEK_CUR);
    // 7 - 50 clamps to 0 rather than going negative.
    EXPECT_EQ(VorbisDecoder::memoryTell(&source), 0);
}

} // namespace
} // namespace Zentrel::Audio
