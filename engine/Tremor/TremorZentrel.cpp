// The allocator of the relinked Vorbis decoding library (see CMakeLists.txt): its
// malloc, calloc, realloc and free land here and are served by the private heap of
// the decoder that holds the decoder lock. Should that heap be full, or none be
// installed, the C heap serves the request; free tells the two apart by address.
#include "engine/Tremor/TremorZentrel.h"

#include "engine/Core/MemoryList.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Zentrel::Audio::Tremor
{

namespace
{

MemoryList* g_heap = nullptr;
uintptr_t g_begin = 0;
uintptr_t g_end = 0;
std::atomic<unsigned long> g_fallbacks{0};

bool inHeap(const void* memory)
{
    const auto address = reinterpret_cast<uintptr_t>(memory);
    return g_heap && address >= g_begin && address < g_end;
}

void* allocate(size_t size)
{
    if (g_heap)
        if (void* memory = g_heap->allocate(size == 0 ? 1 : size, 0, "TremorZentrel"))
            return memory;
    g_fallbacks.fetch_add(1);
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* memory)
{
    if (!memory)
        return;
    if (inHeap(memory))
        g_heap->free(memory);
    else
        std::free(memory);
}

} // namespace

void setCurrentHeap(MemoryList* heap, void* begin, void* end)
{
    g_heap = heap;
    g_begin = reinterpret_cast<uintptr_t>(begin);
    g_end = reinterpret_cast<uintptr_t>(end);
}

unsigned long fallbackAllocations()
{
    return g_fallbacks.load();
}

} // namespace Zentrel::Audio::Tremor

using namespace Zentrel::Audio::Tremor;

extern "C" void* zentrel_tremor_malloc(size_t size)
{
    return allocate(size);
}

extern "C" void* zentrel_tremor_calloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* memory = allocate(count * size);
    if (memory)
        std::memset(memory, 0, count * size);
    return memory;
}

extern "C" void* zentrel_tremor_realloc(void* memory, size_t size)
{
    if (!memory)
        return allocate(size);
    if (inHeap(memory))
    {
        if (void* moved = g_heap->reallocate(memory, size == 0 ? 1 : size, 0, "TremorZentrel"))
            return moved;
        // The heap is full: move the block to the C heap.
        void* moved = std::malloc(size == 0 ? 1 : size);
        if (!moved)
            return nullptr;
        g_fallbacks.fetch_add(1);
        std::memcpy(moved, memory, std::min(size, g_heap->getPayloadSize(memory)));
        g_heap->free(memory);
        return moved;
    }
    return std::realloc(memory, size == 0 ? 1 : size);
}

extern "C" void zentrel_tremor_free(void* memory)
{
    release(memory);
}
