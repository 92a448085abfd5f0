// Per-thread holders: each thread-local object of the engine (the message pump
// context, the scratch stack, the profiler zones, the graphics context ...) sits in
// one. Acquiring builds the object on first use and counts; releasing the last
// reference destroys it. Nothing is destroyed when a thread ends: every user
// releases what it acquired. Only the owning thread touches a holder, so the counts
// are plain. Declare holders `thread_local`; they need no constructor or destructor
// at run time.
#pragma once

#include "engine/Core/Thread.h"

#include <cstdint>
#include <new>

namespace Zentrel
{

template <typename T>
class ThreadLocalHolder
{
public:
    constexpr ThreadLocalHolder() noexcept {}
    ThreadLocalHolder(const ThreadLocalHolder&) = delete;
    ThreadLocalHolder& operator=(const ThreadLocalHolder&) = delete;

    // The object, built on first use, with one more reference.
    T* acquire()
    {
        if (!m_instance)
        {
            m_instance = new (m_storage) T();
            m_owner = getCurrentThreadId();
        }
        ++m_refCount;
        return m_instance;
    }
    // The object with one more reference, or null (and no reference) when it is not built.
    T* get()
    {
        if (!m_instance)
            return nullptr;
        ++m_refCount;
        return m_instance;
    }
    // Drops one reference; the last one destroys the object.
    void release()
    {
        if (m_refCount == 0 || --m_refCount != 0 || !m_instance)
            return;
        T* instance = m_instance;
        m_instance = nullptr;
        m_owner = 0;
        instance->~T();
    }

    // The object without counting, null when it is not built.
    T* instance() const { return m_instance; }
    uint32_t refCount() const { return m_refCount; }
    // The thread that built the object, 0 when none.
    uint32_t owner() const { return m_owner; }

private:
    uint32_t m_owner = 0;
    uint32_t m_refCount = 0;
    T* m_instance = nullptr;
    alignas(T) unsigned char m_storage[sizeof(T)] = {};
};

} // namespace Zentrel
