// The scrolling platforms: the source's bursts, spacing and restart, the eight
// directions at one speed, the fades and removal of its platforms, its switch, and the
// sources that remove themselves; the link between a source and its last platform in
// either order of deletion.
#include "game/platforms/ScrollingPlatform.h"
#include "game/platforms/ScrollingPlatformParent.h"
#include "game/world/LevelRecords.h"
#include "tests/game/platforms/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scrolling_test
{

using namespace platform_test;

// Switch channel for sources that only emit while it is on; 0 is the default and means no switch.
constexpr uint8_t kSwitch = 12;

class ScrollingPlatformTest : public PlatformTest
{
protected:
    ScrollingPlatformTest()
    {
        writeAnim("ScrollingPlatformParent.anim", {"ScrollingPlatform"}, box(-8, 8, 8, -8), box(-8, 8, 8, -8));
        writeAnim("PlatformMovingGeneric.anim", {"PlatformMovingGeneric"}, box(-32, 32, 4, -4),
                  box(-32, 32, 4, -4));
        Global::clearSwitches();
        // The scroll area: x 5 to 35, y 4 to 8.
        area.left = 5.0f;
        area.right = 35.0f;
        area.bottom = 4.0f;
        area.top = 8.0f;
    }

    // burst, spacing, restart distance, speed in tenths of a pixel a tick, direction,
    // switch.
    ScrollingPlatformParent* source(uint8_t burst, uint8_t spacing, uint8_t restart, uint16_t speed,
                                    uint16_t direction, uint8_t switchId = 0, SceneRect* owner = nullptr)
    {
        // The source sits at (20, 6), inside the area; where it sits does not decide where its
        // platforms start (see getSpawnPoint).
        AutoStart& r = record(ScrollingPlatformParent::kEntityType, 20.0f, 6.0f, burst, spacing, restart, speed,
                              direction);
        // The record's group field carries the switch id.
        r.group = switchId;
        // Without an area to cross the source removes itself (see the test for that), so the
        // fixture's area is the default.
        r.ownerRect = owner ? owner : &area;
        return new ScrollingPlatformParent(main, {r.x, r.y}, &r);
    }

    // Walks every collidable in the world. Killed ones still in the list are skipped, so a
    // platform counts as gone as soon as it is killed.
    std::vector<ScrollingPlatform*> platforms() const
    {
        std::vector<ScrollingPlatform*> out;
        for (Collidable* c = world->getFirstCollidable(); c; c = c->getCollidableNext())
            if (c->getEntityType() == ScrollingPlatform::kEntityType && !c->isKilled())
                out.push_back(static_cast<ScrollingPlatform*>(c));
        return out;
    }

    // A member, so the record's pointer to it stays valid for the whole test.
    SceneRect area;
};

TEST_F(ScrollingPlatformTest, BurstsOfThreeFourTilesApartAndTheNextOnceTheLastIsTenAway)
{
    // Speed 80 is 8 pixels, or 0.5 tiles, a tick. Direction 2 runs left to right at the source's
    // height.
    ScrollingPlatformParent* s = source(3, 4, 10, 80, 2);
    // Platforms spawn at the area's left edge, x = 5, on the source's y.
    EXPECT_EQ(s->getSpawnPoint().x, 5.0f);
    EXPECT_EQ(s->getSpawnPoint().y, 6.0f);
    EXPECT_EQ(s->getAlpha(), 0.0f) << "the source is not seen";
    frame();
    ASSERT_EQ(platforms().size(), 1u);
    int made = 1;
    std::vector<float> gaps;
    for (int i = 0; i < 60 && made < 4; ++i)
    {
        const std::vector<ScrollingPlatform*> before = platforms();
        const ScrollingPlatform* last = s->getLastPlatform();
        const float lastX = last ? last->getPosition().x : 0.0f;
        frame();
        if (platforms().size() > before.size())
        {
            ++made;
            // The gap is how far the previous platform had gone from the spawn point when the next
            // appeared. At 0.5 tiles a tick the spacing of 4 is overshot by at most half a tile.
            gaps.push_back(lastX - 5.0f);
        }
    }
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_GT(gaps[0], 4.0f);
    EXPECT_LE(gaps[0], 4.5f);
    EXPECT_GT(gaps[1], 4.0f);
    EXPECT_LE(gaps[1], 4.5f);
    EXPECT_GT(gaps[2], 10.0f) << "the next burst waits for the last to pass 10 tiles";
    EXPECT_LE(gaps[2], 11.0f);
    const ScrollingPlatform* first = platforms().front();
    EXPECT_EQ(first->getVelocity().x, 0.5f);
    EXPECT_EQ(first->getVelocity().y, 0.0f);
    // The end point is the area's opposite edge, x = 35.
    EXPECT_EQ(first->getEndPoint().x, 35.0f);
    EXPECT_EQ(first->getPlatformMode(), DungeonPlatform::kModeOneWayTop);
}

TEST_F(ScrollingPlatformTest, ABurstOfZeroMakesNone)
{
    source(0, 4, 10, 80, 2);
    frame(60);
    EXPECT_TRUE(platforms().empty());
}

TEST_F(ScrollingPlatformTest, EveryDirectionMovesAtTheSpeedFromItsEdgeToTheOpposite)
{
    struct Case
    {
        uint16_t direction;
        float fromX, fromY, toX, toY;
    };
    // Each direction is 45 degrees on from the one before, starting with 0, which runs straight up
    // the middle from y = 4 to 8. Diagonals run corner to corner.
    for (const Case& c : {Case{0, 20, 4, 20, 8}, Case{1, 5, 4, 35, 8}, Case{2, 5, 6, 35, 6}, Case{3, 5, 8, 35, 4},
                          Case{4, 20, 8, 20, 4}, Case{5, 35, 8, 5, 4}, Case{6, 35, 6, 5, 6}, Case{7, 35, 4, 5, 8}})
    {
        SCOPED_TRACE(c.direction);
        // Speed 32 is 3.2 pixels, or 0.2 tiles, a tick, and that holds along diagonals too.
        ScrollingPlatformParent* s = source(1, 4, 10, 32, c.direction);
        // spawnPlatform makes one platform without running a frame, so its starting position is
        // seen exactly.
        s->spawnPlatform();
        const ScrollingPlatform* p = s->getLastPlatform();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getPosition().x, c.fromX);
        EXPECT_EQ(p->getPosition().y, c.fromY);
        EXPECT_EQ(p->getEndPoint().x, c.toX);
        EXPECT_EQ(p->getEndPoint().y, c.toY);
        const Drawable::Position& v = p->getVelocity();
        EXPECT_FLOAT_EQ(std::hypot(v.x, v.y), 0.2f) << "speed along the way, diagonals too";
        // The cross product is zero only when the velocity points along the line from start to
        // end.
        EXPECT_FLOAT_EQ(v.x * (c.toY - c.fromY), v.y * (c.toX - c.fromX)) << "toward the end";
        // The source and all its platforms are killed and a frame run before the next direction is
        // built.
        s->kill();
        for (ScrollingPlatform* each : platforms())
            each->kill();
        frame();
    }
}

TEST_F(ScrollingPlatformTest, APlatformFadesInOverTwoTilesOutOverItsLastThreeAndGoesOneBeforeItsEnd)
{
    // A restart distance of 100 tiles can never be reached in a 30-tile area, so this one platform
    // is the only one.
    ScrollingPlatformParent* s = source(1, 4, 100, 80, 2);
    frame();
    ScrollingPlatform* p = s->getLastPlatform();
    ASSERT_NE(p, nullptr);
    struct Seen
    {
        float x, alpha;
    };
    std::vector<Seen> seen;
    // Runs until the platform is removed and the source's last platform changes.
    while (s->getLastPlatform() == p)
    {
        frame();
        if (s->getLastPlatform() == p)
            seen.push_back({p->getPosition().x, p->getAlpha()});
    }
    ASSERT_FALSE(seen.empty());
    for (const Seen& at : seen)
    {
        const float fromStart = at.x - 5.0f;
        const float toEnd = 35.0f - at.x;
        // Example: at x = 6 the platform is 1 tile from the start, so alpha is 0.5; at x = 33 it
        // is 2 from the end, so alpha is 0.5; at x = 34 the alpha is 0.
        const float expected =
            fromStart < 2.0f ? fromStart * 0.5f : toEnd < 3.0f ? std::max(toEnd - 1.0f, 0.0f) * 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(at.alpha, expected) << at.x;
    }
    EXPECT_FLOAT_EQ(seen.front().alpha, 0.5f) << "a tile out";
    EXPECT_FLOAT_EQ(seen.back().x, 34.0f) << "its last position is 1 tile before the end";
    EXPECT_TRUE(platforms().empty());
}

TEST_F(ScrollingPlatformTest, APlatformFasterThanItsLastTileIsRemovedOncePastItsEnd)
{
    // 2.4 tiles a tick across 30 tiles: 1.2 tiles before its end, then 1.2 past it.
    ScrollingPlatformParent* s = source(1, 4, 200, 384, 2, kSwitch);
    // The switch is on for one frame only, so exactly one platform is made.
    Global::setSwitch(kSwitch, true);
    frame();
    Global::setSwitch(kSwitch, false);
    ASSERT_EQ(platforms().size(), 1u);
    // 30 tiles at 2.4 tiles a tick take 12.5 ticks, so 14 frames carry it past its end.
    frame(14);
    EXPECT_TRUE(platforms().empty());
    EXPECT_EQ(s->getLastPlatform(), nullptr);
}

TEST_F(ScrollingPlatformTest, ItsSwitchOffStopsNewPlatformsWhileThoseOutFlyOn)
{
    // A burst of 5 at spacing 2 cannot finish within the 6 frames the switch is on.
    ScrollingPlatformParent* s = source(5, 2, 10, 80, 2, kSwitch);
    frame(10);
    EXPECT_TRUE(platforms().empty()) << "its switch is off";
    Global::setSwitch(kSwitch, true);
    frame(6);
    const size_t out = platforms().size();
    ASSERT_GE(out, 1u);
    Global::setSwitch(kSwitch, false);
    const float x = platforms().front()->getPosition().x;
    frame(4);
    EXPECT_EQ(platforms().size(), out);
    EXPECT_GT(platforms().front()->getPosition().x, x);
    // Turning the switch off cut the burst short.
    EXPECT_LT(s->getSpawnedInBurst(), 5);
}

TEST_F(ScrollingPlatformTest, ASourceWithoutAnAreaToCrossRemovesItself)
{
    SceneRect flat = area;
    // Setting top equal to bottom gives the area no height.
    flat.top = flat.bottom;
    struct Case
    {
        const char* name;
        uint16_t direction;
        SceneRect* owner;
        bool noArea;
    };
    for (const Case& c : {Case{"no area", 2, nullptr, true}, Case{"direction 8", 8, nullptr, false},
                          Case{"an area of no height", 2, &flat, false}})
    {
        SCOPED_TRACE(c.name);
        AutoStart& r = record(ScrollingPlatformParent::kEntityType, 20.0f, 6.0f, 3, 4, 10, 80, c.direction);
        // A null area takes precedence; otherwise the case's own area is used, or the fixture's.
        r.ownerRect = c.noArea ? nullptr : c.owner ? c.owner : &area;
        auto* s = new ScrollingPlatformParent(main, {r.x, r.y}, &r);
        // The constructor kills the source at once, so it never makes a platform.
        EXPECT_TRUE(s->isKilled());
        frame(5);
        EXPECT_TRUE(platforms().empty());
    }
}

TEST_F(ScrollingPlatformTest, TheSourceAndItsLastPlatformMayGoInEitherOrder)
{
    ScrollingPlatformParent* s = source(3, 4, 10, 80, 2);
    frame();
    ScrollingPlatform* p = s->getLastPlatform();
    ASSERT_NE(p, nullptr);
    // Killing the platform first clears the source's link to it by the next frame.
    p->kill();
    frame();
    EXPECT_EQ(s->getLastPlatform(), nullptr) << "the last one went";
    // One more frame gives the source a new last platform.
    frame();

    ScrollingPlatform* next = s->getLastPlatform();
    ASSERT_NE(next, nullptr);
    // Now the source goes first, and its last platform is killed afterwards.
    s->kill();
    frame();
    next->kill();
    frame();
    EXPECT_TRUE(platforms().empty());
}

} // namespace scrolling_test
