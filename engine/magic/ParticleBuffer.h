// A ring of particle records of one plain record type: allocated once with a fixed
// capacity, filled at the back, emptied at the front, and walked in contiguous spans
// of at most 8 KB of records that the particle renderer takes in one call each.
#pragma once

#include "engine/Core/Alloc.h"
#include "engine/Core/NoCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Zentrel::Magic
{

template <typename Record>
class ParticleBuffer : NoCopy
{
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>,
                  "particle records are plain values");
    static_assert(alignof(Record) <= alignof(std::max_align_t));

  public:
    static constexpr uint32_t kSpanBytes = 8192;
    // The most records one span holds.
    static constexpr uint32_t kSpanLimit = uint32_t(kSpanBytes / sizeof(Record));
    static_assert(kSpanLimit > 0, "a record larger than a span");

    // The one allocation of the buffer; the slots start zeroed.
    explicit ParticleBuffer(uint32_t capacity)
        : m_capacity(capacity),
          m_data(static_cast<Record*>(taggedAlloc(size_t(capacity) * sizeof(Record), sourceFileTag(__FILE__),
                                                  alignof(Record))))
    {
        std::uninitialized_value_construct_n(m_data, capacity);
    }

    ~ParticleBuffer() { taggedFree(m_data); }

    // The slot at the back, which keeps whatever it held before; null when the buffer
    // is full, and then nothing changes.
    Record* pushBack()
    {
        if (m_count == m_capacity)
            return nullptr;
        Record* slot = m_data + m_tail;
        m_tail = next(m_tail);
        ++m_count;
        return slot;
    }

    // Moves the oldest record into out (which may be that record itself) and drops it
    // from the front; false, leaving out alone, when the buffer is empty.
    bool popFront(Record& out)
    {
        if (m_count == 0)
            return false;
        Record& front = m_data[m_head];
        if (&out != &front)
            out = front;
        m_head = next(m_head);
        --m_count;
        return true;
    }

    // Calls visit(first record, record count) for each contiguous run of the records
    // held, oldest first: a run ends at the end of the storage or at kSpanLimit
    // records. The runs are those of the records held when the walk starts, so the
    // visitor may pop from the front and push at the back as it goes.
    template <typename Visit>
    void forEachSpan(Visit&& visit)
    {
        walk(m_data, visit);
    }
    template <typename Visit>
    void forEachSpan(Visit&& visit) const
    {
        walk(static_cast<const Record*>(m_data), visit);
    }

    uint32_t getHead() const { return m_head; }
    uint32_t getTail() const { return m_tail; }
    uint32_t getCount() const { return m_count; }
    uint32_t getCapacity() const { return m_capacity; }
    bool isFull() const { return m_count == m_capacity; }
    const Record* getData() const { return m_data; }

  private:
    uint32_t next(uint32_t slot) const { return slot + 1 == m_capacity ? 0 : slot + 1; }

    template <typename Pointer, typename Visit>
    void walk(Pointer data, Visit& visit) const
    {
        uint32_t at = m_head;
        uint32_t left = m_count;
        while (left > 0)
        {
            const uint32_t run = std::min({left, m_capacity - at, kSpanLimit});
            visit(data + at, run);
            left -= run;
            at += run;
            if (at == m_capacity)
                at = 0;
        }
    }

    uint32_t m_head = 0;
    uint32_t m_tail = 0;
    uint32_t m_count = 0;
    uint32_t m_capacity;
    Record* m_data;
};

} // namespace Zentrel::Magic
