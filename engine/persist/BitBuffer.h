// The byte image of the persisted blocks: bytes appended at the end when saving and
// read from a position (counted in bits) when loading. Both work in whole bytes.
#pragma once

#include "engine/persist/StlAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentrel::Persist
{

class BitBuffer
{
public:
    BitBuffer() = default;
    // A copy of size bytes, position 0.
    BitBuffer(const void* data, uint32_t size);

    // Pads the end with zeros to a multiple of align (a power of two), appends size zero
    // bytes, moves the position to the new end and returns the appended bytes.
    uint8_t* writeBytes(uint32_t size, uint32_t align);
    // Rounds the position up to a whole byte and to a multiple of align, returns the
    // next size bytes and moves past them. Reading beyond the end raises
    // Zentrel::Exception.
    const uint8_t* readBytes(uint32_t size, uint32_t align);

    uint32_t getSize() const { return static_cast<uint32_t>(m_bytes.size()); }
    const uint8_t* getData() const { return m_bytes.data(); }
    uint32_t getPosition() const { return m_position; }

    // Empties the buffer and sets the position to 0.
    void clear();

private:
    void grow(size_t needed);

    std::vector<uint8_t, StlAllocator<uint8_t>> m_bytes;
    uint32_t m_position = 0; // in bits
};

} // namespace Zentrel::Persist
