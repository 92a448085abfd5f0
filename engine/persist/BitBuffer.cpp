/*
 * Keeps a persisted image as a growable byte array with a cursor counted in bits; byte writes
 * append at the end of the array, while byte reads advance from the cursor.
 */
#include "engine/persist/BitBuffer.h"

#include "engine/Core/Exception.h"

#include <cstring>
#include <stdexcept>

namespace Zentrel::Persist
{
namespace
{

uint64_t roundUp(uint64_t value, uint32_t align)
{
    if (align <= 1)
        return value;
    // The mask rounds correctly only for a power-of-two align: 13 with align 8 gives 16.
    return (value + align - 1) & ~static_cast<uint64_t>(align - 1);
}

} // namespace

BitBuffer::BitBuffer(const void* data, uint32_t size)
{
    if (size > 0)
    {
        m_bytes.resize(size);
        std::memcpy(m_bytes.data(), data, size);
    }
}

void BitBuffer::clear()
{
    m_bytes.clear();
    m_position = 0;
}

void BitBuffer::grow(size_t needed)
{
    // Positions are 32-bit bit counts: the image stays below 512 MB.
    if (needed > m_bytes.max_size() || needed > UINT32_MAX / 8)
        throw std::length_error("vector<T> too long");
    if (needed <= m_bytes.capacity())
        return;
    size_t capacity = m_bytes.capacity();
    size_t larger = capacity + capacity / 2;
    m_bytes.reserve(larger > needed ? larger : needed);
}

uint8_t* BitBuffer::writeBytes(uint32_t size, uint32_t align)
{
    uint64_t start = roundUp(m_bytes.size(), align);
    uint64_t end = start + size;
    if (end > UINT32_MAX / 8)
        throw std::length_error("vector<T> too long");
    grow(static_cast<size_t>(end));
    // Padding and payload are zero-filled, and the returned pointer is valid until the buffer next
    // grows. Writing 4 bytes at align 8 into 10 bytes gives start 16, end 20 and position 160.
    m_bytes.resize(static_cast<size_t>(end), 0);
    m_position = static_cast<uint32_t>(end * 8);
    return m_bytes.data() + start;
}

const uint8_t* BitBuffer::readBytes(uint32_t size, uint32_t align)
{
    // A partial byte is skipped first: position 13 bits becomes byte 2, then align 4 moves it to
    // byte 4.
    uint64_t start = roundUp((static_cast<uint64_t>(m_position) + 7) / 8, align);
    uint64_t end = start + size;
    // On a short image the position is left unchanged.
    if (end > m_bytes.size())
        throwExceptionf("Persisted image too short: %u bytes wanted at offset %u of %u",
                        static_cast<unsigned>(size), static_cast<unsigned>(start),
                        static_cast<unsigned>(m_bytes.size()));
    m_position = static_cast<uint32_t>(end * 8);
    return m_bytes.data() + start;
}

} // namespace Zentrel::Persist
