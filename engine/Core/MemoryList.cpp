/*
 * Hands out blocks from one caller-supplied region, laid out as a chain of blocks each led by a
 * four-word header. The first header word holds the next block's address with used and last flags
 * in its low bits, so a block's size is the distance to the next block and the last one points at
 * m_end; the second word points back. Free blocks are also linked in address order through the
 * first word of their payload. allocate searches that list from the bottom, and free uses it to
 * find list neighbours when merging. init must run first; with checking on, allocate and free
 * validate everything before acting.
 */
#include "engine/Core/MemoryList.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"

#include <algorithm>
#include <cstring>

namespace Zentrel
{

namespace
{

constexpr uintptr_t kUsedBit = 1;
constexpr uintptr_t kLastBit = 2;
constexpr uintptr_t kFlagBits = kUsedBit | kLastBit;

} // namespace

struct MemoryList::Block
{
    uintptr_t nextWord; // next block's address | used | last
    uintptr_t prevWord; // previous block's address, 0 for the first
    uintptr_t reserved[2];

    Block* next() const { return reinterpret_cast<Block*>(nextWord & ~kFlagBits); }
    Block* prev() const { return reinterpret_cast<Block*>(prevWord); }
    bool used() const { return (nextWord & kUsedBit) != 0; }
    bool last() const { return (nextWord & kLastBit) != 0; }
    // Size includes the header: a block at 0x1000 whose next block starts at 0x1060 spans 0x60
    // bytes.
    size_t size() const { return (nextWord & ~kFlagBits) - reinterpret_cast<uintptr_t>(this); }
    void* payload() { return reinterpret_cast<char*>(this) + kHeaderSize; }

    // Only meaningful on a free block, where the payload's first bytes hold the next free block in
    // address order.
    Block* nextFree() const
    {
        Block* next;
        std::memcpy(&next, reinterpret_cast<const char*>(this) + kHeaderSize, sizeof next);
        return next;
    }
    void setNextFree(Block* next) { std::memcpy(reinterpret_cast<char*>(this) + kHeaderSize, &next, sizeof next); }

    void setNext(const void* address, bool inUse, bool isLast)
    {
        nextWord = reinterpret_cast<uintptr_t>(address) | (inUse ? kUsedBit : 0) | (isLast ? kLastBit : 0);
    }
};

static_assert(sizeof(uintptr_t) * 4 == MemoryList::kHeaderSize, "a block header is four words");

// Clears all state except the checking flag, then makes the region one free block spanning it. The
// start is rounded up to kGranule and the length down to a multiple of it. A null region, or one
// too small for a header plus one granule, leaves the list empty, so every allocate returns null.
void MemoryList::init(void* memory, size_t size)
{
    const bool checking = m_checking;
    m_first = m_last = m_freeList = nullptr;
    m_start = m_end = 0;
    m_freeBytes = m_usedBytes = 0;
    m_freeBlocks = m_usedBlocks = 0;
    m_checking = checking;
    uintptr_t begin = reinterpret_cast<uintptr_t>(memory);
    uintptr_t start = (begin + kGranule - 1) & ~uintptr_t(kGranule - 1);
    if (!memory || start - begin >= size)
        return;
    size_t usable = (size - (start - begin)) & ~size_t(kGranule - 1);
    if (usable < kHeaderSize + kGranule)
        return;
    m_start = start;
    m_end = start + usable;
    Block* block = blockAt(start);
    block->setNext(reinterpret_cast<void*>(m_end), false, true);
    block->prevWord = 0;
    block->reserved[0] = block->reserved[1] = 0;
    block->setNextFree(nullptr);
    m_first = m_last = m_freeList = block;
    m_freeBytes = usable;
    m_freeBlocks = 1;
}

// A request of 5 becomes 8 (a multiple of four, at least four), is then rounded up to a multiple
// of kGranule, and kHeaderSize is added.
size_t MemoryList::blockSizeFor(size_t request)
{
    size_t size = std::max<size_t>((request + 3) & ~size_t(3), 4);
    return ((size + kGranule - 1) & ~size_t(kGranule - 1)) + kHeaderSize;
}

bool MemoryList::contains(const void* address) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    return a >= m_start && a < m_end;
}

// The free list is sorted by address, so the walk stops at the first entry at or past block; the
// cost grows with the number of free blocks.
MemoryList::Block* MemoryList::findFreeBefore(const Block* block) const
{
    Block* before = nullptr;
    for (Block* b = m_freeList; b && b < block; b = b->nextFree())
        before = b;
    return before;
}

void MemoryList::removeFree(Block* block)
{
    Block* before = findFreeBefore(block);
    if (before)
        before->setNextFree(block->nextFree());
    else
        m_freeList = block->nextFree();
}

// Both directions are first fit. From the bottom it takes the lowest big-enough block in the free
// list; from the top, the highest free big-enough block in the block chain.
void* MemoryList::allocate(size_t size, uint32_t flags, const char* source)
{
    (void)source;
    checkOrDie();
    if (size > m_end - m_start)
        return nullptr;
    const size_t needed = blockSizeFor(size);

    Block* found = nullptr;
    Block* freeBefore = nullptr; // found's predecessor in the free list (bottom search only)
    if (flags & kFromTop)
    {
        for (Block* b = m_last; b; b = b->prev())
        {
            if (!b->used() && b->size() >= needed)
            {
                found = b;
                break;
            }
        }
    }
    else
    {
        for (Block* b = m_freeList; b; freeBefore = b, b = b->nextFree())
        {
            if (b->size() >= needed)
            {
                found = b;
                break;
            }
        }
    }
    if (!found)
        return nullptr;

    const size_t blockSize = found->size();
    Block* result = found;
    // With at most 36 bytes left over, the block is handed out whole and the used count grows by
    // its full size: a free block of 0x60 bytes asked for 0x40 gives all 0x60.
    if (blockSize - needed <= 36)
    {
        // Whole block.
        if (flags & kFromTop)
            removeFree(found);
        else if (freeBefore)
            freeBefore->setNextFree(found->nextFree());
        else
            m_freeList = found->nextFree();
        found->setNext(found->next(), true, found->last());
        --m_freeBlocks;
        ++m_usedBlocks;
        m_freeBytes -= blockSize;
        m_usedBytes += blockSize;
        return result->payload();
    }

    const bool wasLast = found->last();
    Block* const after = found->next(); // block following the old free block, or the end
    if (flags & kFromTop)
    {
        // The end part is used; the front part stays free in its list place.
        result = blockAt(reinterpret_cast<uintptr_t>(after) - needed);
        result->setNext(after, true, wasLast);
        result->prevWord = reinterpret_cast<uintptr_t>(found);
        result->reserved[0] = result->reserved[1] = 0;
        found->setNext(result, false, false);
        if (wasLast)
            m_last = result;
        else
            after->prevWord = reinterpret_cast<uintptr_t>(result);
    }
    else
    {
        // The front part is used; the rest takes the old block's list place.
        Block* rest = blockAt(reinterpret_cast<uintptr_t>(found) + needed);
        rest->setNext(after, false, wasLast);
        rest->prevWord = reinterpret_cast<uintptr_t>(found);
        rest->reserved[0] = rest->reserved[1] = 0;
        rest->setNextFree(found->nextFree());
        if (freeBefore)
            freeBefore->setNextFree(rest);
        else
            m_freeList = rest;
        found->setNext(rest, true, false);
        if (wasLast)
            m_last = rest;
        else
            after->prevWord = reinterpret_cast<uintptr_t>(rest);
    }
    // Only needed bytes change hands, and the free block count stays the same because the split
    // leaves one free block behind.
    ++m_usedBlocks;
    m_freeBytes -= needed;
    m_usedBytes += needed;
    return result->payload();
}

void MemoryList::free(void* payload)
{
    if (!payload)
        return;
    checkOrDie();
    // The pointer must be a granule-aligned block start inside the region whose used flag is set;
    // anything else stops the program.
    Block* block = blockAt(reinterpret_cast<uintptr_t>(payload) - kHeaderSize);
    if (!contains(block) || ((reinterpret_cast<uintptr_t>(block) - m_start) & (kGranule - 1)) != 0 ||
        !block->used())
        fatalf("Memory list: %p is not a block in use", payload);

    const size_t size = block->size();
    block->setNext(block->next(), false, block->last());
    Block* before = findFreeBefore(block);
    if (before)
    {
        block->setNextFree(before->nextFree());
        before->setNextFree(block);
    }
    else
    {
        block->setNextFree(m_freeList);
        m_freeList = block;
    }
    --m_usedBlocks;
    ++m_freeBlocks;
    m_usedBytes -= size;
    m_freeBytes += size;

    // Absorb the next block when it is free: it is also the next in the free list.
    if (!block->last())
    {
        Block* next = block->next();
        if (!next->used())
        {
            block->setNextFree(next->nextFree());
            block->setNext(next->next(), false, next->last());
            if (next->last())
                m_last = block;
            else
                block->next()->prevWord = reinterpret_cast<uintptr_t>(block);
            --m_freeBlocks;
        }
    }
    // Let a free previous block absorb this one: it is the free-list predecessor.
    Block* prev = block->prev();
    // As with the next block, a free prev is this block's free-list predecessor; merging changes
    // only the block count, not the byte totals.
    if (prev && !prev->used())
    {
        prev->setNextFree(block->nextFree());
        prev->setNext(block->next(), false, block->last());
        if (block->last())
            m_last = prev;
        else
            block->next()->prevWord = reinterpret_cast<uintptr_t>(prev);
        --m_freeBlocks;
    }
}

// Always moves: allocates the new block first, copies the smaller of the old payload size and the
// new size, then frees the old one. When allocation fails, the old block is left as it was.
void* MemoryList::reallocate(void* payload, size_t size, uint32_t flags, const char* source)
{
    if (!payload)
        return allocate(size, flags, source);
    // The old size comes from the header, so it includes rounding and any whole-block leftover
    // beyond the original request.
    const size_t oldSize = getPayloadSize(payload);
    void* moved = allocate(size, flags, source);
    if (!moved)
        return nullptr;
    std::memcpy(moved, payload, std::min(oldSize, size));
    free(payload);
    return moved;
}

size_t MemoryList::getPayloadSize(const void* payload) const
{
    const Block* block = blockAt(reinterpret_cast<uintptr_t>(payload) - kHeaderSize);
    return block->size() - kHeaderSize;
}

size_t MemoryList::getLargestFree() const
{
    size_t largest = 0;
    for (Block* b = m_freeList; b; b = b->nextFree())
        largest = std::max(largest, b->size() - kHeaderSize);
    return largest;
}

// Walks the block chain, then the free list, and compares the tallies with the counters. An empty
// string means every check passed; otherwise the message names the last block that looked right.
// No source location is kept, so the file and line fields carry fixed text.
std::string MemoryList::validate() const
{
    if (!m_first)
        return m_freeList ? "Head of free list is invalid" : "";
    if (reinterpret_cast<uintptr_t>(m_first) != m_start || m_first->prevWord != 0)
        return "Head of memory list is invalid";

    size_t total = 0;
    size_t freeBytes = 0, usedBytes = 0;
    uint32_t freeBlocks = 0, usedBlocks = 0;
    const Block* good = nullptr;
    auto badLink = [&]() {
        if (!good)
            return std::string("Head of memory list is invalid");
        return format("Last good link: %u bytes at %p from file %s, line %u", unsigned(good->size()),
                      static_cast<const void*>(good), "<N/A>", 0u);
    };
    const Block* b = m_first;
    for (;;)
    {
        uintptr_t here = reinterpret_cast<uintptr_t>(b);
        uintptr_t next = reinterpret_cast<uintptr_t>(b->next());
        // Each link must go forward within the region on a granule boundary and leave room for a
        // header and one granule. It must carry the last flag exactly when it reaches m_end and
        // point back at the block before.
        if (next <= here || next > m_end || ((next - m_start) & (kGranule - 1)) != 0 ||
            next - here < kHeaderSize + kGranule || (b->last() != (next == m_end)) ||
            reinterpret_cast<uintptr_t>(b->prev()) != (good ? reinterpret_cast<uintptr_t>(good) : 0))
            return badLink();
        total += b->size();
        if (b->used())
            usedBytes += b->size(), ++usedBlocks;
        else
            freeBytes += b->size(), ++freeBlocks;
        good = b;
        if (b->last())
            break;
        b = b->next();
    }
    if (good != m_last)
        return badLink();

    const Block* goodFree = nullptr;
    uint32_t listed = 0;
    for (const Block* f = m_freeList; f; f = f->nextFree())
    {
        // Requiring strictly rising addresses and at most freeBlocks entries ends the walk even if
        // the free list loops.
        if (!contains(f) || ((reinterpret_cast<uintptr_t>(f) - m_start) & (kGranule - 1)) != 0 || f->used() ||
            (goodFree && f <= goodFree) || ++listed > freeBlocks)
        {
            if (!goodFree)
                return "Head of free list is invalid";
            return format("Last good free list link: %u bytes at %p from file %s, line %u",
                          unsigned(goodFree->size()), static_cast<const void*>(goodFree), "<N/A>", 0u);
        }
        goodFree = f;
    }
    if (listed != freeBlocks || freeBlocks != m_freeBlocks || usedBlocks != m_usedBlocks ||
        freeBytes != m_freeBytes || usedBytes != m_usedBytes || total != m_end - m_start)
        return format("Memory list and free list look ok, but all nodes in memory list add up to %u bytes "
                      "(should be %u bytes)",
                      unsigned(total), unsigned(m_freeBytes + m_usedBytes));
    return "";
}

void MemoryList::checkOrDie() const
{
    if (!m_checking)
        return;
    std::string problem = validate();
    if (!problem.empty())
        fatal(problem.c_str());
}

} // namespace Zentrel
