/*
 * Tests the heroine's swimming and climbing updates, `updateSwimState` and `updateRopeState`. Each
 * test either calls them directly after setting fields or runs whole frames with `world->update`.
 * The fixture fills column 4 of a 12 by 16 map with rope tiles. `column` relays that column as
 * ladder or empty tiles, and `grabAt` snaps her onto it through `findClimbable`. `kClimb` and
 * `kSlide` are the per-frame climb and slide distances that the position checks compare against.
 */
#include "game/app/Global.h"
#include "game/player/Tavessa.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Distance moved per frame climbing up and sliding down. Positions and `ridingOffset` are checked
// against multiples of these.
constexpr float kClimb = 0.0703125f;
constexpr float kSlide = 0.125f;

// The heroine in a room with a climbable column at x = 4 (a rope unless a test
// lays a ladder); each test sets her state and fields and runs the block
// directly, or runs whole frames of the room.
struct TavessaSwimClimbTest : heroine_test::HeroineTest
{
    TavessaSwimClimbTest()
    {
        // (4.5, 2) is the middle of column 4, where a grab centres her.
        h = &spawn("Harbour.kxlb", "Harbour", {4.5f, 2.0f});
        map = &setMap(12, 16);
        column(kTile_Rope, 0, 15);
        h->tunables.StickWalk = 0.3f;
        h->tunables.StickRun = 0.7f;
        h->tunables.RunSpeed = 0.3f;
        // `runSpeed` is set directly as well as through the tunable, because swim speed is derived
        // from this field.
        h->runSpeed = 0.3f;
        h->updateState();
    }

    void column(uint8_t code, int32_t fromRow, int32_t toRow)
    {
        // Rewrites every row of column 4, so rows outside `fromRow..toRow` become empty. A `toRow`
        // below `fromRow`, such as 0 to -1, empties the whole column.
        for (int32_t y = 0; y < map->getHeight(); ++y)
            map->setTile(4, y, y >= fromRow && y <= toRow ? code : uint8_t{kTile_Empty});
    }
    void enter(int32_t state)
    {
        h->setState(state, true);
        h->updateState();
    }
    // At the position on the column, found as the climb transition finds it.
    void grabAt(float x, float y)
    {
        h->setPosition({x, y});
        h->findClimbable(true, 0.0f);
    }
    // Writes the jump input at the current history index. The stroke test treats 1 as a fresh
    // press and larger values, like 4, as a held button.
    void setJump(int16_t value) { h->inputHistory[h->inputIndex][Tavessa::kInputJump] = value; }
    AnimSequencer& anim() { return h->getAnimSequencer(); }

    Tilemap* map = nullptr;
    Tavessa* h = nullptr;
};

// ---- Swimming ----

TEST_F(TavessaSwimClimbTest, OutOfTheWaterSheJumpsWhileRisingElseFalls)
{
    // Once out of the water she jumps only while rising (vy > 0). A velocity of 0 or less makes
    // her fall.
    for (const float vy : {0.2f, 0.0f, -0.2f})
    {
        enter(kTavessaState_Swim);
        h->inWater = 0;
        h->setVelocityY(vy);
        h->updateSwimState();
        EXPECT_EQ(h->getState(), vy > 0.0f ? kTavessaState_Jump : kTavessaState_Fall) << vy;
    }
}

// A stroke comes only from the tread pose on a fresh press. It adds 0.1875 to vy (-0.05 becomes
// 0.1375). Paddling, or a held button, leaves both the pose and the velocity alone.
TEST_F(TavessaSwimClimbTest, AJumpPressStrokesUpFromTheTreadOnly)
{
    h->inWater = 1;
    h->headUnderWater = 1;
    enter(kTavessaState_Swim);

    // Paddling: the press does nothing.
    anim().setState(kTavessaAnim_SwimPaddle, 0);
    h->swimStrokeTicks = 5;
    setJump(1);
    h->setVelocityY(-0.05f);
    h->updateSwimState();
    EXPECT_EQ(anim().getState(), kTavessaAnim_SwimPaddle);
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.05f);

    // Treading: a held button does nothing, a press is the stroke.
    anim().setState(kTavessaAnim_SwimTread, 0);
    setJump(4);
    h->updateSwimState();
    EXPECT_EQ(anim().getState(), kTavessaAnim_SwimTread);
    setJump(1);
    h->updateSwimState();
    EXPECT_EQ(anim().getState(), kTavessaAnim_SwimStroke);
    EXPECT_FLOAT_EQ(h->getVelocityY(), -0.05f + 0.1875f);

    // When the stroke has played she treads water again.
    setJump(2);
    // Plays the stroke to its end within at most 40 ticks; the next update must request the tread
    // pose again.
    for (int tick = 0; tick < 40 && !anim().isFinished(); ++tick)
        anim().update();
    ASSERT_TRUE(anim().isFinished());
    h->updateSwimState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_SwimTread);
}

// With the stick pushed, the surface pose is requested while her head is above water and the
// paddle pose once it is under. After the stick is released the paddle pose lasts ten more
// updates, and the eleventh requests the tread pose.
TEST_F(TavessaSwimClimbTest, ThePaddlePoseOutlastsTheStickByTenFrames)
{
    h->inWater = 1;
    enter(kTavessaState_Swim);
    anim().setState(kTavessaAnim_SwimTread, 0);
    h->stickX = 1.0f;
    h->headUnderWater = 0;
    h->updateSwimState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_SwimSurface);
    h->headUnderWater = 1;
    h->updateSwimState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_SwimPaddle);

    h->stickX = 0.0f;
    for (int frame = 1; frame <= 10; ++frame)
    {
        h->updateSwimState();
        EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_SwimPaddle) << frame;
    }
    h->updateSwimState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_SwimTread);
}

TEST_F(TavessaSwimClimbTest, SwimmingSpeedMovesInWholeStepsTowardHalfTheRunSpeed)
{
    h->inWater = 1;
    enter(kTavessaState_Swim);
    // The target is half the run speed, 0.15, but velocity moves in steps of 0.125. It goes to
    // 0.125, then 0.25 (one step past 0.15), then holds there. With the stick released it keeps
    // 0.25. Reversed, it drops 0.125 per frame while facing flips at once, ending at -0.25.
    h->runSpeed = 0.3f; // 0.15 in water
    h->setVelocityXY(0.0f, 0.0f);
    const struct
    {
        float stick;
        float vx;
        float facing;
    } frames[] = {
        {1.0f, 0.125f, 1.0f},    {1.0f, 0.25f, 1.0f}, // one step past 0.15
        {1.0f, 0.25f, 1.0f},     {0.0f, 0.25f, 1.0f},  {-1.0f, 0.125f, -1.0f},
        {-1.0f, 0.0f, -1.0f},    {-1.0f, -0.125f, -1.0f}, {-1.0f, -0.25f, -1.0f},
        {-1.0f, -0.25f, -1.0f},
    };
    for (const auto& f : frames)
    {
        h->stickX = f.stick;
        h->updateSwimState();
        EXPECT_FLOAT_EQ(h->getVelocityX(), f.vx) << f.stick;
        EXPECT_FLOAT_EQ(h->getFacing(), f.facing) << f.stick;
    }
}

// ---- Ladders and ropes ----

TEST_F(TavessaSwimClimbTest, ClimbingARopeStepsTheFrameEveryThirdFrameAndSoundsOncePerTwelve)
{
    // Over world frames with the stick up, `ropeClimbFrame` advances only when the frame counter
    // is a multiple of 3, and wraps at 12. 36 steps are three cycles, and the climb sound plays
    // three times, once per cycle. The grab sound plays once.
    grabAt(4.5f, 2.0f);
    h->setState(kTavessaState_Rope, true);
    h->stickY = 1.0f;
    int steps = 0;
    int climbing = 0;
    for (int frame = 0; frame < 200 && steps < 36; ++frame)
    {
        const uint32_t counter = world->getFrameCounter();
        const int32_t before = h->ropeClimbFrame;
        const float y = h->getPosition().y;
        const bool inClimbPose = anim().getState() == kTavessaAnim_RopeClimb;
        world->update();
        ASSERT_EQ(h->getState(), kTavessaState_Rope);
        if (h->ropeClimbFrame != before)
        {
            ++steps;
            EXPECT_EQ(counter % 3, 0u) << counter;
            EXPECT_EQ(h->ropeClimbFrame, (before + 1) % 12);
        }
        // She climbs in every frame the climbing pose shows when it starts.
        if (anim().getState() == kTavessaAnim_RopeClimb && inClimbPose)
        {
            ++climbing;
            EXPECT_NEAR(h->getPosition().y - y, kClimb, 1e-5f);
        }
    }
    EXPECT_EQ(steps, 36);
    EXPECT_GT(climbing, 100);
    EXPECT_EQ(count("player_climb_rope.wave"), 3);
    EXPECT_EQ(count("chain_grab.wave"), 1);
}

TEST_F(TavessaSwimClimbTest, AtTheTopOfALadderSheStopsAndWithTheLadderGoneSheFalls)
{
    // Ladder rows 0 to 3. From x 4.1 one update eases her halfway toward the centre 4.5 (to 4.3)
    // and raises her by `kClimb`.
    column(kTile_Ladder, 0, 3);
    enter(kTavessaState_Rope);
    anim().setState(kTavessaAnim_RopeClimb, 0);
    h->stickY = 1.0f;
    grabAt(4.1f, 3.0f);
    h->updateRopeState();
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
    // Eased halfway to the centre of the column.
    EXPECT_FLOAT_EQ(h->getPosition().x, 4.3f);
    EXPECT_FLOAT_EQ(h->getPosition().y, 3.0f + kClimb);

    // A step up would take her past the ladder's top (row 3): it is taken back, and
    // holding up keeps her there rather than dropping her to climb again.
    h->setPosition({4.5f, 3.98f});
    for (int frame = 0; frame < 3; ++frame)
    {
        h->updateRopeState();
        EXPECT_EQ(h->getState(), kTavessaState_Rope);
        EXPECT_FLOAT_EQ(h->getPosition().y, 3.98f);
    }

    // Empties the column, so the next update finds nothing to hold and she falls.
    column(kTile_Ladder, 0, -1);
    h->updateRopeState();
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
}

TEST_F(TavessaSwimClimbTest, SlidingDownAndStoppingTheSlide)
{
    // Pushing down requests the slide pose and lowers her by `kSlide`. With the stick centred, a
    // slide turns to the idle pose. Horizontal input neither moves her nor gives her x velocity.
    enter(kTavessaState_Rope);
    grabAt(4.5f, 6.0f);
    h->stickY = -1.0f;
    h->updateRopeState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_RopeSlide);
    EXPECT_FLOAT_EQ(h->getPosition().y, 6.0f - kSlide);
    // Left and right do nothing; with the stick still a slide turns to the idle pose.
    anim().setState(kTavessaAnim_RopeSlide, 0);
    h->stickY = 0.0f;
    h->stickX = 1.0f;
    h->updateRopeState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_RopeIdle);
    EXPECT_FLOAT_EQ(h->getPosition().x, 4.5f);
    EXPECT_FLOAT_EQ(h->getPosition().y, 6.0f - kSlide);
    EXPECT_FLOAT_EQ(h->getVelocityX(), 0.0f);
}

TEST_F(TavessaSwimClimbTest, ClimbingOutOfTheRoomRequestsTheWarpAtTick31)
{
    // At tick 30 of a climb out upward, no warp is requested yet. She already has collision
    // category 2, touch mask 1, no gravity and no camera confinement, and the arrival mode is
    // untouched.
    enter(kTavessaState_Rope);
    h->climbOutUp = 1;
    std::strcpy(h->exitTargetLevel, "LHI_02");
    h->exitTargetDoor = 3;
    Global::setRopeArrivalMode(7);
    h->stateTicks = 30;
    h->updateRopeState();
    EXPECT_EQ(world->warp.level[0], '\0');
    EXPECT_EQ(h->getCollisionCategory(), 2);
    EXPECT_EQ(h->touchMask, 1);
    EXPECT_EQ(h->gravityOn, 0);
    EXPECT_EQ(h->confinedToCamera, 0);
    EXPECT_EQ(Global::getRopeArrivalMode(), 7);

    // At tick 31 the warp takes `exitTargetLevel` and `exitTargetDoor` and the arrival mode
    // becomes 1. `climbOutUp` stays set.
    h->stateTicks = 31;
    h->updateRopeState();
    EXPECT_STREQ(world->warp.level, "LHI_02");
    EXPECT_EQ(world->warp.door, 3);
    EXPECT_EQ(Global::getRopeArrivalMode(), 1);
    EXPECT_EQ(h->climbOutUp, 1);
}

TEST_F(TavessaSwimClimbTest, SlidingOutOfTheRoomMovesDownAndAsksForASlidingArrival)
{
    // Climbing out downward keeps her sliding down by `kSlide`. By tick 40 the warp to the exit
    // level is requested with arrival mode 0.
    enter(kTavessaState_Rope);
    h->climbOutDown = 1;
    std::strcpy(h->exitTargetLevel, "LHI_03");
    grabAt(4.5f, 5.0f);
    Global::setRopeArrivalMode(7);
    h->stateTicks = 40;
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->getPosition().y, 5.0f - kSlide);
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_RopeSlide);
    EXPECT_STREQ(world->warp.level, "LHI_03");
    EXPECT_EQ(Global::getRopeArrivalMode(), 0);
}

TEST_F(TavessaSwimClimbTest, ArrivingOnARopeMakesHerHittableAgainAtTick31)
{
    // For both directions, a rope arrival changes nothing at tick 30. At tick 31 it sets bit 1 of
    // `hurtCategory`, clears both climb-out flags, `arrivedOnRope` and the two `Global` arrival
    // values, and turns gravity back on. It requests no warp.
    for (const bool upward : {true, false})
    {
        enter(kTavessaState_Rope);
        (upward ? h->climbOutUp : h->climbOutDown) = 1;
        h->arrivedOnRope = 1;
        h->hurtCategory = 0;
        Global::setArriveOnRope(1);
        Global::setRopeArrivalMode(1);
        h->stateTicks = 30;
        h->updateRopeState();
        EXPECT_EQ(h->hurtCategory, 0u);
        EXPECT_EQ(h->arrivedOnRope, 1);

        h->stateTicks = 31;
        h->updateRopeState();
        EXPECT_EQ(h->hurtCategory & 1u, 1u);
        EXPECT_EQ(h->climbOutUp, 0);
        EXPECT_EQ(h->climbOutDown, 0);
        EXPECT_EQ(h->arrivedOnRope, 0);
        EXPECT_EQ(Global::getArriveOnRope(), 0);
        EXPECT_EQ(Global::getRopeArrivalMode(), 0);
        EXPECT_EQ(h->gravityOn, 1);
        EXPECT_EQ(h->getCollisionCategory(), 2);
        EXPECT_EQ(world->warp.level[0], '\0') << upward;
    }
}

TEST_F(TavessaSwimClimbTest, OnAClimbableObjectSheFollowsItsBoxCentre)
{
    // The object sits at (6, 10) and she is at y 2, so the Rope entry stores `ridingOffset` 8 (10
    // - 2).
    auto* object = new Collidable(main, {6.0f, 10.0f}, nullptr);
    h->setRidingObject(object);
    h->setClimbingObject(1);
    enter(kTavessaState_Rope);
    ASSERT_FLOAT_EQ(h->ridingOffset, 8.0f);
    // Her position is the object's x and its y minus the offset: (6, 2), and after the object
    // moves to (7, 12), (7, 4).
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->getPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(h->getPosition().y, 2.0f);

    // It moves: she follows in the same frame.
    object->setPosition({7.0f, 12.0f});
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->getPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(h->getPosition().y, 4.0f);

    // Down lengthens the hold, up shortens it; frozen, only the direction changes.
    h->stickY = -1.0f;
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->ridingOffset, 8.0f + kSlide);
    EXPECT_FLOAT_EQ(h->climbDirection.y, -1.0f);
    anim().setState(kTavessaAnim_RopeClimb, 0);
    h->stickY = 1.0f;
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->ridingOffset, 8.0f + kSlide - kClimb);
    EXPECT_FLOAT_EQ(h->climbDirection.y, 1.0f);
    h->setRidingOffsetFrozen(1);
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->ridingOffset, 8.0f + kSlide - kClimb);
    EXPECT_FLOAT_EQ(h->climbDirection.y, 1.0f);
    h->stickY = 0.0f;
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->climbDirection.y, 0.0f);

    // Never closer than three tiles below it.
    h->ridingOffset = 1.0f;
    h->updateRopeState();
    EXPECT_FLOAT_EQ(h->ridingOffset, 3.0f);
    EXPECT_FLOAT_EQ(h->getPosition().y, 9.0f);
    EXPECT_EQ(h->getState(), kTavessaState_Rope);
}

TEST_F(TavessaSwimClimbTest, AClimbedObjectDeletedUnderHerMakesHerFall)
{
    auto* object = new Collidable(main, {6.0f, 10.0f}, nullptr);
    h->setRidingObject(object);
    h->setClimbingObject(1);
    enter(kTavessaState_Rope);
    h->updateRopeState();
    ASSERT_EQ(h->getState(), kTavessaState_Rope);

    // Once the climbed object is deleted, the next update sets Fall and clears the riding object
    // and `climbingObject`. Two further world frames show she keeps falling.
    object->kill();
    world->deleteKilledObjects();
    h->updateRopeState();
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
    EXPECT_EQ(h->getRidingObject(), nullptr);
    EXPECT_EQ(h->climbingObject, 0);
    // The next frames run as a fall, off the object.
    world->update();
    world->update();
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
}

} // namespace
