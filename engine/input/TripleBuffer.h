// Hands whole values from one writer thread to one reader thread without locks:
// the writer fills its own slot and swaps it with the shared one; the reader swaps
// its slot with the shared one and takes the value when it is fresh.
#pragma once

#include <atomic>
#include <cstdint>

namespace Zentrel
{

template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;
    explicit TripleBuffer(const T& initial)
    {
        for (Slot& slot : m_slots)
            slot.value = initial;
    }

    // Writer side: publishes a value, dropping an older one the reader never took.
    void publish(const T& value)
    {
        Slot& slot = m_slots[m_writer];
        slot.value = value;
        slot.fresh = 1;
        m_writer = m_shared.exchange(m_writer);
        m_slots[m_writer].fresh = 0;
    }

    // Reader side: true and the newest value when one was published since the last take.
    bool take(T& out)
    {
        m_reader = m_shared.exchange(m_reader);
        Slot& slot = m_slots[m_reader];
        if (!slot.fresh)
            return false;
        out = slot.value;
        slot.fresh = 0;
        return true;
    }

private:
    struct Slot
    {
        uint32_t fresh = 0;
        T value{};
    };
    Slot m_slots[3];
    uint32_t m_writer = 0;
    std::atomic<uint32_t> m_shared{1};
    uint32_t m_reader = 2;
};

} // namespace Zentrel
