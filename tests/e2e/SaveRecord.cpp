/*
 * Reads and writes the save record: a four-byte little-endian check word, then the raw-deflated
 * image. Both directions compute the check word the same way, as lookup2 over the compressed bytes
 * plus layoutSignature. Decoding rejects a record whose word, stream or inflated length disagrees.
 */
#include "tests/e2e/SaveRecord.h"

#include <zlib.h>

#include <cstring>

namespace e2e
{
namespace
{

// Scrambles the three words in place; lookup2 calls it after each whole 12-byte block and once
// more after the tail.
void mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

// Byte order is fixed by shifts, not by the host: bytes 01 02 03 04 give 0x04030201.
uint32_t littleEndian(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t lookup2(const void* data, size_t length)
{
    const auto* k = static_cast<const uint8_t*>(data);
    uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = 0;
    size_t left = length;
    // Whole 12-byte blocks only; for a 30-byte input two blocks pass through here and left ends at
    // 6.
    for (; left >= 12; left -= 12, k += 12)
    {
        a += littleEndian(k);
        b += littleEndian(k + 4);
        c += littleEndian(k + 8);
        mix(a, b, c);
    }
    // The length enters before the tail, so inputs that differ only by trailing zero bytes still
    // hash apart.
    c += uint32_t(length);
    // The tail: bytes 8..10 go to c above its low byte (which holds the length), 4..7
    // to b and 0..3 to a.
    for (size_t i = 0; i < left; ++i)
    {
        // With left 6, bytes 0..3 go to a at shifts 0..24, and bytes 4 and 5 go to b at shifts 0
        // and 8.
        if (i >= 8)
            c += uint32_t(k[i]) << (8 * (i - 7));
        else if (i >= 4)
            b += uint32_t(k[i]) << (8 * (i - 4));
        else
            a += uint32_t(k[i]) << (8 * i);
    }
    mix(a, b, c);
    return c;
}

uint32_t layoutSignature()
{
    uint8_t names[8];
    const char* blocks[2] = {"TavessaMoorn_PastAchievementUnlocks", "TavessaMoorn_SaveSlot0"};
    for (int i = 0; i < 2; ++i)
    {
        // Each name is hashed without its terminator, and its hash is stored little-endian, the
        // first block's in bytes 0..3.
        const uint32_t hash = lookup2(blocks[i], std::strlen(blocks[i]));
        for (int byte = 0; byte < 4; ++byte)
            names[4 * i + byte] = uint8_t(hash >> (8 * byte));
    }
    return lookup2(names, sizeof names);
}

bool decodeSaveRecord(const std::vector<uint8_t>& record, std::vector<uint8_t>& image, std::string& fault)
{
    if (record.size() < 4)
    {
        fault = "the record has " + std::to_string(record.size()) + " bytes";
        return false;
    }
    // The word covers the compressed bytes, so it is checked before anything is inflated.
    const uint32_t expected = lookup2(record.data() + 4, record.size() - 4) + layoutSignature();
    if (littleEndian(record.data()) != expected)
    {
        fault = "the check word does not match";
        return false;
    }
    // One byte more than the image must hold, to see an image that is too long.
    image.assign(kImageBytes + 1, 0);
    z_stream z{};
    // Negative window bits select raw deflate with no header or trailer, as encodeSaveRecord
    // writes it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
    {
        fault = "inflateInit2 failed";
        return false;
    }
    z.next_in = const_cast<uint8_t*>(record.data() + 4);
    z.avail_in = uInt(record.size() - 4);
    z.next_out = image.data();
    z.avail_out = uInt(image.size());
    // A single Z_FINISH call must end the stream; a damaged stream or one that fills the oversized
    // buffer does not return Z_STREAM_END.
    const int result = inflate(&z, Z_FINISH);
    const size_t produced = image.size() - z.avail_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END)
    {
        fault = "the deflate stream is damaged or does not end (" + std::to_string(result) + ")";
        return false;
    }
    if (produced != kImageBytes)
    {
        fault = "the image has " + std::to_string(produced) + " bytes";
        return false;
    }
    image.resize(kImageBytes);
    return true;
}

std::vector<uint8_t> encodeSaveRecord(const std::vector<uint8_t>& image)
{
    // Leaves room for deflate's worst-case output plus slack, after the four bytes reserved for
    // the check word.
    std::vector<uint8_t> record(4 + compressBound(uLong(image.size())) + 64);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<uint8_t*>(image.data());
    z.avail_in = uInt(image.size());
    z.next_out = record.data() + 4;
    z.avail_out = uInt(record.size() - 4);
    deflate(&z, Z_FINISH);
    // total_out counts only what deflate wrote after the check word.
    record.resize(4 + z.total_out);
    deflateEnd(&z);
    const uint32_t check = lookup2(record.data() + 4, record.size() - 4) + layoutSignature();
    for (int byte = 0; byte < 4; ++byte)
        record[size_t(byte)] = uint8_t(check >> (8 * byte));
    return record;
}

} // namespace e2e
