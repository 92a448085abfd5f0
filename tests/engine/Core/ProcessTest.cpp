#include "engine/Core/Process.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zentrel;

namespace
{

// An updating object: records its name in a shared log and runs an optional
// extra action during its update.
struct Actor
{
    Actor(Process* process, std::string name, std::vector<std::string>* log)
        : name(std::move(name)), log(log), node(process, makeDelegate<&Actor::update>(this))
    {
    }
    void update()
    {
        log->push_back(name);
        if (action)
            action();
    }

    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;
    Process::Node node;
};

struct ProcessTest : testing::Test
{
    void SetUp() override { Process::create(handle); process = handle.get(); }

    IntrusivePtr<Process> handle;
    Process* process = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(ProcessTest, EmptyRunOnlyCountsTheTick)
{
    EXPECT_EQ(process->getCount(), 0u);
    EXPECT_EQ(process->getTick(), 0u);
    process->run();
    process->run();
    EXPECT_EQ(process->getTick(), 2u);
    EXPECT_EQ(process->refCount(), 1u);
}

TEST_F(ProcessTest, NodesRunInConstructionOrderAndNewNodesRunInTheSameRun)
{
    Actor a(process, "a", &log);
    Actor b(process, "b", &log);
    std::unique_ptr<Actor> spawned;
    a.action = [&] {
        if (!spawned)
            spawned = std::make_unique<Actor>(process, "spawned", &log);
    };
    EXPECT_EQ(process->getCount(), 2u);
    EXPECT_EQ(process->refCount(), 3u); // the handle and one per node
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "spawned"}));
    EXPECT_EQ(process->getCount(), 3u);
    EXPECT_EQ(process->getTick(), 1u);
}

TEST_F(ProcessTest, DelegateMayRemoveOtherNodes)
{
    Actor a(process, "a", &log);
    auto b = std::make_unique<Actor>(process, "b", &log);
    Actor c(process, "c", &log);
    auto d = std::make_unique<Actor>(process, "d", &log);
    a.action = [&] { b.reset(); };               // the node after its own
    c.action = [&] { d->node.assign(nullptr, {}); }; // unlinked, not destroyed
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(process->getCount(), 2u);
    EXPECT_EQ(d->node.getProcess(), nullptr);
}

TEST_F(ProcessTest, DelegateThatDestroysItsOwnNodeLetsTheRunGoOn)
{
    auto a = std::make_unique<Actor>(process, "a", &log);
    auto b = std::make_unique<Actor>(process, "b", &log);
    Actor c(process, "c", &log);
    std::unique_ptr<Actor> late;
    // b destroys itself (and so its node), then the node after it, then links a
    // new node: the run goes on with that new node.
    // (The closure dies with b, so what it needs afterwards is copied first.)
    b->action = [&] {
        auto* first = &a;
        b.reset();
        first->reset();
    };
    c.action = [&] {
        if (!late)
            late = std::make_unique<Actor>(process, "late", &log);
    };
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "late"}));
    EXPECT_EQ(process->getCount(), 2u);

    // Unlinking its own node when it is the last one, then linking another.
    log.clear();
    std::unique_ptr<Actor> tail;
    late->action = [&] {
        auto* newTail = &tail;
        Process* list = process;
        std::vector<std::string>* names = &log;
        late.reset();
        *newTail = std::make_unique<Actor>(list, "tail", names);
    };
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "late", "tail"}));
}

TEST_F(ProcessTest, EmptyDelegatesAreSkipped)
{
    Actor a(process, "a", &log);
    Process::Node silent(process, {});
    Actor b(process, "b", &log);
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(process->getCount(), 3u);
}

TEST_F(ProcessTest, AssignMovesBetweenListsOrOnlyChangesTheDelegate)
{
    IntrusivePtr<Process> other = Process::create();
    Actor a(process, "a", &log);
    Actor b(process, "b", &log);
    Actor c(process, "c", &log);

    // The same list: b keeps its place, only its delegate changes.
    b.node.assign(process, makeDelegate<&Actor::update>(&c));
    process->run();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c"}));

    log.clear();
    a.node.assign(other, makeDelegate<&Actor::update>(&a));
    EXPECT_EQ(process->getCount(), 2u);
    EXPECT_EQ(other->getCount(), 1u);
    EXPECT_EQ(other->refCount(), 2u);
    process->run();
    other->run();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "c", "a"}));

    Process::Node loose;
    EXPECT_EQ(loose.getProcess(), nullptr);
    EXPECT_TRUE(loose.getDelegate().isEmpty());
    other.reset(); // the node in it keeps it alive
    EXPECT_EQ(a.node.getProcess()->getCount(), 1u);
}

TEST(Process, LastNodeFreesTheListAfterTheOwnerReleasedIt)
{
    IntrusivePtr<Process> process = Process::create();
    auto node = std::make_unique<Process::Node>(process, Delegate<>());
    process.reset();
    EXPECT_EQ(node->getProcess()->refCount(), 1u);
    node->getProcess()->run();
    EXPECT_EQ(node->getProcess()->getTick(), 1u);
    node.reset(); // frees the list; ASan reports a leak or a double free otherwise
}
