// The rope platform: taken hold of and let go, the countdown and its blinking, the
// return to the first node, travel only while its switch is on, the squeeze against a
// block while rising, and what its deletion leaves the heroine.
#include "game/app/Transition.h"
#include "game/platforms/RopePlatform.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rope_test
{

using namespace platform_test;

// Switch channel the ropes get by default; the tests read it back through Global::isSwitchOn to
// see what the rope did to it.
constexpr uint16_t kRopeSwitch = 7;

// Built on HeroineRoomTest, which supplies the world, main plane, map, heroine, file directory,
// record and frame helpers used here. Every rope made in one test shares the two paths written by
// rope().
class RopePlatformTest : public HeroineRoomTest
{
protected:
    RopePlatformTest()
    {
        // Box 0: a knot 2 tiles wide, half a tile deep below the position; box 3: the
        // rope, half a tile wide, hanging 4 tiles below it.
        datakit::CollisionFrame frame{};
        frame[0] = entity_test::box(-16, 16, 0, -8);
        frame[3] = entity_test::box(-4, 4, 0, -64);
        writeFramedAnim([this](const std::string& name, const datakit::Bytes& bytes) { dir.write(name, bytes); },
                        "Platform_RopeHang.anim", {"Platform_RopeHang"}, frame);
        // Switches are global, so one left on by an earlier test would start a new rope travelling
        // and counting down before it is touched.
        Global::clearSwitches();
        // The pit-fall test shows a rope returns only when the fade is low (0.1) and not at 0.5,
        // so 1.0 keeps that return from firing in the other tests.
        Transition::set(1.0f, 1.0f);
    }
    // Restored here as well because the pit-fall test lowers the transition, and that global value
    // would otherwise carry into the next test.
    ~RopePlatformTest() override { Transition::set(1.0f, 1.0f); }

    // Path 0 across, from (10, 12) to (20, 12); path 1 up, from (30, 12) to (30, 20).
    // Path mode 3 by default: it travels toward the far end while its switch is on, a
    // pixel a tick; ease is the record's ease distance in tiles.
    RopePlatform* rope(uint8_t group = 0, uint16_t ropeSwitch = kRopeSwitch, uint8_t path = 0,
                       uint16_t mode = PathFollower::kRecordSwitch, uint8_t ease = 0)
    {
        // Positions are in tiles, with y growing upward, so path 1 rises; each rope starts on the
        // first node of the path it is given.
        std::vector<std::vector<Node>> paths = {{{10.0f, 12.0f}, {20.0f, 12.0f}}, {{30.0f, 12.0f}, {30.0f, 20.0f}}};
        PlatformManager& table = world->getPlatformManager();
        const std::vector<int32_t> counts = {2, 2};
        // Node slots must be sized before setPathNode writes into them; each path here has exactly
        // two nodes.
        table.allocatePaths(counts);
        for (size_t p = 0; p < paths.size(); ++p)
            for (size_t n = 0; n < paths[p].size(); ++n)
                table.setPathNode(int32_t(p), int32_t(n), {paths[p][n].x, paths[p][n].y}, paths[p][n].anchor);
        const float x = paths[path][0].x;
        AutoStart& r = record(RopePlatform::kEntityType, x, 12.0f, path, ease, 1, mode, ropeSwitch);
        // The group must be set before construction, since the countdown length is derived from it
        // (see the countdown test).
        r.group = group;
        // The rope holds a pointer to the record, so the record has to outlive it.
        return new RopePlatform(main, {r.x, r.y}, &r, RopePlatform::kEntityType);
    }

    // She hangs on the rope, her feet 3 tiles below its top.
    void climb(RopePlatform* r)
    {
        heroine->setPosition({r->getPosition().x, r->getPosition().y - 3.0f});
        // All three settings are made together: with none of them, a frame leaves her holding
        // nothing, as the first check in the path-mode test shows.
        heroine->setRopeInReach(true);
        heroine->setRidingObject(r);
        heroine->setState(kTavessaState_Rope, true);
    }

    void letGo()
    {
        heroine->setRopeInReach(false);
        heroine->setRidingObject(nullptr);
        heroine->setState(0, true);
        // (50, 20) is far from both paths, so on the next frame she cannot take hold of the rope
        // again.
        heroine->setPosition({50.0f, 20.0f});
    }
};

// 2 gives 2 x 30 = 60 ticks, and 255 gives 7650, so the product is not cut to eight bits.
TEST_F(RopePlatformTest, TheCountdownLastsItsGroupTimesThirtyTicksOrOneEightyForGroupZero)
{
    EXPECT_EQ(rope(0)->getCountdownTicks(), 180);
    EXPECT_EQ(rope(2)->getCountdownTicks(), 60);
    EXPECT_EQ(rope(255)->getCountdownTicks(), 7650);
}

TEST_F(RopePlatformTest, ClimbingTurnsItsSwitchOnAndItTravelsWithHerWhateverItsPathMode)
{
    // Its switch drives it in every path mode, eased or not: it sets off along the
    // path, neither standing still nor jumping to the next node.
    for (const uint16_t mode : {0, 1, 2, 3, 4})
        for (const uint8_t ease : {0, 4})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", ease " << int(ease));
            // Each pass clears the switches so the previous pass's rope cannot have left the
            // channel on.
            Global::clearSwitches();
            RopePlatform* r = rope(0, kRopeSwitch, 0, mode, ease);
            EXPECT_EQ(r->getSwitchId(), kRopeSwitch);
            // She starts away from the rope at (10, 12), so this frame must not attach her.
            frame();
            EXPECT_EQ(heroine->getRidingObject(), nullptr) << "out of her reach";
            climb(r);
            frame();
            EXPECT_TRUE(Global::isSwitchOn(kRopeSwitch));
            EXPECT_FALSE(r->isCountingDown());
            EXPECT_EQ(heroine->getRidingObject(), r);
            // At a pixel a tick, or 1/16 of a tile, ten ticks give at most 0.625 tiles. That keeps
            // x inside (10, 11) and well short of node 1 at x = 20.
            frame(10);
            EXPECT_GT(r->getPosition().x, 10.0f) << "it follows its path";
            EXPECT_LT(r->getPosition().x, 11.0f) << "at most a pixel a tick";
            EXPECT_EQ(r->getCurrentNode(), 0);
            EXPECT_EQ(heroine->getState(), kTavessaState_Rope);
            EXPECT_EQ(heroine->getRidingObject(), r);
            EXPECT_FALSE(r->isCountingDown());
            letGo();
            // The rope is killed and a frame run so its deletion is handled before the next pass
            // builds another rope.
            r->kill();
            frame();
        }
}

TEST_F(RopePlatformTest, LetGoItBlinksAndReturnsWhenTheCountdownReachesOne)
{
    // Group 2 gives a 60-tick countdown.
    RopePlatform* r = rope(2);
    climb(r);
    frame(5);
    letGo();
    const float x = r->getPosition().x;
    // The countdown starts in the first frame after she lets go and is already decremented in that
    // frame, from 60 to 59.
    frame();
    ASSERT_TRUE(r->isCountingDown());
    EXPECT_EQ(r->getCountdown(), 59);
    EXPECT_GT(r->getPosition().x, x) << "still travelling while it counts";
    // These 57 frames take the countdown from 59 down to 2. Below the fast-blink threshold the
    // alpha steps through 0, 1/3 and 2/3 with the frame count.
    for (int tick = 2; tick < 59; ++tick)
    {
        frame();
        ASSERT_TRUE(r->isCountingDown()) << tick;
        EXPECT_FLOAT_EQ(r->getAlpha(), float((Global::getFrameCount() - 1) % 3) / 3.0f) << tick;
    }
    // This frame brings the countdown to 1. The rope snaps back to x = 10, goes fully opaque and
    // turns its switch off.
    frame();
    EXPECT_FALSE(r->isCountingDown()) << "back on the tick the countdown reached 1";
    EXPECT_EQ(r->getPosition().x, 10.0f);
    EXPECT_EQ(r->getCurrentNode(), 0);
    EXPECT_EQ(r->getAlpha(), 1.0f);
    EXPECT_FALSE(Global::isSwitchOn(kRopeSwitch));
    frame(5);
    EXPECT_EQ(r->getPosition().x, 10.0f) << "at rest, its switch off";
}

TEST_F(RopePlatformTest, WithMoreThanSixtyTicksLeftItBlinksInTenthsThenInThirds)
{
    RopePlatform* r = rope(0);
    // Nobody climbs: turning the switch on directly starts both travel and the countdown.
    Global::setSwitch(kRopeSwitch, true);
    std::vector<float> slow;
    std::vector<float> fast;
    // The countdown is not running before the first frame, so the slow.empty() test is what lets
    // the loop start.
    while (r->isCountingDown() || slow.empty())
    {
        frame();
        const float expected = r->getCountdown() >= RopePlatform::kFastBlink
                                   ? float((Global::getFrameCount() - 1) % 10) / 10.0f
                                   : float((Global::getFrameCount() - 1) % 3) / 3.0f;
        // The frame that returns the rope ends the countdown, and it is not recorded.
        if (!r->isCountingDown())
            break;
        EXPECT_FLOAT_EQ(r->getAlpha(), expected) << r->getCountdown();
        (r->getCountdown() >= RopePlatform::kFastBlink ? slow : fast).push_back(r->getAlpha());
    }
    // Group 0 gives 180 ticks. Counts 179 down to 60 are 120 slow-blink frames, and 59 down to 2
    // are 58 fast ones; the frame that reaches 1 returns the rope.
    EXPECT_EQ(slow.size(), 120u);
    EXPECT_EQ(fast.size(), 58u);
}

TEST_F(RopePlatformTest, ASwitchTurnedOnElsewhereMakesItTravelAndCountDown)
{
    RopePlatform* r = rope();
    Global::setSwitch(kRopeSwitch, true);
    frame(3);
    EXPECT_TRUE(r->isCountingDown());
    EXPECT_GT(r->getPosition().x, 10.0f);
}

TEST_F(RopePlatformTest, WithoutASwitchItNeverTravelsNorTouchesAnySwitch)
{
    // A switch id of 0 means it has no switch.
    RopePlatform* r = rope(0, 0);
    // Channel 0 is turned on to show the rope neither reads it as its own, since it does not move,
    // nor clears it when held or killed.
    Global::setSwitch(0, true);
    climb(r);
    frame(20);
    EXPECT_EQ(r->getPosition().x, 10.0f);
    EXPECT_EQ(heroine->getRidingObject(), r);
    EXPECT_TRUE(Global::isSwitchOn(0)) << "channel 0 is not its own";
    EXPECT_FALSE(r->isCountingDown());
    r->kill();
    frame();
    EXPECT_TRUE(Global::isSwitchOn(0));
}

TEST_F(RopePlatformTest, HerFallIntoAPitReturnsItOnceTheFadeCoversTheScreen)
{
    RopePlatform* r = rope();
    climb(r);
    frame(10);
    ASSERT_GT(r->getPosition().x, 10.0f);
    // With her rope height locked and her state set to a pit fall, the rope waits for the fade
    // before it returns.
    heroine->setRopeHeightLocked(true);
    heroine->setState(kTavessaState_PitFall, true);
    Transition::set(0.5f, 0.5f);
    frame();
    EXPECT_GT(r->getPosition().x, 10.0f) << "not while she can be seen";
    Transition::set(0.1f, 0.1f);
    frame();
    EXPECT_EQ(r->getPosition().x, 10.0f);
    EXPECT_FALSE(Global::isSwitchOn(kRopeSwitch));
    EXPECT_NE(heroine->getRidingObject(), r);
    // The return also releases her and resets her frozen riding offset.
    EXPECT_EQ(heroine->ridingOffsetFrozen, 0);
}

TEST_F(RopePlatformTest, RisingItCrushesHerAgainstABlockOverHerHead)
{
    // Path 1 runs up from (30, 12) to (30, 20). Two frames under its switch leave it rising with a
    // positive y velocity.
    RopePlatform* r = rope(0, kRopeSwitch, 1);
    Global::setSwitch(kRopeSwitch, true);
    frame(2);
    ASSERT_GT(r->getVelocity().y, 0.0f);
    Rect knot;
    r->getCollisionBox(knot, Collidable::kBoxBody);
    Rect body;
    heroine->getCollisionBox(body, Collidable::kBoxBody);
    // Her body height is used to find the map cell just above her head when she stands on the
    // knot.
    const float height = body.top - body.bottom;
    struct Case
    {
        const char* name;
        uint8_t cell;
        bool rising;
        int32_t state;
    };
    // A crush needs both a block cell overhead and an upward velocity. Without either one she
    // stays in state 0.
    for (const Case& c : {Case{"a block cell, rising", kTile_Block, true, kTavessaState_HazardRespawn},
                          Case{"an empty cell", kTile_Empty, true, 0}, Case{"still", kTile_Block, false, 0}})
    {
        SCOPED_TRACE(c.name);
        heroine->setHp(6);
        heroine->setState(0, true);
        heroine->setPosition({r->getPosition().x, knot.top + 0.1f});
        // Contact 8 together with being unsupported makes her count as standing on the knot for
        // the rope's own check.
        heroine->setPlatformContact(8);
        heroine->setSupported(false);
        // The cell is taken at her position plus her height, which is the cell over her head.
        map->setTile(int32_t(heroine->getPosition().x), int32_t(heroine->getPosition().y + height), c.cell);
        // The velocity is saved and restored so the still case cannot leave the rope stopped for
        // the cases after it. updateState is called directly so that only the rope's own check
        // runs.
        const Drawable::Position v = r->getVelocity();
        if (!c.rising)
            r->setVelocityXY(0.0f, 0.0f);
        r->updateState();
        r->setVelocity(v);
        EXPECT_EQ(heroine->getState(), c.state);
        EXPECT_EQ(heroine->platformContactSeen, 1) << "she stands where it is";
    }
}

TEST_F(RopePlatformTest, ItsDeletionLeavesHerHoldingNothingAndItsSwitchOff)
{
    RopePlatform* r = rope();
    climb(r);
    frame(3);
    ASSERT_EQ(heroine->getRidingObject(), r);
    ASSERT_TRUE(Global::isSwitchOn(kRopeSwitch));
    // She is killed while holding it. After one frame she holds nothing, her climbing object is
    // cleared and the rope's switch is off.
    r->kill();
    frame();
    EXPECT_EQ(heroine->getRidingObject(), nullptr);
    EXPECT_EQ(heroine->climbingObject, 0);
    EXPECT_FALSE(Global::isSwitchOn(kRopeSwitch));
    // A few more frames run with the rope gone.
    frame(5);
}

} // namespace rope_test
