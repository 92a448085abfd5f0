// The switch: what a strike does to its channel, the strikes it refuses, its lockouts
// and timers, its saved and momentary forms, the scripted level's rule and the wind
// button's spark.
#include "game/effects/EnemySummon.h"
#include "game/platforms/PlatformRegistry.h"
#include "game/platforms/Switch.h"
#include "tests/game/platforms/HeroineRoomFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace switch_test
{

using namespace platform_test;

// Fixture for every switch test. It adds to the heroine room a way to place a switch, a sword
// strike, and two readouts of how the switch looks.
class SwitchTest : public HeroineRoomTest
{
protected:
    // Writes the three anims the switch and wind button load. It also clears the session switch
    // bits, so no test inherits a bit set by an earlier one.
    SwitchTest()
    {
        writeAnim("Switch.anim", {"IdleOn", "IdleOff"});
        writeAnim("windButton.anim", {"on", "off"});
        writeAnim("WindElectricity.anim", {"Electricity_Small"});
        Global::clearSwitches();
    }

    Switch* place(float x, uint8_t id, uint16_t flags = 0, uint16_t timer = 0, uint8_t inverted = 0,
                  uint8_t prerequisite = 0)
    {
        // The record carries id, inverted, prerequisite, flags and timer in that order, so a test
        // passes only as many trailing arguments as it needs.
        return new Switch(main, x, 5.0f, &record(Switch::kEntityType, x, 5.0f, id, inverted, prerequisite, flags, timer));
    }

    // A strike of the heroine's sword (or of the attacker type given) on the switch.
    int32_t strike(Switch* s, int32_t attackerType = 0, uint32_t targetMask = 0x21)
    {
        // Each strike draws its own id from nextAttackId(), so successive strikes in one test
        // never share an id.
        HitInfo hit{10, 1, 0, targetMask, 0, attackerType, {0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0,
                    Collidable::nextAttackId()};
        return s->receiveHit(hit);
    }

    // The sequencer state is what the switch shows, which the momentary tests check apart from
    // getState().
    static int32_t shown(Switch* s) { return s->getAnimSequencer().getState(); }
    // Both conditions must hold, so a switch that is grey but still in the hit list does not count
    // as locked out.
    static bool greyedOut(Switch* s) { return s->getTint() == Switch::kGrey && !s->isInHitList(); }
};

// receiveHit sets the bit at once, but state and clip only catch up on a later tick, hence
// frame(2) before reading them. A second strike reverses both.
TEST_F(SwitchTest, AStrikeTogglesTheChannelAndTheSwitchFollowsOnTheNextFrame)
{
    Switch* s = place(10.0f, 3);
    // One frame puts the switch in the hit list, showing off because bit 3 starts clear.
    frame();
    EXPECT_EQ(s->getState(), Switch::kStateOff);
    EXPECT_EQ(shown(s), Switch::kStateOff);
    EXPECT_TRUE(s->isInHitList());

    EXPECT_EQ(strike(s), Collidable::kHitAccepted);
    EXPECT_TRUE(Global::isSwitchOn(3)) << "the hit sets the bit at once";
    EXPECT_EQ(s->getState(), Switch::kStateOff) << "the switch follows in its tick";
    EXPECT_EQ(soundCount(Switch::kHitSound), 1);
    frame(2);
    EXPECT_EQ(s->getState(), Switch::kStateOn);
    EXPECT_EQ(shown(s), Switch::kStateOn);
    EXPECT_EQ(s->getHp(), 5) << "a switch never loses hit points";
    EXPECT_FALSE(greyedOut(s)) << "a plain switch has no lockout";

    strike(s);
    frame(2);
    EXPECT_FALSE(Global::isSwitchOn(3));
    EXPECT_EQ(s->getState(), Switch::kStateOff);
    EXPECT_EQ(shown(s), Switch::kStateOff);
}

// All three switches share id 4. The plain ones show the bit and the inverted one shows its
// opposite, yet a strike on any of them toggles the same bit.
TEST_F(SwitchTest, SwitchesOfOneIdFollowOneBitAndAnInvertedOneShowsTheOpposite)
{
    Switch* a = place(10.0f, 4);
    Switch* b = place(14.0f, 4);
    Switch* inverted = place(18.0f, 4, 0, 0, 1);
    frame(2);
    EXPECT_EQ(inverted->getState(), Switch::kStateOn) << "on while its bit is clear";
    EXPECT_EQ(shown(inverted), Switch::kStateOn);

    strike(inverted);
    EXPECT_TRUE(Global::isSwitchOn(4)) << "striking the inverted switch sets the bit";
    frame(2);
    EXPECT_EQ(a->getState(), Switch::kStateOn);
    EXPECT_EQ(b->getState(), Switch::kStateOn);
    EXPECT_EQ(inverted->getState(), Switch::kStateOff);
    EXPECT_EQ(shown(inverted), Switch::kStateOff);

    strike(b);
    frame(2);
    EXPECT_FALSE(Global::isSwitchOn(4));
    EXPECT_EQ(a->getState(), Switch::kStateOff);
    EXPECT_EQ(b->getState(), Switch::kStateOff);
    EXPECT_EQ(inverted->getState(), Switch::kStateOn);
}

// Each case sets up one refused strike: the bit stays clear, noImpactEffect is 1 and no hit sound
// plays. The case is then undone and a plain strike must be accepted and reset noImpactEffect to
// 0.
TEST_F(SwitchTest, StrikesItRefusesShowNoImpactAndToggleNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        int32_t attackerType;
    };
    const std::vector<Case> cases = {
        {"charged run", [] { Global::setChargeState(Tavessa::kChargeStateChargedRun); }, 0},
        {"down-thrust", [this] { heroine->getAnimSequencer().setState(kTavessaAnim_DownThrust, 0); }, 0},
        {"back dash", [this] { heroine->state = kTavessaState_Launched; }, 0},
        {"pike ball", [] {}, kEntityType_PBallPowerUp},
    };
    for (const Case& c : cases)
    {
        // A new switch per case, removed at the end of the loop body, keeps each case from seeing
        // the last one's bit or flag.
        Switch* s = place(10.0f, 6);
        frame();
        c.arrange();
        strike(s, c.attackerType);
        EXPECT_FALSE(Global::isSwitchOn(6)) << c.what;
        EXPECT_EQ(s->noImpactEffect, 1) << c.what;
        EXPECT_EQ(soundCount(Switch::kHitSound), 0) << c.what;
        // These three resets undo any case's arrange step, so each case need only set its own
        // condition.
        Global::setChargeState(0);
        heroine->getAnimSequencer().setState(0, 0);
        heroine->state = 0;
        strike(s);
        EXPECT_TRUE(Global::isSwitchOn(6)) << c.what << ": an ordinary strike afterwards counts";
        EXPECT_EQ(s->noImpactEffect, 0) << c.what;
        // Removing, clearing, settling and emptying the play order ready the room for the next
        // case, so soundCount starts from zero again.
        s->remove();
        frame();
        Global::clearSwitches();
        settle();
        audio.playOrder.clear();
    }
}

// Turning on saves id 9 in the current slot and greys the switch. After the session bits are
// cleared, a new permanent switch of that id starts on and grey.
TEST_F(SwitchTest, APermanentSwitchIsSavedOnceOnAndStartsOnGreyAndOutOfReachInLaterSessions)
{
    Switch* s = place(10.0f, 9, Switch::kFlagPermanent);
    frame();
    strike(s);
    frame(2);
    EXPECT_TRUE(SaveData::getCurrentSlot().isSwitchOn(9));
    EXPECT_TRUE(greyedOut(s));
    s->remove();
    frame();

    // A later session: the session bits are clear, the slot's is kept.
    Global::clearSwitches();
    Switch* again = place(10.0f, 9, Switch::kFlagPermanent);
    // Construction alone restores session bit 9 from the slot, before any frame runs.
    EXPECT_TRUE(Global::isSwitchOn(9));
    frame(2);
    EXPECT_EQ(again->getState(), Switch::kStateOn);
    EXPECT_EQ(shown(again), Switch::kStateOn);
    EXPECT_TRUE(greyedOut(again));
}

// Prerequisite bit 2 is on, so this plain switch saves itself on turning on and greys out, just as
// a permanent one does.
TEST_F(SwitchTest, ASwitchWhosePrerequisiteIsOnIsSavedWhenItTurnsOn)
{
    Global::setSwitch(2, true);
    Switch* s = place(10.0f, 12, 0, 0, 0, 2);
    frame();
    strike(s);
    frame(2);
    EXPECT_TRUE(SaveData::getCurrentSlot().isSwitchOn(12));
    EXPECT_TRUE(greyedOut(s));
}

// Timer 4 gives 60 frames (15 per unit), counted from the tick the switch follows the bit. At the
// end it clears its own bit, plays the hit sound again and leaves the lockout.
TEST_F(SwitchTest, ATimedSwitchIsGreyForItsTimeThenFlipsBackBySelf)
{
    Switch* s = place(10.0f, 7, 0, 4);
    frame();
    strike(s);
    frame(); // follows the bit: the 60 frames start
    EXPECT_EQ(s->getCountdown(), 60);
    // With one frame of the 60 left, the bit is still set and the switch still grey.
    frame(59);
    EXPECT_TRUE(Global::isSwitchOn(7));
    EXPECT_TRUE(greyedOut(s));
    frame();
    EXPECT_FALSE(Global::isSwitchOn(7)) << "flipped back after 60 frames";
    EXPECT_EQ(soundCount(Switch::kHitSound), 2) << "with its own strike sound";
    EXPECT_FALSE(greyedOut(s));
    frame(2);
    EXPECT_EQ(s->getState(), Switch::kStateOff);
    EXPECT_EQ(shown(s), Switch::kStateOff);
}

// With no timer the scenery flag locks the switch for 600 frames and it stays on. With timer 4 the
// lockout is the timer's 60 frames and the bit flips back. Event flag 0x02 is set in both cases.
TEST_F(SwitchTest, TheSceneryFlagLocksOutForSixHundredFramesOrForTheTimer)
{
    struct Case
    {
        uint16_t timer;
        int lockout;
        bool flipsBack;
    };
    for (const Case c : {Case{0, 600, false}, Case{4, 60, true}})
    {
        Switch* s = place(10.0f, 8, Switch::kFlagEventScenery, c.timer);
        frame();
        strike(s);
        frame(2);
        EXPECT_TRUE(world->hasEventFlags(0x02)) << c.timer;
        // The two frames already run count toward the lockout. After exactly `lockout` frames it
        // is still grey, and one more frees it.
        frame(c.lockout - 2);
        EXPECT_TRUE(greyedOut(s)) << c.timer;
        frame();
        EXPECT_FALSE(greyedOut(s)) << c.timer;
        EXPECT_EQ(Global::isSwitchOn(8), !c.flipsBack) << c.timer;
        s->remove();
        frame();
        Global::clearSwitches();
        // Clearing every bit and event flag lets the second case start as the first did.
        world->clearEventFlags(0xFFFF);
    }
}

// Striking one switch with this flag sets timer flag A on its next tick and greys every switch
// carrying the flag, leaving the plain one alone. Both return once flag A is zero again.
TEST_F(SwitchTest, TheSharedLockoutGreysEverySwitchOfItsFlagForNinetyFrames)
{
    Switch* a = place(10.0f, 13, Switch::kFlagSharedLockout);
    Switch* b = place(14.0f, 14, Switch::kFlagSharedLockout);
    Switch* plain = place(18.0f, 15);
    frame();
    strike(a);
    frame();
    EXPECT_EQ(Global::getSwitchTimerFlagA(), 1);
    frame();
    EXPECT_TRUE(greyedOut(a));
    EXPECT_TRUE(greyedOut(b)) << "the other switch of the flag";
    EXPECT_FALSE(greyedOut(plain));
    // Here 89 frames have passed since the strike and the switch is still grey; two more pass the
    // end of the lockout.
    frame(87);
    EXPECT_TRUE(greyedOut(b));
    frame(2);
    EXPECT_FALSE(greyedOut(a));
    EXPECT_FALSE(greyedOut(b));
    EXPECT_EQ(Global::getSwitchTimerFlagA(), 0);
    EXPECT_TRUE(Global::isSwitchOn(13)) << "no timer: it stays on";
}

// While the struck switch's timer 2 (30 frames) runs, flag B is 1, event flag 0x01 is set, and
// both switches of the group are grey. When it ends the bit and flag B clear, and two frames later
// both switches are free and the event flag is gone.
TEST_F(SwitchTest, WhileOneTimedSwitchOfGroupBRunsTheOthersAreGrey)
{
    Switch* a = place(10.0f, 16, Switch::kFlagEventWayOpen, 2);
    Switch* b = place(14.0f, 17, Switch::kFlagEventWindOff, 2);
    frame();
    strike(a);
    frame(2);
    EXPECT_EQ(Global::getSwitchTimerFlagB(), 1);
    EXPECT_TRUE(world->hasEventFlags(0x01));
    EXPECT_TRUE(greyedOut(a));
    EXPECT_TRUE(greyedOut(b));
    frame(30);
    EXPECT_FALSE(Global::isSwitchOn(16)) << "its 30 frames ran out";
    EXPECT_EQ(Global::getSwitchTimerFlagB(), 0);
    frame(2);
    EXPECT_FALSE(greyedOut(a));
    EXPECT_FALSE(greyedOut(b));
    EXPECT_FALSE(world->hasEventFlags(0x01));
}

// A momentary switch shows on only while its timer runs, 30 frames for timer 2. With timer 0 it
// never shows on, though each strike still toggles its bit.
TEST_F(SwitchTest, AMomentarySwitchShowsOnOnlyForItsTimer)
{
    Switch* held = place(10.0f, 18, Switch::kFlagMomentary, 2);
    Switch* never = place(14.0f, 19, Switch::kFlagMomentary, 0);
    frame();
    EXPECT_EQ(shown(held), Switch::kStateOff);
    strike(held);
    strike(never);
    EXPECT_TRUE(Global::isSwitchOn(19));
    int heldOn = 0;
    bool neverOn = false;
    // Sixty frames is twice the held switch's time, so a switch that stayed on would count 60
    // rather than 30.
    for (int i = 0; i < 60; ++i)
    {
        frame();
        heldOn += shown(held) == Switch::kStateOn ? 1 : 0;
        neverOn = neverOn || shown(never) == Switch::kStateOn;
    }
    EXPECT_EQ(heldOn, 30);
    EXPECT_FALSE(neverOn) << "a momentary switch without a timer never shows on";
    strike(never);
    EXPECT_FALSE(Global::isSwitchOn(19)) << "yet each strike toggles its bit";
}

// Id 70 lies past 63, so neither the session bits nor the slot take it, and even a permanent
// switch stays off.
TEST_F(SwitchTest, IdsOfSixtyFourAndMoreAreNeverStored)
{
    Switch* s = place(10.0f, 70, Switch::kFlagPermanent);
    frame();
    strike(s);
    frame(2);
    EXPECT_FALSE(Global::isSwitchOn(70));
    EXPECT_FALSE(SaveData::getCurrentSlot().isSwitchOn(70));
    EXPECT_EQ(s->getState(), Switch::kStateOff);
}

// Builds a switch through the registered factory from a bare record. It sets both timer flags by
// hand, then checks that removing the switch zeroes them.
TEST_F(SwitchTest, ItsDestructorClearsBothTimerFlagsAndTheFactoryBuildsIt)
{
    registerPlatformCreators();
    AutoStart& r = record(kEntityType_Switch, 10.0f, 5.0f, 1);
    r.init();
    r.spawn();
    ASSERT_NE(dynamic_cast<Switch*>(r.entity), nullptr);
    Global::setSwitchTimerFlagA(1);
    Global::setSwitchTimerFlagB(1);
    r.entity->remove();
    frame();
    EXPECT_EQ(Global::getSwitchTimerFlagA(), 0);
    EXPECT_EQ(Global::getSwitchTimerFlagB(), 0);
}

// Enters the level named by Switch::kScriptedLevel, where switches depend on the slot's progress
// flags and the puzzle state.
class ScriptedSwitchTest : public SwitchTest
{
protected:
    ScriptedSwitchTest() { enterRoom(Switch::kScriptedLevel); }
};

// Neither switch joins the hit list until progress flag 1 is stored. After that, id 3 counts only
// while its bit of the puzzle byte is clear, and id 11 always counts.
TEST_F(ScriptedSwitchTest, ItCountsOnlyOnceTheStoryAllowsAndWhileItsPuzzleBitIsClear)
{
    Switch* low = place(10.0f, 3);
    Switch* high = place(14.0f, 11);
    frame();
    EXPECT_FALSE(low->isInHitList()) << "not before the scripted progress bit";
    EXPECT_FALSE(high->isInHitList());
    SaveData::getCurrentSlot().setU32(SaveSlot::ProgressFlags, 1);
    // Every bit of the byte set: bit 11 lies outside it.
    Global::setPuzzleState(0xFF);
    frame();
    EXPECT_FALSE(low->isInHitList()) << "its puzzle bit is set: done";
    EXPECT_TRUE(high->isInHitList()) << "ids of 8 and more never count as done";
    Global::setPuzzleState(0);
    frame();
    EXPECT_TRUE(low->isInHitList());
}

// In room LAB_IS_17 a placed switch reports isWindButton().
class WindButtonTest : public SwitchTest
{
protected:
    WindButtonTest() { enterRoom("LAB_IS_17"); }
};

// Each strike that turns the button on plays the wind sound. The first on frames make one
// EnemySummon at height 5.5 that does not despawn offscreen, and later on-strikes never add a
// second.
TEST_F(WindButtonTest, AWindButtonSparksOnceTheFirstFrameItIsOnAndHumsWhenStruckOn)
{
    Switch* s = place(10.0f, 5);
    ASSERT_TRUE(s->isWindButton());
    frame(3);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_GrenadeSoldier), 0) << "no spark while off";
    strike(s);
    EXPECT_EQ(soundCount(Switch::kWindSound), 1);
    frame(3);
    ASSERT_EQ(world->countDrawablesOfType(kEntityType_GrenadeSoldier), 1);
    auto* spark = dynamic_cast<EnemySummon*>(world->findDrawableOfType(kEntityType_GrenadeSoldier));
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->despawnOffscreen);
    EXPECT_FLOAT_EQ(spark->getPosition().y, 5.5f);
    // Off, then on again: the second on-strike plays the wind sound again but makes no new spark.
    strike(s);
    frame(2);
    strike(s);
    frame(3);
    EXPECT_EQ(world->countDrawablesOfType(kEntityType_GrenadeSoldier), 1) << "never a second spark";
    EXPECT_EQ(soundCount(Switch::kWindSound), 2);
}

TEST_F(WindButtonTest, ItsSparkTakesNoGroundContactSoItLastsOnAnyTile)
{
    // The spark is made once: a tile under it that counted as ground would end it for good.
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 8; ++y)
            map->setTile(x, y, kTile_Quicksand);
    // With quicksand under the whole room, the spark stays the same object for 60 frames, reports
    // ground tile 0 and keeps its height.
    Switch* s = place(10.0f, 5);
    frame(2);
    strike(s);
    frame(2);
    auto* spark = dynamic_cast<EnemySummon*>(world->findDrawableOfType(kEntityType_GrenadeSoldier));
    ASSERT_NE(spark, nullptr);
    const float y = spark->getPosition().y;
    frame(60);
    ASSERT_EQ(world->findDrawableOfType(kEntityType_GrenadeSoldier), spark);
    EXPECT_EQ(spark->getGroundTile(), 0);
    EXPECT_FLOAT_EQ(spark->getPosition().y, y) << "nor does it sink";
}

} // namespace switch_test
