// A spatial hash of points: entries come from a fixed pool and are chained into
// 2^k buckets by the grid cell they lie in. Reference counted.
#pragma once

#include "engine/Core/Lifetime.h"
#include "engine/Core/NoCopy.h"
#include "engine/Core/Pool.h"

#include <cstdint>

namespace Zentrel
{

class PointSpace : public IntrusiveCounted<PointSpace>, NoCopy, NoMove
{
public:
    struct Entry
    {
        Entry* next; // bucket chain (the pool's free-list links while free)
        Entry* prev;
        float x;
        float y;
        void* user;
        uint32_t bucket;
    };

    // Holds up to `capacity` points in cells of `cellSize` world units.
    static IntrusivePtr<PointSpace> create(uint32_t capacity, float cellSize);
    using IntrusiveCounted<PointSpace>::release;
    // Drops one reference (null is ignored); the last frees the buckets, the pool
    // and the space.
    static void release(PointSpace* space);

    // k = max(ceil(log2 capacity) - 2, 0); 0 for a capacity of at most 1.
    static uint32_t bucketBitsFor(uint32_t capacity);

    // A new point, or null when the space holds `capacity` points already.
    Entry* insert(float x, float y, void* user = nullptr);
    void remove(Entry* entry);
    void move(Entry* entry, float x, float y);

    // Calls visit(entry) once for every point with minX <= x <= maxX and
    // minY <= y <= maxY. The visitor must not insert or remove points.
    template <typename Visit>
    void query(float minX, float minY, float maxX, float maxY, Visit&& visit) const;

    uint32_t getCapacity() const { return m_capacity; }
    uint32_t getSize() const { return m_size; }
    float getCellSize() const { return m_cellSize; }
    uint32_t getBucketBits() const { return m_bucketBits; }
    uint32_t getBucketCount() const { return 1u << m_bucketBits; }
    const Pool& getPool() const { return m_entries; }

private:
    struct Bucket
    {
        Entry* first;
        Entry* last;
    };

    friend class IntrusiveCounted<PointSpace>;
    PointSpace(uint32_t capacity, float cellSize);
    ~PointSpace();

    int32_t cellOf(float coordinate) const;
    uint32_t bucketOf(int32_t cellX, int32_t cellY) const;
    void linkInto(Entry* entry, uint32_t bucket);
    void unlinkFrom(Entry* entry);
    // Marks in `seen` (one bit per bucket) the buckets a rectangle's cells use;
    // false when the rectangle covers more cells than there are buckets.
    bool markBuckets(float minX, float minY, float maxX, float maxY, uint64_t* seen) const;

    float m_cellSize;
    Pool m_entries;
    Bucket* m_buckets = nullptr;
    uint32_t m_bucketBits = 0;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
};

} // namespace Zentrel

#include "engine/Core/DataStack.h"

template <typename Visit>
void Zentrel::PointSpace::query(float minX, float minY, float maxX, float maxY, Visit&& visit) const
{
    if (m_size == 0 || !(minX <= maxX) || !(minY <= maxY))
        return;
    const uint32_t buckets = getBucketCount();
    ScratchArray<uint64_t> seen((buckets + 63) / 64);
    const bool some = markBuckets(minX, minY, maxX, maxY, seen.data());
    for (uint32_t b = 0; b < buckets; ++b)
    {
        if (some && !(seen[b / 64] >> (b % 64) & 1))
            continue;
        for (Entry* e = m_buckets[b].first; e; e = e->next)
        {
            if (e->x >= minX && e->x <= maxX && e->y >= minY && e->y <= maxY)
                visit(*e);
        }
    }
}
