/*
 * Tests of how the heroine's animation sequencer turns a state into clips. Every animation id
 * builds segments from the sample clips except the empty one and ids out of range. remapState
 * inserts lead-in poses such as stops, stand-ups, tucks and the hat start before the requested
 * state. Story flags choose N_ or G_ clip variants in an order that differs from state to state.
 * The run clip follows the charge, the speed, the scene and the room. The ducking sound, the
 * whip's timing by whip level, and frame events at set ticks are checked too. build returns the
 * name of the clip built for a state; played and count read back the sounds heard.
 */
#include "game/conversation/ConversationManager.h"
#include "tests/game/player/HeroineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using TavessaAnimTest = heroine_test::HeroineTest;

constexpr int kFinished = 1000; // ticks that end any finite state

} // namespace

TEST_F(TavessaAnimTest, EveryStateBuildsFromTheSampleClips)
{
    Tavessa& t = spawn();
    // Every id below kTavessaAnim_Count builds at least one segment except kTavessaAnim_None; the
    // out-of-range ids listed below build none.
    for (int32_t state = 0; state < kTavessaAnim_Count; ++state)
    {
        t.getAnimSequencer().setState(state, 0);
        const bool empty = state == kTavessaAnim_None;
        EXPECT_EQ(t.getAnimSequencer().getSegmentCount() == 0, empty) << state;
    }
    for (int32_t state : {-1, 79, 1000})
    {
        t.getAnimSequencer().setState(state, 0);
        EXPECT_EQ(t.getAnimSequencer().getSegmentCount(), 0u) << state;
    }
}

TEST_F(TavessaAnimTest, TheRemapPlaysLeadInPosesBeforeTheRequestedState)
{
    Tavessa& t = spawn();
    // With a maximum of 12, hp 12 picks the full idle, hp 8 the plain idle, and hp 3 or below zero
    // the hurt idle.
    SaveData::getCurrentSlot().setU8(SaveSlot::HeartContainers, 1); // 12 at most
    const struct
    {
        int32_t current;
        int32_t requested;
        int ticks; // ticks the current state has played
        int16_t hp;
        uint8_t runEntryTicks;
        int32_t expected;
    } cases[] = {
        // 1: Idle, through the stops and the stand-up to the health idle.
        {kTavessaAnim_Walk, kTavessaAnim_Idle, 1, 8, 0, kTavessaAnim_WalkStop},
        {kTavessaAnim_Run, kTavessaAnim_Idle, 1, 8, 0, kTavessaAnim_RunStop},
        {kTavessaAnim_Run, kTavessaAnim_Idle, 1, 8, 3, kTavessaAnim_Idle}, // fewer than four footsteps
        {kTavessaAnim_RunStop, kTavessaAnim_Idle, 1, 8, 0, kTavessaAnim_RunStop},
        {kTavessaAnim_RunStop, kTavessaAnim_Idle, kFinished, 8, 0, kTavessaAnim_Idle},
        {kTavessaAnim_WalkStop, kTavessaAnim_Idle, kFinished, 12, 0, kTavessaAnim_IdleFull},
        {kTavessaAnim_Crawl, kTavessaAnim_Idle, 1, 8, 0, kTavessaAnim_Standup},
        {kTavessaAnim_Standup, kTavessaAnim_Idle, 1, 8, 0, kTavessaAnim_Standup},
        {kTavessaAnim_Jump, kTavessaAnim_Idle, 1, 3, 0, kTavessaAnim_IdleHurt},
        {kTavessaAnim_Jump, kTavessaAnim_Idle, 1, -2, 0, kTavessaAnim_IdleHurt},
        {kTavessaAnim_Jump, kTavessaAnim_Idle, 1, 12, 0, kTavessaAnim_IdleFull},
        // 2: Fall.
        {kTavessaAnim_Jump, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_JumpTuck},
        {kTavessaAnim_JumpTuck, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_JumpTuck},
        {kTavessaAnim_JumpTuck, kTavessaAnim_Fall, kFinished, 8, 0, kTavessaAnim_Fall},
        {kTavessaAnim_HatStart, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_HatStart},
        {kTavessaAnim_HatStart, kTavessaAnim_Fall, kFinished, 8, 0, kTavessaAnim_HatRemove},
        {kTavessaAnim_HatGlide, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_HatRemove},
        {kTavessaAnim_HatRemove, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_HatRemove},
        {kTavessaAnim_Land, kTavessaAnim_Fall, 1, 8, 0, kTavessaAnim_Fall},
        // 3: HatGlide.
        {kTavessaAnim_HatStart, kTavessaAnim_HatGlide, 1, 8, 0, kTavessaAnim_HatStart},
        {kTavessaAnim_HatStart, kTavessaAnim_HatGlide, kFinished, 8, 0, kTavessaAnim_HatGlide},
        {kTavessaAnim_Fall, kTavessaAnim_HatGlide, 1, 8, 0, kTavessaAnim_HatStart},
        // 4: DuckIdle.
        {kTavessaAnim_Duck, kTavessaAnim_DuckIdle, 1, 8, 0, kTavessaAnim_Duck},
        {kTavessaAnim_Duck, kTavessaAnim_DuckIdle, kFinished, 8, 0, kTavessaAnim_DuckIdle},
        {kTavessaAnim_DuckWhip, kTavessaAnim_DuckIdle, 1, 8, 0, kTavessaAnim_DuckIdle},
        {kTavessaAnim_Idle, kTavessaAnim_DuckIdle, 1, 8, 0, kTavessaAnim_Duck},
        // 5: Crawl.
        {kTavessaAnim_Run, kTavessaAnim_Crawl, 1, 8, 0, kTavessaAnim_Duck},
        {kTavessaAnim_Duck, kTavessaAnim_Crawl, 1, 8, 0, kTavessaAnim_Duck},
        {kTavessaAnim_Duck, kTavessaAnim_Crawl, kFinished, 8, 0, kTavessaAnim_Crawl},
        {kTavessaAnim_Idle, kTavessaAnim_Crawl, 1, 8, 0, kTavessaAnim_Crawl},
        // 6: BackdashHold.
        {kTavessaAnim_Idle, kTavessaAnim_BackdashHold, 1, 8, 0, kTavessaAnim_BackdashStart},
        {kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold, 1, 8, 0, kTavessaAnim_BackdashStart},
        {kTavessaAnim_BackdashStart, kTavessaAnim_BackdashHold, kFinished, 8, 0, kTavessaAnim_BackdashHold},
        // 7: the rest as requested.
        {kTavessaAnim_Idle, kTavessaAnim_Whip, 1, 8, 0, kTavessaAnim_Whip},
    };
    for (const auto& c : cases)
    {
        AnimSequencer& sequencer = t.getAnimSequencer();
        sequencer.setState(c.current, 0);
        // Plays the current clip for the case's ticks, stopping early if it ends, so the kFinished
        // cases test a clip that has played out.
        for (int i = 0; i < c.ticks && !sequencer.isFinished(); ++i)
            sequencer.update();
        // Hp and runEntryTicks are set just before the remap, which reads them along with the
        // clip's progress.
        t.setHp(c.hp);
        t.runEntryTicks = c.runEntryTicks;
        EXPECT_EQ(t.remapState(c.current, c.requested), c.expected)
            << c.current << " -> " << c.requested << " after " << c.ticks << " hp " << c.hp;
    }
}

TEST_F(TavessaAnimTest, StoryVariantsFollowEachStatesOrder)
{
    SaveSlot& slot = SaveData::getCurrentSlot();
    slot.setStoryFlag(51, true); // N_
    slot.setStoryFlag(71, true); // G_
    // She is spawned again after every flag change; no flag is changed on a heroine already
    // spawned.
    spawn();
    // With both flags set, each state keeps its own order: Idle prefers N_, while Enter and
    // RunLoop prefer G_.
    EXPECT_EQ(build(kTavessaAnim_Idle), "N_Standing_Idle") << "N first";
    EXPECT_EQ(build(kTavessaAnim_Enter), "G_Enter") << "G first";
    EXPECT_EQ(build(kTavessaAnim_RunLoop), "G_Run") << "G first";
    EXPECT_EQ(build(kTavessaAnim_Duck), "G_Duck") << "only a G variant";
    EXPECT_EQ(build(kTavessaAnim_Walk), "Walk") << "no variant";
    EXPECT_EQ(build(kTavessaAnim_IdleLong), "") << "no long idle in a variant";

    slot.setStoryFlag(71, false);
    spawn();
    EXPECT_EQ(build(kTavessaAnim_Enter), "N_Enter");
    EXPECT_EQ(build(kTavessaAnim_Duck), "Duck");
    // Under N_ alone, the hurt idle builds the same clip as the standing idle.
    EXPECT_EQ(build(kTavessaAnim_IdleHurt), "N_Standing_Idle");

    slot.setStoryFlag(51, false);
    spawn();
    EXPECT_EQ(build(kTavessaAnim_Idle), "Standing_Idle");
    EXPECT_EQ(build(kTavessaAnim_IdleLong), "Standing_IdleLong");
    EXPECT_EQ(build(kTavessaAnim_Standup), "Standup");
}

TEST_F(TavessaAnimTest, TheRunClipFollowsChargeSpeedAndScenes)
{
    // With this dash speed, a velocity of 0.5 counts as dashing and 0.25 does not.
    const char config[] = "Tavessa_DashSpeed = 8.0\n";
    Global::loadConfigText(config, sizeof config - 1);
    Tavessa& t = spawn();
    // Charge state 1 gives the boosted run and charge state 3 the boots run, whatever her speed.
    Global::setChargeState(1);
    EXPECT_EQ(build(kTavessaAnim_Run), "Run_Boost");
    Global::setChargeState(3);
    EXPECT_EQ(build(kTavessaAnim_Run), "Boots_Run");
    Global::setChargeState(0);
    t.setVelocityX(0.5f);
    EXPECT_EQ(build(kTavessaAnim_Run), "Boots_Run") << "at the dash speed";
    t.setVelocityX(0.25f);
    EXPECT_EQ(build(kTavessaAnim_Run), "Run");

    // Outside scenes the run plays once except while running out of the room.
    AnimSequencer& sequencer = t.getAnimSequencer();
    // Outside a scene the run clip ends within kFinished ticks; set to ExitRun and rebuilt, it
    // never ends.
    for (int i = 0; i < kFinished; ++i)
        sequencer.update();
    EXPECT_TRUE(sequencer.isFinished());
    t.state = kTavessaState_ExitRun;
    build(kTavessaAnim_Run);
    for (int i = 0; i < kFinished; ++i)
        sequencer.update();
    EXPECT_FALSE(sequencer.isFinished());
}

TEST_F(TavessaAnimTest, InTheFinalLabsScenesSheRunsCaughtWithOrWithoutTheGFlag)
{
    // Standing still is not the dash speed.
    const char config[] = "Tavessa_DashSpeed = 8.0\n";
    Global::loadConfigText(config, sizeof config - 1);
    for (bool gFlag : {false, true})
    {
        SaveData::getCurrentSlot().setStoryFlag(71, gFlag);
        // In this room, with a scene running, she runs caught whether or not the G flag is set;
        // without a scene the flag alone chooses the run.
        spawn("LAB_DE_P5.kxlb", "LAB_DE_P5");
        world->cutsceneCount = 1;
        EXPECT_EQ(build(kTavessaAnim_Run), "G_Caught") << gFlag;
        world->cutsceneCount = 0;
        EXPECT_EQ(build(kTavessaAnim_Run), gFlag ? "G_Run" : "Run") << gFlag;
    }
    SaveData::getCurrentSlot().setStoryFlag(71, true);
    // In another room a scene gives the plain G run, and that clip loops.
    spawn("Harbour.kxlb", "Harbour");
    world->cutsceneCount = 1;
    EXPECT_EQ(build(kTavessaAnim_Run), "G_Run");
    for (int i = 0; i < kFinished; ++i)
        heroine->getAnimSequencer().update();
    EXPECT_FALSE(heroine->getAnimSequencer().isFinished()) << "in a scene the run loops";
}

TEST_F(TavessaAnimTest, EachDuckBuildPlaysItsSound)
{
    spawn();
    // Each build of Duck plays the sound once, so two builds give two plays; DuckIdle adds none.
    build(kTavessaAnim_Duck);
    build(kTavessaAnim_Duck);
    EXPECT_EQ(count("player_give_item_to_npc.wave"), 2);
    build(kTavessaAnim_DuckIdle);
    EXPECT_EQ(count("player_give_item_to_npc.wave"), 2);
}

TEST_F(TavessaAnimTest, WhipTimingFollowsTheWhipLevel)
{
    Tavessa& t = spawn();
    AnimSequencer& sequencer = t.getAnimSequencer();
    // Builds a whip and counts its ticks until it ends, capped at kFinished.
    const auto ticksToFinish = [&] {
        build(kTavessaAnim_Whip);
        int ticks = 0;
        while (!sequencer.isFinished() && ticks < kFinished)
        {
            sequencer.update();
            ++ticks;
        }
        return ticks;
    };
    t.whipLevel = 0;
    const int slow = ticksToFinish();
    t.whipLevel = 3;
    const int fast = ticksToFinish();
    EXPECT_LT(fast, slow);
    // Whip level 4 is out of range and builds no segments.
    t.whipLevel = 4;
    sequencer.setState(kTavessaAnim_Whip, 0);
    EXPECT_EQ(sequencer.getSegmentCount(), 0u);
    t.whipLevel = 3;
    // Level 3 in quicksand takes as long as level 0.
    t.quicksandLevel = 1;
    EXPECT_EQ(ticksToFinish(), slow) << "in quicksand she whips at level 0";
}

TEST_F(TavessaAnimTest, FrameEventsFireAtTheirTicks)
{
    spawn();
    AnimSequencer& sequencer = heroine->getAnimSequencer();
    // Knockdown get-up: the throw voice at frame 18 of a third-speed segment (tick 54).
    sequencer.setState(kTavessaAnim_KnockdownGetup, 0);
    int firedAt = -1;
    for (int tick = 0; tick < 80 && firedAt < 0; ++tick)
    {
        sequencer.update();
        // All names played so far are scanned on each tick; firedAt takes the first tick the voice
        // appears, and the window of 53 to 55 allows one tick either side of 54.
        for (const std::string& name : played())
            if (name.rfind("vo_t_throw_heavy", 0) == 0)
                firedAt = tick;
    }
    EXPECT_GE(firedAt, 53);
    EXPECT_LE(firedAt, 55);

    // The crawl squeaks twice per pass.
    sequencer.setState(kTavessaAnim_Crawl, 0);
    // Forty ticks of the crawl give two squeaks.
    for (int tick = 0; tick < 40; ++tick)
        sequencer.update();
    EXPECT_EQ(count("player_crawl_squeaky.wave"), 2);
}
