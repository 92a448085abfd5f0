/*
 * Tests of the heroine's airborne states: the jump with its analog boost, the fall with the hat
 * glide and the landing, the scripted jump into a twirl, and free flight. The fixture spawns her
 * in an empty 16 by 16 map and sets her tunables to round values, so each expected velocity can be
 * worked out by hand. Most tests force a state with enter() and then call that state's update
 * block directly, instead of stepping the whole world. jumpFrame writes the state tick, the jump
 * input word and the vertical velocity, runs one jump update and returns the new velocity. The
 * landing voice tests either seed the global generator or write its internal words so the next
 * draw is known; the last test drives full world updates through a pad source.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Tavessa.h"
#include "game/world/World.h"
#include "tests/game/app/PadPresses.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

// The hat's item index and its toggle bit in the save slot; the glide tests set both before the
// hat works.
constexpr int32_t kHat = 3;
constexpr uint32_t kHatBit = 0x200;

// The heroine in the air of an empty room, with tunables of round values; each
// test sets her state and runs its block directly.
struct TavessaAirTest : heroine_test::HeroineTest
{
    // The values the tests work from: gravity -0.05, a boost to 0.4 while jump is held between 4
    // and 10 ticks, a glide gravity of -0.01 with its rise capped at 0.05, and a flight speed of
    // 0.25 per unit of stick.
    TavessaAirTest()
    {
        h = &spawn();
        setMap(16, 16);
        Tavessa::Tunables& t = h->tunables;
        t.Gravity = -0.05f;
        t.MaxFallVelocity = 0.8f;
        t.JumpVelocity = 0.5f;
        t.JumpTransitionVelocity = 0.1f;
        t.AnalogJumpMinTicks = 4;
        t.AnalogJumpMaxTicks = 10;
        t.AnalogJumpBoostVelocity = 0.4f;
        t.SlowFall_Gravity = -0.01f;
        t.SlowFall_MaxFallVelocity = 0.1f;
        t.SlowFall_MaxRisingVel = 0.05f;
        t.FlyCheatVel = 0.25f;
        // Runs her starting state once, so it is entered before any test forces another.
        h->updateState();
    }

    // Sets the state (forced) and runs its entry, as her next update would.
    void enter(int32_t state)
    {
        h->setState(state, true);
        h->updateState();
    }
    // Writes only the current slot of her input history; the slots of earlier frames keep their
    // values.
    void setInput(Tavessa::InputWord word, int16_t value) { h->inputHistory[h->inputIndex][word] = value; }
    AnimSequencer& anim() { return h->getAnimSequencer(); }
    // Once set, this flag keeps the boost off for the rest of the jump, as the first test shows.
    bool boostOver() const { return (h->actionMask & kTavessaAction_JumpBoostOver) != 0; }

    // One frame of the jump at the state tick with the jump counter and velocity y;
    // the velocity y afterwards.
    float jumpFrame(uint32_t ticks, int16_t jumpWord, float vy)
    {
        // In these tests a positive jump word means held, 0 means released this frame, and -1
        // means not pressed.
        h->stateTicks = ticks;
        setInput(Tavessa::kInputJump, jumpWord);
        h->setVelocityY(vy);
        h->updateJumpState();
        return h->getVelocityY();
    }

    Tavessa* h = nullptr;
};

TEST_F(TavessaAirTest, AReleaseBeforeTheMinimumResumesTheBoostAndOneAfterItEndsIt)
{
    enter(kTavessaState_Jump);
    // Tick 1, jump held, rising at 0.2: below the boost of 0.4, so she is raised to 0.4.
    EXPECT_FLOAT_EQ(jumpFrame(1, 2, 0.2f), 0.4f);
    // Released at tick 2: below the minimum, the boost is only paused.
    EXPECT_FLOAT_EQ(jumpFrame(2, 0, 0.3f), 0.3f);
    EXPECT_FALSE(boostOver());
    // Pressed again at tick 3, the paused boost lifts 0.3 back to 0.4.
    EXPECT_FLOAT_EQ(jumpFrame(3, 1, 0.3f), 0.4f);
    // A velocity above the boost is kept.
    EXPECT_FLOAT_EQ(jumpFrame(3, 2, 0.45f), 0.45f);
    // Released at the minimum: over for the rest of the jump.
    EXPECT_FLOAT_EQ(jumpFrame(4, 0, 0.3f), 0.3f);
    EXPECT_TRUE(boostOver());
    // After the release at tick 4, which equals AnalogJumpMinTicks, a new press leaves 0.3 as it
    // is.
    EXPECT_FLOAT_EQ(jumpFrame(5, 1, 0.3f), 0.3f);
}

TEST_F(TavessaAirTest, HoldingBoostsUntilTheMaximumTicks)
{
    enter(kTavessaState_Jump);
    // Tick 9 is under the maximum of 10, so 0.1 is boosted to 0.4; at tick 10 it is not boosted,
    // yet the over flag stays clear, so reaching the maximum stops the boost without ending it.
    EXPECT_FLOAT_EQ(jumpFrame(9, 12, 0.1f), 0.4f);
    EXPECT_FLOAT_EQ(jumpFrame(10, 13, 0.1f), 0.1f);
    EXPECT_FALSE(boostOver());
}

TEST_F(TavessaAirTest, BumpingTheCeilingEndsTheBoostThoughJumpStaysHeld)
{
    enter(kTavessaState_Jump);
    // A nonzero ceilingTile puts a tile above her head for this frame.
    h->ceilingTile = 1;
    EXPECT_FLOAT_EQ(jumpFrame(2, 3, 0.2f), 0.2f);
    EXPECT_TRUE(boostOver());
    h->ceilingTile = 0;
    // With the ceiling gone and jump still held, the boost stays over.
    EXPECT_FLOAT_EQ(jumpFrame(3, 4, 0.2f), 0.2f);
}

TEST_F(TavessaAirTest, AJumpFromARopeGetsNoBoostButHoldsOffTheSlopeFall)
{
    enter(kTavessaState_Jump);
    // ropeGraceB marks the jump as taken from a rope; a nonzero onSlopeResult puts a slope under
    // her.
    h->ropeGraceB = 1;
    h->onSlopeResult = 1;
    // Held at tick 2, the velocity stays at 0.0 rather than rising to 0.4, but she is still in
    // Jump.
    EXPECT_FLOAT_EQ(jumpFrame(2, 3, 0.0f), 0.0f);
    EXPECT_EQ(h->getState(), kTavessaState_Jump);
    // Without the held boost a slope under her at the top of the jump ends it.
    jumpFrame(3, -1, 0.0f);
    EXPECT_EQ(h->getState(), kTavessaState_Fall);
}

TEST_F(TavessaAirTest, WaterAndQuicksandEndTheJump)
{
    const struct
    {
        uint8_t water;
        uint8_t sand;
        float vy;
        int32_t state;
    } cases[] = {
        {1, 0, 0.3f, kTavessaState_Swim},
        {0, 4, 0.3f, kTavessaState_Jump}, // still rising out of the sand
        {0, 4, 0.0f, kTavessaState_Idle},
    };
    // Water and sand are cleared before enter, so the state's entry sees neither; they are set
    // only for the one jump frame after it.
    for (const auto& c : cases)
    {
        h->inWater = 0;
        h->quicksandLevel = 0;
        enter(kTavessaState_Jump);
        h->inWater = c.water;
        h->quicksandLevel = c.sand;
        jumpFrame(1, -1, c.vy);
        EXPECT_EQ(h->getState(), c.state) << int(c.water) << " " << int(c.sand) << " " << c.vy;
    }
}

TEST_F(TavessaAirTest, TheTuckPoseAndThePlatformLanding)
{
    enter(kTavessaState_Jump);
    // Rising at 0.05, below the transition velocity of 0.1, she asks for the tuck pose.
    jumpFrame(1, -1, 0.05f);
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_JumpTuck);

    // The cannon jump keeps its pose; on a platform it lands.
    anim().setState(kTavessaAnim_CannonJump, 0);
    anim().requestState(kTavessaAnim_CannonJump, 0);
    jumpFrame(1, -1, 0.05f);
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_CannonJump);
    EXPECT_EQ(h->getState(), kTavessaState_Jump);
    h->setPlatformContact(DungeonCollidable::kContactOnTop);
    jumpFrame(1, -1, 0.05f);
    EXPECT_EQ(h->getState(), kTavessaState_Land);

    // Still in the rising pose, a platform does not stop her.
    enter(kTavessaState_Jump);
    anim().setState(kTavessaAnim_Jump, 0);
    h->setPlatformContact(DungeonCollidable::kContactOnTop);
    // Rising at 0.3 in the rising pose, the contact on top is ignored.
    jumpFrame(1, -1, 0.3f);
    EXPECT_EQ(h->getState(), kTavessaState_Jump);
}

TEST_F(TavessaAirTest, ARisingAirAttackHoldsTheImpactTimerThenGivesWayToTheJumpPose)
{
    for (const int32_t attackPose : {kTavessaAnim_JumpWhip, kTavessaAnim_PistolShotJump})
    {
        enter(kTavessaState_Jump);
        // Drains any impact timer left from the previous pass of the loop, so the check below sees
        // only what this frame starts.
        while (Global::isImpactTimerActive())
            Global::updateImpactTimer(false);
        anim().setState(attackPose, 0);
        jumpFrame(1, -1, 0.3f);
        EXPECT_EQ(anim().getState(), attackPose);
        // Only the whip starts the impact timer; the pistol shot does not.
        EXPECT_EQ(Global::isImpactTimerActive(), attackPose == kTavessaAnim_JumpWhip);

        // The 200-tick cap makes a clip that never ends fail the assert instead of hanging the
        // test.
        for (int tick = 0; tick < 200 && !anim().isFinished(); ++tick)
            anim().update();
        ASSERT_TRUE(anim().isFinished()) << attackPose;
        jumpFrame(2, -1, 0.3f);
        EXPECT_EQ(anim().getState(), kTavessaAnim_Jump) << attackPose;
    }
}

TEST_F(TavessaAirTest, FallingFromARopeLocksTheRopeForTenFrames)
{
    // Entering Rope and then Fall makes Rope her previous state, which is the condition for the
    // lock.
    enter(kTavessaState_Rope);
    enter(kTavessaState_Fall);
    ASSERT_EQ(h->getPreviousState(), kTavessaState_Rope);
    // The first fall update sets the lock with 10 ticks; it holds through ten more updates and is
    // clear after the eleventh.
    h->updateFallState();
    EXPECT_EQ(h->ropeGraceA, 1);
    EXPECT_EQ(h->ropeGraceTicks, 10);
    for (int frame = 1; frame <= 10; ++frame)
    {
        h->updateFallState();
        EXPECT_EQ(h->ropeGraceA, 1) << frame;
    }
    h->updateFallState();
    EXPECT_EQ(h->ropeGraceA, 0);

    // A fall from elsewhere sets no lock.
    enter(kTavessaState_Idle);
    enter(kTavessaState_Fall);
    h->updateFallState();
    EXPECT_EQ(h->ropeGraceA, 0);
    EXPECT_EQ(h->ropeGraceTicks, 0);
}

TEST_F(TavessaAirTest, TheHatGlideNeedsTheHatAndKeepsThePoseDuringItsCooldown)
{
    enter(kTavessaState_Fall);
    // The hat input is held for 3 frames and the hat action is allowed, so only the missing item
    // keeps her in the plain fall.
    setInput(Tavessa::kInputHat, 3);
    h->actionMask |= kTavessaAction_Hat;
    // Not equipped: the plain fall.
    h->updateFallState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_Fall);

    SaveData::getCurrentSlot().setItemOwned(kHat, true);
    SaveData::getCurrentSlot().setToggleFlags(kHatBit, true);
    h->updateFallState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_HatGlide);
    // The glide uses SlowFall_Gravity of -0.01 with an updraft scale of 1.0; the plain fall
    // further down gives -0.05 and 0.25.
    EXPECT_FLOAT_EQ(h->getGravity(), -0.01f);
    EXPECT_FLOAT_EQ(h->updraftScale, 1.0f);

    // During the cooldown nothing is asked for: neither the glide nor the fall.
    anim().requestState(kTavessaAnim_Jump, 0);
    // Requesting Jump first shows that during the cooldown the pending request is left untouched.
    h->hatCooldown = 20;
    h->updateFallState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_Jump);

    // The story's clip variants refuse the hat.
    h->hatCooldown = 0;
    h->useNClips = 1;
    h->updateFallState();
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_Fall);
    EXPECT_FLOAT_EQ(h->getGravity(), -0.05f);
    EXPECT_FLOAT_EQ(h->updraftScale, 0.25f);
}

TEST_F(TavessaAirTest, AGlideRisesNoFasterThanItsCapAndAFallIsNotCapped)
{
    SaveData::getCurrentSlot().setItemOwned(kHat, true);
    SaveData::getCurrentSlot().setToggleFlags(kHatBit, true);
    enter(kTavessaState_Fall);
    h->actionMask |= kTavessaAction_Hat;
    setInput(Tavessa::kInputHat, 3);
    // Rising at 0.6, the glide clamps her to SlowFall_MaxRisingVel of 0.05; at 0.02 she is under
    // the cap and keeps her speed.
    h->setVelocityY(0.6f);
    h->updateFallState();
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.05f);
    h->setVelocityY(0.02f);
    h->updateFallState();
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.02f);

    // With the hat input at -1 there is no glide, and the rise of 0.6 is not capped.
    setInput(Tavessa::kInputHat, -1);
    h->setVelocityY(0.6f);
    h->updateFallState();
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.6f);
}

TEST_F(TavessaAirTest, LandingQueuesTheLandWithTheGroundActionsAndAStep)
{
    enter(kTavessaState_Fall);
    // Without ground contact, a fall at -0.2 queues nothing.
    h->setVelocityY(-0.2f);
    h->updateFallState();
    EXPECT_EQ(h->queuedState, -1);

    h->setPlatformContact(DungeonCollidable::kContactOnTop);
    // The mask is cleared first so the check shows that the landing sets exactly run, attack and
    // jump; the voice cooldown counts down from 2 to 1.
    h->actionMask = 0;
    h->landVoiceCooldown = 2;
    h->updateFallState();
    EXPECT_EQ(h->queuedState, kTavessaState_Land);
    EXPECT_EQ(h->actionMask, uint32_t(kTavessaAction_Run | kTavessaAction_Attack | kTavessaAction_Jump));
    EXPECT_EQ(h->landVoiceCooldown, 1);
    // The footstep of the landing, and no voice during the cooldown.
    const std::vector<std::string> names = played();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return n.rfind("vo_t_land", 0) != 0 && !n.empty(); }));
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.rfind("vo_t_land", 0) == 0; }),
              0);
}

TEST_F(TavessaAirTest, TheLandingVoiceIsOccasionalAndRestsFiveLandings)
{
    // A fixed seed makes the 60 landings repeat. Each voice must come with a cooldown of 0 before
    // the landing and 5 after it, and over the run there must be at least 1 voice and at most 14.
    Zentrel::seedRandom(7);
    enter(kTavessaState_Fall);
    h->setPlatformContact(DungeonCollidable::kContactOnTop);
    int voices = 0;
    for (int landing = 0; landing < 60; ++landing)
    {
        const size_t before = played().size();
        const uint8_t cooldown = h->landVoiceCooldown;
        h->updateFallState();
        settle();
        bool voiced = false;
        // Only the names added by this landing are scanned.
        for (size_t i = before; i < played().size(); ++i)
            voiced = voiced || played()[i].rfind("vo_t_land_0", 0) == 0;
        if (voiced)
        {
            ++voices;
            EXPECT_EQ(cooldown, 0);
            EXPECT_EQ(h->landVoiceCooldown, 5);
        }
    }
    EXPECT_GT(voices, 0);
    EXPECT_LT(voices, 15);
}

// The landing draws a whole number in 0..99 and speaks above 75. The generator is set
// so that its next output is the raw value: z = hi << 16 and w = lo << 16 give
// (hi << 16) + lo.
TEST_F(TavessaAirTest, TheLandingVoiceSpeaksOnADrawAbove75Of0To99)
{
    const struct
    {
        uint32_t raw;
        bool voiced;
    } cases[] = {
        {0, false},   // draw 0
        {75, false},  // draw 75
        {76, true},   // draw 76
        {99, true},   // draw 99, the top of the range
        {175, false}, // draw 75 again
        {199, true},  // draw 99 again
    };
    enter(kTavessaState_Fall);
    h->setPlatformContact(DungeonCollidable::kContactOnTop);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        // The cooldown is reset in each case, so a voice in one case does not silence the next.
        h->landVoiceCooldown = 0;
        Zentrel::Random& random = Zentrel::globalRandom();
        // For raw 199, z is 0 and w is 199 << 16, so the generator outputs 199, the draw is 99 and
        // she speaks.
        random.z = (c.raw >> 16) << 16;
        random.w = (c.raw & 0xFFFFu) << 16;
        const size_t before = played().size();
        h->updateFallState();
        settle();
        int voices = 0;
        for (size_t i = before; i < played().size(); ++i)
            voices += played()[i].rfind("vo_t_land", 0) == 0 ? 1 : 0;
        EXPECT_EQ(voices, c.voiced ? 1 : 0);
        EXPECT_EQ(h->landVoiceCooldown, c.voiced ? 5 : 0);
    }
}

TEST_F(TavessaAirTest, FallingIntoQuicksandStandsHerUpWithoutALanding)
{
    enter(kTavessaState_Fall);
    // A quicksand level of 5 during the fall stands her up in Idle at once, with nothing queued
    // and no sound at all.
    h->quicksandLevel = 5;
    h->setVelocityY(-0.2f);
    h->updateFallState();
    EXPECT_EQ(h->getState(), kTavessaState_Idle);
    EXPECT_EQ(h->queuedState, -1);
    EXPECT_TRUE(played().empty());

    enter(kTavessaState_Fall);
    h->quicksandLevel = 0;
    // Water instead of sand takes her straight to Swim.
    h->inWater = 1;
    h->updateFallState();
    EXPECT_EQ(h->getState(), kTavessaState_Swim);
}

TEST_F(TavessaAirTest, TheScriptedJumpHangsAtItsApex)
{
    enter(kTavessaState_JumpToTwirl);
    ASSERT_EQ(anim().getState(), kTavessaAnim_Jump);
    h->setAccelerationY(-0.1f);
    h->setVelocityXY(0.2f, 0.3f);
    // Still rising at 0.3, the block keeps the jump pose and leaves the velocity as it is; the
    // acceleration of -0.1 is not applied here.
    h->updateJumpToTwirlState();
    EXPECT_EQ(anim().getState(), kTavessaAnim_Jump);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.3f);

    // Slowed to 0.1, she switches to the twirl, and her velocity and gravity are zeroed.
    h->setVelocityXY(0.2f, 0.1f);
    h->updateJumpToTwirlState();
    EXPECT_EQ(anim().getState(), kTavessaAnim_Twirl);
    EXPECT_FLOAT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_FLOAT_EQ(h->getGravity(), 0.0f);

    // Past the apex she is held in place every frame.
    h->setVelocityXY(0.5f, -0.5f);
    h->setGravity(-0.05f);
    h->updateJumpToTwirlState();
    EXPECT_FLOAT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.0f);
    EXPECT_FLOAT_EQ(h->getGravity(), 0.0f);
}

TEST_F(TavessaAirTest, FreeFlightFollowsTheStick)
{
    enter(kTavessaState_Twirl);
    h->stickX = -1.0f;
    h->stickY = 0.5f;
    const Zentrel::Render::Vec2 start = h->getPosition();
    // Stick (-1, 0.5) times FlyCheatVel 0.25 moves her by (-0.25, +0.125) within this single
    // update.
    h->updateTwirlState();
    EXPECT_FLOAT_EQ(h->getPosition().x, start.x - 0.25f);
    EXPECT_FLOAT_EQ(h->getPosition().y, start.y + 0.125f);
    EXPECT_FLOAT_EQ(h->getGravity(), 0.0f);
}

TEST_F(TavessaAirTest, FreeFlightWithTheHatHeldStepsASixteenthEveryThirtiethFrame)
{
    // The right trigger is held through a pad source, and the stick points up and right at full
    // tilt.
    app_test::PadPresses pad;
    pad.pad = GameControls::RightTrigger;
    GameControls::setInputSource(&pad);
    // Only the state is set; world->update runs its entry and its block.
    h->setState(kTavessaState_Twirl, true);
    h->stickX = 1.0f;
    h->stickY = 1.0f;
    int moves = 0;
    for (int frame = 0; frame < 61; ++frame)
    {
        const uint32_t counter = world->getFrameCounter();
        const Zentrel::Render::Vec2 before = h->getPosition();
        world->update();
        const Zentrel::Render::Vec2 after = h->getPosition();
        // The counter is read before the update. Only multiples of 30 move her, by 1/16 in each
        // axis; three of the 61 counters read are multiples of 30.
        if (counter % 30 == 0)
        {
            ++moves;
            EXPECT_FLOAT_EQ(after.x - before.x, 0.0625f) << counter;
            EXPECT_FLOAT_EQ(after.y - before.y, 0.0625f) << counter;
        }
        else
        {
            EXPECT_FLOAT_EQ(after.x, before.x) << counter;
            EXPECT_FLOAT_EQ(after.y, before.y) << counter;
        }
    }
    EXPECT_EQ(moves, 3);
    // Clears the global input source, so later code does not read this test's pad.
    GameControls::setInputSource(nullptr);
}

} // namespace
