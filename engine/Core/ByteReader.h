// Little-endian reads from the bytes of a data file. ByteReader checks every read
// against the end of the bytes and raises an exception naming the file and what was
// being read; the load functions read from a place the caller has already checked,
// and the store functions write to one.
#pragma once

#include "engine/Core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Zentrel
{

inline uint16_t loadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t loadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t loadLE64(const uint8_t* p)
{
    return uint64_t(loadLE32(p)) | uint64_t(loadLE32(p + 4)) << 32;
}

// The one big-endian field some formats carry (a length in network order).
inline uint32_t loadBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void storeLE16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

inline void storeLE32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

inline void storeLE64(uint8_t* p, uint64_t value)
{
    storeLE32(p, uint32_t(value));
    storeLE32(p + 4, uint32_t(value >> 32));
}

class ByteReader
{
  public:
    // kind names the format in messages ("Texture file", "Font", "Text sheet").
    ByteReader(const uint8_t* data, size_t size, const char* kind, std::string name)
        : m_data(data), m_size(size), m_kind(kind), m_name(std::move(name))
    {
    }

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    const std::string& name() const { return m_name; }

    // Raises "<kind> \"<name>\" is damaged: <what>".
    [[noreturn]] void fail(const std::string& what) const
    {
        throwException(std::string(m_kind) + " \"" + m_name + "\" is damaged: " + what);
    }

    // Raises unless [offset, offset + length) lies inside the bytes.
    void require(uint64_t offset, uint64_t length, const char* what) const
    {
        if (offset > m_size || length > m_size - offset)
            fail(std::string(what) + " (" + std::to_string(length) + " bytes at " + std::to_string(offset) +
                 ", past the end of its " + std::to_string(m_size) + " bytes)");
    }

    uint8_t u8(uint64_t offset, const char* what) const
    {
        require(offset, 1, what);
        return m_data[offset];
    }
    uint16_t u16(uint64_t offset, const char* what) const
    {
        require(offset, 2, what);
        return loadLE16(m_data + offset);
    }
    int16_t i16(uint64_t offset, const char* what) const { return int16_t(u16(offset, what)); }
    uint32_t u32(uint64_t offset, const char* what) const
    {
        require(offset, 4, what);
        return loadLE32(m_data + offset);
    }
    int32_t i32(uint64_t offset, const char* what) const { return int32_t(u32(offset, what)); }
    float f32(uint64_t offset, const char* what) const
    {
        const uint32_t bits = u32(offset, what);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    const char* m_kind;
    std::string m_name;
};

} // namespace Zentrel
