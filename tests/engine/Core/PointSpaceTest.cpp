/*
 * Checks the point space, which stores points with a user pointer, files them into buckets by a
 * cell size and takes their records from a pool. The tests cover how the capacity sets the bucket
 * and record counts, refusal once the space is full, and rectangle queries that must report each
 * matching point exactly once. Moves and removals must keep those queries correct. A seeded random
 * run compares every query with a brute-force scan of all entries.
 */
#include "engine/Core/PointSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

using namespace Zentrel;

TEST(PointSpace, BucketsAndRecordsForTheCapacity)
{
    struct Case
    {
        uint32_t capacity;
        uint32_t buckets;
    };
    // The bucket count is the smallest power of two no less than a quarter of the capacity, and at
    // least one: 9 / 4 = 2.25 gives 4, 256 / 4 = 64 gives 64, and 257 / 4 = 64.25 gives 128.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 4}, {200, 64}, {256, 64}, {257, 128}};
    for (const Case& c : cases)
    {
        IntrusivePtr<PointSpace> space = PointSpace::create(c.capacity, 1.0f);
        EXPECT_EQ(space->getBucketCount(), c.buckets) << c.capacity;
        // The pool holds one record more than the requested capacity, and all of them start free.
        EXPECT_EQ(space->getPool().getCapacity(), c.capacity + 1) << c.capacity;
        EXPECT_EQ(space->getPool().getFreeCount(), c.capacity + 1) << c.capacity;
    }

    // The layers' spaces.
    IntrusivePtr<PointSpace> layer = PointSpace::create(200, 4.0f);
    // 200 points give 64 buckets, which is 2^6, so there are six bucket bits.
    EXPECT_EQ(layer->getBucketBits(), 6u);
    EXPECT_EQ(layer->getPool().getFreeCount(), 201u);
    EXPECT_EQ(layer->getCellSize(), 4.0f);
    // A fresh space has one reference, held by the returned pointer, and copying the pointer adds
    // one.
    EXPECT_EQ(layer->refCount(), 1u);
    IntrusivePtr<PointSpace> second = layer;
    EXPECT_EQ(layer->refCount(), 2u);
}

TEST(PointSpace, InsertQueryMoveRemove)
{
    IntrusivePtr<PointSpace> space = PointSpace::create(3, 2.0f);
    int tags[3] = {};
    PointSpace::Entry* a = space->insert(1.0f, 1.0f, &tags[0]);
    PointSpace::Entry* b = space->insert(-5.5f, 3.0f, &tags[1]);
    PointSpace::Entry* c = space->insert(100.0f, -100.0f, &tags[2]);
    ASSERT_TRUE(a && b && c);
    // The pool has four records, yet the fourth insert fails, so inserts stop at the requested
    // capacity.
    EXPECT_EQ(space->insert(0.0f, 0.0f), nullptr); // full
    EXPECT_EQ(space->getSize(), 3u);

    // Collects the user pointers that a query reports. Counting visits separately catches a point
    // reported twice, which the set alone would hide.
    auto found = [&](float x0, float y0, float x1, float y1) {
        std::set<void*> users;
        size_t visits = 0;
        space->query(x0, y0, x1, y1, [&](const PointSpace::Entry& e) {
            users.insert(e.user);
            ++visits;
        });
        EXPECT_EQ(visits, users.size()) << "a point was visited twice";
        return users;
    };
    EXPECT_EQ(found(0, 0, 2, 2), (std::set<void*>{&tags[0]}));
    EXPECT_EQ(found(-6, 0, 2, 4), (std::set<void*>{&tags[0], &tags[1]}));
    EXPECT_EQ(found(-1000, -1000, 1000, 1000), (std::set<void*>{&tags[0], &tags[1], &tags[2]}));
    // Here x0 > x1 and y0 > y1, so no point can lie inside.
    EXPECT_TRUE(found(3, 3, 2, 2).empty()); // an empty rectangle

    // c leaves its far cell for one inside the first query rectangle, so the query must now find
    // it in its new bucket.
    space->move(c, 1.5f, 0.5f);
    EXPECT_EQ(found(0, 0, 2, 2), (std::set<void*>{&tags[0], &tags[2]}));
    space->remove(a);
    EXPECT_EQ(found(0, 0, 2, 2), (std::set<void*>{&tags[2]}));
    // Removing a gave its record back to the pool, so one more insert succeeds after the space was
    // full.
    EXPECT_NE(space->insert(7.0f, 7.0f), nullptr); // the freed place is taken again
}

TEST(PointSpace, QueriesMatchABruteForceScan)
{
    IntrusivePtr<PointSpace> space = PointSpace::create(200, 4.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::vector<PointSpace::Entry*> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back(space->insert(coordinate(random), coordinate(random)));
    for (int i = 0; i < 50; ++i)
        space->move(entries[i], coordinate(random), coordinate(random));
    for (int q = 0; q < 100; ++q)
    {
        float x0 = coordinate(random), y0 = coordinate(random);
        // Widths and heights run from 0 to 15, so a rectangle can span several 4-unit cells.
        float x1 = x0 + std::abs(coordinate(random)) / 4, y1 = y0 + std::abs(coordinate(random)) / 4;
        std::multiset<const PointSpace::Entry*> seen;
        space->query(x0, y0, x1, y1, [&](const PointSpace::Entry& e) { seen.insert(&e); });
        std::multiset<const PointSpace::Entry*> expected;
        for (const PointSpace::Entry* e : entries)
        {
            // Bounds are inclusive on all four sides, which is what query must match.
            if (e->x >= x0 && e->x <= x1 && e->y >= y0 && e->y <= y1)
                expected.insert(e);
        }
        // Multisets keep duplicate reports visible in the comparison.
        ASSERT_EQ(seen, expected) << q;
    }
}
