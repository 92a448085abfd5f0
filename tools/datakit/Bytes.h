// Little-endian byte building for the data writers.
#pragma once

#include "engine/Core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit
{

using Bytes = std::vector<uint8_t>;

inline void putU8(Bytes& b, size_t at, uint8_t v)
{
    if (b.size() < at + 1)
        b.resize(at + 1);
    b[at] = v;
}

inline void putU16(Bytes& b, size_t at, uint16_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    Zentrel::storeLE16(b.data() + at, v);
}

inline void putU32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    Zentrel::storeLE32(b.data() + at, v);
}

inline void putU64(Bytes& b, size_t at, uint64_t v)
{
    if (b.size() < at + 8)
        b.resize(at + 8);
    Zentrel::storeLE64(b.data() + at, v);
}

inline void appendU16(Bytes& b, uint16_t v)
{
    putU16(b, b.size(), v);
}

inline void appendU32(Bytes& b, uint32_t v)
{
    putU32(b, b.size(), v);
}

inline void appendU64(Bytes& b, uint64_t v)
{
    putU64(b, b.size(), v);
}

inline void append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

inline Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes the bytes to a file, creating or truncating it; false on failure.
bool writeFileBytes(const std::string& path, const Bytes& bytes);
// Reads a whole file; false on failure.
bool readFileBytes(const std::string& path, Bytes& bytes);

} // namespace datakit
