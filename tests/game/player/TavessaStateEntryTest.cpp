/*
 * Tests what happens when the heroine enters each state. Each test forces a state, runs
 * `updateState` so that state's entry takes effect, then reads her action mask, position,
 * velocities, animation requests, attack, save-slot values and `Global` values. The fixture fixes
 * her jump and run speeds, so every expected velocity can be worked out from those two numbers.
 * Some entries switch her to another state at once; those tests call `updateState` a second time
 * to see that state's own entry run. `RecordingServices` is installed through
 * `ScopedEntityServices` so the run-puff effects can be counted without drawing anything.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/entity/EntityServices.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/CameraShake.h"
#include "game/world/World.h"
#include "game/world/GameCamera.h"
#include "tests/game/player/HeroineFixture.h"
#include "tests/game/world/FramesOnce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Treasure index and equipment toggle bit for the cannon. The cannon table shows the cannon air
// jump needs both the item owned and the bit set.
constexpr int32_t kCannon = 5;
constexpr uint32_t kCannonBit = 0x40;
// Treasure index and toggle bit for the boots. The charged-run tests need these before any charge
// survives an entry.
constexpr int32_t kEntryBoots = 4;
constexpr uint32_t kEntryBootsBit = 0x1;

// Records the effects the heroine asks for; makes none.
struct RecordingServices final : EntityServices
{
    // One recorded `makeEffectPlayer` call, keeping only the fields the run-puff test checks.
    struct Effect
    {
        std::string anim;
        int32_t loops;
        bool destroyWhenDone;
        float clipSpeed;
    };
    std::vector<Effect> effects;

    // Records the request and returns `nullptr`, so no effect object ever exists or plays.
    Drawable* makeEffectPlayer(Plane*, float, float, const char* animFile, int32_t loops, float, bool destroyWhenDone,
                               float clipSpeed, bool) override
    {
        effects.push_back({animFile, loops, destroyWhenDone, clipSpeed});
        return nullptr;
    }
};

// The sample heroine in a room of her own, her jump and run speeds set.
struct TavessaStateEntryTest : heroine_test::HeroineTest
{
    // The tunables here are the base for the velocity checks. For example, a plain jump gives 0.5,
    // a 0.125 boost makes it 0.625, and quicksand makes it 0.75, one and a half times the base.
    TavessaStateEntryTest()
    {
        h = &spawn();
        h->tunables.JumpVelocity = 0.5f;
        h->tunables.RunSpeed = 0.25f;
        // Runs the first state's entry now, so each test starts from a settled state.
        h->updateState(); // the entry of her first state
    }

    // Sets the state (forced) and runs its entry, as her next update would.
    void enter(int32_t state)
    {
        // The forced `setState` only records the state; its entry runs on the following
        // `updateState`. Tests that expect a redirect read `h->state` between those two steps.
        h->setState(state, true);
        h->updateState();
    }
    // Sounds started so far whose wave name begins with the prefix.
    int played(const std::string& prefix) const
    {
        int count = 0;
        // `rfind(prefix, 0) == 0` is a starts-with test. Every voice in `audio.voices` is counted,
        // including sounds started earlier in the same test.
        for (const auto& [handle, voice] : audio.voices)
            count += voice.wave.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // Sets both the owned item and its toggle bit in the current save slot, the pair that
    // gear-dependent entries look at.
    static void equip(int32_t treasure, uint32_t equipmentBit)
    {
        SaveData::getCurrentSlot().setItemOwned(treasure, true);
        SaveData::getCurrentSlot().setToggleFlags(equipmentBit, true);
    }

    Tavessa* h = nullptr;
};

} // namespace

// `getEntryActionMask` is static, so this runs without a heroine. Each state's mask is matched bit
// for bit. States with no row (Hurt, Twirl, EnterStand, WallBonk) and the out-of-range values -1
// and `kTavessaState_Count` must all give 0.
TEST(TavessaEntryActionMask, EachStateLoadsItsRowAndStatesWithoutOneLoadNothing)
{
    const struct
    {
        int32_t state;
        uint32_t mask;
    } rows[] = {
        {kTavessaState_Idle, 0x1 | 0x2 | 0x8 | 0x40 | 0x80 | 0x100 | 0x400 | 0x4000 | 0x10000 | 0x20000},
        {kTavessaState_NoOp10, 0x2 | 0x8 | 0x40 | 0x80 | 0x100 | 0x400 | 0x4000 | 0x10000 | 0x20000},
        {kTavessaState_Run, 0x2 | 0x8 | 0x40 | 0x80 | 0x100 | 0x400 | 0x2000 | 0x4000 | 0x10000 | 0x20000},
        {kTavessaState_Jump, 0x2 | 0x8 | 0x10 | 0x40 | 0x400 | 0x800 | 0x4000},
        {kTavessaState_Fall, 0x2 | 0x8 | 0x10 | 0x40 | 0x200 | 0x400 | 0x800},
        {kTavessaState_Land, 0x1 | 0x2 | 0x8 | 0x40 | 0x80 | 0x100 | 0x400 | 0x10000 | 0x20000},
        {kTavessaState_Duck, 0x2 | 0x100 | 0x400 | 0x2000 | 0x10000},
        {kTavessaState_Crawl, 0x2 | 0x100 | 0x400 | 0x10000},
        {kTavessaState_Swim, 0x40},
        {kTavessaState_Whip, 0x40 | 0x80 | 0x100 | 0x400 | 0x4000 | 0x10000},
        {kTavessaState_JumpWhip, 0x40 | 0x1000},
        {kTavessaState_DuckWhip, 0x100 | 0x4000 | 0x10000},
        {kTavessaState_Pistol, 0x40 | 0x100 | 0x10000},
        {kTavessaState_JumpPistol, 0x40 | 0x1000},
        {kTavessaState_Backdash, 0x10000},
        {kTavessaState_Rope, 0x40},
        {kTavessaState_DownThrust, 0x800},
        {kTavessaState_Hurt, 0},
        {kTavessaState_Twirl, 0},
        {kTavessaState_EnterStand, 0},
        {kTavessaState_WallBonk, 0},
        {-1, 0},
        {kTavessaState_Count, 0},
    };
    // The state number is streamed into each failure so a wrong row can be found.
    for (const auto& row : rows)
        EXPECT_EQ(Tavessa::getEntryActionMask(row.state), row.mask) << "state " << row.state;
}

// Idle's entry clears the pistol and lamp actions until the save holds item 1 and the lamp story
// flag. The run action survives either way.
TEST_F(TavessaStateEntryTest, TheEntryMaskLosesTheGearSheLacks)
{
    enter(kTavessaState_Idle);
    EXPECT_EQ(h->actionMask & (kTavessaAction_Pistol | kTavessaAction_Lamp), 0u);
    EXPECT_NE(h->actionMask & kTavessaAction_Run, 0u);

    // Save changes only count at an entry, so Idle is entered again before the second check.
    SaveData::getCurrentSlot().setItemOwned(1, true); // the pistol
    SaveData::getCurrentSlot().setStoryFlag(kLampStoryFlag, true);
    enter(kTavessaState_Idle);
    EXPECT_NE(h->actionMask & kTavessaAction_Pistol, 0u);
    EXPECT_NE(h->actionMask & kTavessaAction_Lamp, 0u);
}

// Entering Fall straight from Duck lowers her by 0.1875 and requests the fall animation. Entering
// Fall again from Fall must not lower her a second time.
TEST_F(TavessaStateEntryTest, FallFromDuckLowersHerBeforeTheFall)
{
    enter(kTavessaState_Duck);
    const float y = h->getPosition().y;
    enter(kTavessaState_Fall);
    EXPECT_FLOAT_EQ(h->getPosition().y, y - 0.1875f);
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_Fall);

    enter(kTavessaState_Fall); // from Fall: she stays where she is
    EXPECT_FLOAT_EQ(h->getPosition().y, y - 0.1875f);
}

// With `quicksandLevel` set, the Fall and Land entries switch her to Idle in the same step. The
// next `updateState` runs Idle's entry and reports the state she came from as the previous state.
TEST_F(TavessaStateEntryTest, FallAndLandInQuicksandTurnToIdle)
{
    for (int32_t state : {kTavessaState_Fall, kTavessaState_Land})
    {
        h->quicksandLevel = 1;
        enter(state);
        EXPECT_EQ(h->state, kTavessaState_Idle) << state;
        h->updateState();
        EXPECT_EQ(h->getPreviousState(), state);
    }
}

// Loading `Tavessa_Cannon_VelY = 16` makes the cannon jump's vertical velocity 1.0. That value
// cannot be confused with the plain jump's 0.5. Only airborne states with both the treasure and
// the bit lead to the cannon jump; Idle and DownThrust do not.
TEST_F(TavessaStateEntryTest, TheCannonAirJumpNeedsTheTreasureAndItsEquipmentBit)
{
    const struct
    {
        bool owned;
        bool equipped;
        int32_t from;
        bool cannon;
    } cases[] = {
        {true, true, kTavessaState_Fall, true},       {true, true, kTavessaState_Jump, true},
        {true, true, kTavessaState_JumpWhip, true},   {true, true, kTavessaState_JumpPistol, true},
        {false, true, kTavessaState_Fall, false},     {true, false, kTavessaState_Fall, false},
        {true, true, kTavessaState_Idle, false},      {true, true, kTavessaState_DownThrust, false},
    };
    const std::string config = "Tavessa_Cannon_VelY = 16\n";
    Global::loadConfigText(config.c_str(), config.size());
    for (const auto& c : cases)
    {
        SaveData::getCurrentSlot().setItemOwned(kCannon, c.owned);
        SaveData::getCurrentSlot().setToggleFlags(kCannonBit, c.equipped);
        enter(c.from);
        // Setting the count to 2 and a downward velocity of -0.3 shows what the entry writes. The
        // cannon jump spends one air jump and replaces the velocity; a plain jump sets the tunable
        // 0.5.
        h->airJumpsLeft = 2;
        h->setVelocityY(-0.3f);
        enter(kTavessaState_Jump);
        const int32_t anim = h->getAnimSequencer().getRequestedState();
        SCOPED_TRACE(testing::Message() << "owned " << c.owned << " equipped " << c.equipped << " from " << c.from);
        if (c.cannon)
        {
            EXPECT_EQ(anim, kTavessaAnim_CannonJump);
            EXPECT_EQ(h->airJumpsLeft, 1) << "one air jump used, none given back";
            EXPECT_FLOAT_EQ(h->getVelocityY(), 1.0f) << "the cannon's velocity, not the jump's";
        }
        else
        {
            EXPECT_NE(anim, kTavessaAnim_CannonJump);
            EXPECT_FLOAT_EQ(h->getVelocityY(), 0.5f);
        }
    }
}

// A jump from Idle refills the air jumps to 3. A jump from Jump with 0 left stays at 0 rather than
// wrapping, and it still requests the cannon animation.
TEST_F(TavessaStateEntryTest, AGroundJumpRefillsTheAirJumpsAndAnEmptyCountStaysAtZero)
{
    equip(kCannon, kCannonBit);
    enter(kTavessaState_Idle);
    h->airJumpsLeft = 0;
    enter(kTavessaState_Jump);
    EXPECT_EQ(h->airJumpsLeft, 3);

    h->airJumpsLeft = 0;
    enter(kTavessaState_Jump);
    EXPECT_EQ(h->airJumpsLeft, 0) << "the count does not wrap";
    EXPECT_EQ(h->getAnimSequencer().getRequestedState(), kTavessaAnim_CannonJump);
}

// The boost is added once to the base (0.5 + 0.125 = 0.625) and then cleared. In quicksand the
// same base gives 0.75.
TEST_F(TavessaStateEntryTest, TheJumpVelocityTakesTheBoostOnceAndIsHigherInQuicksand)
{
    enter(kTavessaState_Idle);
    h->boostScale = 0.125f;
    enter(kTavessaState_Jump);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.625f);
    EXPECT_EQ(h->boostScale, 0.0f);

    enter(kTavessaState_Idle);
    h->quicksandLevel = 1;
    enter(kTavessaState_Jump);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.75f);
}

TEST_F(TavessaStateEntryTest, JumpingFromAWhipKeepsTheWhipFrameInTheAir)
{
    // The `frames` helper is played on her sequencer so that `update` steps through frames. Three
    // updates move the whip past frame 0, giving a frame that can be compared later.
    entity_test::FramesOnce frames{8};
    frames.playOn(h->getAnimSequencer());
    enter(kTavessaState_Whip);
    ASSERT_EQ(h->getAnimSequencer().getState(), kTavessaAnim_Whip);
    for (int i = 0; i < 3; ++i)
        h->getAnimSequencer().update();
    const int32_t frame = h->getAnimSequencer().getFrameInSegment();
    ASSERT_GT(frame, 0);

    // Jumping out of a whip switches to the air whip at the same frame in its segment, and still
    // applies the jump velocity.
    enter(kTavessaState_Jump);
    EXPECT_EQ(h->getAnimSequencer().getState(), kTavessaAnim_JumpWhip);
    EXPECT_EQ(h->getAnimSequencer().getFrameInSegment(), frame);
    EXPECT_FLOAT_EQ(h->getVelocityY(), 0.5f);
}

// A whip entered from Idle starts a new swing with its own `attackId`; at level 0 it deals 5
// damage for 15 ticks. JumpWhip keeps that `attackId`. A DuckWhip after Idle gets a new one and
// deals 8 at level 3. A level of 200 falls back to the first row's 5.
TEST_F(TavessaStateEntryTest, WhipsShareOneSwingAndTheFirstOneStartsANewSwing)
{
    enter(kTavessaState_Idle);
    enter(kTavessaState_Whip);
    const int32_t swing = h->getOwnAttack().attackId;
    EXPECT_EQ(h->getOwnAttack().damage, 5);
    EXPECT_EQ(h->getOwnAttack().lifetime, 15);

    enter(kTavessaState_JumpWhip);
    EXPECT_EQ(h->getOwnAttack().attackId, swing) << "the same swing goes on in the air";

    h->whipPowerLevel = 3;
    enter(kTavessaState_Idle);
    enter(kTavessaState_DuckWhip);
    EXPECT_NE(h->getOwnAttack().attackId, swing);
    EXPECT_EQ(h->getOwnAttack().damage, 8);

    h->whipPowerLevel = 200; // a damaged save's level takes the first row
    enter(kTavessaState_Whip);
    EXPECT_EQ(h->getOwnAttack().damage, 5);
}

TEST_F(TavessaStateEntryTest, AHitDuringTheHazardRespawnGivesTheHitPointBackAndStartsItAgain)
{
    // The HazardRespawn entry hides her (alpha 0) and takes her off the hit list. The test then
    // dirties the pit timer, alpha and hp so it can see them reset.
    enter(kTavessaState_HazardRespawn);
    EXPECT_EQ(h->getAlpha(), 0.0f);
    EXPECT_FALSE(h->isInHitList());
    h->pitTimers[0] = 1;
    h->setAlpha(1.0f);
    h->hp = 3;

    // A hit during the respawn adds one hp back (3 to 4) and returns her to HazardRespawn without
    // a hurt voice.
    enter(kTavessaState_Hurt);
    EXPECT_EQ(h->hp, 4);
    EXPECT_EQ(h->state, kTavessaState_HazardRespawn);
    EXPECT_EQ(played("vo_t_hurt"), 0) << "no hurt voice";

    // That second entry restarts the respawn: the pit timer and alpha go back to 0, and Hurt is
    // recorded as the previous state.
    h->updateState();
    EXPECT_EQ(h->getPreviousState(), kTavessaState_Hurt);
    EXPECT_EQ(h->pitTimers[0], 0) << "the respawn starts again";
    EXPECT_EQ(h->getAlpha(), 0.0f);
}

TEST_F(TavessaStateEntryTest, RunAfterAFallInAChargedRunRaisesFourPuffsAndOneStep)
{
    // Installs the recorder for this test's scope so the landing puffs can be counted.
    RecordingServices services;
    ScopedEntityServices installed(services);
    equip(kEntryBoots, kEntryBootsBit);
    // With the boots equipped and charge 3, a Run entered after a Fall counts as landing. It
    // produces four `RunPuff.anim` effects (one loop each, destroyed when done, clip speed 0.25),
    // one turbo woosh, one footstep, a 0.1875 rise in the camera shake's dy, and the charge kept
    // at 3.
    Global::setChargeState(3);
    enter(kTavessaState_Fall);
    const float shake = world->getCameraShake()->dy;

    enter(kTavessaState_Run);
    ASSERT_EQ(services.effects.size(), 4u);
    for (const auto& puff : services.effects)
    {
        EXPECT_EQ(puff.anim, "RunPuff.anim");
        EXPECT_EQ(puff.loops, 1);
        EXPECT_TRUE(puff.destroyWhenDone);
        EXPECT_EQ(puff.clipSpeed, 0.25f);
    }
    EXPECT_EQ(played("woosh_turbo"), 1);
    EXPECT_EQ(played("footstep_"), 1);
    EXPECT_FLOAT_EQ(world->getCameraShake()->dy, shake + 0.1875f);
    EXPECT_EQ(Global::getChargeState(), 3) << "the charge carries into the run";

    // Run entered from Run is not a landing, so no new puffs appear.
    enter(kTavessaState_Run); // not after a fall: no landing
    EXPECT_EQ(services.effects.size(), 4u);

    // Without the boots there is no charge to land in.
    SaveData::getCurrentSlot().setItemOwned(kEntryBoots, false);
    // The toggle bit is still set but the item is no longer owned. The charge drops to 0 and the
    // landing makes no puffs.
    enter(kTavessaState_Fall);
    enter(kTavessaState_Run);
    EXPECT_EQ(Global::getChargeState(), 0);
    EXPECT_EQ(services.effects.size(), 4u);
}

TEST_F(TavessaStateEntryTest, TheChargeCarriesOnlyIntoMovingAndRoomStatesAndNotAcrossATurn)
{
    // Charge 1 into Jump becomes 2. Land and ExitRun keep 3. Run with `turned` set clears it, and
    // so do Duck and Hurt.
    const struct
    {
        uint8_t charge;
        int32_t state;
        bool turned;
        uint8_t after;
    } cases[] = {
        {1, kTavessaState_Jump, false, 2}, {3, kTavessaState_Land, false, 3},  {3, kTavessaState_Run, true, 0},
        {3, kTavessaState_ExitRun, false, 3}, {3, kTavessaState_Duck, false, 0}, {2, kTavessaState_Hurt, false, 0},
    };
    equip(kEntryBoots, kEntryBootsBit);
    for (const auto& c : cases)
    {
        Global::setChargeState(c.charge);
        h->turned = c.turned ? 1 : 0;
        enter(c.state);
        EXPECT_EQ(Global::getChargeState(), c.after) << "state " << c.state;
    }
}

TEST_F(TavessaStateEntryTest, EatKeepsTheDamageBlinkWhileDrinkAndRestoreStopIt)
{
    // Restore, Drink and Eat all set `heroineOnly` to 1 and take her off the hit list. Only Eat
    // keeps the 10 blink ticks. Restore requests no animation that is checked here.
    constexpr int32_t kNoAnim = -1;
    const struct
    {
        int32_t state;
        int16_t blink;
        int32_t anim;
    } cases[] = {
        {kTavessaState_Restore, 0, kNoAnim},
        {kTavessaState_Drink, 0, kTavessaAnim_Drink},
        {kTavessaState_Eat, 10, kTavessaAnim_Eat},
    };
    for (const auto& c : cases)
    {
        player->heroineOnly = 0;
        h->damageBlinkTicks = 10;
        h->addToHitList();
        enter(c.state);
        EXPECT_EQ(h->damageBlinkTicks, c.blink) << c.state;
        EXPECT_EQ(player->heroineOnly, 1) << "the world waits while her health fills";
        EXPECT_FALSE(h->isInHitList());
        if (c.anim != kNoAnim)
        {
            EXPECT_EQ(h->getAnimSequencer().getRequestedState(), c.anim);
        }
    }
    // Counted across all three entries: the restoration voice starts once in total.
    EXPECT_EQ(played("vo_a_total_restoration"), 1);
}

TEST_F(TavessaStateEntryTest, IdleKillsTheLivingItemObjectsAndForgetsDeletedOnes)
{
    // `gone` is deleted before its pointer is stored. The Idle entry must recognise slots whose
    // object no longer exists and clear them. It kills the living item object and nulls both slots
    // and `ridingObject`.
    Object* shown = new Object(main);
    Object* gone = new Object(main);
    gone->kill();
    world->deleteKilledObjects();
    h->itemGetObjects[0] = shown;
    h->itemGetObjects[1] = gone;
    h->ridingObject = gone;

    enter(kTavessaState_Idle);
    EXPECT_TRUE(shown->isKilled());
    EXPECT_EQ(h->itemGetObjects[0], nullptr);
    EXPECT_EQ(h->itemGetObjects[1], nullptr);
    EXPECT_EQ(h->ridingObject, nullptr);
}

TEST_F(TavessaStateEntryTest, ARopeOnADeletedObjectKeepsHerPlace)
{
    // A Rope entry whose riding object was deleted leaves her position as it was. It clears
    // `ridingObject`, sets `climbProbe` to 1 and plays the grab sound once.
    Object* gone = new Object(main);
    gone->kill();
    world->deleteKilledObjects();
    h->ridingObject = gone;
    const auto at = h->getPosition();

    enter(kTavessaState_Rope);
    EXPECT_EQ(h->getPosition(), at);
    EXPECT_EQ(h->ridingObject, nullptr);
    EXPECT_EQ(h->climbProbe, 1);
    EXPECT_EQ(played("chain_grab"), 1);
}

TEST_F(TavessaStateEntryTest, KnockdownSlidesAwayFromTheSource)
{
    // Sources at x 0 and x 9 lie on either side of her. She faces the source (-1 when it is to her
    // left) and slides away from it at 0.125, with 0.28125 upward.
    for (float source : {0.0f, 9.0f})
    {
        h->knockdownSource = {source, 2.0f};
        enter(kTavessaState_Knockdown);
        const bool fromLeft = source < h->getPosition().x;
        EXPECT_EQ(h->getFacing(), fromLeft ? -1.0f : 1.0f);
        EXPECT_FLOAT_EQ(h->getVelocityX(), fromLeft ? 0.125f : -0.125f);
        EXPECT_FLOAT_EQ(h->getVelocityY(), 0.28125f);
    }
}

TEST_F(TavessaStateEntryTest, EnterRunWithTheLaunchFlagBecomesLaunched)
{
    // With the backdash flag set, the EnterRun entry switches her to Launched. The next
    // `updateState` runs Launched's entry: she takes the -0.25 x of `launchVelocity`, faces left
    // and rejoins the hit list. The flag stays 1.
    Global::setBackdashFlag(1);
    h->launchVelocity = {-0.25f, 0.5f};
    enter(kTavessaState_EnterRun);
    EXPECT_EQ(h->state, kTavessaState_Launched);
    h->updateState();
    EXPECT_EQ(h->getVelocityX(), -0.25f);
    EXPECT_EQ(h->getFacing(), -1.0f);
    EXPECT_TRUE(h->isInHitList());
    EXPECT_EQ(Global::getBackdashFlag(), 1);
}

TEST_F(TavessaStateEntryTest, SheIsAtTheCameraEdgeWhenHerBodyReachesItsBounds)
{
    // Camera bounds span 0 to 10. The cases put her on each bound (0 and 10), past one (12) and
    // inside (2, 5, 8).
    GameCamera camera(world.get(), h, 0.0f, 0.0f, 10.0f, 10.0f);
    camera.setBounds({0.0f, 0.0f}, {10.0f, 10.0f});
    world->setCamera(&camera);
    const struct
    {
        float x;
        bool atEdge;
    } cases[] = {{5.0f, false}, {10.0f, true}, {12.0f, true}, {0.0f, true}, {2.0f, false}, {8.0f, false}};
    for (const auto& c : cases)
    {
        h->setPosition({c.x, 2.0f});
        EXPECT_EQ(h->isAtCameraEdge(), c.atEdge) << "x " << c.x;
    }
    // The camera is a local, so the world's pointer to it is cleared before the test returns.
    world->setCamera(nullptr);
}
