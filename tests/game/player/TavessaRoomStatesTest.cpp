/*
 * Tests for Tavessa's room-transition states: leaving through a door, running out, flying up or
 * falling out, and entering by standing, running in, rising or dropping. The fixture spawns her,
 * fixes her movement tunables so expected speeds are exact numbers, and points her exit at level
 * LHI_02, door 4. warped() detects a warp by a non-empty level name in the world's warp record.
 * addDoor adds scene rectangles that her exitRectIndex selects, and watch gives the world a camera
 * so that on-screen checks can pass.
 */
#include "game/app/Global.h"
#include "game/app/Transition.h"
#include "game/player/Tavessa.h"
#include "game/world/GameCamera.h"
#include "game/world/LevelRecords.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/game/player/HeroineStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

struct TavessaRoomStatesTest : heroine_test::HeroineTest
{
    TavessaRoomStatesTest()
    {
        h = &spawn();
        h->updateState();
        // The expected speeds below come from these values: runs at 0.25, crawls at 0.0625, and
        // rises at 0.5 or 0.375.
        h->tunables.RunSpeed = 0.25f;
        h->tunables.CrawlSpeed = 0.0625f;
        h->tunables.DashSpeed = 0.5f;
        h->tunables.JumpVelocity = 0.5f;
        h->tunables.AnalogJumpBoostVelocity = 0.375f;
        std::strcpy(h->exitTargetLevel, "LHI_02");
        h->exitTargetDoor = 4;
    }
    ~TavessaRoomStatesTest() override
    {
        // The camera member is destroyed after this body runs, while the world outlives it, so the
        // world's pointer is cleared first.
        world->setCamera(nullptr);
        Transition::create();
    }

    void put(int32_t state, uint32_t ticks = 0) { heroine_test::putInState(*h, state, ticks); }
    void finish(int32_t anim) { heroine_test::playToEnd(*h, anim); }
    void addDoor(uint8_t index, float left, float right)
    {
        // The rectangle spans y 0 to 3; its index is what exitRectIndex must match for the door
        // walk to happen.
        auto rect = std::make_unique<SceneRect>();
        rect->index = index;
        rect->left = left;
        rect->right = right;
        rect->bottom = 0.0f;
        rect->top = 3.0f;
        world->sceneRects.push_back(std::move(rect));
    }
    // A camera over the room, so that she is on screen.
    void watch()
    {
        // The camera follows her over x 0 to 40 and y 0 to 20, so a position of x = 200 is off
        // screen.
        camera = std::make_unique<GameCamera>(world.get(), h, 0.0f, 0.0f, 40.0f, 20.0f);
        world->setCamera(camera.get());
    }
    bool warped() const { return world->warp.level[0] != '\0'; }

    Tavessa* h = nullptr;
    std::unique_ptr<GameCamera> camera;
};

TEST_F(TavessaRoomStatesTest, DoorInTheAirSlidesToTheDoorWithoutThePose)
{
    addDoor(2, 4.5f, 5.5f); // centre 5, she stands at 4
    h->exitRectIndex = 2;
    put(kTavessaState_ExitDoor);
    build(kTavessaAnim_Fall);
    h->groundTile = 0;
    h->setVelocityXY(0.0f, -0.25f);
    for (int frame = 1; frame <= 20; ++frame)
    {
        h->updateExitDoorState();
        // She moves a sixteenth of a tile towards the door centre each frame, clamped at it. Frame
        // 16 reaches 5.0, and frames 17 to 20 stay there.
        const float expected = std::min(4.0f + 0.0625f * float(frame), 5.0f);
        ASSERT_FLOAT_EQ(h->getPosition().x, expected) << "frame " << frame;
    }
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Fall);
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.25f) << "in the air she keeps falling";
    // In the air she only slides; the Enter pose and the warp never happen.
    EXPECT_FALSE(warped());
}

TEST_F(TavessaRoomStatesTest, DoorWithoutItsRectangleHasNoWalk)
{
    addDoor(2, 8.0f, 9.0f);
    h->exitRectIndex = 3;
    put(kTavessaState_ExitDoor);
    h->updateExitDoorState();
    // No rectangle carries index 3, so she stays at x = 4.
    EXPECT_FLOAT_EQ(h->getPosition().x, 4.0f);
}

TEST_F(TavessaRoomStatesTest, DoorPoseWarpsWhenFinishedUnlessTheDoorHolds)
{
    put(kTavessaState_ExitDoor);
    h->groundTile = kTile_Solid19;
    h->setVelocityXY(0.2f, 0.0f);
    // On the ground the door starts the Enter pose, stops her horizontally, turns her collision
    // and gravity off, and does not warp yet.
    h->updateExitDoorState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Enter);
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_EQ(h->collisionCategory, 0);
    EXPECT_EQ(h->gravityOn, 0);
    EXPECT_FALSE(warped()) << "the pose has not finished";

    finish(kTavessaAnim_Enter);
    // A nonzero doorHold blocks the warp even after the pose has finished.
    h->doorHold = 1;
    h->updateExitDoorState();
    EXPECT_FALSE(warped()) << "a boss door still opening holds her";
    h->doorHold = 0;
    h->updateExitDoorState();
    EXPECT_STREQ(world->warp.level, "LHI_02");
    EXPECT_EQ(world->warp.door, 4);
    // After the warp her colour has all RGB bits at zero; the mask ignores the top byte.
    EXPECT_EQ(h->getVisible().getColour() & 0xFFFFFFu, 0u);
}

TEST_F(TavessaRoomStatesTest, OtherDoorFlagIsForgottenBeforeTheWarp)
{
    put(kTavessaState_ExitDoor);
    h->groundTile = kTile_Solid19;
    h->doorFlag = 7;
    finish(kTavessaAnim_Enter);
    h->updateExitDoorState();
    // Any other door flag is cleared on the first update after the pose, and the warp waits for
    // the following update.
    EXPECT_EQ(h->doorFlag, 0);
    EXPECT_FALSE(warped());
    h->updateExitDoorState();
    EXPECT_TRUE(warped());
}

TEST_F(TavessaRoomStatesTest, RunningOutWarpsAfterThirtyTicksAndCrawlingAfterFiftyFive)
{
    const struct
    {
        int32_t anim;
        uint32_t lastTick;
        uint8_t crawlByte;
    } cases[] = {{kTavessaAnim_Run, 30, 0}, {kTavessaAnim_Crawl, 55, 1}};
    for (const auto& c : cases)
    {
        spawn();
        h = heroine;
        std::strcpy(h->exitTargetLevel, "LHI_02");
        Global::setHeroineFlagA(0);
        Global::setBackdashFlag(1);
        build(c.anim);
        put(kTavessaState_ExitRun, c.lastTick);
        h->updateExitRunState();
        EXPECT_FALSE(warped()) << "anim " << c.anim;
        put(kTavessaState_ExitRun, c.lastTick + 1);
        h->updateExitRunState();
        EXPECT_TRUE(warped()) << "anim " << c.anim;
        // The flag ends as 1 after crawling out and 0 after running out. The backdash flag,
        // collision category and camera confinement are all cleared.
        EXPECT_EQ(Global::getHeroineFlagA(), c.crawlByte);
        EXPECT_EQ(Global::getBackdashFlag(), 0);
        EXPECT_EQ(h->collisionCategory, 0);
        EXPECT_EQ(h->confinedToCamera, 0);
    }
}

TEST_F(TavessaRoomStatesTest, RunningOutSpeeds)
{
    watch();
    h->runSpeed = 0.25f;
    h->setFacing(1.0f);
    const struct
    {
        int32_t anim;
        float vx;
    } cases[] = {
        {kTavessaAnim_Run, 0.25f},
        {kTavessaAnim_Crawl, 0.0625f},
        {kTavessaAnim_Knockdown, -0.25f},
        {kTavessaAnim_BackdashHold, -0.25f},
    };
    for (const auto& c : cases)
    {
        build(c.anim);
        put(kTavessaState_ExitRun, 3);
        h->updateExitRunState();
        EXPECT_FLOAT_EQ(h->getVelocityX(), c.vx) << "anim " << c.anim;
    }

    // Off screen she stops and waits for the warp.
    h->setPosition({200.0f, 2.0f});
    build(kTavessaAnim_Run);
    put(kTavessaState_ExitRun, 3);
    h->updateExitRunState();
    EXPECT_EQ(h->getVelocityX(), 0.0f);
}

TEST_F(TavessaRoomStatesTest, RunningOutInTheAirLevelsOffAtTheExitHeight)
{
    watch();
    h->exitHeight = 2.1f; // she is at 2.0
    build(kTavessaAnim_Fall);
    h->enableGravity();
    h->setVelocityY(-0.3f);
    put(kTavessaState_ExitRun, 2);
    h->updateExitRunState();
    // With the exit height at 2.1, the update levels her off: vertical velocity 0, gravity off,
    // and the Run pose requested.
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_EQ(h->gravityOn, 0);
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Run);

    h->exitHeight = 5.0f;
    build(kTavessaAnim_Fall);
    h->enableGravity();
    h->setVelocityY(-0.3f);
    h->updateExitRunState();
    // With the exit height at 5.0, her falling velocity and gravity are left as they were.
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.3f) << "above the exit height she keeps falling";
    EXPECT_EQ(h->gravityOn, 1);
}

TEST_F(TavessaRoomStatesTest, VerticalExitsWhileClimbingHandOverToTheRope)
{
    // When she is to arrive on a rope, both vertical exits turn into the Rope state with the
    // matching climb-out flag, and no warp happens.
    Global::setArriveOnRope(1);
    put(kTavessaState_ExitUp, 5);
    h->updateExitUpState();
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
    EXPECT_EQ(h->climbOutUp, 1);

    put(kTavessaState_ExitDown, 5);
    h->updateExitDownState();
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
    EXPECT_EQ(h->climbOutDown, 1);
    EXPECT_FALSE(warped());
}

TEST_F(TavessaRoomStatesTest, FlyingUpOut)
{
    watch();
    put(kTavessaState_ExitUp, 25);
    h->updateExitUpState();
    // Up to tick 25 she rises at JumpVelocity with gravity off; at tick 26 the rise stops, and at
    // tick 31 she warps.
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.5f);
    EXPECT_EQ(h->gravityOn, 0);
    put(kTavessaState_ExitUp, 26);
    h->updateExitUpState();
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    put(kTavessaState_ExitUp, 31);
    h->updateExitUpState();
    EXPECT_TRUE(warped());
}

TEST_F(TavessaRoomStatesTest, FallingOutStopsAtABlockAndAtTickTwentySix)
{
    watch();
    Tilemap& map = setMap(20, 10);
    map.setTile(4, 2, kTile_Block); // half a tile left of her at (4.0, 2.0) is cell 3: open
    h->setPosition({3.75f, 2.0f});  // now the block is half a tile to her right
    h->setVelocityXY(0.125f, -0.5f);
    put(kTavessaState_ExitDown, 3);
    h->updateExitDownState();
    // Moving right into the block zeroes her horizontal velocity, while her fall and zero
    // collision category are untouched.
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.5f) << "she falls freely";
    EXPECT_EQ(h->collisionCategory, 0);

    h->setVelocityXY(-0.125f, -0.5f);
    h->updateExitDownState();
    EXPECT_FLOAT_EQ(h->getVelocityX(), -0.125f) << "no block on her left";

    put(kTavessaState_ExitDown, 26);
    h->updateExitDownState();
    // At tick 26 the fall stops, and the warp follows at tick 31.
    EXPECT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_FALSE(warped());
    put(kTavessaState_ExitDown, 31);
    h->updateExitDownState();
    EXPECT_TRUE(warped());
}

TEST_F(TavessaRoomStatesTest, StandingEntryWaitsForTheFadeThenLeavesTheDoor)
{
    h->hp = static_cast<int16_t>(Player::getMaxHealth()); // her idle shows as IdleFull
    build(kTavessaAnim_IdleFull);
    h->collisionCategory = 0;
    h->setVelocityXY(0.2f, 0.1f);
    put(kTavessaState_EnterStand);
    // A fade value below its end keeps her waiting: horizontal velocity 0, RGB dark, and no Exit
    // pose.
    Transition::set(0.0f, 1.0f);
    h->updateEnterStandState();
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_EQ(h->getVisible().getColour() & 0xFFFFFFu, 0u);
    EXPECT_NE(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Exit) << "the screen still fades";

    Transition::set(1.0f, 1.0f);
    h->updateEnterStandState();
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Exit);

    finish(kTavessaAnim_Exit);
    h->updateEnterStandState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
    // Once Exit finishes she is Idle, with collision category 2 and bit 0 of hurtCategory set.
    EXPECT_EQ(h->collisionCategory, 2);
    EXPECT_NE(h->hurtCategory & 1u, 0u);
}

TEST_F(TavessaRoomStatesTest, RunningInEnds)
{
    const struct
    {
        uint8_t crawlByte;
        uint8_t water;
        uint32_t lastTick; // the last tick she still runs in
        int32_t endState;
    } cases[] = {
        {0, 0, 15, kTavessaState_Idle},
        {1, 0, 45, kTavessaState_Crawl},
        {0, 1, 10, kTavessaState_Swim},
    };
    for (const auto& c : cases)
    {
        spawn();
        h = heroine;
        h->tunables.RunSpeed = 0.25f;
        Tilemap& map = setMap(20, 10);
        for (int x = 0; x < 20; ++x)
            map.setTile(x, 0, kTile_Solid19); // ground under her feet all the way
        build(kTavessaAnim_Run);
        Global::setHeroineFlagA(c.crawlByte);
        h->inWater = c.water;
        h->setFacing(1.0f);
        put(kTavessaState_EnterRun, c.lastTick);
        h->updateEnterRunState();
        EXPECT_EQ(h->getState(), kTavessaState_EnterRun);
        EXPECT_EQ(h->collisionCategory, 0);
        EXPECT_GT(h->getVelocityX(), 0.0f);

        const float y = h->getPosition().y;
        put(kTavessaState_EnterRun, c.lastTick + 1);
        h->updateEnterRunState();
        EXPECT_EQ(h->getState(), c.endState) << "crawl " << int(c.crawlByte) << " water " << int(c.water);
        EXPECT_EQ(h->collisionCategory, 2);
        EXPECT_EQ(h->touchMask, 93);
        EXPECT_EQ(h->confinedToCamera, 1);
        EXPECT_EQ(Global::getHeroineFlagA(), 0);
        // Every ending restores collision category 2, touch mask 93 and camera confinement, and
        // clears the crawl byte; a crawl ending also lowers her by a sixteenth of a tile.
        EXPECT_FLOAT_EQ(h->getPosition().y, c.crawlByte ? y - 0.0625f : y);
    }
}

TEST_F(TavessaRoomStatesTest, RunningInStopsAtALedge)
{
    setMap(20, 10); // no ground anywhere
    h->setFacing(1.0f);
    put(kTavessaState_EnterRun, 1);
    h->updateEnterRunState();
    // With no ground ahead, the walk-in ends on its first tick.
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
}

// She stands as a room puts her: her position a tile above her feet, the floor's top at
// her feet. The walk-in carries her on until the ground ahead ends or a wall is in
// her way, and never into the wall.
TEST_F(TavessaRoomStatesTest, RunningInWalksOnUntilTheGroundEndsOrAWallIsAhead)
{
    const struct
    {
        const char* name;
        int32_t floorEnd;  // the floor (row 0) runs up to this column
        uint8_t floorCode; // the floor cell at floorEnd, past which there is none
        int32_t wallColumn; // a wall from the floor up (-1: none)
        uint8_t wallCode;
        int32_t wallHeight;
        float stopX; // where the walk-in leaves her
    } cases[] = {
        {"flat floor", 19, kTile_Solid19, -1, 0, 0, 8.0f},
        {"a ledge ahead", 5, kTile_Solid19, -1, 0, 0, 5.5f},
        {"water ahead", 19, kTile_Solid19, 6, kTile_Water, 0, 5.5f},
        {"a wall ahead", 19, kTile_Solid19, 7, kTile_Solid19, 4, 6.0f},
        {"a step ahead", 19, kTile_Solid19, 7, kTile_Block, 1, 6.0f},
        {"a slope up ahead", 19, kTile_Solid19, 7, kTile_SlopeUpLower, 1, 8.0f},
        {"a one-way floor ahead", 19, kTile_Solid19, 7, kTile_OneWay, 1, 8.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        spawn("Harbour.kxlb", "Harbour", {4.0f, 2.0f});
        h = heroine;
        h->tunables.RunSpeed = 0.25f;
        Tilemap& map = setMap(20, 10);
        for (int x = 0; x <= c.floorEnd; ++x)
            map.setTile(x, 0, kTile_Solid19);
        // A wall height of 0 replaces a floor cell itself, as in the water case.
        if (c.wallHeight == 0 && c.wallColumn >= 0)
            map.setTile(c.wallColumn, 0, c.wallCode); // a cell of the floor itself
        for (int y = 1; y <= c.wallHeight; ++y)
            map.setTile(c.wallColumn, y, c.wallCode);
        build(kTavessaAnim_Run);
        Rect body;
        h->getCollisionBox(body, 0);
        ASSERT_FLOAT_EQ(body.bottom, 1.0f) << "the sample body's bottom is a tile below her position";
        h->setFacing(1.0f);

        uint32_t tick = 0;
        for (; tick < 40; ++tick)
        {
            put(kTavessaState_EnterRun, tick);
            h->updateEnterRunState();
            if (h->getState() != kTavessaState_EnterRun)
                break;
            const Zentrel::Render::Vec2 at = h->getPosition();
            // The update only sets her velocity, so the loop moves her by hand each tick; the loop
            // stops at 40 ticks.
            h->setPosition({at.x + h->getVelocityX(), at.y});
        }
        EXPECT_EQ(h->getState(), kTavessaState_Idle);
        EXPECT_FLOAT_EQ(h->getPosition().x, c.stopX) << "after " << tick << " ticks";
        EXPECT_EQ(h->collisionCategory, 2) << "she is handed back";
        // The wall check applies only when a wall exists and she stopped short of the flat-floor
        // limit.
        if (c.wallHeight > 0 && c.stopX < 8.0f)
        {
            h->getCollisionBox(body, 0);
            EXPECT_LT(body.right, float(c.wallColumn)) << "she stops before the wall";
        }
    }
}

TEST_F(TavessaRoomStatesTest, EnteringFromBelowAndAbove)
{
    put(kTavessaState_EnterUp, 20);
    h->updateEnterUpState();
    // Up to tick 20 she rises at the AnalogJumpBoostVelocity tunable with collision category 2; at
    // tick 21 she changes to Fall.
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.375f);
    EXPECT_EQ(h->collisionCategory, 2);
    EXPECT_EQ(h->getState(), kTavessaState_EnterUp);
    put(kTavessaState_EnterUp, 21);
    h->updateEnterUpState();
    EXPECT_EQ(h->getState(), kTavessaState_Fall);

    put(kTavessaState_EnterDown, 6);
    h->inWater = 1;
    // Entering from above into water turns into Swim.
    h->updateEnterDownState();
    EXPECT_EQ(h->getState(), kTavessaState_Swim);

    // A down thrust begun in the room above goes on.
    h->inWater = 0;
    Global::setDuckWhipFlag(1);
    put(kTavessaState_EnterDown, 0);
    h->updateEnterDownState();
    // The duck-whip flag turns the drop-in into DownThrust and is cleared.
    EXPECT_EQ(h->getState(), kTavessaState_DownThrust);
    EXPECT_EQ(Global::getDuckWhipFlag(), 0);
}

} // namespace
