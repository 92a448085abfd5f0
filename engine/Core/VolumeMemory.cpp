/*
 * Hands out page-rounded blocks for loaded volumes and takes them back into one process-wide cache
 * behind a single lock. allocate reuses the smallest cached block that fits without wasting more
 * than half of it, or else maps fresh pages; reset appends the block to the cache and drops the
 * oldest blocks while the count or byte limit is passed. Pages are handed back to the system only
 * after the lock is left. Under the address sanitizer, cached pages and the slack behind a block's
 * size stay poisoned.
 */
#include "engine/Core/VolumeMemory.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Sync.h"
#include "platform/Memory.h"

#include <algorithm>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; either
// one sets the same flag.
#define ZENTREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZENTREL_ASAN 1
#endif
#ifdef ZENTREL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Zentrel
{
namespace
{

// Pages in the cache, and the slack behind a block's size, are out of bounds for the
// address sanitizer, as freed heap memory would be.
void poison(void* data, size_t size)
{
#ifdef ZENTREL_ASAN
    ASAN_POISON_MEMORY_REGION(data, size);
#else
    (void)data;
    (void)size;
#endif
}

void unpoison(void* data, size_t size)
{
#ifdef ZENTREL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(data, size);
#else
    (void)data;
    (void)size;
#endif
}

struct CachedBlock
{
    uint8_t* data;
    // The page-rounded length the pages were mapped with, which is also the length passed back to
    // freePages.
    size_t capacity;
};

struct Cache
{
    CriticalSection lock;
    std::vector<CachedBlock> blocks; // oldest first
    // The sum of the cached capacities, held against kCacheBytes.
    size_t bytes = 0;
};

// Never destroyed: volumes may be released by exit hooks after static destruction.
Cache& cache()
{
    static Cache* instance = new Cache();
    return *instance;
}

size_t roundToPages(size_t size)
{
    const size_t page = platform::pageSize();
    // With 4096-byte pages, 0 becomes 4096 and 5000 becomes 8192, so even an empty block gets one
    // page and a non-null pointer.
    return (std::max<size_t>(size, 1) + page - 1) / page * page;
}

} // namespace

VolumeBlock::VolumeBlock(VolumeBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

VolumeBlock& VolumeBlock::operator=(VolumeBlock&& other) noexcept
{
    if (this != &other)
    {
        reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

VolumeBlock VolumeBlock::allocate(size_t size)
{
    const size_t wanted = roundToPages(size);
    VolumeBlock block;
    {
        // The smallest cached block that holds the size without wasting more than
        // half of itself.
        Cache& c = cache();
        CriticalSectionLock lock(c.lock);
        // An index equal to the size means no block was found. For a wanted 8 MB with 12 MB and 20
        // MB cached, 12 MB passes (6 is at most 8) but 20 MB fails (10 is more than 8), so the 12
        // MB block is taken.
        size_t best = c.blocks.size();
        for (size_t i = 0; i < c.blocks.size(); ++i)
        {
            const size_t capacity = c.blocks[i].capacity;
            if (capacity >= wanted && capacity / 2 <= wanted &&
                (best == c.blocks.size() || capacity < c.blocks[best].capacity))
                best = i;
        }
        if (best != c.blocks.size())
        {
            block.m_data = c.blocks[best].data;
            block.m_capacity = c.blocks[best].capacity;
            c.bytes -= block.m_capacity;
            c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
    if (!block.m_data)
    {
        block.m_data = static_cast<uint8_t*>(platform::allocatePages(wanted));
        if (!block.m_data)
            raiseBadAlloc();
        block.m_capacity = wanted;
        // The whole capacity is poisoned first, just as a cached block already is, so that the
        // unpoison below opens only the block's size.
        poison(block.m_data, block.m_capacity);
    }
    block.m_size = size;
    // At least one byte is opened, so a zero-size block still has an addressable pointer.
    unpoison(block.m_data, std::max<size_t>(size, 1));
    return block;
}

void VolumeBlock::reset()
{
    if (!m_data)
        return;
    // The fields are cleared before anything else, so this object is empty whatever happens to the
    // pages.
    uint8_t* data = std::exchange(m_data, nullptr);
    const size_t capacity = std::exchange(m_capacity, 0);
    m_size = 0;
    poison(data, capacity);

    std::vector<CachedBlock> evicted;
    {
        Cache& c = cache();
        CriticalSectionLock lock(c.lock);
        // A block larger than the whole byte budget skips the cache; its data stays set and it is
        // freed below.
        if (capacity <= kCacheBytes)
        {
            c.blocks.push_back({data, capacity});
            c.bytes += capacity;
            data = nullptr;
            // The oldest blocks go first. The new block alone is never over the byte limit, so it
            // always stays cached.
            while (c.blocks.size() > kCacheBlocks || c.bytes > kCacheBytes)
            {
                evicted.push_back(c.blocks.front());
                c.bytes -= c.blocks.front().capacity;
                c.blocks.erase(c.blocks.begin());
            }
        }
    }
    if (data)
        evicted.push_back({data, capacity});
    for (const CachedBlock& block : evicted)
    {
        // Pages are unpoisoned before they are unmapped, so a later mapping at the same addresses
        // is not reported as out of bounds.
        unpoison(block.data, block.capacity);
        platform::freePages(block.data, block.capacity);
    }
}

void VolumeBlock::trimCache()
{
    std::vector<CachedBlock> evicted;
    {
        Cache& c = cache();
        CriticalSectionLock lock(c.lock);
        // Swapping takes the whole list under the lock; the pages are then freed outside it.
        evicted.swap(c.blocks);
        c.bytes = 0;
    }
    for (const CachedBlock& block : evicted)
    {
        unpoison(block.data, block.capacity);
        platform::freePages(block.data, block.capacity);
    }
}

size_t VolumeBlock::cachedBlocks()
{
    Cache& c = cache();
    CriticalSectionLock lock(c.lock);
    return c.blocks.size();
}

size_t VolumeBlock::cachedBytes()
{
    Cache& c = cache();
    CriticalSectionLock lock(c.lock);
    return c.bytes;
}

} // namespace Zentrel
