/*
 * Heap allocation behind the tagged allocator: every request goes to malloc, tag, alignment and
 * flags are dropped, and a failed malloc raises bad allocation.
 */
#include "engine/Core/Alloc.h"

#include "engine/Core/Exception.h"

#include <cstdlib>

namespace Zentrel
{

const char* sourceFileTag(const char* path)
{
    const char* tag = path;
    for (const char* p = path; *p; ++p)
    {
        if (*p == '/' || *p == '\\' || *p == ':')
            tag = p + 1;
    }
    return tag;
}

void* taggedNew(size_t size)
{
    // Zero is raised to one byte, since malloc(0) may return null and that would be taken for
    // running out.
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        raiseBadAlloc();
    return memory;
}

void* taggedAlloc(size_t size, const char* tag, size_t alignment, uint32_t flags)
{
    (void)tag;
    (void)alignment;
    (void)flags;
    return taggedNew(size);
}

void taggedFree(void* memory)
{
    std::free(memory);
}

} // namespace Zentrel
