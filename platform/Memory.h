// Memory in whole pages straight from the system, for large blocks that are filled
// once and freed whole (the files of a loaded volume).
#pragma once

#include <cstddef>

namespace platform
{

// The system's page size in bytes.
size_t pageSize();

// A block of at least size bytes (rounded up to whole pages) whose pages read as zero
// until written; null when the system refuses. Free it with freePages and the same size.
void* allocatePages(size_t size);
void freePages(void* base, size_t size);

// Lets the system take the pages back when it runs short of memory. Until it does they
// stay mapped and writing them costs no fault; afterwards they read as zero. Either
// way their contents are no longer defined.
void discardPages(void* base, size_t size);

} // namespace platform
