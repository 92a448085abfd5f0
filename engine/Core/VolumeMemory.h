// The memory that holds a loaded volume's files: one block of whole pages per volume,
// each file a 16-byte aligned slice of it. Blocks given back by unloaded volumes are
// kept in a small cache and handed to the next volume that fits, so that loading a
// room again writes into pages that are already mapped instead of faulting in fresh
// ones (a new block has its pages mapped in at once). Cached blocks keep their pages written: pages offered back to the system for
// lazy freeing cost nearly a fresh fault each at their next write on a virtual machine,
// which took a warm load from 0.9 of a plain inflate's speed to 0.3.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zentrel
{

class VolumeBlock
{
public:
    // At most this many blocks and bytes wait in the cache.
    static constexpr size_t kCacheBlocks = 4;
    static constexpr size_t kCacheBytes = size_t(96) << 20;

    VolumeBlock() = default;
    ~VolumeBlock() { reset(); }
    VolumeBlock(VolumeBlock&& other) noexcept;
    VolumeBlock& operator=(VolumeBlock&& other) noexcept;
    VolumeBlock(const VolumeBlock&) = delete;
    VolumeBlock& operator=(const VolumeBlock&) = delete;

    // A block of at least size bytes (never null, even for 0); raises std::bad_alloc.
    static VolumeBlock allocate(size_t size);
    // Gives the block back to the cache (or to the system) and leaves this one empty.
    void reset();

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    // The pages behind the block (at least size).
    size_t capacity() const { return m_capacity; }

    // Frees every cached block (tests and benchmarks measure cold loads with it).
    static void trimCache();
    static size_t cachedBlocks();
    static size_t cachedBytes();

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace Zentrel
