// Checked little-endian reads from the bytes of a picture resource (textures,
// images, anims with their atlas pages and meshes). Every read that would fall
// outside the bytes raises an exception naming the file and what was being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Zentrel::Render
{

class PictureBytes
{
public:
    // kind names the format in messages ("Texture", "Anim", "Image").
    PictureBytes(const uint8_t* data, size_t size, const char* kind, std::string name)
        : m_data(data), m_size(size), m_kind(kind), m_name(std::move(name))
    {
    }

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    const std::string& name() const { return m_name; }

    // Raises "<kind> file \"<name>\" is damaged: <what>".
    [[noreturn]] void fail(const std::string& what) const;

    // Raises unless [offset, offset + length) lies inside the bytes.
    void require(uint64_t offset, uint64_t length, const char* what) const
    {
        if (offset > m_size || length > m_size - offset)
            failOutside(offset, length, what);
    }

    uint8_t u8(uint64_t offset, const char* what) const
    {
        require(offset, 1, what);
        return m_data[offset];
    }
    uint16_t u16(uint64_t offset, const char* what) const
    {
        require(offset, 2, what);
        return uint16_t(m_data[offset] | m_data[offset + 1] << 8);
    }
    uint32_t u32(uint64_t offset, const char* what) const
    {
        require(offset, 4, what);
        return uint32_t(m_data[offset]) | uint32_t(m_data[offset + 1]) << 8 | uint32_t(m_data[offset + 2]) << 16 |
               uint32_t(m_data[offset + 3]) << 24;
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
    [[noreturn]] void failOutside(uint64_t offset, uint64_t length, const char* what) const;

    const uint8_t* m_data;
    size_t m_size;
    const char* m_kind;
    std::string m_name;
};

} // namespace Zentrel::Render
