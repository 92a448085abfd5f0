// Everything the game saves is a set of named persisted blocks. Each block is one
// static object that registers a load and a save callback; the registry writes all
// blocks, in registration order, into one byte image and feeds such an image back.
#pragma once

#include "engine/persist/BitBuffer.h"

#include <cstdint>

namespace Zentrel::Persist
{

using BlockCallback = void (*)(BitBuffer& buffer);

// One static object per block; it registers itself at the tail of the list on
// construction and stays registered for the life of the process.
class Block
{
public:
    Block(const char* name, BlockCallback load, BlockCallback save);
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uint32_t getNameHash() const { return m_nameHash; }

private:
    friend struct Registry;

    uint32_t m_nameHash;
    BlockCallback m_load;
    BlockCallback m_save;
    Block* m_next = nullptr;
    Block* m_prev = nullptr;
};

// The layout signature = hashBytes over the blocks' name hashes in list order (4
// little-endian bytes each); then saveAll; the total size = expectedSize when not 0,
// else the image's size.
void prepare(uint32_t expectedSize, BitBuffer& buffer);
// Empties the buffer and calls every save callback in list order.
void saveAll(BitBuffer& buffer);
// Calls every load callback in list order; the buffer holds a stored image, position 0.
void loadAll(BitBuffer& buffer);
// Both 0 before prepare.
uint32_t getTotalSize();
uint32_t getLayoutSignature();

// The signature of a list of name hashes (what prepare computes for the registry).
uint32_t computeLayoutSignature(const uint32_t* nameHashes, uint32_t count);

} // namespace Zentrel::Persist
