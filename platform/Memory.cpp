/*
 * Hands out anonymous, page-aligned mappings and unmaps them. Both sides round the size up to
 * whole pages the same way, so a block is freed whole when the caller passes back the size it
 * asked for.
 */
#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform
{
namespace
{

size_t roundUp(size_t size)
{
    const size_t page = pageSize();
    // With 4096-byte pages, 5000 gives (5000 + 4095) / 4096 * 4096 = 8192.
    return (size + page - 1) / page * page;
}

} // namespace

size_t pageSize()
{
    static const size_t size = [] {
        const long value = sysconf(_SC_PAGESIZE);
        return value > 0 ? static_cast<size_t>(value) : size_t(4096);
    }();
    return size;
}

void* allocatePages(size_t size)
{
    if (size == 0)
        size = 1;
    const size_t rounded = roundUp(size);
    // Rounding wrapped past the largest size_t.
    if (rounded < size)
        return nullptr;
    void* base = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

void freePages(void* base, size_t size)
{
    if (base)
        munmap(base, roundUp(size ? size : 1));
}

} // namespace platform
