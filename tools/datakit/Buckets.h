// The hash bucket tables of the data formats: entries stored in bucket order (the
// bucket is the hash's low bits), stable within a bucket, behind a table of where each
// bucket starts whose last value is the entry count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace datakit
{

// The fewest bits, at most maxBits, whose bucket count reaches count.
inline int bucketBitsFor(size_t count, int maxBits)
{
    int bits = 0;
    while (bits < maxBits && (size_t(1) << bits) < count)
        ++bits;
    return bits;
}

// Positions 0..count-1 ordered by the bucket of hashOf(position), stable within a bucket.
template <typename HashOf>
std::vector<size_t> orderByBucket(size_t count, uint32_t bucketCount, HashOf hashOf)
{
    const uint32_t mask = bucketCount - 1;
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (hashOf(a) & mask) < (hashOf(b) & mask); });
    return order;
}

// The bucketCount + 1 values of the start table of count entries already in bucket
// order, hashOf(i) being the hash of the i-th stored entry.
template <typename HashOf>
std::vector<uint32_t> bucketStarts(size_t count, uint32_t bucketCount, HashOf hashOf)
{
    const uint32_t mask = bucketCount - 1;
    std::vector<uint32_t> starts(size_t(bucketCount) + 1);
    size_t index = 0;
    for (uint32_t bucket = 0; bucket <= bucketCount; ++bucket)
    {
        while (index < count && (hashOf(index) & mask) < bucket)
            ++index;
        starts[bucket] = uint32_t(bucket == bucketCount ? count : index);
    }
    return starts;
}

} // namespace datakit
