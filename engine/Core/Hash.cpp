/*
 * Computes 32-bit hashes by feeding bytes through lookup2 in 12-byte blocks, each read as three
 * little-endian words added to the state a, b, c and mixed. The Fold template argument picks raw
 * bytes or the lower-case table at compile time, giving case-sensitive and case-insensitive entry
 * points over one loop. The string and word entry points only supply a pointer and a length.
 */
#include "engine/Core/Hash.h"

#include "engine/Core/ByteReader.h"

#include <cstring>

namespace Zentrel
{
namespace
{

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c)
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

// Reads the bytes as they are, or folded through the lower-case table.
template <bool Fold>
inline uint32_t byteAt(const uint8_t* p, size_t i)
{
    return Fold ? kLowerCaseTable[p[i]] : p[i];
}

template <bool Fold>
inline uint32_t word(const uint8_t* p)
{
    return byteAt<Fold>(p, 0) | byteAt<Fold>(p, 1) << 8 | byteAt<Fold>(p, 2) << 16 | byteAt<Fold>(p, 3) << 24;
}

template <bool Fold>
uint32_t lookup2(const void* data, size_t length)
{
    const auto* k = static_cast<const uint8_t*>(data);
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = 0;
    size_t remaining = length;
    while (remaining >= 12)
    {
        a += word<Fold>(k);
        b += word<Fold>(k + 4);
        c += word<Fold>(k + 8);
        mix(a, b, c);
        k += 12;
        remaining -= 12;
    }
    // The whole length, not the tail size, goes into c; the tail bytes meant for c start at shift
    // 8, leaving its low byte to the length. Example: 14 bytes make one block, then case 2 adds
    // bytes 13 and 12 of the input to a.
    c += static_cast<uint32_t>(length);
    switch (remaining)
    {
    case 11: c += byteAt<Fold>(k, 10) << 24; [[fallthrough]];
    case 10: c += byteAt<Fold>(k, 9) << 16; [[fallthrough]];
    case 9: c += byteAt<Fold>(k, 8) << 8; [[fallthrough]];
    case 8: b += byteAt<Fold>(k, 7) << 24; [[fallthrough]];
    case 7: b += byteAt<Fold>(k, 6) << 16; [[fallthrough]];
    case 6: b += byteAt<Fold>(k, 5) << 8; [[fallthrough]];
    case 5: b += byteAt<Fold>(k, 4); [[fallthrough]];
    case 4: a += byteAt<Fold>(k, 3) << 24; [[fallthrough]];
    case 3: a += byteAt<Fold>(k, 2) << 16; [[fallthrough]];
    case 2: a += byteAt<Fold>(k, 1) << 8; [[fallthrough]];
    case 1: a += byteAt<Fold>(k, 0); [[fallthrough]];
    default: break;
    }
    mix(a, b, c);
    return c;
}

} // namespace

uint32_t hashBytes(const void* data, size_t length)
{
    return lookup2<false>(data, length);
}

uint32_t hashBytesNoCase(const void* data, size_t length)
{
    return lookup2<true>(data, length);
}

uint32_t hashString(const char* text)
{
    return hashBytes(text, std::strlen(text));
}

uint32_t hashStringNoCase(const char* text)
{
    return hashBytesNoCase(text, std::strlen(text));
}

// Uses size, so embedded NUL bytes are hashed, unlike hashString.
uint32_t hashStdString(const std::string& text)
{
    return hashBytes(text.data(), text.size());
}

uint32_t hashWord(uint32_t word)
{
    uint8_t bytes[4];
    // Stored little-endian so a word hashes the same on any host byte order.
    storeLE32(bytes, word);
    return hashBytes(bytes, 4);
}

} // namespace Zentrel
