/*
 * Builds the spatial hash. A point's bucket comes from flooring each coordinate by the cell size
 * and hashing the cell pair. Each entry keeps its bucket index, so it can be unlinked without
 * rehashing. A query marks the buckets of the rectangle's cells when there are no more cells than
 * buckets, and otherwise scans every bucket.
 */
#include "engine/Core/PointSpace.h"

#include "engine/Core/Alloc.h"
#include "engine/Core/Exception.h"
#include "engine/Core/IntrusiveLinks.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Zentrel
{

uint32_t PointSpace::bucketBitsFor(uint32_t capacity)
{
    if (capacity <= 1)
        return 0;
    uint32_t bits = 0; // ceil(log2 capacity)
    // The 64-bit shift keeps capacities above 2^31 from overflowing. Example: capacity 100 gives 7
    // bits, hence 5 and 32 buckets; capacity 4 gives 1 bucket.
    while ((uint64_t(1) << bits) < capacity)
        ++bits;
    return bits > 2 ? bits - 2 : 0;
}

IntrusivePtr<PointSpace> PointSpace::create(uint32_t capacity, float cellSize)
{
    return IntrusivePtr<PointSpace>(new PointSpace(capacity, cellSize));
}

PointSpace::PointSpace(uint32_t capacity, float cellSize)
    : m_cellSize(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 1.0f), m_entries(sizeof(Entry)),
      m_capacity(capacity)
{
    // The pool holds one record more than capacity; insert stops at capacity before it takes one.
    m_entries.reset(capacity + 1);
    m_bucketBits = bucketBitsFor(capacity);
    size_t bytes = sizeof(Bucket) << m_bucketBits;
    m_buckets = static_cast<Bucket*>(taggedAlloc(bytes, "PointSpace"));
    // Zeroed so every bucket chain starts empty.
    std::memset(static_cast<void*>(m_buckets), 0, bytes);
}

PointSpace::~PointSpace()
{
    taggedFree(m_buckets);
}

void PointSpace::release(PointSpace* space)
{
    if (space)
        space->release();
}

int32_t PointSpace::cellOf(float coordinate) const
{
    // Computed in double and clamped, so huge or NaN coordinates still give a valid cell; -0.5
    // with cell size 1 floors to cell -1.
    double cell = std::floor(double(coordinate) / double(m_cellSize));
    if (!(cell >= -2147483648.0)) // also NaN
        return INT32_MIN;
    if (cell > 2147483647.0)
        return INT32_MAX;
    return int32_t(cell);
}

uint32_t PointSpace::bucketOf(int32_t cellX, int32_t cellY) const
{
    uint32_t hash = uint32_t(cellX) * 73856093u ^ uint32_t(cellY) * 19349663u;
    hash ^= hash >> 15;
    // The mask works because the bucket count is a power of two.
    return hash & (getBucketCount() - 1);
}

void PointSpace::linkInto(Entry* entry, uint32_t bucket)
{
    Bucket& b = m_buckets[bucket];
    entry->bucket = bucket;
    listAppend(b.first, b.last, entry, &Entry::next, &Entry::prev);
}

void PointSpace::unlinkFrom(Entry* entry)
{
    Bucket& b = m_buckets[entry->bucket];
    listRemove(b.first, b.last, entry, &Entry::next, &Entry::prev);
}

PointSpace::Entry* PointSpace::insert(float x, float y, void* user)
{
    if (m_size >= m_capacity)
        return nullptr;
    Entry* entry = static_cast<Entry*>(m_entries.take());
    if (!entry)
        return nullptr;
    entry->x = x;
    entry->y = y;
    entry->user = user;
    linkInto(entry, bucketOf(cellOf(x), cellOf(y)));
    ++m_size;
    return entry;
}

void PointSpace::remove(Entry* entry)
{
    // The pointer is checked against the pool before the chains are touched.
    m_entries.indexOf(entry); // fatal for a foreign pointer
    unlinkFrom(entry);
    m_entries.give(entry);
    --m_size;
}

void PointSpace::move(Entry* entry, float x, float y)
{
    uint32_t bucket = bucketOf(cellOf(x), cellOf(y));
    entry->x = x;
    entry->y = y;
    // A point that stays in its bucket keeps its place in the chain.
    if (bucket != entry->bucket)
    {
        unlinkFrom(entry);
        linkInto(entry, bucket);
    }
}

bool PointSpace::markBuckets(float minX, float minY, float maxX, float maxY, uint64_t* seen) const
{
    const uint32_t buckets = getBucketCount();
    const int64_t x0 = cellOf(minX), x1 = cellOf(maxX);
    const int64_t y0 = cellOf(minY), y1 = cellOf(maxY);
    // Spans are computed in 64 bits, as a full int32 range covers 2^32 cells. Example: 3 by 2
    // cells with 4 buckets is 6 > 4, so query scans all buckets.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > int64_t(buckets))
        return false;
    std::memset(seen, 0, ((buckets + 63) / 64) * sizeof(uint64_t));
    for (int64_t cy = y0; cy <= y1; ++cy)
    {
        for (int64_t cx = x0; cx <= x1; ++cx)
        {
            uint32_t b = bucketOf(int32_t(cx), int32_t(cy));
            seen[b / 64] |= uint64_t(1) << (b % 64);
        }
    }
    return true;
}

} // namespace Zentrel
