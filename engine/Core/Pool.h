// A fixed-capacity pool of equally sized records: one heap block chained into a
// free list, so that taking and returning a record never touches the heap.
#pragma once

#include "engine/Core/NoCopy.h"

#include <cstddef>
#include <cstdint>

namespace Zentrel
{

class Pool : NoCopy
{
public:
    // Records are at least two pointers large (the free list links through their
    // first two words) and rounded up to a multiple of the pointer size.
    explicit Pool(size_t recordSize);
    ~Pool();

    // When the capacity differs from the current one, replaces the storage (none
    // for 0); then marks every record free, linked in storage order.
    void reset(uint32_t capacity);

    // The first free record, or null when every record is taken.
    void* take();
    // Returns a record to the end of the free list. A pointer that is not a taken
    // record of this pool ends the program with a fatal error.
    void give(void* record);

    uint32_t getCapacity() const { return m_capacity; }
    uint32_t getFreeCount() const { return m_freeCount; }
    size_t getRecordSize() const { return m_recordSize; }
    const void* getStorage() const { return m_storage; }
    // The record's index in storage order.
    uint32_t indexOf(const void* record) const;

private:
    struct FreeLink
    {
        FreeLink* next;
        FreeLink* prev;
    };

    FreeLink* recordAt(uint32_t index) const;

    unsigned char* m_storage = nullptr;
    size_t m_recordSize = 0;
    uint32_t m_capacity = 0;
    FreeLink* m_freeFirst = nullptr;
    FreeLink* m_freeLast = nullptr;
    uint32_t m_freeCount = 0;
};

} // namespace Zentrel
