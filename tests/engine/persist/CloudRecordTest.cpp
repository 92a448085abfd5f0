/*
 * Tests the cloud record format: a little-endian u32 check value, equal to hashBytes of the rest
 * plus a layout signature, followed by a raw deflate stream of the image. encodeCloudRecord builds
 * a record, and decodeCloudRecord verifies the check, inflates to exactly the expected size and
 * answers kCloudDone or kCloudDamaged. The helpers build records with zlib directly, so the
 * encoder's output is compared with an independent compressor. The damage cases show that a
 * refused record leaves the caller's output untouched.
 */
#include "engine/persist/CloudRecord.h"

#include "engine/Core/Hash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Zentrel::Persist;

// Gives a varied but repeatable pattern, so deflate has real work to do and mismatches are
// visible.
std::vector<uint8_t> sampleImage(size_t size)
{
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return image;
}

// Bytes [from, to) of a vector.
std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t to)
{
    std::vector<uint8_t> out;
    // Stopping at v.size() as well clamps an end that lies past the vector.
    for (size_t i = from; i < to && i < v.size(); ++i)
        out.push_back(v[i]);
    return out;
}

// Compresses with zlib directly: raw deflate, level 9.
std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data)
{
    z_stream stream{};
    // windowBits -15 selects raw deflate, with no zlib header or trailer. Level 9, memLevel 8 and
    // the default strategy must match the encoder for its bytes to come out identical.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case output for one Z_FINISH call; the 16 extra bytes are a
    // margin.
    std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END here means the whole input fit into one call.
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const size_t produced = out.size() - stream.avail_out;
    deflateEnd(&stream);
    // Only the bytes deflate produced are returned.
    return slice(out, 0, produced);
}

// A record built from the layout alone: check value, then the stream.
std::vector<uint8_t> recordOf(const std::vector<uint8_t>& stream, uint32_t signature)
{
    // The check covers the stream alone; adding the signature wraps modulo 2^32, so a record made
    // for another layout fails the check.
    uint32_t check = Zentrel::hashBytes(stream.data(), stream.size()) + signature;
    std::vector<uint8_t> record(4 + stream.size());
    // The check is stored little-endian.
    for (size_t i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(check >> (8 * i));
    for (size_t i = 0; i < stream.size(); ++i)
        record[4 + i] = stream[i];
    return record;
}

// A fixed signature, shared by encoding and decoding in every test here.
constexpr uint32_t kSignature = 0x9e3779b9u;

} // namespace

TEST(CloudRecord, EncodedRecordReadsBackWithAPlainReader)
{
    const std::vector<uint8_t> image = sampleImage(20604);
    const std::vector<uint8_t> record = encodeCloudRecord(image.data(), 20604, kSignature);
    // The record must hold more than the 4-byte check.
    ASSERT_GT(record.size(), 4u);

    // The top byte is widened to uint32_t first, so shifting it by 24 cannot overflow a signed
    // int.
    uint32_t check = record[0] | (record[1] << 8) | (record[2] << 16) | (uint32_t{record[3]} << 24);
    EXPECT_EQ(check, Zentrel::hashBytes(record.data() + 4, record.size() - 4) + kSignature);

    // One spare output byte lets an over-long stream show up as more than image.size() bytes
    // produced, rather than stopping exactly at the limit.
    std::vector<uint8_t> inflated(image.size() + 1);
    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, -15), Z_OK);
    stream.next_in = const_cast<Bytef*>(record.data() + 4);
    stream.avail_in = static_cast<uInt>(record.size() - 4);
    stream.next_out = inflated.data();
    stream.avail_out = static_cast<uInt>(inflated.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // The stream must be consumed completely, with no bytes left after its end.
    EXPECT_EQ(stream.avail_in, 0u);
    EXPECT_EQ(inflated.size() - stream.avail_out, image.size());
    inflateEnd(&stream);
    inflated.resize(image.size());
    EXPECT_EQ(inflated, image);
    // Level 9 raw deflate: the same bytes an independent compressor gives.
    EXPECT_EQ(slice(record, 4, record.size()), rawDeflate(image));

    // 0xCC fill makes any byte that decoding fails to write visible.
    std::vector<uint8_t> decoded(image.size(), 0xCC);
    EXPECT_EQ(decodeCloudRecord(record.data(), record.size(), kSignature, decoded.data(), 20604), kCloudDone);
    EXPECT_EQ(decoded, image);
}

TEST(CloudRecord, EmptyImageRoundTrips)
{
    const std::vector<uint8_t> record = encodeCloudRecord(nullptr, 0, kSignature);
    // An empty image compresses to the two-byte empty final block, 03 00.
    EXPECT_EQ(slice(record, 4, record.size()), (std::vector<uint8_t>{0x03, 0x00}));
    // A null output with size 0 is accepted.
    EXPECT_EQ(decodeCloudRecord(record.data(), record.size(), kSignature, nullptr, 0), kCloudDone);
}

TEST(CloudRecord, DamagedRecordsAreRefusedAndLeaveTheImageUntouched)
{
    const std::vector<uint8_t> image = sampleImage(600);
    const std::vector<uint8_t> good = recordOf(rawDeflate(image), kSignature);

    std::vector<uint8_t> checkOffByOne = good;
    checkOffByOne[0] ^= 1;
    std::vector<uint8_t> oneByteLonger = image;
    oneByteLonger.push_back(0);
    std::vector<uint8_t> oneByteShorter = slice(image, 0, image.size() - 1);
    std::vector<uint8_t> stream = rawDeflate(image);
    // Dropping the last 3 bytes leaves a stream that never reaches its end.
    std::vector<uint8_t> truncatedStream = slice(stream, 0, stream.size() - 3);
    std::vector<uint8_t> corruptStream = stream;
    corruptStream[0] ^= 0xFF;
    // Two flipped bytes, with the check recomputed by recordOf, so only inflation can catch them.
    corruptStream[stream.size() / 2] ^= 0x5A;
    std::vector<uint8_t> trailingBytes = stream;
    // One byte after a complete stream.
    trailingBytes.push_back(0x00);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
        uint32_t signature;
    };
    // Every record below must be refused. "huge stream" is 4 MiB of zeros, which compresses small
    // but inflates far past 600 bytes. "check only" has a valid check over an empty stream.
    const Case cases[] = {
        {"three bytes", slice(good, 0, 3), kSignature},
        {"empty", {}, kSignature},
        {"check off by one", checkOffByOne, kSignature},
        {"other layout", good, kSignature + 1},
        {"one byte too long", recordOf(rawDeflate(oneByteLonger), kSignature), kSignature},
        {"one byte too short", recordOf(rawDeflate(oneByteShorter), kSignature), kSignature},
        {"truncated stream", recordOf(truncatedStream, kSignature), kSignature},
        {"corrupt stream", recordOf(corruptStream, kSignature), kSignature},
        {"bytes after the stream", recordOf(trailingBytes, kSignature), kSignature},
        {"huge stream", recordOf(rawDeflate(std::vector<uint8_t>(4u << 20)), kSignature), kSignature},
        {"check only", recordOf({}, kSignature), kSignature},
    };
    for (const Case& c : cases)
    {
        // The output is refilled for each case, so the comparison below proves that this case
        // wrote nothing.
        std::vector<uint8_t> decoded(600, 0xCC);
        EXPECT_EQ(decodeCloudRecord(c.record.data(), c.record.size(), c.signature, decoded.data(), 600),
                  kCloudDamaged)
            << c.name;
        EXPECT_EQ(decoded, std::vector<uint8_t>(600, 0xCC)) << c.name;
    }
    std::vector<uint8_t> decoded(600);
    // The undamaged record is accepted, so each refusal above comes from its damage and not from
    // recordOf.
    EXPECT_EQ(decodeCloudRecord(good.data(), good.size(), kSignature, decoded.data(), 600), kCloudDone);
}
