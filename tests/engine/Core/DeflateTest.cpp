/*
 * Tests the one-shot deflateAll and inflateAll helpers in raw, zlib and gzip modes, along with the
 * incremental Inflater and Deflater objects. Round trips must reproduce the input exactly. Damaged
 * or truncated input raises an Exception whose text carries the inflate error code, while bytes
 * after a finished stream are ignored. The incremental tests check limits on output space, reset
 * for reuse, refusal of data after flushing, and that peak arena use stays within each class's
 * kArenaSize.
 */
#include "engine/Core/Deflate.h"
#include "engine/Core/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Zentrel;

namespace
{

// Seeded, so the same seed always gives the same bytes.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// Returns the exception text, or "no error" when inflation succeeds, so tests can compare messages
// directly.
std::string inflateError(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> out;
    try
    {
        inflateAll(stream.data(), stream.size(), ZlibMode::Raw, out);
    }
    catch (const Exception& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Deflate, EmptyInputGivesTheEmptyFinalBlockAndBack)
{
    std::vector<uint8_t> packed;
    deflateAll(nullptr, 0, 9, ZlibMode::Raw, packed);
    // Level 9 on empty input produces only the two bytes of an empty final block.
    EXPECT_EQ(packed, (std::vector<uint8_t>{0x03, 0x00}));
    std::vector<uint8_t> unpacked{1, 2, 3};
    // The output held 1,2,3 beforehand and ends empty, so inflateAll replaces its contents rather
    // than appending.
    inflateAll(packed.data(), packed.size(), ZlibMode::Raw, unpacked);
    EXPECT_TRUE(unpacked.empty());
}

TEST(Deflate, RoundTripsInEveryMode)
{
    // One MiB of random bytes for each mode.
    const auto data = randomBytes(1 << 20, 7);
    for (ZlibMode mode : {ZlibMode::Raw, ZlibMode::Zlib, ZlibMode::Gzip})
    {
        std::vector<uint8_t> packed, unpacked;
        deflateAll(data.data(), data.size(), 9, mode, packed);
        inflateAll(packed.data(), packed.size(), mode, unpacked);
        EXPECT_EQ(unpacked, data) << int(mode);
    }
    std::vector<uint8_t> text(200000, 'a');
    std::vector<uint8_t> packed, unpacked;
    // Level 1 on 200000 identical bytes must still compress to under 2000 bytes.
    deflateAll(text.data(), text.size(), 1, ZlibMode::Raw, packed);
    EXPECT_LT(packed.size(), 2000u);
    inflateAll(packed.data(), packed.size(), ZlibMode::Raw, unpacked);
    EXPECT_EQ(unpacked, text);
}

TEST(Deflate, DamagedStreamsRaiseInflateErrors)
{
    const auto data = randomBytes(5000, 3);
    std::vector<uint8_t> packed;
    deflateAll(data.data(), data.size(), 9, ZlibMode::Raw, packed);
    // A block type of 3 is invalid in every deflate stream.
    EXPECT_EQ(inflateError({0x07, 0x00}), "Inflate error -3");
    // Ending early is an error, not a short result.
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    EXPECT_EQ(inflateError(truncated), "Inflate error -5");
    // Empty input likewise counts as an unfinished stream, not an empty result.
    EXPECT_EQ(inflateError({}), "Inflate error -5");

    std::vector<uint8_t> text(4000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]);
    deflateAll(text.data(), text.size(), 9, ZlibMode::Raw, packed);
    // Inverting byte 1 of a compressible stream must raise the same code as the invalid block
    // type.
    packed[1] ^= 0xFF;
    EXPECT_EQ(inflateError(packed), "Inflate error -3");
}

TEST(Deflate, BytesAfterTheStreamAreIgnored)
{
    const auto data = randomBytes(1000, 5);
    std::vector<uint8_t> packed, unpacked;
    deflateAll(data.data(), data.size(), 6, ZlibMode::Raw, packed);
    // Four extra bytes follow the final block.
    packed.insert(packed.end(), {1, 2, 3, 4});
    inflateAll(packed.data(), packed.size(), ZlibMode::Raw, unpacked);
    EXPECT_EQ(unpacked, data);
}

TEST(Inflater, StreamsIntoOutputSpaceAndRefusesWhenFull)
{
    const auto data = randomBytes(3000, 9);
    std::vector<uint8_t> packed;
    deflateAll(data.data(), data.size(), 9, ZlibMode::Raw, packed);

    IntrusivePtr<Inflater> inflater = Inflater::createRaw();
    std::vector<uint8_t> out(1000);
    inflater->setOutput(out.data(), 1000);
    // There is output space for only 1000 of the 3000 bytes; inflate returns how much input it
    // consumed before stopping.
    const uint32_t consumed = inflater->inflate(packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_EQ(inflater->getProduced(), 1000u);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 1000), out);
    // Output space full: more input cannot make progress.
    try
    {
        inflater->inflate(packed.data() + consumed, static_cast<uint32_t>(packed.size() - consumed));
        ADD_FAILURE() << "no error";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Inflate error -5");
    }
    // A reset starts a new stream on the same arena.
    inflater->reset(ZlibMode::Raw);
    std::vector<uint8_t> all(3000);
    inflater->setOutput(all.data(), 3000);
    inflater->inflate(packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_TRUE(inflater->isFinished());
    EXPECT_EQ(all, data);
    // peak records the largest amount of arena memory used.
    EXPECT_LE(inflater->arena().peak, Inflater::kArenaSize);
}

TEST(Deflater, RefusesMoreDataAfterFlushingAndFitsItsArena)
{
    IntrusivePtr<Deflater> deflater = Deflater::create(9, ZlibMode::Raw);
    std::vector<uint8_t> out(65536);
    bool end = false;
    deflater->setOutput(out.data(), 65536);
    const uint8_t byte = 'x';
    // Passing true requests the final flush; with 64 KiB of output the single byte completes the
    // stream and sets end.
    deflater->deflate(&byte, 1, true, end);
    EXPECT_TRUE(end);
    try
    {
        deflater->deflate(&byte, 1, false, end);
        ADD_FAILURE() << "no error";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Cannot encode more data after flushing has begun");
    }
    // Level 9 must use more than 200000 bytes of arena, yet stay within kArenaSize.
    EXPECT_GT(deflater->arena().peak, 200000u);
    EXPECT_LE(deflater->arena().peak, Deflater::kArenaSize);
}
