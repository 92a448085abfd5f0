// Checked little-endian reads from a resource file's bytes, for the text formats'
// parsers. Every read names the file and what was being read when it falls outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zentrel::Text
{

class FileBytes
{
  public:
    FileBytes(const uint8_t* data, size_t size, const char* kind, std::string name)
        : m_data(data), m_size(size), m_kind(kind), m_name(std::move(name))
    {
    }

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    const std::string& name() const { return m_name; }

    // Raises "<kind> \"<name>\" is damaged: <what>".
    [[noreturn]] void fail(const char* what) const;
    // Raises unless [offset, offset + length) lies inside the file.
    void require(uint64_t offset, uint64_t length, const char* what) const
    {
        if (offset > m_size || length > m_size - offset) fail(what);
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
    int16_t i16(uint64_t offset, const char* what) const { return int16_t(u16(offset, what)); }
    uint32_t u32(uint64_t offset, const char* what) const
    {
        require(offset, 4, what);
        return uint32_t(m_data[offset]) | uint32_t(m_data[offset + 1]) << 8 |
               uint32_t(m_data[offset + 2]) << 16 | uint32_t(m_data[offset + 3]) << 24;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    const char* m_kind;
    std::string m_name;
};

} // namespace Zentrel::Text
