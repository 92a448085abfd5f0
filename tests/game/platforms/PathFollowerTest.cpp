// The path follower: placing on the path by the node anchors, the travel modes, the
// pauses, easing near the ends, switch-driven travel, the elevator step, and paths it
// cannot follow.
#include "game/platforms/PathFollower.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace path_follower_test
{

using namespace platform_test;

// A follower with "Plank.anim": box 0 two tiles by one centred on the position, box 2
// the same size with its centre a tile right and half a tile up. Each tick it takes a
// path step, or an elevator step.
class Follower : public PathFollower
{
public:
    Follower(Plane* plane, Position at, AutoStart* record, bool onBox2 = false)
        : PathFollower(plane, at, record), node(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&Follower::step>(this))
    {
        loadAnim("Plank.anim", {}, {}, {});
        if (onBox2)
            startOnPathBox2();
        else
            startOnPath();
    }
    void step()
    {
        if (elevator)
            moveToNode();
        else
            followPath();
    }
    bool elevator = false;
    Zentrel::Process::Node node;
};

constexpr int32_t kMovingType = kEntityType_MovingPlatGeneric;

class PathFollowerTest : public PlatformTest
{
protected:
    PathFollowerTest() { writeAnim("Plank.anim", {"Idle"}, box(-16, 16, 8, -8), box(0, 32, 16, 0)); }

    Follower* follower(Position at, uint8_t path, uint8_t ease, uint8_t pixelsPerTick, uint16_t mode = 0,
                       uint16_t switchId = 0)
    {
        return new Follower(main, at, &record(kMovingType, at.x, at.y, path, ease, pixelsPerTick, mode, switchId));
    }

    // The nodes it arrived at over the frames, each checked to be exactly on its node.
    std::vector<int32_t> arrivals(Follower& f, int frames, size_t count)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < frames && out.size() < count; ++i)
        {
            frame();
            if (!f.hasArrived())
                continue;
            out.push_back(f.getCurrentNode());
            const Position node = f.getNode(f.getCurrentNode());
            EXPECT_EQ(f.getPosition().x, node.x) << "frame " << i;
            EXPECT_EQ(f.getPosition().y, node.y) << "frame " << i;
        }
        return out;
    }

    static float speedOf(const Follower& f) { return std::hypot(f.getVelocityX(), f.getVelocityY()); }
};

TEST_F(PathFollowerTest, TheNodesArePlacedByTheirAnchorsAndItStartsOnTheNearest)
{
    setPaths({{{2, 4, PlatformPath::kAnchorTopLeft},
               {6, 4, PlatformPath::kAnchorTopMiddle},
               {10, 4, PlatformPath::kAnchorTopRight},
               {14, 4, PlatformPath::kAnchorUnset}}});
    struct Case
    {
        bool onBox2;
        std::vector<Position> nodes;
    };
    // Box 0 (half size (1, 0.5), centred): its top a pixel under the node, its left
    // edge a pixel right of it, its centre half a tile right, or its right edge a tile
    // right. Box 2 has an offset of (1, 0.5), which the anchors take in as they are.
    const Case cases[] = {
        {false, {{3.0625f, 3.4375f}, {6.5f, 3.4375f}, {10.0f, 3.4375f}, {14.0f, 4.0f}}},
        {true, {{4.0625f, 2.9375f}, {6.5f, 2.9375f}, {9.0f, 2.9375f}, {14.0f, 4.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.onBox2 ? "box 2" : "box 0");
        auto* f = new Follower(main, {7.0f, 4.0f}, &record(kMovingType, 7.0f, 4.0f, 0, 0, 4), c.onBox2);
        for (int32_t n = 0; n < 4; ++n)
        {
            EXPECT_FLOAT_EQ(f->getNode(n).x, c.nodes[size_t(n)].x) << n;
            EXPECT_FLOAT_EQ(f->getNode(n).y, c.nodes[size_t(n)].y) << n;
        }
        EXPECT_EQ(f->getCurrentNode(), 1);
        EXPECT_EQ(f->getPosition().x, c.nodes[1].x);
        EXPECT_EQ(f->getPosition().y, c.nodes[1].y);
        // Toward node 2 at 4 pixels a tick.
        EXPECT_GT(f->getVelocityX(), 0.0f);
        EXPECT_FLOAT_EQ(speedOf(*f), 0.25f);
        EXPECT_TRUE(f->despawns == 0) << "never removed for being far away";
        delete f;
    }
    // The table itself is unchanged, and of two nodes as near the lower wins.
    EXPECT_EQ(world->getPlatformManager().getPath(0)->nodes[0].x, 2.0f);
    setPaths({{{2, 4}, {6, 4}}});
    Follower* between = follower({4.0f, 4.0f}, 0, 0, 4);
    EXPECT_EQ(between->getCurrentNode(), 0);
    EXPECT_EQ(between->getPosition().x, 2.0f);
}

TEST_F(PathFollowerTest, BackAndForthAndLoopReachEveryNodeExactly)
{
    // An L of two segments, 4 tiles each, at 5 pixels a tick: no segment is a whole
    // number of steps.
    setPaths({{{2, 5}, {6, 5}, {6, 9}}});
    struct Case
    {
        const char* name;
        uint16_t mode;
        std::vector<int32_t> nodes;
    };
    const Case cases[] = {
        {"back and forth", 0, {1, 2, 1, 0, 1, 2, 1}},
        {"loop", 2, {1, 2, 0, 1, 2, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Follower* f = follower({2, 5}, 0, 0, 5, c.mode);
        EXPECT_EQ(arrivals(*f, 200, c.nodes.size()), c.nodes);
        delete f;
    }
}

TEST_F(PathFollowerTest, OneWayStopsForGoodAtTheEnd)
{
    setPaths({{{2, 5}, {6, 5}, {6, 9}}});
    Follower* f = follower({2, 5}, 0, 0, 5, 1);
    EXPECT_EQ(arrivals(*f, 200, 2), (std::vector<int32_t>{1, 2}));
    frame(300);
    EXPECT_EQ(f->getVelocityX(), 0.0f);
    EXPECT_EQ(f->getVelocityY(), 0.0f);
    EXPECT_EQ(f->getPosition().x, 6.0f);
    EXPECT_EQ(f->getPosition().y, 9.0f);
}

TEST_F(PathFollowerTest, PausingAtTheEndsWaits140TicksThenGoesOn)
{
    setPaths({{{2, 5}, {6, 5}}});
    Follower* f = follower({2, 5}, 0, 0, 8, 4);
    EXPECT_TRUE(f->pausesAtEnds());
    EXPECT_EQ(f->getPathMode(), PathFollower::kModeBackAndForth);
    ASSERT_EQ(arrivals(*f, 100, 1), std::vector<int32_t>{1});
    // From the tick it arrives it reads (0, 0) on the node for 140 ticks.
    int still = 0;
    while (f->getVelocityX() == 0.0f && f->getVelocityY() == 0.0f && still < 500)
    {
        EXPECT_EQ(f->getPathMode(), PathFollower::kModePaused);
        EXPECT_EQ(f->getPosition().x, 6.0f);
        ++still;
        frame();
    }
    EXPECT_EQ(still, PathFollower::kEndPauseTicks);
    EXPECT_EQ(f->getVelocityX(), -0.5f) << "back toward node 0";
    EXPECT_EQ(f->getPathMode(), PathFollower::kModeBackAndForth);
}

TEST_F(PathFollowerTest, EasingSlowsItNearTheEnds)
{
    // Ease 3 tiles at 2 pixels (0.125 tile) a tick, on a straight path.
    setPaths({{{0, 5}, {10, 5}, {20, 5}}});
    Follower* f = follower({10, 5}, 0, 3, 2);
    ASSERT_EQ(f->getCurrentNode(), 1);
    EXPECT_FLOAT_EQ(speedOf(*f), 0.125f);
    f->setPosition({18.5f, 5.0f});
    f->followPath();
    EXPECT_FLOAT_EQ(f->getVelocityX(), 0.0625f) << "1.5 tiles before the last node";
    f->setPosition({20.0f, 5.0f});
    f->followPath();
    EXPECT_EQ(f->getCurrentNode(), 2);
    EXPECT_FLOAT_EQ(speedOf(*f), PathFollower::kCrawlSpeed) << "a crawl at the node, leaving it";
    EXPECT_LT(f->getVelocityX(), 0.0f);
    // Leaving, it speeds up again over the 3 tiles (keeping the speed it has there),
    // and reaches node 0 in the end.
    frame(60);
    EXPECT_GT(speedOf(*f), 2.0f * PathFollower::kCrawlSpeed);
    EXPECT_LT(speedOf(*f), 0.125f);
    frame(45);
    EXPECT_LT(f->getPosition().x, 17.0f) << "past the ease distance";
    EXPECT_GT(speedOf(*f), 0.12f);
    EXPECT_EQ(arrivals(*f, 1000, 2), (std::vector<int32_t>{1, 0}));
}

TEST_F(PathFollowerTest, AStillFollowerIsRestartedOnlyWithAnEaseDistance)
{
    setPaths({{{2, 5}, {6, 5}, {10, 5}}});
    Follower* easing = follower({2, 5}, 0, 1, 4);
    easing->setVelocityXY(0.0f, 0.0f);
    easing->followPath();
    EXPECT_EQ(easing->getCurrentNode(), 1);
    EXPECT_EQ(easing->getPosition().x, 6.0f) << "placed on the next node at once";
    EXPECT_FLOAT_EQ(easing->getVelocityX(), 0.25f);

    Follower* plain = follower({2, 5}, 0, 0, 4);
    plain->setVelocityXY(0.0f, 0.0f);
    frame(20);
    EXPECT_EQ(plain->getCurrentNode(), 0);
    EXPECT_EQ(plain->getPosition().x, 2.0f);
    EXPECT_EQ(plain->getVelocityX(), 0.0f);
}

TEST_F(PathFollowerTest, ASwitchDrivesItToAnEndAndTurnsItBackMidSegment)
{
    constexpr int32_t kSwitch = 3;
    setPaths({{{5, 0}, {5, 4}, {5, 8}}});
    // With its switch on it starts at the last node, at rest.
    Global::setSwitch(kSwitch, true);
    Follower* up = follower({5, 1}, 0, 0, 4, 3, kSwitch);
    EXPECT_EQ(up->getSwitchId(), kSwitch);
    EXPECT_EQ(up->getCurrentNode(), 2);
    EXPECT_EQ(up->getPosition().y, 8.0f);
    frame(10);
    EXPECT_EQ(up->getPosition().y, 8.0f) << "it waits at the end its switch names";
    delete up;

    Global::setSwitch(kSwitch, false);
    Follower* f = follower({5, 1}, 0, 0, 4, 3, kSwitch);
    EXPECT_EQ(f->getCurrentNode(), 0);
    EXPECT_FALSE(f->isForward());
    frame(10);
    EXPECT_EQ(f->getPosition().y, 0.0f);
    Global::setSwitch(kSwitch, true);
    for (int i = 0; i < 100 && f->getPosition().y < 6.0f; ++i)
        frame();
    ASSERT_FLOAT_EQ(f->getPosition().y, 6.0f) << "half way between nodes 1 and 2";
    Global::setSwitch(kSwitch, false);
    frame();
    EXPECT_LT(f->getVelocityY(), 0.0f) << "it turned back at once";
    EXPECT_EQ(arrivals(*f, 100, 2), (std::vector<int32_t>{1, 0}));
    frame(50);
    EXPECT_EQ(f->getPosition().y, 0.0f);
    EXPECT_EQ(f->getVelocityY(), 0.0f) << "it stops at node 0";
}

TEST_F(PathFollowerTest, TheElevatorStepMovesStraightToItsNode)
{
    setPaths({{{5, 2}, {5, 6}, {5, 10}}});
    Follower* f = follower({5, 2}, 0, 0, 3);
    f->elevator = true;
    f->setElevatorMode(true);
    EXPECT_TRUE(f->pausesAtEnds());
    EXPECT_EQ(f->getEaseDistance(), PathFollower::kElevatorEaseDistance);
    f->stepNodes(true, 0);
    EXPECT_EQ(f->getCurrentNode(), 1);
    EXPECT_EQ(f->getPreviousNode(), 0);
    int frames = 0;
    for (; frames < 100 && !f->hasArrived(); ++frames)
    {
        frame();
        EXPECT_EQ(f->getPosition().x, 5.0f) << "only vertically";
        EXPECT_EQ(f->getVelocityX(), 0.0f);
    }
    EXPECT_EQ(frames, 22) << "4 tiles at 3 pixels a tick, the last step trimmed";
    EXPECT_EQ(f->getPosition().y, 6.0f);
    EXPECT_EQ(f->getVelocityY(), 0.0f);

    // Node steps stay on the path.
    f->stepNodes(true, 5);
    EXPECT_EQ(f->getCurrentNode(), 2);
    f->restorePreviousNode();
    EXPECT_EQ(f->getCurrentNode(), 1);
    f->stepNodes(false, 9);
    EXPECT_EQ(f->getCurrentNode(), 0);
}

TEST_F(PathFollowerTest, APathItCannotFollowLeavesItWhereItWasPlaced)
{
    // Path 0 has one node; path 3 is not in the table.
    setPaths({{{8, 8}}});
    for (uint8_t path : {uint8_t(0), uint8_t(3)})
    {
        SCOPED_TRACE(int(path));
        Follower* f = follower({3, 4}, path, 2, 4);
        EXPECT_FALSE(f->hasPath());
        EXPECT_EQ(f->getNodeCount(), 0);
        frame(20);
        f->elevator = true;
        f->stepNodes(true, 0);
        frame(20);
        EXPECT_EQ(f->getPosition().x, 3.0f);
        EXPECT_EQ(f->getPosition().y, 4.0f);
        EXPECT_EQ(f->getVelocityX(), 0.0f);
        EXPECT_EQ(f->getVelocityY(), 0.0f);
        delete f;
    }
}

TEST_F(PathFollowerTest, TwoNodesAtOnePointAreTravelledWithoutANaN)
{
    // Node 1 was never placed: it reads (0, 0), as node 2 does.
    setPaths({{{2, 5}, {0, 0}, {0, 0}}});
    Follower* f = follower({2, 5}, 0, 2, 4);
    std::vector<int32_t> seen;
    for (int i = 0; i < 400 && seen.size() < 5; ++i)
    {
        frame();
        ASSERT_TRUE(std::isfinite(f->getVelocityX()) && std::isfinite(f->getVelocityY())) << i;
        if (f->hasArrived())
            seen.push_back(f->getCurrentNode());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 1, 0, 1}));
}

} // namespace path_follower_test
