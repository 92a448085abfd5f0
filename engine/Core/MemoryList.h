// A first-fit heap over a block of memory that its owner supplies.
//
// Blocks are multiples of 32 bytes and start with a 32-byte header: word 0 is
// the address of the next block with bit 0 set while the block is in use and
// bit 1 set on the last block; word 1 is the address of the previous block (0 for
// the first). Free blocks are kept in a list in address order (the first payload
// word links them) and neighbouring free blocks are merged when a block is
// freed, so freed space is reused. There is no lock: the owner serialises use.
#pragma once

#include "engine/Core/NoCopy.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zentrel
{

class MemoryList : NoCopy
{
public:
    static constexpr uint32_t kFromTop = 1; // allocate flag: take the highest fitting block, from its end
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kGranule = 32;

    MemoryList() = default;

    // Manages the 32-byte-aligned part of [memory, memory + size) as one free block.
    // Too small a range leaves the heap empty: every allocation then fails.
    void init(void* memory, size_t size);

    // The payload of a new block, or null when no free block is large enough.
    // `source` names the allocation site for diagnostics and is otherwise unused.
    void* allocate(size_t size, uint32_t flags = 0, const char* source = nullptr);
    // Returns a block to the heap; null is ignored. A pointer that is not the
    // payload of a block in use ends the program with a fatal error.
    void free(void* payload);
    // Allocates the new size with the given flags, copies the smaller of the two
    // payload sizes and frees the old block. Null acts as allocate; on failure the
    // old block is kept and null returned.
    void* reallocate(void* payload, size_t size, uint32_t flags = 0, const char* source = nullptr);

    // Sums of block sizes, headers included.
    size_t getUsedBytes() const { return m_usedBytes; }
    size_t getFreeBytes() const { return m_freeBytes; }
    uint32_t getUsedBlocks() const { return m_usedBlocks; }
    uint32_t getFreeBlocks() const { return m_freeBlocks; }
    // The usable bytes of a block in use (its size less the header).
    size_t getPayloadSize(const void* payload) const;
    // The payload size of the largest free block, 0 when there is none.
    size_t getLargestFree() const;

    // Checking mode: when on, the block list and the free list are walked before
    // every operation and a broken link ends the program with a fatal error.
    void setChecking(bool on) { m_checking = on; }
    // Walks both lists; an empty string when they are sound, else what is wrong.
    std::string validate() const;

private:
    struct Block;

    static Block* blockAt(uintptr_t address) { return reinterpret_cast<Block*>(address); }
    static size_t blockSizeFor(size_t request);
    Block* findFreeBefore(const Block* block) const;
    void removeFree(Block* block);
    void checkOrDie() const;
    bool contains(const void* address) const;

    Block* m_first = nullptr;
    Block* m_last = nullptr;
    Block* m_freeList = nullptr;
    uintptr_t m_start = 0;
    uintptr_t m_end = 0;
    size_t m_freeBytes = 0;
    size_t m_usedBytes = 0;
    uint32_t m_freeBlocks = 0;
    uint32_t m_usedBlocks = 0;
    bool m_checking = false;
};

} // namespace Zentrel
