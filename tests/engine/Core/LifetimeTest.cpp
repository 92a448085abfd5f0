#include "engine/Core/Lifetime.h"
#include "engine/Core/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

using namespace Zentrel;

namespace
{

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
        IntrusivePtr<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(first->refCount(), 2u);
        moved = first; // self-equal pointers: no change
        EXPECT_EQ(first->refCount(), 2u);
        moved.reset();
        EXPECT_EQ(first->refCount(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    Counted* raw = new Counted(destroyed);
    raw->addRef();
    IntrusivePtr<Counted> adopted = IntrusivePtr<Counted>::adopt(raw);
    EXPECT_EQ(raw->refCount(), 1u);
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
    object.header = RefCountedBase([](void* context) { ++static_cast<Object*>(context)->destroyed; }, &object);
    EXPECT_EQ(object.header.refCount, 0u);
    object.header.addRef();
    atomicIncrement(object.header.refCount);
    RefCountedBase::release(&object.header);
    EXPECT_EQ(object.destroyed, 0);
    RefCountedBase::release(&object.header);
    EXPECT_EQ(object.destroyed, 1);
}

namespace
{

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
    SingularResourceRef<Singleton, 0> holder;
    using Ref = SingularResourceRef<Singleton, 0>::Ref;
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

// A singleton whose destruction waits for a worker thread that looks at the singleton's
// own holder, as the volume system's destructor joins its loader while the loader lets
// go of its references.
struct JoinsAWorker
{
    static inline bool workerSawItBuilt = true;
    static inline bool workerFinished = false;
    ~JoinsAWorker();
};

SingularResourceRef<JoinsAWorker, 0> g_workerHolder;

JoinsAWorker::~JoinsAWorker()
{
    std::packaged_task<bool()> worker(
        [] { return bool(SingularResourceRef<JoinsAWorker, 0>::Ref::ifBuilt(g_workerHolder)) || g_workerHolder.isBuilt(); });
    std::future<bool> seen = worker.get_future();
    std::thread thread(std::move(worker));
    // Bounded only so that a deadlock fails the test instead of hanging it.
    workerFinished = seen.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!workerFinished)
    {
        thread.detach();
        return;
    }
    workerSawItBuilt = seen.get();
    thread.join();
}

} // namespace

TEST(SingularResourceRef, TheLastReleaseDestroysOutsideTheLockSoTheDestructorMayWaitForAThreadUsingTheHolder)
{
    g_workerHolder.acquire();
    g_workerHolder.release();
    ASSERT_TRUE(JoinsAWorker::workerFinished) << "the worker waited on the destroying release";
    EXPECT_FALSE(JoinsAWorker::workerSawItBuilt) << "a singleton being destroyed reads as unbuilt";
    EXPECT_FALSE(g_workerHolder.isBuilt());
    // The next use builds it again.
    JoinsAWorker::workerFinished = false;
    SingularResourceRef<JoinsAWorker, 0>::Ref again(g_workerHolder);
    EXPECT_TRUE(again);
}

namespace
{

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
        ComPtr<FakeInterface> alsoA = holdA;
        EXPECT_EQ(a.addRefs, 1);
        alsoA = holdA; // the same pointer: no change
        EXPECT_EQ(a.addRefs, 1);
        EXPECT_EQ(a.releases, 0);

        ComPtr<FakeInterface> holdB(&b);
        alsoA = holdB;
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(b.addRefs, 1);

        ComPtr<FakeInterface> taker;
        taker = std::move(holdB);
        EXPECT_FALSE(holdB);
        EXPECT_EQ(taker.get(), &b);
        EXPECT_EQ(b.releases, 0);
        taker = std::move(alsoA); // releases b once, takes alsoA's reference on b
        EXPECT_EQ(b.releases, 1);
    }
    EXPECT_EQ(a.releases, a.addRefs + 1);
    EXPECT_EQ(b.releases, b.addRefs + 1);
}

TEST(ComInit, KeepsCountPerThread)
{
    const uint32_t before = ComInit::threadInitCount();
    {
        ComInit first(0);
        EXPECT_TRUE(first.isInitialised());
        ComInit none = ComInit::ComInit_none();
        EXPECT_FALSE(none.isInitialised());
        EXPECT_EQ(ComInit::threadInitCount(), before + 1);

        ComInit second(2);
        second = std::move(first); // uninitialises first, then takes over
        EXPECT_EQ(ComInit::threadInitCount(), before + 1);
        EXPECT_FALSE(first.isInitialised());
        EXPECT_TRUE(second.isInitialised());

        uint32_t onOtherThread = 99;
        Thread thread;
        thread.start([&] { onOtherThread = ComInit::threadInitCount(); });
        thread.join();
        EXPECT_EQ(onOtherThread, 0u);
    }
    EXPECT_EQ(ComInit::threadInitCount(), before);
}
