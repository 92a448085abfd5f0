/*
 * Keeps a per-thread bump stack in one heap block: a table of {padding, size} records at the
 * front, then the data area. allocate aligns the top, records how far it moved and bumps it;
 * release undoes the latest record, so pushes must be popped in reverse order. The static entry
 * points reach the calling thread's instance through a thread-local holder.
 */
#include "engine/Core/DataStack.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/ThreadContext.h"

namespace Zentrel
{

namespace
{

// Adding alignment - 1 and masking the low bits rounds up: 0x1003 with alignment 8 gives 0x100A &
// ~7 = 0x1008. The mask trick only works for powers of two, hence the check.
uintptr_t alignUp(uintptr_t value, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        fatalf("DataStack: alignment %u is not a power of two", unsigned(alignment));
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

} // namespace

DataStack::DataStack()
{
    // The 256 record bytes hold 32 eight-byte records, one for each allowed push.
    m_block = static_cast<unsigned char*>(taggedAlloc(kRecordBytes + kCapacity, "DataStack"));
    m_records = reinterpret_cast<Record*>(m_block);
    m_base = m_block + kRecordBytes;
    m_end = m_base + kCapacity;
    m_top = m_base;
}

DataStack::~DataStack()
{
    taggedFree(m_block);
}

void* DataStack::allocate(size_t size, size_t alignment)
{
    if (m_count >= kMaxPushes)
        fatalf("DataStack: more than %u pushes outstanding", kMaxPushes);
    uintptr_t top = reinterpret_cast<uintptr_t>(m_top);
    uintptr_t aligned = alignUp(top, alignment);
    uintptr_t end = reinterpret_cast<uintptr_t>(m_end);
    // Comparing size with end - aligned avoids computing aligned + size, which could wrap around.
    if (aligned > end || size > end - aligned)
        fatalf("DataStack: push of %u bytes with %u bytes available", unsigned(size), unsigned(available(alignment)));
    m_records[m_count] = {uint32_t(aligned - top), uint32_t(size)};
    ++m_count;
    m_top = reinterpret_cast<unsigned char*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}

void DataStack::release()
{
    --m_count;
    // Takes back both the size and the alignment padding, so the top returns to exactly where it
    // was before the push.
    m_top -= size_t(m_records[m_count].size) + m_records[m_count].padding;
}

void DataStack::resize(size_t newSize)
{
    // The recorded padding stays as it is; only the bytes after the push's start change.
    Record& record = m_records[m_count - 1];
    unsigned char* start = m_top - record.size;
    if (newSize > size_t(m_end - start))
        fatalf("DataStack: resize to %u bytes with %u bytes available", unsigned(newSize), unsigned(m_end - start));
    m_top = start + newSize;
    record.size = uint32_t(newSize);
}

size_t DataStack::available(size_t alignment) const
{
    uintptr_t aligned = alignUp(reinterpret_cast<uintptr_t>(m_top), alignment);
    uintptr_t end = reinterpret_cast<uintptr_t>(m_end);
    return aligned >= end ? 0 : end - aligned;
}

} // namespace Zentrel

namespace Zentrel
{

namespace
{

// Each push holds one reference: the stack is built at a thread's first push and
// freed when its last push is popped.
thread_local ThreadLocalHolder<DataStack> t_stack;

} // namespace

DataStack* DataStack::current()
{
    return t_stack.instance();
}

void* DataStack::push(size_t size, size_t alignment)
{
    return t_stack.acquire()->allocate(size, alignment);
}

void DataStack::pop(void*)
{
    // The record is released before the holder reference, because dropping the last reference
    // frees the stack.
    DataStack* stack = current();
    if (!stack || stack->m_count == 0)
        fatal("DataStack: pop without a push");
    stack->release();
    t_stack.release();
}

void DataStack::resizeLast(void*, size_t newSize)
{
    DataStack* stack = current();
    if (!stack || stack->m_count == 0)
        fatal("DataStack: resize without a push");
    stack->resize(newSize);
}

size_t DataStack::getAvailable(size_t alignment)
{
    DataStack* stack = current();
    return stack ? stack->available(alignment) : kCapacity;
}

uint32_t DataStack::getDepth()
{
    DataStack* stack = current();
    return stack ? stack->m_count : 0;
}

} // namespace Zentrel
