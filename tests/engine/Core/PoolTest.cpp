/*
 * Checks the fixed-record pool. reset links all records into a free list in storage order, take
 * hands them out from the front, and give appends them at the back. A record size of 3 is rounded
 * up to two pointers, and giving an address from outside the storage ends the process.
 */
#include "engine/Core/Pool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Zentrel;

TEST(Pool, ResetLinksEveryRecordInStorageOrder)
{
    Pool pool(24);
    EXPECT_EQ(pool.getRecordSize(), 24u);
    pool.reset(5);
    EXPECT_EQ(pool.getCapacity(), 5u);
    EXPECT_EQ(pool.getFreeCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(pool.indexOf(pool.take()), i);
    EXPECT_EQ(pool.take(), nullptr);
    EXPECT_EQ(pool.getFreeCount(), 0u);
}

TEST(Pool, ResetWithTheSameCapacityKeepsStorageAndFreesAll)
{
    Pool pool(3); // rounded up to two links
    EXPECT_EQ(pool.getRecordSize(), 2 * sizeof(void*));
    pool.reset(4);
    const void* storage = pool.getStorage();
    pool.take();
    pool.take();
    EXPECT_EQ(pool.getFreeCount(), 2u);
    // Resetting to the same capacity reuses the storage but puts every record back on the free
    // list, in storage order again.
    pool.reset(4);
    EXPECT_EQ(pool.getStorage(), storage);
    EXPECT_EQ(pool.getFreeCount(), 4u);
    EXPECT_EQ(pool.indexOf(pool.take()), 0u);

    // A capacity of zero releases the storage, after which take finds nothing.
    pool.reset(0);
    EXPECT_EQ(pool.getStorage(), nullptr);
    EXPECT_EQ(pool.take(), nullptr);
}

TEST(Pool, GivenRecordsAreTakenAgainAfterTheOthers)
{
    Pool pool(16);
    pool.reset(3);
    void* a = pool.take();
    void* b = pool.take();
    pool.give(a);
    EXPECT_EQ(pool.getFreeCount(), 2u);
    // give appends to the free list, so record 2, which was never taken, comes out before a.
    EXPECT_EQ(pool.indexOf(pool.take()), 2u); // the untouched record first
    EXPECT_EQ(pool.take(), a);
    pool.give(b);
    EXPECT_EQ(pool.take(), b);
}

TEST(PoolDeathTest, ForeignRecordIsFatal)
{
    Pool pool(16);
    pool.reset(2);
    int outside = 0;
    // The pool treats an address outside its storage as fatal and exits with code 1 instead of
    // returning.
    EXPECT_EXIT(pool.give(&outside), testing::ExitedWithCode(1), "");
}
