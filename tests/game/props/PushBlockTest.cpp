// The pushable block: the push rule, the slide and its slowing, walls, settling
// between two walls, the fall and its landing, pits, the heroine's contacts with the
// block (crushing, head bump, side push-out) and water.
#include "game/props/CollidableBlock.h"
#include "game/props/GarbageBlock.h"
#include "tests/game/props/PushBlockFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using push_test::PushBlockTest;

// The default filter 2 lets the +1 strike through. The block starts as a one-way-top platform.
TEST_F(PushBlockTest, AStrikeSlidesTheBlockThreeSixteenthsATickSlowingByAFifteenthPart)
{
    GarbageBlock* b = block(20.0f);
    EXPECT_EQ(b->getPosition().x, 20.0f);
    EXPECT_EQ(b->getPlatformMode(), DungeonPlatform::kModeOneWayTop);
    EXPECT_EQ(strike(*b, 1.0f), Collidable::kHitAccepted);
    EXPECT_EQ(b->getVelocityX(), CollidableBlock::kPushSpeed);
    EXPECT_EQ(b->getPushDirection(), 1.0f);
    float expected = CollidableBlock::kPushSpeed;
    float x = 20.0f;
    // Models each tick: the block first moves by the current speed. Then a speed below kStopSpeed
    // drops to 0, and any other speed is scaled by kSlowdown. The loop ends once the model reaches
    // 0, at most 40 ticks.
    for (int i = 0; i < 40 && expected != 0.0f; ++i)
    {
        frame();
        x += expected;
        expected = expected < CollidableBlock::kStopSpeed ? 0.0f : expected * CollidableBlock::kSlowdown;
        ASSERT_NEAR(b->getVelocityX(), expected, 1e-6f) << "tick " << i;
        ASSERT_NEAR(b->getPosition().x, x, 1e-4f) << "tick " << i;
    }
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    EXPECT_EQ(b->getPosition().y, kFloor);
}

TEST_F(PushBlockTest, RefusedPushesLeaveTheBlockStill)
{
    struct Case
    {
        const char* what;
        int32_t herState;
        int32_t kind;
        bool onBelt;
        bool wallRight;
        float direction; // the push direction the block keeps
    };
    // The last field is the push direction the block keeps. Pushing toward the wall records +1 but
    // does not move it, while the other refusals leave 0.
    const Case cases[] = {
        {"toward a wall", -1, 0, false, true, 1.0f},
        {"down-thrust", kTavessaState_DownThrust, 0, false, false, 0.0f},
        {"a bullet", -1, 2, false, false, 0.0f},
        {"on a conveyor", -1, 0, true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rows from the floor up to 10 are cleared and the floor row re-laid, so a previous
        // case's wall or belt tiles are gone.
        fillCells(*map, 0, 60, int32_t(kFloor), 10, kTile_Empty);
        fillCells(*map, 0, 60, int32_t(kFloor) - 1, int32_t(kFloor), kTile_Solid19);
        if (c.wallRight)
            fillCells(*map, 22, 23, int32_t(kFloor), int32_t(kFloor) + 2, kTile_Solid19);
        if (c.onBelt)
            fillCells(*map, 20, 21, int32_t(kFloor) - 1, int32_t(kFloor), kTile_ConveyorLeft);
        GarbageBlock* b = block(21.0f);
        frame();
        const float x = b->getPosition().x;
        if (c.herState >= 0)
            heroine->state = c.herState;
        const float before = b->getVelocityX();
        strike(*b, 1.0f, 0, c.kind);
        EXPECT_EQ(b->getVelocityX(), before);
        EXPECT_EQ(b->getPushDirection(), c.direction);
        // On a belt the block rides the belt, so its position is only checked off the belt.
        if (!c.onBelt)
        {
            frame();
            EXPECT_EQ(b->getPosition().x, x);
        }
        heroine->state = 0;
        b->kill();
        frame();
    }
}

TEST_F(PushBlockTest, ABlockBesideAWallDriftsBackToTheWholeTile)
{
    // With a wall at column 22, a block at 21 sits against it.
    fillCells(*map, 22, 23, int32_t(kFloor), int32_t(kFloor) + 2, kTile_Solid19);
    GarbageBlock* b = block(21.0f);
    b->setPosition({20.95f, kFloor});
    frame();
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    // One frame blends the position 90/10 toward the tile: 0.9 × 20.95 + 0.1 × 21 = 20.955, with
    // the velocity zeroed.
    EXPECT_NEAR(b->getPosition().x, 0.9f * 20.95f + 0.1f * 21.0f, 1e-5f);
    b->setPosition({21.0f, kFloor});
    strike(*b, -1.0f);
    EXPECT_EQ(b->getVelocityX(), -CollidableBlock::kPushSpeed);
    frame();
    // One tick's travel, then it eases back toward the tile.
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    // After a leftward push it travels one tick of kPushSpeed, then the same 90/10 blend pulls it
    // back. After 60 frames it is within 0.01 of 21.
    EXPECT_NEAR(b->getPosition().x, 0.9f * (21.0f - CollidableBlock::kPushSpeed) + 0.1f * 21.0f, 1e-5f);
    frame(60);
    EXPECT_NEAR(b->getPosition().x, 21.0f, 0.01f);
}

TEST_F(PushBlockTest, AWedgedBlockSettlesIntoFourBlockCellsInOneTick)
{
    // Walls at columns 18 and 21 leave the block at 20 wedged.
    fillCells(*map, 18, 19, int32_t(kFloor), int32_t(kFloor) + 2, kTile_Solid19);
    fillCells(*map, 21, 22, int32_t(kFloor), int32_t(kFloor) + 2, kTile_Solid19);
    GarbageBlock* b = block(20.0f);
    frame();
    EXPECT_TRUE(b->isSettled());
    // Settling writes a 2 × 2 square of block cells starting at column 19, row kFloor, and drops
    // the platform mode to none.
    EXPECT_TRUE(square(19, int32_t(kFloor), 2, kTile_Block));
    EXPECT_EQ(b->getPlatformMode(), DungeonPlatform::kModeNone);
    EXPECT_EQ(b->getVelocity().x, 0.0f);
    // Settled, it no longer updates: a push does not move it.
    strike(*b, 1.0f);
    b->setVelocityX(0.5f);
    const float x = b->getPosition().x;
    frame();
    // The hand-set velocity is neither slowed nor zeroed, yet the position still advances.
    EXPECT_EQ(b->getVelocityX(), 0.5f);
    EXPECT_GT(b->getPosition().x, x);
}

TEST_F(PushBlockTest, AFallIsCappedAndLandsOnAWholeTileWithAThud)
{
    // The block starts 7.3 above the floor, so it is falling from the first frame. The loop runs
    // at least once and stops when it lands, or fails after 200 frames.
    GarbageBlock* b = block(20.0f, 12.3f);
    float lowest = 0.0f;
    int frames = 0;
    while (b->isFalling() || frames == 0)
    {
        frame();
        lowest = std::min(lowest, b->getVelocityY());
        ASSERT_LT(++frames, 200);
    }
    // The fastest fall must pass 0.25 per tick but stay within kMaxFallSpeed, with 0.03 of slack.
    EXPECT_GE(lowest, -CollidableBlock::kMaxFallSpeed - 0.03f);
    EXPECT_LT(lowest, -0.25f);
    EXPECT_EQ(b->getPosition().y, kFloor);
    EXPECT_EQ(b->getVelocityX(), 0.0f);
    // Landing snaps the block to exactly kFloor, zeroes vx and plays one thud. Five more frames
    // add no second thud.
    EXPECT_EQ(soundCount("explosion_deep"), 1u);
    frame(5);
    EXPECT_EQ(b->getPosition().y, kFloor);
    EXPECT_EQ(soundCount("explosion_deep"), 1u);
}

TEST_F(PushBlockTest, ABlockOverAPitIsKilledOnThe29thTickAfterItsLastTickAboveOne)
{
    fillCells(*map, 15, 25, 0, int32_t(kFloor), kTile_Pit);
    GarbageBlock* b = block(20.0f);
    int lastOverPit = 0;
    int ticks = 0;
    while (alive(b))
    {
        frame();
        ++ticks;
        // The countdown standing at kPitTicks - 1 marks a tick right after it restarted. The block
        // must die 29 ticks after the last such tick.
        if (alive(b) && b->getPitCountdown() == CollidableBlock::kPitTicks - 1)
            lastOverPit = ticks;
        ASSERT_LT(ticks, 300);
    }
    EXPECT_GT(lastOverPit, 0);
    EXPECT_EQ(ticks - lastOverPit, 29);
}

TEST_F(PushBlockTest, SheIsCrushedByAFallingBlockAndByACeilingSheIsCarriedInto)
{
    {
        SCOPED_TRACE("a falling block above her middle");
        moveHeroine(20.0f, kFloor);
        GarbageBlock* b = block(20.0f, kFloor + 3.5f);
        // She is crushed within 60 frames while the block is still falling more than one tile
        // above the floor, so the crush comes before the landing.
        EXPECT_LT(framesUntil(60, [&] { return hazardMet(); }), 60);
        EXPECT_TRUE(b->isFalling());
        EXPECT_GT(b->getPosition().y, kFloor + 1.0f);
        b->kill();
        frame();
    }
    // Clears the crushed state so the first scene's hazard does not count in the second.
    heroine->state = 0;
    {
        SCOPED_TRACE("standing on a rising block under block cells");
        GarbageBlock* b = block(30.0f);
        frame();
        // She stands on top of the block, with block cells four rows above the floor, leaving no
        // room to rise.
        moveHeroine(30.0f, kFloor + 2.1f);
        fillCells(*map, 30, 31, int32_t(kFloor) + 4, int32_t(kFloor) + 5, kTile_Block);
        heroine->setPlatformContact(DungeonCollidable::kContactOnTop);
        b->setVelocityY(0.0f);
        // At rest, with zero velocity, the ceiling alone does not crush her.
        frame();
        EXPECT_FALSE(hazardMet());
        heroine->setPlatformContact(DungeonCollidable::kContactOnTop);
        b->setPlatformContact(DungeonCollidable::kContactOnTop);
        // An upward carry velocity of 0.1 in a single state update crushes her against the cells.
        b->setCarryVelocity({0.0f, 0.1f});
        b->updateState();
        EXPECT_TRUE(hazardMet());
    }
}

TEST_F(PushBlockTest, JumpingIntoARestingBlockFromBelowMakesHerFall)
{
    // A ledge in row 9 holds the block at y 10, with her just below it.
    fillCells(*map, 18, 23, 9, 10, kTile_Solid19);
    GarbageBlock* b = block(20.0f, 10.0f);
    frame();
    ASSERT_EQ(b->getPosition().y, 10.0f);
    moveHeroine(20.0f, 8.1f);
    heroine->setVelocityY(0.3f);
    // Her upward velocity of 0.3 makes the block press her. Her velocity becomes the world's
    // gravity and her state becomes Fall.
    b->updateState();
    EXPECT_TRUE(b->isPressingHeroine());
    EXPECT_EQ(heroine->getVelocityY(), world->getGravity());
    EXPECT_EQ(state(), kTavessaState_Fall);
    // Moved well below, she is no longer pressed.
    moveHeroine(20.0f, 5.0f);
    b->updateState();
    EXPECT_FALSE(b->isPressingHeroine());
}

TEST_F(PushBlockTest, WalkingIntoItsSideLeavesHerTouchingItUnlessSheStandsOnTop)
{
    block(20.0f);
    frame();
    moveHeroine(18.8f, kFloor);
    heroine->setPrevious({18.8f, kFloor});
    frame();
    // The block's half width of 1 plus her half width of 0.5 set the push-out distance. From the
    // left she ends at 18.5, and from the right at 21.5.
    EXPECT_EQ(heroine->getPosition().x, 20.0f - 1.0f - 0.5f);
    moveHeroine(21.3f, kFloor);
    heroine->setPrevious({21.3f, kFloor});
    frame();
    EXPECT_EQ(heroine->getPosition().x, 20.0f + 1.0f + 0.5f);
    // Standing on top with on-top contact, she is not pushed out, and her x stays 21.3.
    moveHeroine(21.3f, kFloor + 1.0f);
    heroine->setPlatformContact(DungeonCollidable::kContactOnTop);
    frame();
    EXPECT_EQ(heroine->getPosition().x, 21.3f);
}

TEST_F(PushBlockTest, ABlockSplashesOnceOnEachEntryIntoWaterAndSinksSlowly)
{
    // The water fills rows from the floor to 12, and the water level is set high above the block.
    fillCells(*map, 10, 30, int32_t(kFloor), 12, kTile_Water);
    world->waterLevel = 100.0f;
    GarbageBlock* b = block(20.0f, 8.0f);
    frame();
    // The block enters the water on its first frame and splashes once. Three more frames in the
    // water add no splash.
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
    frame(3);
    EXPECT_EQ(soundCount("player_splash_water"), 1u);
    // The water holds the fall far below the free fall's 0.3 tile per tick.
    frame(20);
    EXPECT_GT(b->getVelocityY(), -0.1f);
    // Moved out to 14 and back in at 9, it counts as a new entry and splashes a second time.
    b->setPosition({20.0f, 14.0f});
    frame();
    b->setPosition({20.0f, 9.0f});
    frame();
    EXPECT_EQ(soundCount("player_splash_water"), 2u);
}

} // namespace
