/*
 * Tests the reference-counting lifetime helpers: an intrusive pointer, a bare counted header with
 * a destroy callback, a lazily built shared singleton holder with a chosen base count, an
 * interface holder that counts AddRef and Release, and a per-thread init counter. Most tests count
 * constructions and destructions with static or captured counters and compare them with the
 * reported reference counts. The singleton holder tests also check that destruction runs outside
 * the holder's lock. In one, a destructor joins a worker that inspects the holder. In another, an
 * acquire made during destruction waits until the destructor returns. Static counters persist
 * between tests, so each test resets the ones it reads.
 */
#include "engine/Core/Lifetime.h"
#include "engine/Core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

using namespace Zentrel;

namespace
{

// Records its destruction through a reference to a caller-owned int, so a test sees exactly when
// the last release frees it; the int must outlive every pointer to the object.
struct Counted : IntrusiveCounted<Counted>
{
    explicit Counted(int& destroyed) : destroyed(destroyed) {}
    ~Counted() { ++destroyed; }
    int& destroyed;
};

} // namespace

TEST(IntrusivePtr, CopiesCountAndTheLastReleaseFrees)
{
    int destroyed = 0;
    {
        IntrusivePtr<Counted> first(new Counted(destroyed));
        EXPECT_EQ(first->refCount(), 1u);
        IntrusivePtr<Counted> copy = first;
        EXPECT_EQ(first->refCount(), 2u);
        // A move hands the reference over without touching the count, so the count stays 2 and the
        // source becomes empty.
        IntrusivePtr<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(first->refCount(), 2u);
        // moved already holds the same object, so an extra addRef here would show up as a count of
        // 3.
        moved = first; // self-equal pointers: no change
        EXPECT_EQ(first->refCount(), 2u);
        moved.reset();
        EXPECT_EQ(first->refCount(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    Counted* raw = new Counted(destroyed);
    // A freshly built object starts at 0, so this addRef makes 1; adopt then takes that reference
    // over without adding one, unlike the constructor used for first, which reads 1 from a new
    // object.
    raw->addRef();
    IntrusivePtr<Counted> adopted = IntrusivePtr<Counted>::adopt(raw);
    EXPECT_EQ(raw->refCount(), 1u);
    // Dropping the only reference destroys the second object, taking destroyed from 1 to 2.
    adopted = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedBase, TheLastReleaseCallsTheDestroyFunctionOnce)
{
    struct Object
    {
        RefCountedBase header;
        int destroyed = 0;
    } object;
    // The header holds a destroy function and a context pointer; the lambda casts the context back
    // to Object and counts the call. The count starts at 0.
    object.header = RefCountedBase([](void* context) { ++static_cast<Object*>(context)->destroyed; }, &object);
    EXPECT_EQ(object.header.refCount, 0u);
    object.header.addRef();
    // Raising the raw field directly reaches the same counter as addRef, so there are now 2
    // references; the first release takes it to 1 without destroying, and the second reaches 0 and
    // calls the function once.
    atomicIncrement(object.header.refCount);
    RefCountedBase::release(&object.header);
    EXPECT_EQ(object.destroyed, 0);
    RefCountedBase::release(&object.header);
    EXPECT_EQ(object.destroyed, 1);
}

namespace
{

// Counts builds and destructions in static counters shared by every test that uses it.
struct Singleton
{
    static inline int built = 0;
    static inline int destroyed = 0;
    Singleton() { ++built; }
    ~Singleton() { ++destroyed; }
    int value = 42;
};

} // namespace

TEST(SingularResourceRef, WithCountZeroTheLastUserDestroysIt)
{
    Singleton::built = Singleton::destroyed = 0;
    // With a base count of 0 the holder keeps no reference of its own, so each acquire and release
    // pair builds and destroys: two rounds give 2 builds and 2 destructions.
    SingularResourceRef<Singleton, 0> holder;
    using Ref = SingularResourceRef<Singleton, 0>::Ref;
    // ifBuilt on an unbuilt holder gives an empty Ref and builds nothing.
    EXPECT_FALSE(Ref::ifBuilt(holder));
    for (int round = 0; round < 2; ++round)
    {
        Singleton* instance = holder.acquire();
        EXPECT_EQ(instance->value, 42);
        holder.release();
    }
    EXPECT_EQ(Singleton::built, 2);
    EXPECT_EQ(Singleton::destroyed, 2);
    EXPECT_FALSE(holder.isBuilt());
}

TEST(SingularResourceRef, WithCountOneItLivesUntilTheHolderGoes)
{
    Singleton::built = Singleton::destroyed = 0;
    {
        // With a base count of 1 the holder keeps its own reference after the first build. Each
        // Ref that leaves scope drops back to 1, so both rounds share one instance, which goes
        // only with the holder.
        SingularResourceRef<Singleton, 1> holder;
        EXPECT_EQ(holder.getIfBuilt(), nullptr);
        for (int round = 0; round < 2; ++round)
        {
            SingularResourceRef<Singleton, 1>::Ref ref(holder);
            EXPECT_EQ(ref->value, 42);
        }
        EXPECT_EQ(Singleton::built, 1);
        EXPECT_EQ(Singleton::destroyed, 0);
        EXPECT_EQ(holder.refCount(), 1u);
    }
    EXPECT_EQ(Singleton::destroyed, 1);
}

TEST(SingularResourceRef, ReferencesCountCopiesAndGetIfBuiltCounts)
{
    Singleton::built = Singleton::destroyed = 0;
    SingularResourceRef<Singleton, 0> holder;
    using Ref = SingularResourceRef<Singleton, 0>::Ref;
    {
        Ref first(holder);
        Ref copy = first;
        Ref seen = Ref::ifBuilt(holder);
        EXPECT_EQ(seen.get(), first.get());
        // first, copy and seen each hold a reference, so seen from ifBuilt counts too; the move
        // below transfers copy's reference and the total stays 3.
        EXPECT_EQ(holder.refCount(), 3u);
        Ref moved = std::move(copy);
        EXPECT_EQ(holder.refCount(), 3u);
    }
    EXPECT_EQ(holder.refCount(), 0u);
    EXPECT_EQ(Singleton::destroyed, 1);
}

TEST(SingularResourceRef, ConcurrentFirstUsesBuildOnce)
{
    Singleton::built = Singleton::destroyed = 0;
    {
        SingularResourceRef<Singleton, 1> holder;
        // Four threads make 1000 short-lived Refs each, racing on the first use; one build and a
        // final count of 1 (the holder's own) show both the build and the counting held up.
        Thread threads[4];
        for (Thread& thread : threads)
            thread.start([&] {
                for (int i = 0; i < 1000; ++i)
                    SingularResourceRef<Singleton, 1>::Ref ref(holder);
            });
        for (Thread& thread : threads)
            thread.join();
        EXPECT_EQ(Singleton::built, 1);
        EXPECT_EQ(holder.refCount(), 1u);
    }
    EXPECT_EQ(Singleton::destroyed, 1);
}

namespace
{

// The two ways a singleton goes: the last user's release (a holder with count 0), and
// destroyIfUnused (a holder with count 1, which keeps its own reference).
struct LastRelease
{
    static constexpr uint32_t kCount = 0;
    template <typename Holder>
    static void destroy(Holder& holder)
    {
        holder.release();
    }
};
struct DestroyIfUnused
{
    static constexpr uint32_t kCount = 1;
    template <typename Holder>
    static void destroy(Holder& holder)
    {
        // With base count 1 this release leaves only the holder's own reference, so
        // destroyIfUnused finds it unused, destroys it and reports true.
        holder.release();
        EXPECT_TRUE(holder.destroyIfUnused());
    }
};

// A singleton whose destruction waits for a worker thread that looks at the singleton's
// own holder, as the volume system's destructor joins its loader while the loader lets
// go of its references. The look answers whether the worker found it built.
struct JoinsAWorker
{
    // Set by each test to a probe of the holder; the destructor runs it on a separate thread.
    static inline std::function<bool()> look;
    static inline bool workerSawItBuilt = true;
    static inline bool workerFinished = false;
    ~JoinsAWorker();
};

JoinsAWorker::~JoinsAWorker()
{
    // A packaged_task lets the destructor wait on the worker's answer with a timeout rather than
    // an unbounded join.
    std::packaged_task<bool()> worker(look);
    std::future<bool> seen = worker.get_future();
    std::thread thread(std::move(worker));
    // Bounded only so that a deadlock fails the test instead of hanging it.
    workerFinished = seen.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // On timeout the thread is detached, since joining would hang; workerFinished stays false and
    // the caller's assertion fails.
    if (!workerFinished)
    {
        thread.detach();
        return;
    }
    workerSawItBuilt = seen.get();
    thread.join();
}

template <typename Way, typename Look>
void expectTheDestructorMayJoinAWorkerThatLooks(const char* look)
{
    SCOPED_TRACE(look);
    using Holder = SingularResourceRef<JoinsAWorker, Way::kCount>;
    Holder holder;
    // Captures the holder by reference; the holder is still alive when the destructor runs the
    // look.
    JoinsAWorker::look = [&holder] { return Look::sawItBuilt(holder); };
    // Start from the opposite of the expected outcome, so a destructor that never ran fails both
    // checks.
    JoinsAWorker::workerFinished = false;
    JoinsAWorker::workerSawItBuilt = true;
    // A bare acquire: with base count 0 it is the only reference, with base count 1 it sits beside
    // the holder's own.
    holder.acquire();
    Way::destroy(holder);
    ASSERT_TRUE(JoinsAWorker::workerFinished) << "the worker waited on the destruction";
    EXPECT_FALSE(JoinsAWorker::workerSawItBuilt) << "a singleton being destroyed reads as unbuilt";
    EXPECT_FALSE(holder.isBuilt());
    // The next use builds it again.
    typename Holder::Ref again(holder);
    EXPECT_TRUE(again);
    // A look that touches nothing, for the destructor that runs when again or the holder goes at
    // the end of this scope, while the holder may already be going.
    JoinsAWorker::look = [] { return false; };
}

struct LooksWithGetIfBuilt
{
    template <typename Holder>
    static bool sawItBuilt(Holder& holder)
    {
        // A non-null result counts as a reference and is given back at once; on null, isBuilt is
        // also asked so a holder that is still marked built reads as built.
        if (!holder.getIfBuilt())
            return holder.isBuilt();
        holder.release();
        return true;
    }
};
struct LooksWithARef
{
    template <typename Holder>
    static bool sawItBuilt(Holder& holder)
    {
        // An empty Ref is not taken as proof on its own; isBuilt is checked as well, as in the
        // other look.
        return bool(Holder::Ref::ifBuilt(holder)) || holder.isBuilt();
    }
};

template <typename Way>
void expectTheDestructorMayJoinAWorkerThatLooksAtTheHolder()
{
    expectTheDestructorMayJoinAWorkerThatLooks<Way, LooksWithGetIfBuilt>("getIfBuilt");
    expectTheDestructorMayJoinAWorkerThatLooks<Way, LooksWithARef>("Ref::ifBuilt");
}

} // namespace

TEST(SingularResourceRef, TheLastReleaseDestroysOutsideTheLockSoTheDestructorMayWaitForAThreadUsingTheHolder)
{
    expectTheDestructorMayJoinAWorkerThatLooksAtTheHolder<LastRelease>();
}

TEST(SingularResourceRef, DestroyIfUnusedDestroysOutsideTheLockSoTheDestructorMayWaitForAThreadUsingTheHolder)
{
    expectTheDestructorMayJoinAWorkerThatLooksAtTheHolder<DestroyIfUnused>();
}

namespace
{

// A singleton whose destructor lasts until the acquire on another thread is seen
// waiting for it in its holder, or has built a new one (which a construction notes
// while a destructor runs), or a bounded wait has passed.
struct SlowToGo
{
    static inline std::atomic<int> destructorsRunning{0};
    static inline std::atomic<int> built{0};
    static inline std::atomic<bool> builtDuringADestructor{false};
    static inline std::atomic<bool> acquireSeenWaiting{false};
    // The holder's count of acquires waiting for a destructor, while a test runs.
    static inline std::function<uint32_t()> waitingAcquires;
    // A build while any destructor is running means an acquire did not wait for that destructor.
    SlowToGo()
    {
        if (destructorsRunning.load() != 0)
            builtDuringADestructor = true;
        ++built;
    }
    ~SlowToGo()
    {
        ++destructorsRunning;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Stays in the destructor until a second build has happened (a failed wait), the holder
        // reports a waiting acquire, or 10 seconds pass.
        while (built.load() < 2 && std::chrono::steady_clock::now() < deadline)
        {
            if (waitingAcquires && waitingAcquires() != 0)
            {
                acquireSeenWaiting = true;
                break;
            }
            std::this_thread::yield();
        }
        --destructorsRunning;
    }
};

template <typename Way>
void expectAnAcquireToWaitForTheDestructor()
{
    using Holder = SingularResourceRef<SlowToGo, Way::kCount>;
    // destructorsRunning is not reset; each destructor restores it to 0 before returning.
    SlowToGo::built = 0;
    SlowToGo::builtDuringADestructor = false;
    SlowToGo::acquireSeenWaiting = false;
    Holder holder;
    holder.acquire();
    std::thread user(
        [&holder]
        {
            // Spins until a destructor has started, so this acquire lands while the singleton is
            // being destroyed.
            while (SlowToGo::destructorsRunning.load() == 0)
                std::this_thread::yield();
            holder.acquire();
        });
    // Installed before destroy is called, the only point at which the destructor can read it.
    SlowToGo::waitingAcquires = [&holder] { return holder.waitingAcquires(); };
    Way::destroy(holder);
    user.join();
    SlowToGo::waitingAcquires = nullptr;
    EXPECT_FALSE(SlowToGo::builtDuringADestructor) << "the acquire built it again before the destructor returned";
    EXPECT_TRUE(SlowToGo::acquireSeenWaiting) << "the acquire was never seen waiting for the destructor";
    // Two builds: the original, and the one the waiting acquire made after the destructor
    // returned.
    EXPECT_EQ(SlowToGo::built.load(), 2);
    EXPECT_EQ(holder.waitingAcquires(), 0u);
    // The acquire's reference; no other acquire runs, so this destructor ends at once.
    SlowToGo::built = 2;
    // Gives back the user thread's acquire; with base count 0 this destroys the singleton here,
    // with base count 1 the holder's own reference keeps it until the holder goes.
    holder.release();
}

} // namespace

TEST(SingularResourceRef, AnAcquireWhileTheSingletonIsDestroyedWaitsForTheDestructorToReturn)
{
    {
        SCOPED_TRACE("the last release");
        expectAnAcquireToWaitForTheDestructor<LastRelease>();
    }
    {
        SCOPED_TRACE("destroyIfUnused");
        expectAnAcquireToWaitForTheDestructor<DestroyIfUnused>();
    }
}

namespace
{

// Only counts AddRef and Release calls, so ComPtr's bookkeeping can be read off; nothing is ever
// freed.
struct FakeInterface
{
    int addRefs = 0;
    int releases = 0;
    void AddRef() { ++addRefs; }
    void Release() { ++releases; }
};

} // namespace

TEST(ComPtr, CountsLikeAnInterfaceHolder)
{
    FakeInterface a;
    FakeInterface b;
    {
        ComPtr<FakeInterface> holdA(&a); // takes over the creator's reference
        // Copying adds one reference: addRefs becomes 1.
        ComPtr<FakeInterface> alsoA = holdA;
        EXPECT_EQ(a.addRefs, 1);
        alsoA = holdA; // the same pointer: no change
        EXPECT_EQ(a.addRefs, 1);
        EXPECT_EQ(a.releases, 0);

        ComPtr<FakeInterface> holdB(&b);
        // Reassigning alsoA releases a once and takes a reference on b.
        alsoA = holdB;
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(b.addRefs, 1);

        ComPtr<FakeInterface> taker;
        // Move assignment into an empty holder moves b's reference across with no AddRef or
        // Release.
        taker = std::move(holdB);
        EXPECT_FALSE(holdB);
        EXPECT_EQ(taker.get(), &b);
        EXPECT_EQ(b.releases, 0);
        taker = std::move(alsoA); // releases b once, takes alsoA's reference on b
        EXPECT_EQ(b.releases, 1);
    }
    // Each object had one creator reference plus one per AddRef, so a balanced run ends with
    // releases = addRefs + 1; for a that is 1 AddRef and 2 releases.
    EXPECT_EQ(a.releases, a.addRefs + 1);
    EXPECT_EQ(b.releases, b.addRefs + 1);
}

TEST(ComInit, KeepsCountPerThread)
{
    // Read as a baseline, since the thread may already have been initialised before this test.
    const uint32_t before = ComInit::threadInitCount();
    {
        ComInit first(0);
        EXPECT_TRUE(first.isInitialised());
        // ComInit_none gives an object that is not initialised and adds nothing to the count.
        ComInit none = ComInit::ComInit_none();
        EXPECT_FALSE(none.isInitialised());
        EXPECT_EQ(ComInit::threadInitCount(), before + 1);

        ComInit second(2);
        // Before this line first and second are both live, so the count is before + 2; releasing
        // second's init in the move brings it back to before + 1.
        second = std::move(first); // uninitialises first, then takes over
        EXPECT_EQ(ComInit::threadInitCount(), before + 1);
        EXPECT_FALSE(first.isInitialised());
        EXPECT_TRUE(second.isInitialised());

        uint32_t onOtherThread = 99;
        Thread thread;
        // The count is per thread: a fresh thread reads 0, whatever this thread holds.
        thread.start([&] { onOtherThread = ComInit::threadInitCount(); });
        thread.join();
        EXPECT_EQ(onOtherThread, 0u);
    }
    EXPECT_EQ(ComInit::threadInitCount(), before);
}
