// The per-thread scratch stack: short-lived arrays for a frame's inner loops at
// the cost of a pointer bump.
//
// Each thread has its own stack of 32768 bytes, built at its first push and
// freed when its last push is popped. Pushes are popped in exactly the reverse
// order; at most 32 may be outstanding. Callers that may need much size their
// push with getAvailable() first: pushing past the end, a 33rd push or a pop
// without a push ends the program with a fatal error.
#pragma once

#include "engine/Core/NoCopy.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Zentrel
{

class DataStack : NoCopy
{
public:
    static constexpr uint32_t kCapacity = 32768;
    static constexpr uint32_t kMaxPushes = 32;
    static constexpr uint32_t kRecordBytes = 256; // one {padding, size} record per push

    // `size` bytes aligned to `alignment` (a power of two) on the calling thread's stack.
    static void* push(size_t size, size_t alignment);
    // Releases the latest push of the calling thread (the pointer is not examined).
    static void pop(void* pointer);
    // Changes the size of the latest push (the pointer is not examined).
    static void resizeLast(void* pointer, size_t newSize);
    // The bytes a push with this alignment can take; kCapacity when the thread
    // has no stack yet.
    static size_t getAvailable(size_t alignment);
    // The calling thread's outstanding pushes.
    static uint32_t getDepth();

    DataStack();
    ~DataStack();

private:
    struct Record
    {
        uint32_t padding;
        uint32_t size;
    };

    static DataStack* current();

    void* allocate(size_t size, size_t alignment);
    void release();
    void resize(size_t newSize);
    size_t available(size_t alignment) const;

    unsigned char* m_block = nullptr;
    uint32_t m_count = 0;
    Record* m_records = nullptr;
    unsigned char* m_base = nullptr;
    unsigned char* m_end = nullptr;
    unsigned char* m_top = nullptr;
};

// An array of `count` uninitialised elements on the scratch stack, popped when it
// goes out of scope.
template <typename T>
class ScratchArray : NoCopy, NoMove
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "scratch arrays hold plain data");

public:
    explicit ScratchArray(size_t count)
        : m_data(static_cast<T*>(DataStack::push(count * sizeof(T), alignof(T)))), m_count(count)
    {
    }
    ~ScratchArray() { DataStack::pop(m_data); }

    // Shrinks or grows the array in place; it must be the latest push.
    void resize(size_t count)
    {
        DataStack::resizeLast(m_data, count * sizeof(T));
        m_count = count;
    }

    T* data() { return m_data; }
    size_t size() const { return m_count; }
    T& operator[](size_t index) { return m_data[index]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }

private:
    T* m_data;
    size_t m_count;
};

} // namespace Zentrel
