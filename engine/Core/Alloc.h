// Tagged allocation: every allocation site names its source file; the tag is
// computed and then ignored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zentrel
{

// The part of a source path after its last '/', '\\' or ':'.
const char* sourceFileTag(const char* path);

// Bytes from the C heap; running out raises std::bad_alloc through the throw path.
void* taggedNew(size_t size);
// The raw allocation of containers and arenas; only the size is used.
void* taggedAlloc(size_t size, const char* tag, size_t alignment = 0, uint32_t flags = 0);
// Returns memory from either of the two functions above.
void taggedFree(void* memory);

} // namespace Zentrel
