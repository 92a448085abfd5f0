// The allocator of the engine's standard containers: memory comes from taggedAlloc
// under this file's tag and goes back through taggedFree.
#pragma once

#include "engine/Core/Alloc.h"

#include <cstddef>
#include <limits>
#include <new>

namespace Zentrel
{

template <typename T>
struct StlAllocator
{
    using value_type = T;

    StlAllocator() noexcept = default;
    template <typename U>
    StlAllocator(const StlAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(taggedAlloc(count * sizeof(T), sourceFileTag(__FILE__), alignof(T)));
    }

    void deallocate(T* memory, size_t) noexcept { taggedFree(memory); }

    template <typename U>
    bool operator==(const StlAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Zentrel
