/*
 * Tests the life cycle of world objects: creation links each object into the world, kill queues it
 * on a kill list, and the world deletes queued objects at the end of an update or in
 * deleteKilledObjects. ObjectProbe records each deletion by tag in a vector the test owns. Through
 * a Process::Node it ticks on the world's update list, running an optional callback each tick. The
 * tests check queueing and deletion order, unlinking on a direct delete, wrapping ids, the plane
 * and tilemap links, and how isObjectAlive treats an address reused by another kind.
 */
#include "engine/Core/Exception.h"
#include "engine/Core/Process.h"
#include "game/app/Global.h"
#include "game/world/Object.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace
{

// An object that records its deletion and, when given an action, runs it on the
// world's update list.
class ObjectProbe : public Object
{
public:
    // Object's constructor runs first and throws on a null plane or a plane without a world,
    // before m_node would dereference them.
    ObjectProbe(Plane* plane, std::vector<int>& deleted, int tag, std::function<void()> tick = {})
        : Object(plane), m_deleted(deleted), m_tag(tag), m_tick(std::move(tick)),
          m_node(plane->getWorld()->getProcess(), Zentrel::Delegate<>::bind<&ObjectProbe::onTick>(this))
    {
    }
    // Logs the tag on destruction, whether the world or a plain delete destroys the probe.
    ~ObjectProbe() override { m_deleted.push_back(m_tag); }

    int ticks = 0;

private:
    void onTick()
    {
        ++ticks;
        if (m_tick)
            m_tick();
    }

    // The test's vector of tags, appended to at each destruction.
    std::vector<int>& m_deleted;
    int m_tag;
    std::function<void()> m_tick;
    Zentrel::Process::Node m_node;
};

class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Global::create();
        world = std::make_unique<World>(nullptr, "Harbour.kxlb", "Harbour", nullptr);
        world->setPlaneAt(18, std::make_unique<Plane>(world.get(), 18));
        main = world->getMainPlane();
    }

    // Walks the kill queue from getFirstKilled through getKillNext, in queue order.
    std::vector<const Object*> killList() const
    {
        std::vector<const Object*> out;
        for (Object* o = world->getFirstKilled(); o; o = o->getKillNext())
            out.push_back(o);
        return out;
    }

    std::unique_ptr<World> world;
    Plane* main = nullptr;
    std::vector<int> deleted;
};

} // namespace

TEST_F(ObjectTest, AnObjectKilledTwiceIsQueuedOnceAndDeletedOnceBetweenFrames)
{
    int ticks = 0;
    auto* only = new ObjectProbe(main, deleted, 1, [&] { ++ticks; });
    EXPECT_EQ(only->getWorld(), world.get());
    EXPECT_EQ(world->isObjectAlive(only), only);
    only->kill();
    EXPECT_TRUE(only->isKilled()) << "the only queued object has no kill links of its own";
    // A second kill of a queued object does not add it again.
    only->kill();
    EXPECT_EQ(killList(), std::vector<const Object*>{only});
    EXPECT_EQ(world->isObjectAlive(only), nullptr) << "queued objects count as gone";
    // A null pointer is never alive.
    EXPECT_EQ(world->isObjectAlive(static_cast<Object*>(nullptr)), nullptr);

    // update runs the process, which ticks the probe, then deletes the queue.
    world->update();
    EXPECT_EQ(ticks, 1) << "a queued object still runs until the frame's end";
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_EQ(world->getFirstObject(), nullptr);
    EXPECT_EQ(world->getFirstKilled(), nullptr);
    EXPECT_EQ(world->isObjectAlive(only), nullptr) << "a deleted object is not dereferenced";
}

TEST_F(ObjectTest, ObjectsKilledWhileTheUpdateListRunsAreDeletedAtTheEndOfThatUpdate)
{
    int victimTicks = 0;
    auto* victim = new ObjectProbe(main, deleted, 2, [&] { ++victimTicks; });
    auto* late = static_cast<ObjectProbe*>(nullptr);
    // The killer kills the victim during its tick and, on its first tick only, makes a probe that
    // ticks in the same update.
    auto* killer = new ObjectProbe(main, deleted, 1, [&] {
        victim->kill();
        // Created during the run: it runs in the same update.
        if (!late)
            late = new ObjectProbe(main, deleted, 3);
    });
    world->update();
    EXPECT_EQ(victimTicks, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->ticks, 1);
    EXPECT_EQ(deleted, std::vector<int>{2});
    // The killer itself stays alive.
    EXPECT_EQ(world->isObjectAlive(killer), killer);
    // Tearing down the world deletes the remaining objects, killer then late, after the victim
    // deleted earlier.
    world.reset();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3})) << "the world deletes what is left in creation order";
}

TEST_F(ObjectTest, DeletingAnObjectUnlinksItFromBothLists)
{
    auto* a = new ObjectProbe(main, deleted, 1);
    auto* b = new ObjectProbe(main, deleted, 2);
    auto* c = new ObjectProbe(main, deleted, 3);
    auto* unqueued = new ObjectProbe(main, deleted, 4);
    // All three are queued, in the order a, b, c.
    a->kill();
    b->kill();
    c->kill();
    delete b; // from the middle of the kill list
    EXPECT_EQ(killList(), (std::vector<const Object*>{a, c}));
    delete c; // its tail
    EXPECT_EQ(killList(), std::vector<const Object*>{a});
    delete unqueued; // never queued: the kill list stays as it was
    EXPECT_EQ(killList(), std::vector<const Object*>{a});
    // Only a is left in the object list.
    EXPECT_EQ(world->getFirstObject(), a);
    EXPECT_EQ(a->getObjectNext(), nullptr);
    // Deletes the queued a; the vector shows the direct deletes first, in the order made, then a.
    world->deleteKilledObjects();
    EXPECT_EQ(world->getFirstObject(), nullptr);
    EXPECT_EQ(deleted, (std::vector<int>{2, 3, 4, 1}));
}

TEST_F(ObjectTest, IdsCountUpAndWrapAfter65535)
{
    // The fixture's first two objects get ids 0 and 1.
    ObjectProbe first(main, deleted, 0);
    ObjectProbe second(main, deleted, 0);
    EXPECT_EQ(first.getId(), 0);
    EXPECT_EQ(second.getId(), 1);
    // Makes and deletes objects for ids 2 to 65535, so the next id wraps to 0, the same id first
    // still holds.
    for (int i = 2; i < 65536; ++i)
        delete new ObjectProbe(main, deleted, 0);
    ObjectProbe wrapped(main, deleted, 0);
    EXPECT_EQ(wrapped.getId(), 0);
}

TEST_F(ObjectTest, ObjectsReachTheirLayerTheWorldAndTheCollisionMap)
{
    ObjectProbe probe(main, deleted, 0);
    // The tilemap reference exists before any tilemap is set and then reads whatever the plane
    // holds.
    ASSERT_NE(probe.getTilemapRef(), nullptr);
    EXPECT_EQ(probe.getTilemapRef()->get(), nullptr);
    TilemapHolder holder;
    holder.tilemap = Tilemap::create(40, 20);
    main->setTilemap(holder);
    EXPECT_EQ(probe.getTilemapRef()->get(), holder.get());

    // Moving to another plane of the same world keeps getWorld.
    Plane other(world.get(), 4);
    probe.setPlane(&other);
    EXPECT_EQ(probe.getPlane(), &other);
    EXPECT_EQ(probe.getWorld(), world.get());

    // Object rejects a null plane and a plane with no world.
    EXPECT_THROW(ObjectProbe(nullptr, deleted, 0), Zentrel::Exception);
    Plane loose(nullptr, 3);
    EXPECT_THROW(ObjectProbe(&loose, deleted, 0), Zentrel::Exception);
    // Moves back before other, a local declared after probe, is destroyed ahead of it.
    probe.setPlane(main);
}

namespace
{

// Objects of two kinds that both take one slot of memory, as an allocator hands the
// memory of an object just deleted to the next one made.
unsigned char* memorySlot();

// Each SlotObject is placed in the one shared slot, and deleting it frees nothing, so the next
// object made gets the same address.
template <int Kind>
class SlotObject : public Object
{
public:
    explicit SlotObject(Plane* plane) : Object(plane) {}
    static void* operator new(size_t) { return memorySlot(); }
    static void operator delete(void*) {}
};
using KeptKind = SlotObject<1>;
using OtherKind = SlotObject<2>;

unsigned char* memorySlot()
{
    // Static buffer large and aligned enough for either kind.
    alignas(std::max_align_t) static unsigned char slot[std::max(sizeof(KeptKind), sizeof(OtherKind))];
    return slot;
}

} // namespace

TEST_F(ObjectTest, AKeptAddressThatAnObjectOfAnotherKindHasTakenIsNotTakenForTheOldKind)
{
    KeptKind* kept = new KeptKind(main);
    EXPECT_EQ(world->isObjectAlive(kept), kept);
    EXPECT_TRUE(world->holdsObject(kept));
    kept->kill();
    EXPECT_EQ(world->isObjectAlive(kept), nullptr) << "queued objects count as gone";
    EXPECT_TRUE(world->holdsObject(kept)) << "until they are deleted";
    // Deleted at the end of the update, the address is no longer held.
    world->update();
    EXPECT_FALSE(world->holdsObject(kept));

    // The other kind lands on the same address.
    Object* other = new OtherKind(main);
    ASSERT_EQ(static_cast<void*>(other), static_cast<void*>(kept));
    EXPECT_EQ(world->isObjectAlive(kept), nullptr) << "kept as the old kind, the new object is not taken for it";
    EXPECT_FALSE(world->holdsObject(kept));
    EXPECT_EQ(world->isObjectAlive(other), other) << "kept as any object, it is the new one";
    // isObjectAliveAs checks the live object's kind as well as its address.
    EXPECT_EQ(world->isObjectAliveAs<KeptKind>(other), nullptr);
    EXPECT_EQ(world->isObjectAliveAs<OtherKind>(other), other);
    EXPECT_EQ(world->isObjectAliveAs<KeptKind>(nullptr), nullptr);
}
