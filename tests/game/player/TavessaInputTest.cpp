/*
 * Tests a player character's input handling: per-frame button counters kept in a ring of history
 * records, and the shared transition rules that pick her next state from those counters. The
 * fixture spawns her on a one-row floor, fixes the stick thresholds, run speed and gravity, and
 * puts the screen transition at full level. feed pushes one pad per frame through setInput, while
 * ready and airborne force a state, action mask and ground flag without running any entry code.
 * Each test then reads input/inputBack or calls applyCommonTransitions and checks the resulting
 * state, velocity, facing or sounds.
 */
#include "game/app/Transition.h"
#include "game/player/TavessaShared.h"
#include "tests/game/player/HeroineFixture.h"

#include <algorithm>
#include <string>

namespace
{

using Position = Zentrel::Render::Vec2;

// One frame of controls.
struct Pad
{
    // Stick position; negative y is down (y -1 sets the down word) and positive y is up.
    Position move{0.0f, 0.0f};
    bool jump = false;
    bool attack = false;
    bool hat = false;
    bool scimitar = false;
    bool shoot = false;
    bool lamp = false;
};

class TavessaInputTest : public heroine_test::HeroineTest
{
protected:
    TavessaInputTest()
    {
        // Row 0 is filled with blocks across all 16 columns so every ready() test has ground under
        // her.
        Tavessa& t = spawn();
        // Row 0 is the floor; she stands on it with her feet at y 1.
        floor = &setMap(16, 12);
        for (int32_t x = 0; x < 16; ++x)
            floor->setTile(x, 0, kTile_Block);
        build(kTavessaAnim_Idle);
        t.tunables.StickDuck = -0.6f;
        t.tunables.StickWalk = 0.3f;
        t.tunables.StickRun = 0.8f;
        t.tunables.RunSpeed = 0.25f;
        t.tunables.Gravity = -0.025f;
        // runSpeed starts at the tunable so the tests that expect a reset back to RunSpeed compare
        // against the same number.
        t.runSpeed = t.tunables.RunSpeed;
        // A level and target of 1 is a full, still screen; the fade test shows a level below 0.4
        // clears the input, so every test starts outside that range.
        Transition::set(1.0f, 1.0f);
    }
    // Transition::set is a static call, so it is reset here too so a fade left by one test does
    // not reach the next.
    ~TavessaInputTest() override { Transition::set(1.0f, 1.0f); }

    // Each setInput call is one frame: 40 calls with jump held read back as a count of 40.
    void feed(const Pad& pad, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            heroine->setInput(pad.move, pad.jump, pad.attack, pad.hat, pad.scimitar, pad.shoot, pad.lamp);
    }

    // She stands in the state (already entered) with the actions, on the floor.
    Tavessa& ready(int32_t state, uint32_t actions)
    {
        // Clearing stateChanged and stateJustEntered makes the forced state count as already
        // entered, so the transition rules run against it as they would mid-state.
        Tavessa& t = *heroine;
        t.state = state;
        t.stateChanged = 0;
        t.stateJustEntered = 0;
        t.actionMask = actions;
        // A nonzero groundTile is what marks her as standing; airborne() sets it to 0.
        t.groundTile = kTile_Block;
        return t;
    }
    Tavessa& airborne(int32_t state, uint32_t actions)
    {
        Tavessa& t = ready(state, actions);
        t.groundTile = 0;
        // At y 6 she is well above the floor row; the probe test relies on her box sitting around
        // this height.
        t.setPosition({4.0f, 6.0f});
        return t;
    }

    // True if any played sound matches a, or b when given, for a sound that can be either of two
    // names.
    bool heard(const char* a, const char* b = nullptr) const
    {
        const std::vector<std::string> names = played();
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return n == a || (b != nullptr && n == b); });
    }

    // The map returned by setMap; tests place extra tiles on it to build hazards, gaps, ladders
    // and walls.
    Tilemap* floor = nullptr;
};

constexpr Pad kIdle{};
// Aggregate order is move then jump, so this pad holds only the jump button.
constexpr Pad kJump{{0.0f, 0.0f}, true};
// The actions a state allows on entry.
uint32_t mask(int32_t state)
{
    // Used with ready() to give each forced state the actions it would allow on entry.
    return Tavessa::getEntryActionMask(state);
}

} // namespace

// ---- Input history ----

TEST_F(TavessaInputTest, AHeldButtonCountsUpAndAReleaseCountsDown)
{
    Tavessa& t = *heroine;
    // Counts are positive while held, zero on the frame of release and negative while released; a
    // word that was never pressed reads -1.
    EXPECT_EQ(t.input(Tavessa::kInputJump), -1) << "every word starts released";
    feed(kJump, 40);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 40);
    // The ring holds 30 records, so 29 frames back is the oldest, which held the count 40 - 29 =
    // 11.
    EXPECT_EQ(t.inputBack(Tavessa::kInputJump, 29), 11) << "the oldest record of the ring";
    // Going back 30 wraps to the current record.
    EXPECT_EQ(t.inputBack(Tavessa::kInputJump, 30), 40) << "the ring has 30 records";
    // Attack started at -1 and fell by one on each of the 40 frames.
    EXPECT_EQ(t.input(Tavessa::kInputAttack), -41);
    feed(kIdle);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 0) << "the frame of the release";
    feed(kIdle, 2);
    EXPECT_EQ(t.input(Tavessa::kInputJump), -2);
    // Two idle frames and the release frame sit on top of the record that held 40.
    EXPECT_EQ(t.inputBack(Tavessa::kInputJump, 3), 40);

    // The counters stop at the ends of their range.
    t.inputHistory[t.inputIndex][Tavessa::kInputJump] = 32767;
    // Both counters sit at the ends of their range; another held frame and another released frame
    // must not move them past it.
    t.inputHistory[t.inputIndex][Tavessa::kInputAttack] = -32767;
    feed(kJump);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 32767);
    EXPECT_EQ(t.input(Tavessa::kInputAttack), -32767);
}

TEST_F(TavessaInputTest, FreezeFramesHoldTheCountsAndDelayReleases)
{
    Tavessa& t = *heroine;
    feed(kJump, 5);
    const int32_t index = t.inputIndex;
    // While freezeFrames is nonzero, feeding does not advance the ring.
    t.freezeFrames = 3;
    feed(kJump, 3);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 5) << "a held count stays";
    EXPECT_EQ(t.inputIndex, index) << "the same record is updated in place";
    Pad attackOnly;
    attackOnly.attack = true;
    // Attack was released before the freeze, so this press jumps straight to 1 even while frozen.
    feed(attackOnly);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 5) << "the release waits for the freeze to end";
    EXPECT_EQ(t.input(Tavessa::kInputAttack), 1) << "a press is taken at once";
    // The freeze is ended directly here rather than by counting down.
    t.freezeFrames = 0;
    feed(attackOnly);
    EXPECT_EQ(t.input(Tavessa::kInputJump), 0);
    EXPECT_EQ(t.input(Tavessa::kInputAttack), 2);
    // With the freeze over, the next frame moves to the next record and wraps at
    // kInputHistoryFrames.
    EXPECT_EQ(t.inputIndex, (index + 1) % Tavessa::kInputHistoryFrames);
}

TEST_F(TavessaInputTest, EnteringOrLeavingARunClearsTheRingButTheAttack)
{
    // Both run-edge states must behave alike, so the same frames are run in each.
    for (int32_t state : {kTavessaState_EnterRun, kTavessaState_ExitRun})
    {
        Tavessa& t = *heroine;
        t.state = kTavessaState_Idle;
        feed(kJump, 7);
        t.state = state;
        Pad pad = kJump;
        pad.move = {1.0f, 0.0f};
        pad.attack = true;
        // This frame presses stick, jump and attack; afterwards only attack survives, as 1 in
        // record 0, and every other word in every record is back to -1.
        feed(pad);
        EXPECT_EQ(t.inputIndex, 0);
        EXPECT_EQ(t.stickX, 0.0f);
        for (int32_t frame = 0; frame < Tavessa::kInputHistoryFrames; ++frame)
            for (int32_t w = 0; w < Tavessa::kInputWordCount; ++w)
                EXPECT_EQ(t.inputHistory[frame][w], frame == 0 && w == Tavessa::kInputAttack ? 1 : -1)
                    << "state " << state << " frame " << frame << " word " << w;
    }
}

TEST_F(TavessaInputTest, CutscenesAndDeepFadesClearTheInput)
{
    struct Case
    {
        const char* what;
        uint8_t cutscene;
        float level;
        float target;
        bool cleared;
    };
    // The cases show clearing happens for a cutscene or a level below 0.4 moving toward either
    // target, but not at level 0.5 nor for a level already equal to its target of 0.
    const Case cases[] = {
        {"a cutscene", 1, 1.0f, 1.0f, true},
        {"a fade below 0.4", 0, 0.3f, 0.0f, true},
        {"a fade in below 0.4", 0, 0.3f, 1.0f, true},
        {"a fade still above 0.4", 0, 0.5f, 0.0f, false},
        {"a screen held dark without a fade", 0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        Tavessa& t = *heroine;
        world->cutsceneCount = 0;
        Transition::set(1.0f, 1.0f);
        // An idle frame first makes the three jump frames count 1 to 3, so an uncleared fourth
        // frame reads 4.
        feed(kIdle);
        feed(kJump, 3);
        world->cutsceneCount = c.cutscene;
        Transition::set(c.level, c.target);
        Pad pad = kJump;
        pad.move = {1.0f, 0.0f};
        feed(pad);
        EXPECT_EQ(t.input(Tavessa::kInputJump), c.cleared ? -1 : 4) << c.what;
        EXPECT_EQ(t.stickX, c.cleared ? 0.0f : 1.0f) << c.what;
    }
    // cutsceneCount is restored so no later step runs as if in a cutscene.
    world->cutsceneCount = 0;
}

TEST_F(TavessaInputTest, TheStickSetsDownAndUpAndUpSplitsTheShot)
{
    Tavessa& t = *heroine;
    feed({{0.0f, -1.0f}});
    EXPECT_EQ(t.input(Tavessa::kInputDown), 1);
    EXPECT_LT(t.input(Tavessa::kInputUp), 1);
    // With StickDuck at -0.6, up starts above 0.6 - 0.2 = 0.4, so 0.5 is up while down is released
    // to 0.
    feed({{0.0f, 0.5f}});
    EXPECT_EQ(t.input(Tavessa::kInputDown), 0);
    EXPECT_EQ(t.input(Tavessa::kInputUp), 1) << "up starts above -StickDuck - 0.2";
    EXPECT_EQ(t.input(Tavessa::kInputUp2), 1);
    feed(kIdle);
    EXPECT_EQ(t.input(Tavessa::kInputUp), 0);
    EXPECT_EQ(t.input(Tavessa::kInputDown), -1);

    // A shot with up held is a heavy kick, not a shot, once the kick is hers.
    Pad upShot;
    upShot.move = {0.0f, 1.0f};
    upShot.shoot = true;
    // With the heavy kick still locked, the up-shot reads as a plain shot.
    feed(upShot);
    EXPECT_EQ(t.input(Tavessa::kInputShootNoUp), 1) << "the kick is not unlocked";
    feed(kIdle);
    // Both the unlock flag and the HeavyKick action are needed for up plus shoot to stop counting
    // as ShootNoUp.
    t.heavyKickUnlocked = 1;
    t.actionMask = kTavessaAction_HeavyKick;
    feed(upShot);
    EXPECT_EQ(t.input(Tavessa::kInputShoot), 1);
    EXPECT_LT(t.input(Tavessa::kInputShootNoUp), 1);
    Pad shot;
    shot.shoot = true;
    // Without up held the same shoot button counts as ShootNoUp again.
    feed(shot);
    EXPECT_EQ(t.input(Tavessa::kInputShootNoUp), 1);

    Pad scimitar;
    scimitar.scimitar = true;
    scimitar.hat = true;
    scimitar.lamp = true;
    feed(scimitar);
    // The scimitar button drives two words; hat and lamp each drive their own.
    for (auto w : {Tavessa::kInputScimitar, Tavessa::kInputScimitar2, Tavessa::kInputHat, Tavessa::kInputLamp})
        EXPECT_EQ(t.input(w), 1) << "word " << w;
}

// ---- Common transitions ----

TEST_F(TavessaInputTest, AttackAndJumpOnOneFrameGiveTheWhip)
{
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    Pad pad = kJump;
    pad.attack = true;
    feed(pad);
    // Attack and jump pressed on one frame give the whip, with one of the two attack sounds.
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Whip);
    EXPECT_TRUE(heard("tavessa_main_attack_02.wave", "tavessa_main_attack_03.wave"));

    // From a jump the whip depends on the ground; from a duck it stays low.
    struct Case
    {
        int32_t from;
        bool onGround;
        int32_t to;
    };
    // From a jump in the air she whips in the air, a fall that has reached ground gives the
    // standing whip, and a crawl gives the low whip.
    for (const Case& c : {Case{kTavessaState_Jump, false, kTavessaState_JumpWhip},
                          Case{kTavessaState_Fall, true, kTavessaState_Whip},
                          Case{kTavessaState_Crawl, true, kTavessaState_DuckWhip}})
    {
        ready(c.from, mask(c.from)).groundTile = c.onGround ? kTile_Block : 0;
        // An idle frame first so the attack below is a fresh press with count 1.
        feed(kIdle);
        feed({{0.0f, 0.0f}, false, true});
        t.applyCommonTransitions();
        EXPECT_EQ(t.state, c.to) << "from " << c.from;
    }
    // A charge being gathered refuses the whip.
    ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    // With charge state 1 the same fresh attack press changes nothing and the call reports no
    // transition.
    Global::setChargeState(1);
    feed(kIdle);
    feed({{0.0f, 0.0f}, false, true});
    EXPECT_FALSE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Idle);
}

TEST_F(TavessaInputTest, ACannonAirJumpNeedsAJumpLeftAndTheCannonOn)
{
    struct Case
    {
        uint8_t jumpsLeft;
        bool cannonOn;
        bool jumps;
    };
    // Only the case with an air jump left and the cannon on jumps; either missing keeps her
    // falling.
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true}})
    {
        Tavessa& t = airborne(kTavessaState_Fall, mask(kTavessaState_Fall));
        t.airJumpsLeft = c.jumpsLeft;
        heroine::slot().setToggleFlags(heroine::kEquipCannon, c.cannonOn);
        t.setVelocityY(0.0f);
        feed(kIdle);
        // The idle frame before makes this jump a fresh press rather than a held one.
        feed(kJump);
        t.applyCommonTransitions();
        EXPECT_EQ(t.state, c.jumps ? kTavessaState_Jump : kTavessaState_Fall)
            << int(c.jumpsLeft) << " jumps left, cannon " << c.cannonOn;
    }
}

TEST_F(TavessaInputTest, AGroundJumpOnAHazardCellNeedsTheChargedRun)
{
    floor->setTile(4, 1, kTile_Hazard);
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    // Her position puts her inside the hazard cell at (4, 1), where a plain ground jump is
    // refused.
    t.setPosition({4.5f, 1.75f});
    feed(kJump);
    EXPECT_FALSE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Idle);

    // With the charged run in progress the same press is allowed.
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    feed(kIdle);
    feed(kJump);
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Jump);

    // Held jumps and rope climb-outs do not jump again.
    ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    // Jump was pressed on the previous frame, so this frame holds it at count 2 and does not jump.
    feed(kJump);
    EXPECT_FALSE(t.applyCommonTransitions()) << "the jump is held, not pressed";
    // A nonzero climbOutUp refuses even a fresh press.
    t.climbOutUp = 1;
    feed(kIdle);
    feed(kJump);
    EXPECT_FALSE(t.applyCommonTransitions());
}

TEST_F(TavessaInputTest, TurningEndsTheChargedRun)
{
    Tavessa& t = ready(kTavessaState_Run, mask(kTavessaState_Run));
    Global::setChargeState(Tavessa::kChargeStateChargedRun);
    t.runSpeed = 0.5f;
    t.chargeRampTicks = 3;
    t.quicksandLevel = 4;
    // Running on without a turn keeps the charge and turns quicksand off with its level at 0.
    t.applyCommonTransitions();
    EXPECT_EQ(Global::getChargeState(), Tavessa::kChargeStateChargedRun) << "running on keeps the charge";
    EXPECT_EQ(t.quicksandOn, 0) << "the charged run skims over quicksand";
    EXPECT_EQ(t.quicksandLevel, 0);

    // A turn drops the charge state to 2, clears the turn, restores the run speed and sets
    // chargeRampTicks to 101.
    t.turned = 1;
    t.applyCommonTransitions();
    EXPECT_EQ(Global::getChargeState(), 2);
    EXPECT_EQ(t.turned, 0);
    EXPECT_EQ(t.runSpeed, t.tunables.RunSpeed);
    EXPECT_EQ(t.chargeRampTicks, 101);
    // With the charge gone, the next call turns quicksand back on.
    t.applyCommonTransitions();
    EXPECT_EQ(t.quicksandOn, 1);
}

TEST_F(TavessaInputTest, TheLampStartsAndALaterRuleOfTheFrameWins)
{
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    Pad lamp;
    lamp.lamp = true;
    feed(lamp);
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Lamp);

    ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    feed(kIdle);
    Pad lampAndAttack = lamp;
    lampAndAttack.attack = true;
    feed(lampAndAttack);
    // Lamp and attack on one frame end in the whip, and the previous state shows the lamp rule ran
    // before the whip rule replaced it.
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Whip);
    EXPECT_EQ(t.getPreviousState(), kTavessaState_Lamp) << "the lamp was entered first";

    // In quicksand there is no lamp.
    ready(kTavessaState_Idle, mask(kTavessaState_Idle)).quicksandLevel = 3;
    feed(lamp);
    EXPECT_FALSE(t.applyCommonTransitions());
}

TEST_F(TavessaInputTest, AQueuedStateIsEnteredOnlyWhenNothingElseChanged)
{
    Tavessa& t = ready(kTavessaState_Land, mask(kTavessaState_Land));
    feed(kIdle);
    // An idle pad in Land changes nothing while no state is queued.
    EXPECT_FALSE(t.applyCommonTransitions());
    t.queuedState = kTavessaState_Idle;
    // The queued state is entered, the queue is emptied to -1 and the change is left pending.
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Idle);
    EXPECT_EQ(t.queuedState, -1);
    EXPECT_TRUE(t.isStateChangePending());

    ready(kTavessaState_Land, mask(kTavessaState_Land)).queuedState = kTavessaState_Idle;
    feed({{1.0f, 0.0f}});
    // A stick run on the same call takes priority, and the queue is still emptied.
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Run) << "the run replaces the queued state";
    EXPECT_EQ(t.queuedState, -1);
}

TEST_F(TavessaInputTest, TheStickRunsAndDownDucks)
{
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    feed({{-1.0f, 0.0f}});
    t.applyCommonTransitions();
    // A full-left stick starts the run, faces her left and marks her as steered.
    EXPECT_EQ(t.state, kTavessaState_Run);
    EXPECT_EQ(t.getFacing(), -1.0f);
    EXPECT_EQ(t.steered, 1);

    ready(kTavessaState_Run, mask(kTavessaState_Run));
    feed({{-1.0f, -1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Duck);

    // A duck pressed while the whip still plays keeps its ticks.
    ready(kTavessaState_Whip, mask(kTavessaState_Whip));
    // The whip animation is still playing, so pressing down moves to the low whip and carries its
    // 4 ticks across.
    t.getAnimSequencer().setState(kTavessaAnim_Whip, 0);
    t.stateTicks = 4;
    feed({{0.0f, -1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_DuckWhip);
    EXPECT_EQ(t.carriedWhipTicks, 4);

    // In the air there is nothing to duck on.
    airborne(kTavessaState_Idle, mask(kTavessaState_Idle));
    feed({{0.0f, -1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Idle);
}

TEST_F(TavessaInputTest, ACrawlGapStopsTheRunAndTheStickCrawls)
{
    floor->setTile(5, 2, kTile_Block);
    Tavessa& t = ready(kTavessaState_Run, mask(kTavessaState_Run));
    t.setPosition({4.0f, 2.0f});
    t.setFacing(1.0f);
    // The block at (5, 2) roofs the cell (5, 1) ahead of her, and the block at (5, 0) floors it;
    // that forms the gap.
    EXPECT_TRUE(t.isCrawlGapAhead());
    // Against a wall with a gap ahead, the run stops: she ducks and her horizontal speed is
    // zeroed.
    t.wallTile = kTile_Block;
    t.setVelocityX(0.25f);
    feed({{1.0f, 0.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Duck);
    EXPECT_EQ(t.getVelocityX(), 0.0f);

    ready(kTavessaState_Duck, mask(kTavessaState_Duck));
    // Forward and down from a duck, with the gap ahead, starts the crawl.
    feed({{1.0f, -1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Crawl);

    // No gap behind her, and none where the cell under the opening is not a block.
    t.setFacing(-1.0f);
    EXPECT_FALSE(t.isCrawlGapAhead());
    t.setFacing(1.0f);
    // With the cell under the opening changed away from a block, the gap no longer counts.
    floor->setTile(5, 0, kTile_Solid19);
    EXPECT_FALSE(t.isCrawlGapAhead());
}

TEST_F(TavessaInputTest, ALadderAtHerFeetIsClimbedFromItsCentre)
{
    floor->setTile(6, 1, kTile_Ladder);
    floor->setTile(6, 2, kTile_Ladder);
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    // At x 6.8 she is inside ladder column 6 but off its centre.
    t.setPosition({6.8f, 1.0f});
    feed(kIdle);
    EXPECT_FALSE(t.applyCommonTransitions()) << "no up or down";

    // A nonzero ropeGraceA refuses the grab even with up held.
    t.ropeGraceA = 1;
    feed({{0.0f, 1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Idle) << "the rope-release grace refuses the grab";

    t.ropeGraceA = 0;
    feed({{0.0f, 1.0f}});
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Rope);
    // Grabbing snaps her to the middle of the column, 6 + 0.5.
    EXPECT_FLOAT_EQ(t.getPosition().x, 6.5f);
}

TEST_F(TavessaInputTest, SheFallsWhenTheGroundIsGone)
{
    struct Case
    {
        int32_t state;
        float vy;
        bool falls;
    };
    // Standing states fall at three times the gravity, -0.075, but not at -0.03; a jump falls once
    // its rise reaches 0 but not while still rising at 0.01.
    for (const Case& c : {Case{kTavessaState_Idle, -0.075f, true}, Case{kTavessaState_Idle, -0.03f, false},
                          Case{kTavessaState_Jump, 0.01f, false}, Case{kTavessaState_Jump, 0.0f, true}})
    {
        Tavessa& t = airborne(c.state, mask(c.state));
        t.setVelocityY(c.vy);
        feed(kIdle);
        t.applyCommonTransitions();
        EXPECT_EQ(t.state == kTavessaState_Fall, c.falls) << c.state << " at vy " << c.vy;
    }
    // An updraft cell lets her fall however slowly she sinks.
    floor->setTile(4, 6, kTile_Updraft);
    Tavessa& t = airborne(kTavessaState_Idle, mask(kTavessaState_Idle));
    t.setVelocityY(0.0f);
    t.applyCommonTransitions();
    EXPECT_EQ(t.state, kTavessaState_Fall);
}

TEST_F(TavessaInputTest, AShotSkippedAfterThePauseIsTakenOnce)
{
    heroine::slot().setToggleFlags(heroine::kEquipPistol, true);
    Tavessa& t = ready(kTavessaState_Idle, mask(kTavessaState_Idle));
    // The flag eats the first shot press and is cleared by it.
    t.skipNextShot = 1;
    Pad shot;
    shot.shoot = true;
    feed(shot);
    EXPECT_FALSE(t.applyCommonTransitions());
    EXPECT_EQ(t.skipNextShot, 0);
    // An idle frame then a fresh press is needed for the next shot to enter the pistol state.
    feed(kIdle);
    feed(shot);
    EXPECT_TRUE(t.applyCommonTransitions());
    EXPECT_EQ(t.state, kTavessaState_Pistol);
}

TEST_F(TavessaInputTest, SteeringSetsTheVelocityAndFacing)
{
    struct Case
    {
        int32_t state;
        float vx;
    };
    // Full-left steering with the turn action sets vx to -runSpeed in a jump, half of it in a down
    // thrust, and leaves the whip's 0.1 and its facing untouched.
    for (const Case& c : {Case{kTavessaState_Jump, -0.25f}, Case{kTavessaState_DownThrust, -0.125f},
                          Case{kTavessaState_Whip, 0.1f}})
    {
        Tavessa& t = airborne(c.state, kTavessaAction_SteerTurn);
        t.setFacing(1.0f);
        t.setVelocityX(0.1f);
        feed({{-1.0f, 0.0f}});
        t.applyCommonTransitions();
        EXPECT_FLOAT_EQ(t.getVelocityX(), c.vx) << c.state;
        EXPECT_EQ(t.getFacing(), c.vx < 0.0f ? -1.0f : 1.0f) << c.state;
    }
    // Steering without the turn keeps her facing; a wall resets the run speed.
    Tavessa& t = airborne(kTavessaState_Jump, kTavessaAction_Steer);
    t.setFacing(1.0f);
    t.runSpeed = 0.4f;
    t.wallTile = kTile_Block;
    feed({{-1.0f, 0.0f}});
    t.applyCommonTransitions();
    // Steer alone still drives vx from runSpeed (0.4) but keeps her facing; touching a wall then
    // puts runSpeed back to the tunable.
    EXPECT_FLOAT_EQ(t.getVelocityX(), -0.4f);
    EXPECT_EQ(t.getFacing(), 1.0f);
    EXPECT_EQ(t.runSpeed, t.tunables.RunSpeed);
}

TEST_F(TavessaInputTest, HeadAndFrontProbesFindTheCellsAroundHer)
{
    Tavessa& t = airborne(kTavessaState_Jump, 0);
    t.setFacing(1.0f);
    EXPECT_FALSE(t.isHeadBlocked());
    EXPECT_FALSE(t.isFrontBlocked());
    // Her box is 2.5 tiles tall around y 6 and a tile wide.
    floor->setTile(4, 7, kTile_Block);
    EXPECT_TRUE(t.isHeadBlocked());
    floor->setTile(5, 5, kTile_Block);
    EXPECT_TRUE(t.isFrontBlocked());
    t.setFacing(-1.0f);
    EXPECT_FALSE(t.isFrontBlocked());
    // A one-way cell above blocks her head only off slopes.
    floor->setTile(4, 7, kTile_OneWaySlopeUpUpper);
    EXPECT_TRUE(t.isHeadBlocked());
    // A nonzero slopeTicks lets her pass under the one-way slope cell.
    t.slopeTicks = 12;
    EXPECT_FALSE(t.isHeadBlocked());
}
