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
// The pages are mapped in by the one call (a volume's load writes all of them at once):
// first-touch faults, one a page, cost over three times the inflation on a virtual machine.
void* allocatePages(size_t size);
void freePages(void* base, size_t size);

} // namespace platform
