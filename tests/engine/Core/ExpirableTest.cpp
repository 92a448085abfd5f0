/*
 * Tests Expirable objects together with ExpiryTracker. A tracker watches shared objects, and each
 * watch is a separate connection counted as live. When the object expires, every connection moves
 * to the tracker's expired group and the object drops its listeners. The tracker holds its
 * references until clearExpired or clear releases them, so those calls decide when objects are
 * destroyed. A tracker's destructor unhooks it from any objects that are still alive.
 */
#include "engine/Core/Expirable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Zentrel;

namespace
{

// An expirable object that reports its destruction and may run extra work in its
// destructor (the way a dialog releases its children).
struct Watched : Expirable
{
    explicit Watched(int* destroyed, std::function<void()> onDestroy = {})
        : destroyed(destroyed), onDestroy(std::move(onDestroy))
    {
    }
    ~Watched()
    {
        ++*destroyed;
        if (onDestroy)
            onDestroy();
    }
    // The counter is owned by the test, which must outlive every Watched that points at it.
    int* destroyed;
    std::function<void()> onDestroy;
};

} // namespace

TEST(Expirable, ExpireNotifiesEachTrackerOnce)
{
    int destroyed = 0;
    auto object = std::make_shared<Watched>(&destroyed);
    ExpiryTracker first, second;
    first.watch(object);
    second.watch(object);
    // Watching the same object twice adds a second connection instead of being ignored.
    second.watch(object); // two connections, each reported
    EXPECT_EQ(first.getLiveCount(), 1u);
    EXPECT_EQ(second.getLiveCount(), 2u);
    EXPECT_FALSE(first.hasExpired());

    object->expire();
    EXPECT_TRUE(object->isExpired());
    EXPECT_FALSE(object->hasListeners());
    EXPECT_EQ(first.getLiveCount(), 0u);
    EXPECT_EQ(first.getExpiredCount(), 1u);
    EXPECT_EQ(second.getExpiredCount(), 2u);

    object->expire(); // the second call does nothing
    EXPECT_EQ(first.getExpiredCount(), 1u);
    EXPECT_EQ(second.getExpiredCount(), 2u);

    // The connections still hold the object until cleared.
    object.reset();
    // The trackers' expired groups still hold references after the test drops its own, so the
    // object is destroyed only when the last tracker clears.
    EXPECT_EQ(destroyed, 0);
    first.clearExpired();
    EXPECT_EQ(destroyed, 0);
    second.clearExpired();
    EXPECT_EQ(destroyed, 1);
}

TEST(Expirable, AlreadyExpiredGoesStraightToExpiredAndLiveStaysOnClearExpired)
{
    int destroyed = 0;
    auto done = std::make_shared<Watched>(&destroyed);
    auto open = std::make_shared<Watched>(&destroyed);
    done->expire();
    ExpiryTracker tracker;
    // Watching an object that has already expired files it straight under expired and adds no
    // listener.
    tracker.watch(done);
    tracker.watch(open);
    EXPECT_FALSE(done->hasListeners());
    EXPECT_EQ(tracker.getExpiredCount(), 1u);
    EXPECT_EQ(tracker.getLiveCount(), 1u);
    done.reset();
    // clearExpired releases only the expired entries, so open stays watched.
    tracker.clearExpired();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(tracker.getLiveCount(), 1u);
    EXPECT_TRUE(open->hasListeners());
}

TEST(Expirable, DestroyedTrackerUnhooksFromLiveObjects)
{
    int destroyed = 0;
    auto object = std::make_shared<Watched>(&destroyed);
    {
        ExpiryTracker tracker;
        tracker.watch(object);
        EXPECT_TRUE(object->hasListeners());
    }
    // The tracker's destructor removed its listener from the object.
    EXPECT_FALSE(object->hasListeners());
    object->expire(); // calls nobody; ASan would catch a stale listener
    EXPECT_TRUE(object->isExpired());
}

TEST(Expirable, ClearRepeatsWhileDestructorsWatchAndPark)
{
    int destroyed = 0;
    ExpiryTracker tracker;
    auto late = std::make_shared<Watched>(&destroyed);
    std::weak_ptr<Watched> lateWeak = late;
    auto parkedLater = std::make_shared<int>(7);
    std::weak_ptr<int> parkedWeak = parkedLater;
    {
        // Destroying this object watches `late` and parks another reference.
        auto owner = std::make_shared<Watched>(&destroyed, [&, late = std::move(late),
                                                             parkedLater = std::move(parkedLater)]() mutable {
            // This runs inside owner's destructor during clear and adds entries to the very
            // tracker being cleared.
            tracker.watch(std::move(late));
            tracker.park(std::move(parkedLater));
        });
        tracker.watch(owner);
        owner->expire();
    }
    // Only this park is present at this point; the second park happens later, inside owner's
    // destructor.
    tracker.park(std::make_shared<int>(1));
    EXPECT_EQ(tracker.getParkedCount(), 1u);
    // clear must repeat until nothing is left, because releasing owner adds a watched object and a
    // parked one. destroyed reaches 2, counting owner and late.
    tracker.clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(lateWeak.expired());
    EXPECT_TRUE(parkedWeak.expired());
    EXPECT_EQ(tracker.getLiveCount() + tracker.getExpiredCount() + tracker.getParkedCount(), 0u);
}

TEST(Expirable, ObjectDestroyedWhenItsLastConnectionIsCleared)
{
    int destroyed = 0;
    ExpiryTracker tracker;
    // The tracker holds the only reference, so clear destroys the object.
    tracker.watch(std::make_shared<Watched>(&destroyed));
    EXPECT_EQ(destroyed, 0);
    tracker.clear();
    EXPECT_EQ(destroyed, 1);
}
