/*
 * Keeps the persisted blocks in an intrusive doubly linked list that Block constructors extend
 * during static initialisation, and runs their callbacks over one BitBuffer. prepare fixes the
 * layout signature from the blocks' name hashes in list order, and fixes the total size; both stay
 * 0 until it runs. saveAll clears the buffer and writes the blocks in order, and loadAll reads
 * them in the same order, so each load callback must consume exactly what its save wrote.
 */
#include "engine/persist/Persist.h"

#include "engine/Core/Hash.h"
#include "engine/Core/IntrusiveLinks.h"

#include <vector>

namespace Zentrel::Persist
{

// The list lives in plain zero-initialised globals, so blocks constructed by static
// initialisers of any translation unit find it ready.
struct Registry
{
    static Block* head;
    static Block* tail;
    static uint32_t layoutSignature;
    static uint32_t totalSize;

    static void append(Block* block)
    {
        // Appending at the tail keeps registration order, which is the order of saving, loading
        // and the signature.
        listAppend(head, tail, block, &Block::m_next, &Block::m_prev);
    }

    static void saveAll(BitBuffer& buffer)
    {
        buffer.clear();
        for (Block* block = head; block; block = block->m_next)
            block->m_save(buffer);
    }

    static void loadAll(BitBuffer& buffer)
    {
        // The position is not reset here; the caller passes a buffer at position 0.
        for (Block* block = head; block; block = block->m_next)
            block->m_load(buffer);
    }

    static uint32_t signature()
    {
        std::vector<uint32_t> hashes;
        for (Block* block = head; block; block = block->m_next)
            hashes.push_back(block->m_nameHash);
        // The hashes are gathered in list order, so renaming, adding or reordering a block changes
        // the signature.
        return computeLayoutSignature(hashes.data(), static_cast<uint32_t>(hashes.size()));
    }
};

Block* Registry::head = nullptr;
Block* Registry::tail = nullptr;
uint32_t Registry::layoutSignature = 0;
uint32_t Registry::totalSize = 0;

Block::Block(const char* name, BlockCallback load, BlockCallback save)
    : m_nameHash(hashString(name)), m_load(load), m_save(save)
{
    Registry::append(this);
}

uint32_t computeLayoutSignature(const uint32_t* nameHashes, uint32_t count)
{
    std::vector<uint8_t> bytes;
    // Each hash becomes 4 little-endian bytes (0x11223344 gives 44 33 22 11), so the result does
    // not depend on the host's byte order.
    bytes.reserve(static_cast<size_t>(count) * 4);
    for (uint32_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(nameHashes[i] >> shift));
    return hashBytes(bytes.data(), bytes.size());
}

void prepare(uint32_t expectedSize, BitBuffer& buffer)
{
    // Blocks registered after this call are missing from the signature.
    Registry::layoutSignature = Registry::signature();
    Registry::saveAll(buffer);
    // An expectedSize of 0 means the size the save just produced.
    Registry::totalSize = expectedSize != 0 ? expectedSize : buffer.getSize();
}

void saveAll(BitBuffer& buffer)
{
    Registry::saveAll(buffer);
}

void loadAll(BitBuffer& buffer)
{
    Registry::loadAll(buffer);
}

uint32_t getTotalSize()
{
    return Registry::totalSize;
}

uint32_t getLayoutSignature()
{
    return Registry::layoutSignature;
}

} // namespace Zentrel::Persist
