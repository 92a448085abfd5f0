/*
 * Keeps the quadtree's block records in one vector and reuses released records through a spare
 * chain linked by linkOrCount. Each level has a doubly linked free list, with the next link in
 * linkOrCount and the previous link in linkOrChild. allocate takes the smallest free block at or
 * above the requested level and splits it down. For a split block, the low byte of linkOrCount
 * counts its free children: childTaken lowers it and free raises it, and free merges the parent
 * back once the count reaches four.
 */
#include "engine/gfx/QuadTree.h"

#include "engine/Core/Exception.h"

namespace Zentrel::Gfx {

QuadTreeAllocator::QuadTreeAllocator(uint32_t levels)
{
    if (levels < 1 || levels > 16)
        throwExceptionf("QuadTreeAllocator : %u levels is out of range (1 to 16)", levels);
    m_freeLists.assign(levels, 0);
    // The first growth skips record 0, so the spare chain holds records 1 to 511 and the root
    // takes record 1.
    grow(512);
    uint32_t root = takeRecord();
    Block& block = m_blocks[root];
    block.level = static_cast<uint8_t>(levels - 1);
    block.parent = 0;
    block.nextSibling = 0;
    block.x = 0;
    block.y = 0;
    pushFree(root);
}

void QuadTreeAllocator::grow(uint32_t count)
{
    uint32_t first = static_cast<uint32_t>(m_blocks.size());
    m_blocks.resize(m_blocks.size() + count);
    uint32_t lowest = first;
    if (first == 0)
        lowest = 1; // record 0 is the sentinel
    // Highest index pushed first, so the lowest new index is handed out first.
    for (uint32_t i = static_cast<uint32_t>(m_blocks.size()); i-- > lowest;)
    {
        m_blocks[i] = Block{};
        m_blocks[i].linkOrCount = m_spare;
        m_spare = i;
    }
}

uint32_t QuadTreeAllocator::takeRecord()
{
    // When the spare chain is empty the array doubles, which invalidates any references into it.
    if (m_spare == 0)
        grow(static_cast<uint32_t>(m_blocks.size()));
    uint32_t index = m_spare;
    m_spare = m_blocks[index].linkOrCount;
    m_blocks[index] = Block{};
    return index;
}

void QuadTreeAllocator::releaseRecord(uint32_t index)
{
    m_blocks[index] = Block{};
    m_blocks[index].linkOrCount = m_spare;
    m_spare = index;
}

void QuadTreeAllocator::pushFree(uint32_t index)
{
    Block& block = m_blocks[index];
    uint32_t head = m_freeLists[block.level];
    block.state = Free;
    block.linkOrCount = head;
    block.linkOrChild = 0;
    if (head != 0)
        m_blocks[head].linkOrChild = index;
    m_freeLists[block.level] = index;
}

void QuadTreeAllocator::unlinkFree(uint32_t index)
{
    Block& block = m_blocks[index];
    uint32_t next = block.linkOrCount;
    uint32_t previous = block.linkOrChild;
    if (previous != 0)
        m_blocks[previous].linkOrCount = next;
    else
        m_freeLists[block.level] = next;
    if (next != 0)
        m_blocks[next].linkOrChild = previous;
    block.linkOrCount = 0;
    block.linkOrChild = 0;
}

void QuadTreeAllocator::childTaken(uint32_t parent)
{
    if (parent != 0)
        m_blocks[parent].linkOrCount = (m_blocks[parent].linkOrCount & ~0xFFu) | ((m_blocks[parent].linkOrCount - 1) & 0xFFu);
}

int32_t QuadTreeAllocator::allocate(uint32_t level)
{
    uint32_t levelCount = levels();
    uint32_t k = level;
    while (k < levelCount && m_freeLists[k] == 0)
        ++k;
    if (k >= levelCount)
        return -1;

    uint32_t b = m_freeLists[k];
    unlinkFree(b);
    // Each pass splits b into four children one level lower, frees children 1 to 3 and descends
    // into child 0. For example, in a 4 x 4 pool (levels 3) at the start, allocate(0) finds only
    // the root free. The root splits into blocks at (0,0), (2,0), (0,2) and (2,2), then (0,0)
    // splits into texels at (0,0), (1,0), (0,1) and (1,1), and the texel at (0,0) is returned.
    while (k > level)
    {
        // Records may move while children are taken, so index afresh each time.
        m_blocks[b].state = Split;
        // All four children start free, and the next childTaken, when child 0 is split or used,
        // lowers the count to three.
        m_blocks[b].linkOrCount = 4;
        m_blocks[b].linkOrChild = 0;
        childTaken(m_blocks[b].parent);
        --k;
        uint32_t children[4];
        for (uint32_t i = 0; i < 4; ++i)
        {
            uint32_t child = takeRecord();
            Block& parent = m_blocks[b];
            Block& block = m_blocks[child];
            block.parent = b;
            block.level = static_cast<uint8_t>(k);
            block.x = static_cast<uint16_t>(parent.x + (i & 1) * (1u << k));
            block.y = static_cast<uint16_t>(parent.y + (i >> 1) * (1u << k));
            block.nextSibling = parent.linkOrChild;
            parent.linkOrChild = child;
            children[i] = child;
        }
        pushFree(children[3]);
        pushFree(children[2]);
        pushFree(children[1]);
        b = children[0];
    }
    m_blocks[b].state = Used;
    m_blocks[b].linkOrCount = 0;
    m_blocks[b].linkOrChild = 0;
    childTaken(m_blocks[b].parent);
    return static_cast<int32_t>(b);
}

void QuadTreeAllocator::free(uint32_t block)
{
    if (block == 0 || block >= m_blocks.size() || m_blocks[block].state != Used)
        throwExceptionf("QuadTreeAllocator : block %u is not an allocated block", block);
    uint32_t b = block;
    for (;;)
    {
        pushFree(b);
        uint32_t p = m_blocks[b].parent;
        if (p == 0)
            return;
        // Counts this block as a free child again. Below four, the parent stays split.
        uint32_t count = (m_blocks[p].linkOrCount & 0xFFu) + 1;
        m_blocks[p].linkOrCount = (m_blocks[p].linkOrCount & ~0xFFu) | count;
        if (count < 4)
            return;
        // Once all four children are free, each is unlinked from its free list and returned to the
        // spare chain. The loop then continues with the parent, which pushFree makes free at its
        // own level and which may in turn merge further up.
        uint32_t child = m_blocks[p].linkOrChild;
        while (child != 0)
        {
            uint32_t next = m_blocks[child].nextSibling;
            unlinkFree(child);
            releaseRecord(child);
            child = next;
        }
        m_blocks[p].linkOrCount = 0;
        m_blocks[p].linkOrChild = 0;
        b = p;
    }
}

QuadTreeAllocator::Position QuadTreeAllocator::getPosition(uint32_t block) const
{
    if (block == 0 || block >= m_blocks.size() || m_blocks[block].state == Spare)
        throwExceptionf("QuadTreeAllocator : block %u does not exist", block);
    return Position{m_blocks[block].x, m_blocks[block].y};
}

bool QuadTreeAllocator::isEmpty() const
{
    uint32_t top = m_freeLists.back();
    // Only the unsplit root can sit at the top level, so a free root at the head of that list
    // means nothing is allocated.
    return top != 0 && m_blocks[top].parent == 0 && m_blocks[top].state == Free;
}

} // namespace Zentrel::Gfx
