// A buddy allocator of square power-of-two blocks inside a square pool.
//
// Blocks live in a growable array of records addressed by index (index 0 is a
// sentinel meaning "none"), so the array may move when it grows. Each level
// (log2 of a block's side) has a doubly linked free list. Allocating splits a
// larger free block into four children as often as needed; freeing merges the
// four children of a parent back into it once all of them are free.
#pragma once

#include <cstdint>
#include <vector>

namespace Zentrel::Gfx {

class QuadTreeAllocator
{
public:
    // A pool of 2^(levels - 1) texels on a side; levels is 1 to 16.
    explicit QuadTreeAllocator(uint32_t levels);

    // A block of 2^level texels on a side, or -1 when there is no room
    // (or the level is beyond the pool).
    int32_t allocate(uint32_t level);
    // Returns a used block. Anything else (a free, split or unknown block)
    // throws instead of corrupting the tree.
    void free(uint32_t block);

    struct Position
    {
        uint32_t x = 0;
        uint32_t y = 0;
    };
    Position getPosition(uint32_t block) const;

    uint32_t levels() const { return static_cast<uint32_t>(m_freeLists.size()); }
    // True when the whole pool is one free block again.
    bool isEmpty() const;
    // Records in the array, including the sentinel and spare records.
    uint32_t recordCount() const { return static_cast<uint32_t>(m_blocks.size()); }

private:
    enum State : uint8_t
    {
        Spare = 0,
        Free = 1,
        Used = 2,
        Split = 3,
    };

    struct Block
    {
        uint32_t linkOrCount = 0; // free: next in list; spare: next spare; split: free children
        uint32_t linkOrChild = 0; // free: previous in list; split: first child
        uint8_t state = Spare;
        uint8_t level = 0;
        uint32_t parent = 0;
        uint32_t nextSibling = 0;
        uint16_t x = 0;
        uint16_t y = 0;
    };

    void grow(uint32_t count);
    uint32_t takeRecord();
    void releaseRecord(uint32_t index);
    void pushFree(uint32_t index);
    void unlinkFree(uint32_t index);
    void childTaken(uint32_t parent);

    std::vector<Block> m_blocks;
    uint32_t m_spare = 0;
    std::vector<uint32_t> m_freeLists;
};

} // namespace Zentrel::Gfx
