/*
 * Keeps the records of one heap block on a doubly linked free list that runs through the records
 * themselves. take pops the head, give appends at the tail after checking the pointer, and reset
 * rebuilds the list in storage order.
 */
#include "engine/Core/Pool.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"

#include <algorithm>

namespace Zentrel
{

Pool::Pool(size_t recordSize)
{
    size_t size = std::max(recordSize, sizeof(FreeLink));
    // Rounds up with a mask, since pointer sizes are powers of two: 20 bytes become 24 with 8-byte
    // pointers.
    m_recordSize = (size + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
}

Pool::~Pool()
{
    taggedFree(m_storage);
}

Pool::FreeLink* Pool::recordAt(uint32_t index) const
{
    // The index is widened first so the product cannot wrap at 32 bits.
    return reinterpret_cast<FreeLink*>(m_storage + size_t(index) * m_recordSize);
}

void Pool::reset(uint32_t capacity)
{
    if (capacity != m_capacity)
    {
        taggedFree(m_storage);
        m_storage = nullptr;
        m_capacity = 0;
        if (capacity)
            m_storage = static_cast<unsigned char*>(taggedAlloc(size_t(capacity) * m_recordSize, "Pool"));
        m_capacity = capacity;
    }
    // The list is rebuilt even when the storage is kept, so records taken before the reset count
    // as free again.
    m_freeFirst = m_freeLast = nullptr;
    for (uint32_t i = 0; i < m_capacity; ++i)
        listAppend(m_freeFirst, m_freeLast, recordAt(i), &FreeLink::next, &FreeLink::prev);
    m_freeCount = m_capacity;
}

void* Pool::take()
{
    FreeLink* link = m_freeFirst;
    if (!link)
        return nullptr;
    listRemove(m_freeFirst, m_freeLast, link, &FreeLink::next, &FreeLink::prev);
    --m_freeCount;
    return link;
}

uint32_t Pool::indexOf(const void* record) const
{
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    if (!m_storage || bytes < m_storage || bytes >= m_storage + size_t(m_capacity) * m_recordSize ||
        size_t(bytes - m_storage) % m_recordSize != 0)
        fatalf("Pool: %p is not a record of this pool", record);
    return uint32_t(size_t(bytes - m_storage) / m_recordSize);
}

void Pool::give(void* record)
{
    indexOf(record);
    if (m_freeCount >= m_capacity)
        fatalf("Pool: %p returned to a pool with no record taken", record);
    listAppend(m_freeFirst, m_freeLast, static_cast<FreeLink*>(record), &FreeLink::next, &FreeLink::prev);
    ++m_freeCount;
}

} // namespace Zentrel
