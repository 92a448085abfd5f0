// The crushing ceiling: its triggers, fall, landing, crush, climb home and stamps.
#include "game/app/Global.h"
#include "game/player/TavessaIds.h"
#include "game/props/CrushingCeiling.h"
#include "game/props/PropRegistry.h"
#include "game/world/AutoStart.h"
#include "game/world/CameraShake.h"
#include "game/world/EntityFactory.h"
#include "game/world/TileCodes.h"
#include "tests/game/platforms/BlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class CrushingCeilingTest : public block_test::BlockTest
{
protected:
    CrushingCeilingTest()
    {
        // A floor whose top is y = 4; the ceiling two tiles wide and three tall.
        fillCells(*map, 0, 60, 0, 4, kTile_Block);
        writeAnim("CrushingCeiling.anim", {{"Idle", 1}}, {box(-16, 16, 48, 0), {}, {}});
        // Switches are cleared both here and in the destructor, so the switch test cannot leak a
        // switch into other tests.
        Global::clearSwitches();
        placeHeroine(30.0f, 4.0f);
    }
    ~CrushingCeilingTest() override { Global::clearSwitches(); }

    // Builds the ceiling directly on the main plane, bypassing the factory. In these tests p0
    // raises its speed, p2 sets the rest wait (4 gives a restDelay of 60, 0 means it never climbs
    // back) and p4 names a driving switch.
    CrushingCeiling& ceiling(float x, float y, uint8_t p0 = 0, uint8_t p1 = 0, uint8_t p2 = 0, uint16_t p4 = 0)
    {
        AutoStart& r = record(CrushingCeiling::kEntityType, x, y);
        r.p0 = p0, r.p1 = p1, r.p2 = p2, r.p4 = p4;
        return *new CrushingCeiling(main, {x, y}, &r);
    }
    // Frames until it has landed, at most limit.
    int framesUntilLanded(CrushingCeiling& c, int limit = 400)
    {
        return framesUntil(limit, [&] { return c.landed != 0; });
    }
    // She steps under it, and away again once it has started.
    void triggerAndStepAside(CrushingCeiling& c)
    {
        // She steps under its centre, it must start falling within 3 frames, and then she is moved
        // to x = 40 so that the fall cannot crush her.
        moveHeroine(c.getPosition().x, 4.0f);
        ASSERT_LE(framesUntil(3, [&] { return c.falling != 0; }), 3);
        moveHeroine(40.0f, 4.0f);
    }
};

TEST_F(CrushingCeilingTest, TheFactoryMakesItWithItsStampAndFloor)
{
    registerPropCreators();
    AutoStart& r = record(CrushingCeiling::kEntityType, 10.2f, 8.7f);
    // Unlike ceiling(), this goes through the registered creator, so the snapping, name and floor
    // search below are all the factory's.
    r.spawn();
    auto* c = dynamic_cast<CrushingCeiling*>(r.entity);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "kEntityType_CeilingCrush");
    // The record's (10.2, 8.7) snaps to the centre of column 10 and to the whole row 8.
    EXPECT_FLOAT_EQ(c->getPosition().x, 10.5f);
    EXPECT_FLOAT_EQ(c->getPosition().y, 8.0f);
    // Its floor is found from the map below it: the top of the filled rows, 4.
    EXPECT_FLOAT_EQ(c->floorY, 4.0f);
    EXPECT_EQ(c->despawns, 0);
    // The full outline: columns 9 and 11 over rows 9 and 10, both rows over 9 to 11.
    for (int32_t x = 9; x <= 11; ++x)
        EXPECT_TRUE(cell(x, 9) == kTile_Block && cell(x, 10) == kTile_Block) << x;
    // The cell under its base stays open.
    EXPECT_EQ(cell(10, 8), kTile_Empty);
    // The creator is unregistered, so later tests build their ceilings only through ceiling().
    registerEntityCreator(CrushingCeiling::kEntityType, {});
}

TEST_F(CrushingCeilingTest, ItFallsForHerStrictlyUnderItWithinRangeAndNeverForHerOnTop)
{
    struct Case
    {
        float x;
        float y;
        bool falls;
    };
    // The box spans 9.5 to 11.5; its base is at 8, the trigger range 5 tiles.
    for (const Case& c : {Case{10.5f, 4.0f, true}, Case{9.6f, 4.0f, true}, Case{9.5f, 4.0f, false},
                          Case{11.5f, 4.0f, false}, Case{10.5f, 3.0f, false}, Case{10.5f, 3.1f, true},
                          Case{10.5f, 8.0f, false}, Case{10.5f, 10.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        CrushingCeiling& ceil = ceiling(10.5f, 8.0f);
        moveHeroine(c.x, c.y);
        frame(3);
        EXPECT_EQ(ceil.falling != 0, c.falls);
        moveHeroine(40.0f, 4.0f);
        // Each case removes its ceiling and clears the cells above the floor, so cells it stamped
        // do not carry into the next case.
        ceil.remove();
        frame();
        fillCells(*map, 0, 60, 4, 30, kTile_Empty);
    }
}

TEST_F(CrushingCeilingTest, ItFallsAtItsSpeedLandsWithinTheWindowAndStaysDown)
{
    CrushingCeiling& c = ceiling(10.5f, 8.0f);
    triggerAndStepAside(c);
    frame();
    // 1.2 pixels a tick at 16 pixels to a tile.
    EXPECT_FLOAT_EQ(c.getVelocityY(), -1.2f / 16.0f);
    // While falling the bottom row between its columns is open, the columns solid.
    const int32_t bottom = int32_t(std::floor(c.getPosition().y + 1.0f));
    EXPECT_EQ(cell(10, bottom), kTile_Empty);
    EXPECT_EQ(cell(9, bottom), kTile_Block);
    EXPECT_EQ(cell(11, bottom), kTile_Block);
    ASSERT_LE(framesUntilLanded(c), 400);
    // It lands within 0.2 tiles of the floor, with one thud.
    EXPECT_LT(std::fabs(c.getPosition().y - 4.0f), 0.2f);
    EXPECT_EQ(soundCount("impact_large_thud"), 1u);
    const float landedAt = c.getPosition().y;
    moveHeroine(10.5f, 1.0f);
    // With no rest wait it never climbs: 200 frames later it is at the same height, not falling,
    // and the climbing sound never played.
    frame(200);
    EXPECT_FLOAT_EQ(c.getPosition().y, landedAt);
    EXPECT_EQ(c.falling, 0);
    EXPECT_EQ(soundCount("env_heavystone_move_long"), 0u);
    // At rest the bottom row is whole.
    EXPECT_EQ(cell(10, int32_t(std::floor(landedAt + 1.0f))), kTile_Block);
}

TEST_F(CrushingCeilingTest, ItKillsHerUnderItWhileFallingUnlessSheRefusesTheHitOrTwirls)
{
    struct Case
    {
        const char* name;
        int32_t state;
        int32_t invulnerable;
        bool killed;
    };
    for (const Case& k : {Case{"standing", kTavessaState_Idle, 0, true}, Case{"invulnerable", kTavessaState_Idle, 60, false},
                          Case{"twirling", kTavessaState_Twirl, 0, false}})
    {
        SCOPED_TRACE(k.name);
        CrushingCeiling& c = ceiling(10.5f, 8.0f);
        heroine->hp = 3;
        // The state is written directly and through setState, and inside the loop the state and
        // the invulnerable ticks are forced again before each frame, so neither can lapse during
        // the fall.
        heroine->state = k.state;
        heroine->setState(k.state, true);
        heroine->invulnerableTicks = k.invulnerable;
        moveHeroine(10.5f, 4.0f);
        bool killed = false;
        // A case ends on a kill, on landing or after 120 frames, whichever comes first.
        for (int i = 0; i < 120 && !killed && !c.landed; ++i)
        {
            if (k.state != kTavessaState_Idle)
                heroine->state = k.state;
            heroine->invulnerableTicks = k.invulnerable;
            frame();
            killed = heroine->getState() == kTavessaState_Dead;
        }
        EXPECT_EQ(killed, k.killed);
        c.remove();
        frame();
        fillCells(*map, 0, 60, 4, 30, kTile_Empty);
        // She is restored to an ordinary, vulnerable Idle before the next case.
        heroine->invulnerableTicks = 0;
        heroine->setState(kTavessaState_Idle, true);
        frame();
    }
}

TEST_F(CrushingCeilingTest, ALandedOrClimbingCeilingNeverKills)
{
    CrushingCeiling& c = ceiling(10.5f, 8.0f, 0, 0, 1);
    triggerAndStepAside(c);
    ASSERT_LE(framesUntilLanded(c), 400);
    heroine->hp = 3;
    // She stands in its box while it rests and climbs.
    for (int i = 0; i < 60; ++i)
    {
        // Each frame she is put half a tile above its position, inside its box, whether it rests
        // or climbs.
        moveHeroine(10.5f, c.getPosition().y + 0.5f);
        frame();
    }
    EXPECT_NE(c.rising, 0);
    EXPECT_NE(heroine->getState(), kTavessaState_Dead);
}

TEST_F(CrushingCeilingTest, AWaitClimbsHomeOnTheSixtyFirstTickWithBothSoundsAndRestampsHome)
{
    CrushingCeiling& c = ceiling(10.5f, 8.0f, 0, 0, 4);
    // A rest parameter of 4 gives a wait of 60 ticks.
    EXPECT_EQ(c.restDelay, 60u);
    triggerAndStepAside(c);
    ASSERT_LE(framesUntilLanded(c), 400);
    const int climb = framesUntil(100, [&] { return c.rising != 0; });
    // The wait runs 60 ticks after landing, so the climb begins on the 61st, with the climbing
    // sound once.
    EXPECT_EQ(climb, 61);
    EXPECT_EQ(soundCount("env_heavystone_move_long"), 1u);
    ASSERT_LE(framesUntil(400, [&] { return c.rising == 0; }), 400);
    // It climbs all the way back to its starting height of 8, and the falling whoosh plays once on
    // the way.
    EXPECT_FLOAT_EQ(c.getPosition().y, 8.0f);
    EXPECT_EQ(soundCount("whoosh_long_fall"), 1u);
    frame();
    // Home again: its outline stamped, the rows it came through empty.
    for (int32_t x = 9; x <= 11; ++x)
    {
        EXPECT_EQ(cell(x, 9), kTile_Block) << x;
        for (int32_t y = 4; y < 9; ++y)
            EXPECT_EQ(cell(x, y), kTile_Empty) << x << ", " << y;
    }
}

TEST_F(CrushingCeilingTest, ASwitchDrivesItStopsItInMidFallAndClimbsItHomeAtDoubleSpeed)
{
    // It starts at y = 12, driven by switch 5.
    CrushingCeiling& c = ceiling(10.5f, 12.0f, 0, 0, 4, 5);
    moveHeroine(10.5f, 4.0f);
    frame(60);
    // With a switch set, standing under it does not trigger it.
    EXPECT_EQ(c.falling, 0) << "nothing while the switch is off";
    Global::setSwitch(5, true);
    ASSERT_LE(framesUntil(3, [&] { return c.falling != 0; }), 3);
    moveHeroine(40.0f, 4.0f);
    frame(30);
    Global::setSwitch(5, false);
    // Turning the switch off stops the fall within 3 frames, still above y = 6, and it starts
    // waiting.
    ASSERT_LE(framesUntil(3, [&] { return c.falling == 0; }), 3);
    const float stoppedAt = c.getPosition().y;
    EXPECT_GT(stoppedAt, 6.0f);
    frame();
    EXPECT_FLOAT_EQ(c.getPosition().y, stoppedAt) << "it stops in the air";
    EXPECT_NE(c.waiting, 0);
    // The wait of 60 ticks counts down by two.
    const int climb = framesUntil(100, [&] { return c.rising != 0; });
    // With the wait counting down by two, 60 ticks take about 30 frames.
    EXPECT_GE(climb, 29);
    EXPECT_LE(climb, 31);
    ASSERT_LE(framesUntil(200, [&] { return c.rising == 0; }), 200);
    // It climbs home to its start, 12.
    EXPECT_FLOAT_EQ(c.getPosition().y, 12.0f);
}

TEST_F(CrushingCeilingTest, ACeilingWhoseIdIsAMultipleOfThreeNeverShakesTheCamera)
{
    for (int i = 0; i < 3; ++i)
    {
        // Three ceilings 4 tiles apart. Each one's own id decides whether its fall may shake the
        // camera.
        CrushingCeiling& c = ceiling(10.5f + 4.0f * float(i), 8.0f);
        SCOPED_TRACE(c.getId());
        CameraShake& shaking = *world->getCameraShake();
        // The shake is reset before each ceiling, so any shake seen comes from that ceiling alone.
        shaking = CameraShake();
        triggerAndStepAside(c);
        frame(12);
        if (c.getId() % 3 == 0)
            EXPECT_FLOAT_EQ(shaking.dy, 0.0f);
        else
            EXPECT_GT(shaking.dy, 0.0f);
        c.remove();
        frame();
    }
}

TEST_F(CrushingCeilingTest, AFastCeilingLandsOnItsFloorAndAFloorlessOneNeverStarts)
{
    // 6 pixels a tick passes the landing window between two tests.
    CrushingCeiling& fast = ceiling(10.5f, 8.0f, 60);
    triggerAndStepAside(fast);
    ASSERT_LE(framesUntilLanded(fast), 100);
    // Despite its speed it ends exactly on its floor at 4 and stays there.
    EXPECT_FLOAT_EQ(fast.getPosition().y, 4.0f);
    frame(30);
    EXPECT_FLOAT_EQ(fast.getPosition().y, 4.0f);

    // Over a hole down to the map's bottom.
    fillCells(*map, 20, 24, 0, 4, kTile_Empty);
    CrushingCeiling& floorless = ceiling(22.0f, 8.0f);
    // With no floor down to the bottom of the map, floorY reads 1000, and such a ceiling never
    // starts even with her under it.
    EXPECT_FLOAT_EQ(floorless.floorY, 1000.0f);
    moveHeroine(22.0f, 5.0f);
    frame(30);
    EXPECT_EQ(floorless.falling, 0);
    EXPECT_FLOAT_EQ(floorless.getPosition().y, 8.0f);
}

TEST_F(CrushingCeilingTest, OverFloorsOfDifferentHeightsItStopsOnTheHighest)
{
    // Column 10 has a step up to y = 6.
    fillCells(*map, 10, 11, 4, 6, kTile_Block);
    CrushingCeiling& c = ceiling(10.5f, 12.0f);
    // Column 10 reaches 6 while its neighbours reach 4, so floorY is the highest floor under its
    // width.
    EXPECT_FLOAT_EQ(c.floorY, 6.0f);
}

} // namespace
