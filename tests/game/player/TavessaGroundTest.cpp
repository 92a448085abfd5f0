/*
 * Tests the heroine's ground states one block at a time: idle poses and fidget, run and the boots
 * charge, land and heavy kick, duck and crawl with drop-through and pistol, back dash, ice slide
 * and wall bonk. The fixture loads sample tunables and spawns her at (4, 2) on a 12 by 8 map
 * floored with blocks. It offers enter to force a state through its entry and frame to run one
 * whole frame. Input is written straight into her 30-entry input history; tests that need it go
 * through readsHistory. Most tests call a state's update method or runStateBlock directly, then
 * check the state, velocity, animation requests and counters.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/TileCodes.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Parsed by Global::loadConfigText. Tests read these values back through getTunables, for example
// RunSpeed 4.0 and CrawlSpeed 1.28 in the conveyor rows, and BackDashVelocity 6.4 for the dash
// start.
constexpr const char* kTunables = "Tavessa_IdleHurt = 4\n"
                                  "Tavessa_Friction = 0.5\n"
                                  "Tavessa_Gravity = -0.4\n"
                                  "Tavessa_RunSpeed = 4.0\n"
                                  "Tavessa_CrawlSpeed = 1.28\n"
                                  "Tavessa_BackDashVelocity = 6.4\n"
                                  "Tavessa_BackDashDeceleration = 0.48\n"
                                  "Tavessa_BackDashTargetVelocity = 0.8\n"
                                  "Tavessa_BackDashMinTicks = 8\n"
                                  "Tavessa_BackDashMaxTicks = 16\n"
                                  "Tavessa_BackDashTimeout = 20\n"
                                  "Tavessa_StickDuck = 0.6\n"
                                  "Tavessa_StickWalk = 0.3\n"
                                  "Tavessa_StickRun = 0.8\n";

// Treasure index and toggle bit pairs handed to equip.
constexpr int32_t kBoots = 4;
constexpr uint32_t kBootsBit = 0x1;
constexpr int32_t kPistol = 1;
constexpr uint32_t kPistolBit = 0x8;
// Masks for feetCodes, one bit per tile code; a code of 32 or more would not fit the 32-bit shift.
constexpr uint32_t kOneWayFeet = 1u << kTile_OneWay;
constexpr uint32_t kBlockFeet = 1u << kTile_Block;

// The sample heroine at (4, 2), her feet on a floor of blocks (row 0; her body box
// reaches a tile below her position), with the sample tunables; her frames run her
// state's block directly.
struct TavessaGroundTest : heroine_test::HeroineTest
{
    // After the floor row is laid, one updateState runs her first entry. Only then is groundTile
    // set, so every test starts grounded on a block.
    TavessaGroundTest()
    {
        Global::loadConfigText(kTunables, std::strlen(kTunables));
        h = &spawn();
        map = &setMap(12, 8);
        for (int32_t x = 0; x < 12; ++x)
            map->setTile(x, 0, kTile_Block);
        h->updateState();
        onGround();
    }

    // Sets the state (forced) and runs its entry; the entry's frame has passed.
    void enter(int32_t state)
    {
        h->setState(state, true);
        h->updateState();
        h->updateState();
    }
    // A frame of her own: the sounds of the last frame end, the entry of a state set
    // last frame, the animation step, the state's ticks and its block.
    Tavessa::BlockEnd frame()
    {
        settle();
        h->updateState();
        h->getAnimSequencer().update();
        ++h->stateTicks;
        // Returns the block's BlockEnd, so tests can tell a Normal end from SkipTransitions.
        return h->runStateBlock();
    }
    // Writes a counter of the newest frame of input history.
    void press(Tavessa::InputWord word, int16_t counter) { h->inputHistory[h->inputIndex % 30][word] = counter; }
    // The history accessors read what press wrote (they are not in every build).
    bool readsHistory()
    {
        // Writes 7 to the newest Up2 slot, reads it through input(), then writes -1 back so later
        // checks do not see the 7.
        press(Tavessa::kInputUp2, 7);
        const bool reads = h->input(Tavessa::kInputUp2) == 7;
        press(Tavessa::kInputUp2, -1);
        return reads;
    }
    // A block at (4, 3) above her; canStandUp then returns false, as the duck test asserts.
    void ceilingAbove() { map->setTile(4, 3, kTile_Block); }
    void onGround() { h->groundTile = kTile_Block; }
    // Marks the treasure owned and sets its toggle bit in the current save slot.
    static void equip(int32_t treasure, uint32_t bit)
    {
        SaveData::getCurrentSlot().setItemOwned(treasure, true);
        SaveData::getCurrentSlot().setToggleFlags(bit, true);
    }
    AnimSequencer& anim() { return h->getAnimSequencer(); }

    Tavessa* h = nullptr;
    Tilemap* map = nullptr;
};

// Asserted at the start of tests whose moves depend on input, so they stop at once when the
// history does not read back.
#define REQUIRE_INPUT_HISTORY() ASSERT_TRUE(readsHistory()) << "her input history reads back what was written"

} // namespace

// ---- Idle ----

TEST_F(TavessaGroundTest, IdlePoseFollowsHealthAndLeavesTheLongIdleAlone)
{
    // maximum must exceed 5, so the rows at 5 and 4 are below it. Each row sets the hit points and
    // the shown clip, then checks the requested clip. At 2 points Idle asks for IdleHurt, and at
    // the maximum it asks for IdleFull. At 5, IdleFull goes back to Idle, and at 4 IdleHurt does
    // too. IdleLong is left as it is. idleFidgetTicks at 100 keeps the long idle from firing
    // during the single call.
    const int32_t maximum = Player::getMaxHealth();
    ASSERT_GT(maximum, 5);
    const struct
    {
        int16_t hp;
        int32_t shown;
        int32_t requested;
    } rows[] = {
        {2, kTavessaAnim_Idle, kTavessaAnim_IdleHurt},
        {2, kTavessaAnim_IdleHurt, kTavessaAnim_IdleHurt},
        {int16_t(maximum), kTavessaAnim_Idle, kTavessaAnim_IdleFull},
        {int16_t(maximum), kTavessaAnim_IdleLong, kTavessaAnim_IdleLong},
        {5, kTavessaAnim_IdleFull, kTavessaAnim_Idle},
        {5, kTavessaAnim_IdleLong, kTavessaAnim_IdleLong},
        {4, kTavessaAnim_IdleHurt, kTavessaAnim_Idle},
    };
    for (const auto& row : rows)
    {
        h->setHp(row.hp);
        h->idleFidgetTicks = 100;
        anim().setState(row.shown, 0);
        EXPECT_EQ(h->updateIdleState(), Tavessa::BlockEnd::Normal);
        EXPECT_EQ(anim().getRequestedState(), row.requested) << "hp " << row.hp << " shown " << row.shown;
    }
}

// Two updates take idleFidgetTicks from 2 to 0, but only at 5 points outside a cutscene. The third
// update then asks for IdleLong and reloads the counter with a value from 240 to 479. At 3 points,
// or with a cutscene running, the counter stays 2 and no long idle is asked for.
TEST_F(TavessaGroundTest, IdleFidgetCountsOnlyWhenHealthyAndOutsideCutscenes)
{
    const struct
    {
        int16_t hp;
        uint8_t cutscenes;
        bool counts;
    } rows[] = {{5, 0, true}, {3, 0, false}, {5, 1, false}};
    for (const auto& row : rows)
    {
        h->setHp(row.hp);
        world->cutsceneCount = row.cutscenes;
        anim().setState(kTavessaAnim_Idle, 0);
        h->idleFidgetTicks = 2;
        h->updateIdleState();
        h->updateIdleState();
        EXPECT_EQ(h->idleFidgetTicks, row.counts ? 0 : 2) << row.hp << " " << int(row.cutscenes);
        h->updateIdleState();
        if (row.counts)
        {
            EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_IdleLong);
            EXPECT_GE(h->idleFidgetTicks, 240);
            EXPECT_LE(h->idleFidgetTicks, 479);
        }
        else
        {
            EXPECT_NE(anim().getRequestedState(), kTavessaAnim_IdleLong);
        }
    }
}

// Off the ground the block clears the jump bit and keeps run. Back on a block tile the jump bit is
// set again.
TEST_F(TavessaGroundTest, IdleAndBackdashAllowTheJumpOnlyOnTheGround)
{
    for (int32_t state : {kTavessaState_Idle, kTavessaState_Backdash})
    {
        enter(state);
        h->groundTile = kTile_Empty;
        h->actionMask = kTavessaAction_Jump | kTavessaAction_Run;
        h->runStateBlock();
        EXPECT_EQ(h->actionMask, uint32_t(kTavessaAction_Run)) << state;
        onGround();
        h->runStateBlock();
        EXPECT_EQ(h->actionMask, uint32_t(kTavessaAction_Run | kTavessaAction_Jump)) << state;
    }
}

// ---- Run and the boots charge ----

TEST_F(TavessaGroundTest, RunningIntoAWallWithoutProgressResetsTheSpeedAndNeverCharges)
{
    // Each row runs 101 frames with the boots, resetting savedPosition and a runSpeed of 0.5
    // before every frame. Traced: a block wall with the saved x equal to her x of 4.0 means no
    // progress. runSpeed then goes back to RunSpeed, chargeRampTicks ends at 100 and no charge
    // starts. With a saved x of 3.9, or no wall, the speed stays 0.5 and the charge reaches state
    // 1.
    equip(kBoots, kBootsBit);
    const struct
    {
        uint8_t wall;
        float previousX;
        bool blocked;
    } rows[] = {
        {kTile_Block, 4.0f, true},
        {kTile_Block, 3.9f, false}, // she still moved forward this frame
        {kTile_Empty, 4.0f, false},
    };
    for (const auto& row : rows)
    {
        enter(kTavessaState_Run);
        h->stickX = 1.0f;
        h->wallTile = row.wall;
        for (int i = 0; i < 101; ++i)
        {
            // Written every frame as her previous position.
            h->savedPosition = {row.previousX, 2.0f};
            h->runSpeed = 0.5f;
            frame();
        }
        EXPECT_EQ(h->runSpeed, row.blocked ? h->getTunables().RunSpeed : 0.5f) << int(row.wall) << " " << row.previousX;
        EXPECT_EQ(Global::getChargeState(), row.blocked ? 0 : 1);
        EXPECT_EQ(h->chargeRampTicks, row.blocked ? 100 : 0);
        // Cleared so the next row starts without a charge.
        Global::setChargeState(0);
    }
}

// With the boots, 100 run frames start nothing. The 101st sets charge 1, plays SFX_MAKE_CHOICE
// once and restarts the run clip (Idle shown, Run requested). Charge 1 becomes 2 after more than
// one frame. It then stays 2 over 300 frames with no further sound while she keeps running right.
TEST_F(TavessaGroundTest, BootsChargeStartsAfter101FramesAndAMissedWindowStaysMissed)
{
    equip(kBoots, kBootsBit);
    enter(kTavessaState_Run);
    h->stickX = 1.0f;
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(Global::getChargeState(), 0);
    EXPECT_EQ(count("SFX_MAKE_CHOICE.wave"), 0);

    frame();
    EXPECT_EQ(Global::getChargeState(), 1);
    EXPECT_EQ(count("SFX_MAKE_CHOICE.wave"), 1);
    // The run clip starts again in its charging form.
    EXPECT_EQ(anim().getState(), kTavessaAnim_Idle);
    EXPECT_EQ(anim().getRequestedState(), kTavessaAnim_Run);

    int frames = 0;
    while (Global::getChargeState() == 1 && frames < 200)
    {
        frame();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(Global::getChargeState(), 2);
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_EQ(Global::getChargeState(), 2);
    EXPECT_EQ(count("SFX_MAKE_CHOICE.wave"), 1);
    EXPECT_EQ(h->state, kTavessaState_Run);
    EXPECT_GT(h->getVelocityX(), 0.0f);

    // After a stop (which clears the charge) the delay starts again from her next run.
    Global::setChargeState(0);
    enter(kTavessaState_Idle);
    enter(kTavessaState_Run);
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(Global::getChargeState(), 0);
    frame();
    EXPECT_EQ(Global::getChargeState(), 1);
}

// ropeGraceTicks counts down one per run frame, from 2 to 0. ropeGraceA is cleared only on the
// frame after that.
TEST_F(TavessaGroundTest, RunCountsDownTheRopeRegrabLock)
{
    enter(kTavessaState_Run);
    h->stickX = 1.0f;
    h->ropeGraceTicks = 2;
    h->ropeGraceA = 1;
    frame();
    frame();
    EXPECT_EQ(h->ropeGraceTicks, 0);
    EXPECT_EQ(h->ropeGraceA, 1);
    frame();
    EXPECT_EQ(h->ropeGraceA, 0);
}

// Variant 0 has no boots; variant 1 has them but with the G clips on. Neither charges in 300
// frames.
TEST_F(TavessaGroundTest, RunWithoutBootsOrInAClipVariantNeverCharges)
{
    for (int variant = 0; variant < 2; ++variant)
    {
        if (variant == 1)
        {
            equip(kBoots, kBootsBit);
            h->useGClips = 1;
        }
        enter(kTavessaState_Run);
        h->stickX = 1.0f;
        for (int i = 0; i < 300; ++i)
            frame();
        EXPECT_EQ(Global::getChargeState(), 0) << variant;
    }
}

// In the charged run, a wall with no progress ends the charge and hides the charge sequencer in
// both cases. On the ground she also goes to WallBonk with an empty action mask; in the air she
// stays in Run.
TEST_F(TavessaGroundTest, ChargedRunIntoAWallBonksOnTheGroundAndOnlyEndsTheChargeInTheAir)
{
    equip(kBoots, kBootsBit);
    for (bool grounded : {true, false})
    {
        Global::setChargeState(Tavessa::kChargeStateChargedRun);
        enter(kTavessaState_Run);
        h->chargeSequencer.getVisible().setAlpha(1.0f);
        h->stickX = 1.0f;
        h->wallTile = kTile_Block;
        // A savedPosition equal to her position means no progress this frame.
        h->savedPosition = h->getPosition();
        h->groundTile = grounded ? kTile_Block : kTile_Empty;
        frame();
        EXPECT_EQ(h->state, grounded ? kTavessaState_WallBonk : kTavessaState_Run) << grounded;
        EXPECT_EQ(Global::getChargeState(), 0);
        EXPECT_EQ(h->chargeSequencer.getVisible().getAlpha(), 0.0f);
        if (grounded)
        {
            EXPECT_EQ(h->actionMask, 0u);
        }
    }
}

TEST_F(TavessaGroundTest, ReleasingTheStickStopsTheRun)
{
    enter(kTavessaState_Run);
    h->setVelocityX(0.2f);
    // 0.1 is below the StickWalk of 0.3, so the run ends on this frame with velocity 0.
    h->stickX = 0.1f; // below the walk threshold
    EXPECT_EQ(frame(), Tavessa::BlockEnd::Normal);
    EXPECT_EQ(h->getVelocityX(), 0.0f);
    EXPECT_EQ(h->state, kTavessaState_Idle);
}

// The velocity added first is what the conveyor gives her. Steering against it leaves 0.005 in the
// stick's direction. Steering with it adds the full speed: 0.1 + RunSpeed 4.0 for the run, and
// -0.1 - CrawlSpeed 1.28 for the crawl. Her facing always follows the stick.
TEST_F(TavessaGroundTest, RunAndCrawlOnAConveyorLeaveASmallPushWhenSteeredAgainstIt)
{
    const float run = h->getTunables().RunSpeed;
    const float crawl = h->getTunables().CrawlSpeed;
    const struct
    {
        int32_t state;
        float velocity;
        float stick;
        float expected;
    } rows[] = {
        {kTavessaState_Run, 0.1f, -1.0f, -0.005f},
        {kTavessaState_Run, -0.1f, 1.0f, 0.005f},
        {kTavessaState_Run, 0.1f, 1.0f, 0.1f + run},
        {kTavessaState_Crawl, 0.1f, -1.0f, -0.005f},
        {kTavessaState_Crawl, -0.1f, 1.0f, 0.005f},
        {kTavessaState_Crawl, -0.1f, -1.0f, -0.1f - crawl},
    };
    // A crawl that cannot stand up stays a crawl whatever the down input says.
    ceilingAbove();
    for (const auto& row : rows)
    {
        enter(row.state);
        // Crawl rows show the crawl clip because in the duck pose the crawl does not move her, as
        // the crawl test below shows.
        if (row.state == kTavessaState_Crawl)
            anim().setState(kTavessaAnim_Crawl, 0);
        h->onConveyor = 1;
        h->stickX = row.stick;
        h->setVelocityXY(0.0f, 0.0f);
        h->addVelocityX(row.velocity);
        h->runStateBlock();
        EXPECT_NEAR(h->getVelocityX(), row.expected, 1e-6f) << row.state << " " << row.velocity << " " << row.stick;
        EXPECT_EQ(h->getFacing(), row.stick);
    }
}

// ---- Land and heavy kick ----

TEST_F(TavessaGroundTest, LandAndHeavyKickQueueIdleWhenTheirClipEnds)
{
    // Each state queues Idle once its clip has finished, not on its first frame, and she is still
    // in the state when Idle is queued. steered is set to 1 every frame, and the heavy kick's
    // block has cleared it by the end.
    for (int32_t state : {kTavessaState_Land, kTavessaState_HeavyKick})
    {
        enter(state);
        h->queuedState = -1;
        frame();
        EXPECT_EQ(h->queuedState, -1) << state;
        int frames = 1;
        while (h->queuedState == -1 && frames < 200)
        {
            h->steered = 1;
            frame();
            ++frames;
        }
        EXPECT_EQ(h->queuedState, kTavessaState_Idle) << state;
        EXPECT_TRUE(anim().isFinished());
        EXPECT_EQ(h->state, state);
        if (state == kTavessaState_HeavyKick)
        {
            EXPECT_EQ(h->steered, 0) << "friction slows the kick";
        }
    }
}

// ---- Duck and crawl ----

TEST_F(TavessaGroundTest, DuckStopsAtOnceOnGroundButKeepsAConveyorsPush)
{
    // Duck zeroes a velocity of 0.125 at once only when none of these holds: she is on a conveyor,
    // the cell ahead (4, 1) is ConveyorRight, or the cell behind (3, 1) is ConveyorLeft.
    const struct
    {
        uint8_t onConveyor;
        uint8_t cellAhead;
        uint8_t cellBehind;
        bool stops;
    } rows[] = {
        {0, kTile_Empty, kTile_Empty, true},
        {1, kTile_Empty, kTile_Empty, false},
        {0, kTile_ConveyorRight, kTile_Empty, false},
        {0, kTile_Empty, kTile_ConveyorLeft, false},
    };
    for (const auto& row : rows)
    {
        map->setTile(4, 1, row.cellAhead);
        map->setTile(3, 1, row.cellBehind);
        enter(kTavessaState_Duck);
        anim().setState(kTavessaAnim_DuckIdle, 0);
        h->onConveyor = row.onConveyor;
        h->setVelocityXY(0.0f, 0.0f);
        h->addVelocityX(0.125f);
        h->updateDuckState();
        EXPECT_EQ(h->getVelocityX(), row.stops ? 0.0f : 0.125f)
            << int(row.onConveyor) << " " << int(row.cellAhead) << " " << int(row.cellBehind);
    }
}

// Down is written as released (-3) once for both rows. With a block at (4, 3) she stays ducked;
// without it she stands up to Idle.
TEST_F(TavessaGroundTest, ReleasingDownUnderALowCeilingKeepsHerDucked)
{
    press(Tavessa::kInputDown, -3);
    for (bool ceiling : {true, false})
    {
        map->setTile(4, 3, ceiling ? kTile_Block : kTile_Empty);
        ASSERT_EQ(h->canStandUp(), !ceiling);
        enter(kTavessaState_Duck);
        anim().setState(kTavessaAnim_DuckIdle, 0);
        EXPECT_EQ(h->updateDuckState(), Tavessa::BlockEnd::Normal);
        EXPECT_EQ(h->state, ceiling ? kTavessaState_Duck : kTavessaState_Idle) << ceiling;
    }
}

// Duck falls at vy -0.01 unless a platform contact was seen, and does not fall at 0. Crawl falls
// at -0.0625 but not at -0.05, and a seen contact keeps it in place even at -0.1. The ceiling
// keeps the crawl rows from standing up.
TEST_F(TavessaGroundTest, DuckAndCrawlFallWhenUnsupported)
{
    const struct
    {
        int32_t state;
        float vy;
        uint8_t contactSeen;
        bool falls;
    } rows[] = {
        {kTavessaState_Duck, -0.01f, 0, true},
        {kTavessaState_Duck, -0.01f, 1, false},
        {kTavessaState_Duck, 0.0f, 0, false},
        {kTavessaState_Crawl, -0.0625f, 0, true},
        {kTavessaState_Crawl, -0.05f, 0, false},
        {kTavessaState_Crawl, -0.1f, 1, false},
    };
    ceilingAbove();
    for (const auto& row : rows)
    {
        enter(row.state);
        h->stickX = 1.0f;
        h->platformContactSeen = row.contactSeen;
        h->setVelocityXY(0.0f, row.vy);
        h->runStateBlock();
        EXPECT_EQ(h->state == kTavessaState_Fall, row.falls) << row.state << " " << row.vy << " " << int(row.contactSeen);
    }
}

// Down plus jump on one-way feet without platform contact makes her fall through, with
// dropThroughTicks 6, ceiling or not. On block feet, or with contact, she jumps, unless she is
// crawling under a ceiling, where she stays. Every row ends with SkipTransitions and takes
// queuedState from Idle to -1.
TEST_F(TavessaGroundTest, JumpFromDuckOrCrawlDropsThroughAOneWayFloorForSixTicks)
{
    REQUIRE_INPUT_HISTORY();
    const struct
    {
        int32_t state;
        uint32_t feet;
        uint8_t contactSeen;
        bool ceiling;
        int32_t expected;
    } rows[] = {
        {kTavessaState_Duck, kOneWayFeet, 0, false, kTavessaState_Fall},
        {kTavessaState_Duck, kBlockFeet, 0, false, kTavessaState_Jump},
        {kTavessaState_Duck, kOneWayFeet, 1, false, kTavessaState_Jump},
        {kTavessaState_Crawl, kOneWayFeet, 0, false, kTavessaState_Fall},
        {kTavessaState_Crawl, kOneWayFeet, 0, true, kTavessaState_Fall},
        {kTavessaState_Crawl, kBlockFeet, 0, false, kTavessaState_Jump},
        {kTavessaState_Crawl, kBlockFeet, 0, true, kTavessaState_Crawl},
    };
    for (const auto& row : rows)
    {
        map->setTile(4, 3, row.ceiling ? kTile_Block : kTile_Empty);
        enter(row.state);
        h->stickX = 1.0f;
        h->feetCodes = row.feet;
        h->platformContactSeen = row.contactSeen;
        // Reset because a drop-through row leaves 6.
        h->dropThroughTicks = 0;
        h->queuedState = kTavessaState_Idle;
        press(Tavessa::kInputDown, 5);
        press(Tavessa::kInputJump, 1);
        EXPECT_EQ(h->runStateBlock(), Tavessa::BlockEnd::SkipTransitions);
        EXPECT_EQ(h->state, row.expected) << row.state << " " << row.feet << " " << row.ceiling;
        EXPECT_EQ(h->dropThroughTicks, row.expected == kTavessaState_Fall ? 6u : 0u);
        EXPECT_EQ(h->queuedState, -1);
    }
}

// Down held (5) keeps the duck, and under a ceiling a jump press is ignored as well.
TEST_F(TavessaGroundTest, DuckKeepsHerDownWhileHeldAndIgnoresAJumpUnderACeiling)
{
    REQUIRE_INPUT_HISTORY();
    press(Tavessa::kInputDown, 5);
    enter(kTavessaState_Duck);
    EXPECT_EQ(h->updateDuckState(), Tavessa::BlockEnd::Normal);
    EXPECT_EQ(h->state, kTavessaState_Duck);

    ceilingAbove();
    press(Tavessa::kInputJump, 1);
    EXPECT_EQ(h->updateDuckState(), Tavessa::BlockEnd::Normal);
    EXPECT_EQ(h->state, kTavessaState_Duck);
}

// With the pistol equipped, shooting while ducked or crawling draws it when the shoot counter is
// 1, or 4 with the latch set. A 4 without the latch, or a pistol cooldown of 10, does nothing. A
// draw ends the block with SkipTransitions.
TEST_F(TavessaGroundTest, ShootingWhileLowDrawsThePistolWhenReady)
{
    REQUIRE_INPUT_HISTORY();
    equip(kPistol, kPistolBit);
    const struct
    {
        int32_t state;
        int16_t shoot;
        uint8_t latch;
        uint8_t cooldown;
        bool draws;
    } rows[] = {
        {kTavessaState_Duck, 1, 0, 0, true},     {kTavessaState_Crawl, 1, 0, 0, true},
        {kTavessaState_Duck, 4, 1, 0, true},     {kTavessaState_Duck, 4, 0, 0, false},
        {kTavessaState_Crawl, 1, 0, 10, false},
    };
    for (const auto& row : rows)
    {
        enter(row.state);
        h->stickX = 1.0f;
        press(Tavessa::kInputDown, 5);
        press(Tavessa::kInputShootNoUp, row.shoot);
        h->shootLatch = row.latch;
        h->pistolCooldown = row.cooldown;
        const Tavessa::BlockEnd end = h->runStateBlock();
        EXPECT_EQ(h->state == kTavessaState_Pistol, row.draws) << row.state << " " << row.shoot;
        EXPECT_EQ(end, row.draws ? Tavessa::BlockEnd::SkipTransitions : Tavessa::BlockEnd::Normal);
    }
}

// Thirty crawl frames steered left turn her left and give a leftward speed no faster than
// CrawlSpeed. Then, in the duck pose, a stick of 0.2 returns her to Duck, clears the queued state
// and stops her, ending with SkipTransitions.
TEST_F(TavessaGroundTest, CrawlCrawlsWhereTheStickPointsAndDucksWhenItIsReleased)
{
    ceilingAbove();
    enter(kTavessaState_Crawl);
    anim().setState(kTavessaAnim_Crawl, 0);
    h->stickX = -1.0f;
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(h->updateCrawlState(), Tavessa::BlockEnd::Normal);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_LT(h->getVelocityX(), 0.0f);
    EXPECT_GE(h->getVelocityX(), -h->getTunables().CrawlSpeed);

    // Still in the duck pose: she does not move.
    anim().setState(kTavessaAnim_DuckIdle, 0);
    h->setVelocityX(0.05f);
    h->stickX = 0.2f;
    h->queuedState = kTavessaState_Idle;
    EXPECT_EQ(h->updateCrawlState(), Tavessa::BlockEnd::SkipTransitions);
    EXPECT_EQ(h->state, kTavessaState_Duck);
    EXPECT_EQ(h->queuedState, -1);
    EXPECT_EQ(h->getVelocityX(), 0.0f);
}

// With down released, the crawl pose and no ceiling stand her up to Idle. The duck pose, or a
// ceiling, keeps the crawl.
TEST_F(TavessaGroundTest, CrawlStandsUpOnReleasingDownOnceOutOfTheDuckPose)
{
    press(Tavessa::kInputDown, -3);
    const struct
    {
        int32_t pose;
        bool ceiling;
        int32_t expected;
    } rows[] = {
        {kTavessaAnim_Crawl, false, kTavessaState_Idle},
        {kTavessaAnim_Duck, false, kTavessaState_Crawl},
        {kTavessaAnim_Crawl, true, kTavessaState_Crawl},
    };
    for (const auto& row : rows)
    {
        map->setTile(4, 3, row.ceiling ? kTile_Block : kTile_Empty);
        enter(kTavessaState_Crawl);
        anim().setState(row.pose, 0);
        h->stickX = 1.0f;
        EXPECT_EQ(h->updateCrawlState(), Tavessa::BlockEnd::Normal);
        EXPECT_EQ(h->state, row.expected) << row.pose << " " << row.ceiling;
    }
}

// ---- Back dash ----

TEST_F(TavessaGroundTest, BackDashLengthFollowsTheButtonTheTargetSpeedAndTheLimits)
{
    // Each row sets the facing and deceleration, starts a dash against the facing at
    // BackDashVelocity, and finds the tick on which BackdashEnd is requested. A tap ends at tick
    // 8, or at 3 when the target speed is reached first. A hold ends at 13 on reaching the target,
    // or at the maximum of 16. On every frame her speed stays at or past the target, matches
    // backdashVelocityX, and steered stays 1 with a cooldown of 20. Afterwards Idle is queued.
    const struct
    {
        const char* name;
        float facing;
        float deceleration;
        bool held;
        uint32_t endTick;
    } rows[] = {
        {"tapped", 1.0f, 0.03f, false, 8},
        {"tapped, target reached first", -1.0f, 0.2f, false, 3},
        {"held to the target", 1.0f, 0.03f, true, 13},
        {"held to the maximum", -1.0f, 0.01f, true, 16},
    };
    const float target = h->getTunables().BackDashTargetVelocity;
    for (const auto& row : rows)
    {
        // Held rows need the input history, so builds that do not read it back skip them.
        if (row.held && !readsHistory())
            continue;
        h->setFacing(row.facing);
        h->tunables.BackDashDeceleration = row.deceleration;
        h->queuedState = -1;
        enter(kTavessaState_Backdash);
        ASSERT_FLOAT_EQ(h->backdashVelocityX, -row.facing * h->getTunables().BackDashVelocity);
        // In these rows a positive counter holds the button and a negative one releases it.
        press(Tavessa::kInputScimitar, row.held ? 2 : -2);
        uint32_t endTick = 0;
        for (int i = 0; i < 40 && endTick == 0; ++i)
        {
            frame();
            // Multiplying by the facing lets one check serve both directions: the value must stay
            // at or below -0.8.
            const float v = h->backdashVelocityX * row.facing;
            EXPECT_LE(v, -target) << row.name << ": never passes the target";
            EXPECT_EQ(h->getVelocityX(), h->backdashVelocityX);
            EXPECT_EQ(h->steered, 1);
            EXPECT_EQ(h->backdashCooldown, 20);
            if (anim().getRequestedState() == kTavessaAnim_BackdashEnd)
                endTick = h->getStateTicks();
        }
        EXPECT_EQ(endTick, row.endTick) << row.name;

        int frames = 0;
        while (h->queuedState == -1 && frames < 100)
        {
            frame();
            ++frames;
        }
        EXPECT_EQ(h->queuedState, kTavessaState_Idle) << row.name;
    }
}

// ---- Ice slide ----

TEST_F(TavessaGroundTest, OffTheIceSlopeSheGlides19FramesAtAShrinkingSpeed)
{
    // Off an ice slope, each update sets the speed to the start speed times n × 0.05, with n going
    // from 19 down to 1. That gives 0.40625 × 0.95 first and 0.0203125 last, with the facing kept.
    // With sliding set, the next update stops her, goes to Idle and clears sliding.
    for (float sign : {1.0f, -1.0f})
    {
        enter(kTavessaState_IceSlide);
        h->iceSlideTurnDelay = 0;
        h->setVelocityXY(sign * 0.40625f, 0.0f);
        for (int n = 19; n >= 1; --n)
        {
            h->updateIceSlideState();
            ASSERT_EQ(h->state, kTavessaState_IceSlide) << n;
            EXPECT_FLOAT_EQ(h->getVelocityX(), sign * 0.40625f * float(n) * 0.05f) << n;
            EXPECT_EQ(h->getFacing(), sign);
        }
        EXPECT_FLOAT_EQ(h->getVelocityX(), sign * 0.0203125f);
        h->sliding = 1;
        h->updateIceSlideState();
        EXPECT_EQ(h->getVelocityX(), 0.0f);
        EXPECT_EQ(h->state, kTavessaState_Idle);
        EXPECT_EQ(h->sliding, 0);
    }
}

// On an ice slope, moving uphill, she turns downhill and stands for four updates at speed 0. On
// the fifth she slides downhill at 0.40625 with onIceSlope and sliding set, and iceSlideDecay goes
// from 3 to 20.
TEST_F(TavessaGroundTest, OnTheIceSlopeSheSlidesDownhillAndTurnsAfterAPause)
{
    const struct
    {
        uint8_t code;
        float downhill;
    } slopes[] = {{kTile_IceSlopeDownUpper, 1.0f}, {kTile_IceSlopeUpLower, -1.0f}};
    for (const auto& slope : slopes)
    {
        map->setTile(4, 1, slope.code);
        enter(kTavessaState_IceSlide);
        // Moving uphill: she turns, stands four frames, then slides down.
        h->iceSlideTurnDelay = 0;
        h->setFacing(-slope.downhill);
        h->setVelocityXY(-slope.downhill * 0.2f, 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            h->updateIceSlideState();
            EXPECT_EQ(h->getVelocityX(), 0.0f) << int(slope.code) << " " << i;
            EXPECT_EQ(h->getFacing(), slope.downhill);
        }
        h->iceSlideDecay = 3;
        h->updateIceSlideState();
        EXPECT_EQ(h->iceSlideTurnDelay, 0);
        EXPECT_EQ(h->onIceSlope, 1);
        EXPECT_EQ(h->getVelocityX(), slope.downhill * 0.40625f);
        EXPECT_EQ(h->sliding, 1);
        EXPECT_EQ(h->iceSlideDecay, 20);
        EXPECT_EQ(h->state, kTavessaState_IceSlide);
    }
}

// ---- Wall bonk ----

TEST_F(TavessaGroundTest, WallBonkWaitsBouncesBackLandsAndStands)
{
    // Wall bonk phases: 10 updates wait in phase 0 with the impact timer on. The 11th starts phase
    // 1 with WallHitHold and a bounce of 0.4375 against her facing and 0.125 up. Pressed against a
    // wall she only rises. On the ground while still rising she has not landed yet. Falling on the
    // ground starts phase 2 with WallHitEnd, and once that clip plays out she is Idle.
    for (float facing : {1.0f, -1.0f})
    {
        h->setFacing(facing);
        enter(kTavessaState_WallBonk);
        h->wallTile = kTile_Empty;
        for (int i = 0; i < 10; ++i)
        {
            h->updateWallBonkState();
            EXPECT_EQ(h->bonkPhase, 0);
            EXPECT_TRUE(Global::isImpactTimerActive());
        }
        EXPECT_EQ(h->bonkDelay, 0);
        h->updateWallBonkState();
        EXPECT_EQ(h->bonkPhase, 1);
        EXPECT_EQ(anim().getState(), kTavessaAnim_WallHitHold);
        EXPECT_EQ(h->getVelocityX(), -facing * 0.4375f);
        EXPECT_EQ(h->getVelocityY(), 0.125f);

        // Rising past the wall: pressed against it, she only goes up.
        h->groundTile = kTile_Empty;
        h->wallTile = kTile_Block;
        h->updateWallBonkState();
        EXPECT_EQ(h->getVelocityX(), 0.0f);
        EXPECT_EQ(h->bonkPhase, 1);
        // Still rising on the ground: not landed yet.
        onGround();
        h->updateWallBonkState();
        EXPECT_EQ(h->bonkPhase, 1);

        h->setVelocityY(-0.1f);
        h->updateWallBonkState();
        EXPECT_EQ(h->bonkPhase, 2);
        EXPECT_EQ(anim().getState(), kTavessaAnim_WallHitEnd);
        int frames = 0;
        while (h->state == kTavessaState_WallBonk && frames < 200)
        {
            // The clip is advanced here because only the state update is called in this loop.
            anim().update();
            h->updateWallBonkState();
            ++frames;
        }
        EXPECT_EQ(h->state, kTavessaState_Idle);
        EXPECT_GT(frames, 1);
    }
}
