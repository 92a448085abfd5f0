// The Vorbis decoding library's allocator. The library is relinked at build time so
// that its malloc, calloc, realloc and free are the functions below; they serve it
// from the heap installed by the decoder that is using it.
#pragma once

namespace Zentrel
{
class MemoryList;
}

namespace Zentrel::Audio::Tremor
{

// Installs the heap that the library allocates from (null removes it). Only under
// the decoder lock.
void setCurrentHeap(MemoryList* heap, void* begin, void* end);

// Allocations the library took from the C heap because no heap was installed or the
// installed one was full (statistics and tests).
unsigned long fallbackAllocations();

} // namespace Zentrel::Audio::Tremor
