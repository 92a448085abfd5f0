/*
 * Checks Tavessa's damage states: pit falls, dying, hurt, stagger, knockdown and the handspring
 * recovery, all on top of the DamageFixture. Some tests run whole game frames through frame() and
 * watch world fields such as gameOverRequest and scriptedFade. Others call a single update method
 * after setting her sequencer, input or the tiles around her. finishAnim moves a sequencer to the
 * end of a state so that the end-of-animation branches can be reached. respawn() and enter() put
 * her back into a known state between table cases.
 */
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/entity/EntityServices.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/world/TileCodes.h"
#include "game/world/World.h"
#include "tests/game/player/DamageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using TavessaDamageStatesTest = damage_test::DamageFixture;

// Shows the animation state of the sequencer until it has finished.
void finishAnim(AnimSequencer& sequencer, int32_t animState)
{
    // Runs at most 1000 updates, so an animation that never settles fails the assertion instead of
    // hanging the test.
    sequencer.setState(animState, 0);
    for (int i = 0; i < 1000 && !sequencer.isFinishedAndSettled(); ++i)
        sequencer.update();
    // Being an ASSERT inside a void helper, a failure here only leaves the helper; the test itself
    // keeps running.
    ASSERT_TRUE(sequencer.isFinishedAndSettled()) << animState;
}

} // namespace

TEST_F(TavessaDamageStatesTest, APitFallSurvivesUnlessItIsLethalWithoutAUsablePotion)
{
    const struct
    {
        const char* name;
        uint8_t health;
        int potions;
        uint8_t gClips;
        bool survives;
    } cases[] = {
        {"health above the pit damage", 2, 0, 0, true},
        {"health at the pit damage", 1, 0, 0, false},
        {"a potion saves her", 1, 1, 0, true},
        {"the G clips forbid the potion", 1, 1, 1, false},
    };
    // Health 2 survives the pit's damage and health 1 does not, unless a potion can be used. With
    // the G clips in use, the potion does not save her.
    for (const auto& c : cases)
    {
        respawn();
        setHealth(c.health);
        setPotions(c.potions);
        // The G clips as the story sets them: her frames read them from the flags.
        SaveData::getCurrentSlot().setStoryFlag(71, c.gClips != 0);
        t->useGClips = c.gClips;
        // The pending damage is cleared so each case reads only the damage of its own fall.
        Global::setPendingPitDamage(0);
        enter(kTavessaState_PitFall);
        settle(); // her fall voice has ended
        int frames = 0;
        // The loop stops at the first sign of an outcome: a game over, or the second pit timer
        // starting.
        for (; frames < 200 && world->gameOverRequest == 0 && t->pitTimers[1] == 0; ++frames)
            frame();
        EXPECT_LT(frames, 200) << c.name;
        EXPECT_EQ(world->gameOverRequest, c.survives ? 0 : 1) << c.name;
        // A survived fall starts the second pit timer at 50 and leaves 1 point of pending pit
        // damage.
        EXPECT_EQ(t->pitTimers[1], c.survives ? 50 : 0) << c.name;
        EXPECT_EQ(Global::getPendingPitDamage(), c.survives ? 1 : 0) << c.name;
    }
}

TEST_F(TavessaDamageStatesTest, TheWorldIsHeldFromTheFadeOutUntil29FramesBeforeTheFadeIn)
{
    world->setPlayerStart(3.0f, 7.0f);
    t->setPosition({4.0f, -3.0f});
    enter(kTavessaState_PitFall);
    EXPECT_EQ(world->scriptedFade, 0);

    int fadeOut = -1;
    int released = -1;
    int standing = -1;
    for (int f = 0; f < 300 && standing < 0; ++f)
    {
        // The hold is read before the frame, so a change from held to free marks the frame of the
        // release.
        const uint8_t heldBefore = world->scriptedFade;
        frame();
        if (fadeOut < 0 && world->scriptedFade)
        {
            fadeOut = f;
            EXPECT_EQ(Transition::state().target, 0.0f) << "the fade-out starts with the hold";
        }
        if (heldBefore && !world->scriptedFade)
            released = f;
        // From the fade-out to the release, the world must stay held on every frame.
        if (fadeOut >= 0 && released < 0)
        {
            EXPECT_EQ(world->scriptedFade, 1) << "frame " << f;
        }
        if (released >= 0 && t->getState() == kTavessaState_Idle)
            standing = f;
        // While the second pit timer runs and she is not yet standing, the screen level must stay
        // at 0.
        if (t->pitTimers[1] != 0 && standing < 0)
        {
            EXPECT_EQ(Transition::getLevel(), 0.0f) << "the screen stays dark, frame " << f;
        }
    }
    // Frames are counted from 0, so index 30 is the 31st frame.
    EXPECT_EQ(fadeOut, 30) << "the 31st frame: more than 30 state ticks";
    ASSERT_GT(released, fadeOut);
    ASSERT_GT(standing, released);
    // She is back in Idle 29 frames after the release, at the player start, with the fade target
    // set to 1.
    EXPECT_EQ(standing - released, 29);
    EXPECT_EQ(Transition::state().target, 1.0f);
    EXPECT_TRUE(t->isInHitList());
    EXPECT_FLOAT_EQ(t->getPosition().x, 3.0f) << "back at the player start";
    EXPECT_FLOAT_EQ(t->getPosition().y, 7.0f);

    // The fade-in then runs.
    frame();
    EXPECT_GT(Transition::getLevel(), 0.0f);
}

TEST_F(TavessaDamageStatesTest, DyingShowsTheBurstOnceAndEndsTheGameAfter250Frames)
{
    enter(kTavessaState_Dead);
    // One frame here and 248 in the loop make 249 frames, one short of the game over.
    frame();
    settle(); // her death cry has ended
    for (int f = 1; f < 249; ++f)
        frame();
    // The burst makes 12 death particles once, and the last frame adds none.
    EXPECT_EQ(effects.count("deathParticle.anim"), 12);
    EXPECT_EQ(heard("player_death_explode"), 1);
    EXPECT_EQ(t->getVisible().getAlpha(), 0.0f);
    // While dead she is invisible, in no collision category and cannot be touched.
    EXPECT_EQ(t->collisionCategory, 0);
    EXPECT_EQ(t->touchEnabled, 0);
    EXPECT_EQ(world->gameOverRequest, 0);
    frame();
    EXPECT_EQ(world->gameOverRequest, 1) << "250 frames";
    EXPECT_EQ(effects.count("deathParticle.anim"), 12);
}

TEST_F(TavessaDamageStatesTest, HurtEndsIntoSwimDuckOrAQueuedIdle)
{
    // Each row pairs where she is and the hit animation with the state she must end in.
    t->waterOn = 0;
    const struct
    {
        uint8_t inWater;
        int32_t anim;
        int32_t state;
    } cases[] = {
        {1, kTavessaAnim_Hit, kTavessaState_Swim},
        {0, kTavessaAnim_DuckHit, kTavessaState_Duck},
        {0, kTavessaAnim_Hit, kTavessaState_Hurt},
    };
    for (const auto& c : cases)
    {
        enter(kTavessaState_Hurt);
        t->inWater = c.inWater;
        // queuedState and actionMask are reset in each case, so their final values show what the
        // Hurt state wrote.
        t->queuedState = -1;
        t->actionMask = kTavessaAction_Climb;

        t->getAnimSequencer().setState(c.anim, 0);
        t->updateHurtState();
        // While the hit animation still plays she stays in Hurt.
        EXPECT_EQ(t->getState(), kTavessaState_Hurt) << "the anim still plays";

        finishAnim(t->getAnimSequencer(), c.anim);
        t->updateHurtState();
        // In water she swims, after a duck hit she ducks, and otherwise she stays in Hurt with
        // Idle queued.
        EXPECT_EQ(t->getState(), c.state) << c.anim;
        EXPECT_EQ(t->conveyorOn, 1);
    }
    // These are checked only after the last case, the plain hit that queues Idle and sets the run
    // and fall actions.
    EXPECT_EQ(t->queuedState, kTavessaState_Idle);
    EXPECT_EQ(t->actionMask, uint32_t(kTavessaAction_Run | kTavessaAction_Fall));
    EXPECT_EQ(t->gravityOn, 1);
}

TEST_F(TavessaDamageStatesTest, StaggerLetsHerGoAfter320AnimTicks)
{
    enter(kTavessaState_Stagger);
    const AnimSequencer& sequencer = t->getAnimSequencer();
    for (int f = 0; f < 400; ++f)
    {
        frame();
        if (t->getState() != kTavessaState_Stagger)
            break;
        // Stagger must end before the sequencer reaches 320 ticks; from 20 ticks on she is drawn
        // at alpha 0.
        EXPECT_LT(sequencer.getStateTicks(), 320u);
        EXPECT_EQ(t->getVisible().getAlpha(), sequencer.getStateTicks() >= 20 ? 0.0f : 1.0f) << "frame " << f;
        EXPECT_EQ(t->queuedState, -1);
    }
    EXPECT_EQ(t->getState(), kTavessaState_Hurt);
    EXPECT_EQ(sequencer.getStateTicks(), 320u);
}

TEST_F(TavessaDamageStatesTest, StaggerEndsAtTheTenthPressEachButtonOfAFrameCounting)
{
    struct Buttons
    {
        bool jump;
        bool attack;
    };
    const struct
    {
        const char* name;
        Buttons (*pad)(int frame);
        int lastFrame; // the frame of the tenth press
    } cases[] = {
        {"attack tapped every other frame", [](int f) { return Buttons{false, f % 2 == 0}; }, 18},
        {"attack held 40 frames counts once, then tapped",
         [](int f) { return Buttons{false, f < 40 || f % 2 == 1}; }, 57},
        {"jump and attack together count two", [](int f) { return Buttons{f % 2 == 0, f % 2 == 0}; }, 8},
    };
    for (const auto& c : cases)
    {
        respawn();
        t->tunables.StickDuck = -0.6f; // the stick at rest is neither up nor down
        enter(kTavessaState_Stagger);
        int left = -1;
        for (int f = 0; f < 100 && left < 0; ++f)
        {
            const Buttons b = c.pad(f);
            t->setInput({0.0f, 0.0f}, b.jump, b.attack, false, false, false, false);
            frame();
            if (t->getState() != kTavessaState_Stagger)
                left = f;
        }
        EXPECT_EQ(left, c.lastFrame) << c.name;
        EXPECT_EQ(t->getState(), kTavessaState_Hurt) << c.name;
    }
}

TEST_F(TavessaDamageStatesTest, RecoverNeedsTheUpgradeMoreThan15TicksNoGClipsAndAFreshPress)
{
    const struct
    {
        const char* name;
        uint8_t upgrade;
        uint32_t ticks;
        uint8_t gClips;
        bool jump;
        bool attack;
        bool held;
        bool recovers;
    } cases[] = {
        {"attack after 16 ticks", 1, 16, 0, false, true, false, true},
        {"jump after 16 ticks", 1, 16, 0, true, false, false, true},
        {"after only 15 ticks", 1, 15, 0, false, true, false, false},
        {"without the upgrade", 0, 40, 0, true, true, false, false},
        {"with the G clips", 1, 40, 1, true, true, false, false},
        {"a held button", 1, 40, 0, false, true, true, false},
        {"nothing pressed", 1, 40, 0, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        respawn();
        t->setPosition({4.5f, 6.0f}); // in the air: she lies without getting up
        enter(kTavessaState_Knockdown);
        t->upgradeB = c.upgrade;
        t->useGClips = c.gClips;
        AnimSequencer& sequencer = t->getAnimSequencer();
        sequencer.setState(kTavessaAnim_Knockdown, 0);
        for (uint32_t i = 0; i < c.ticks; ++i)
            sequencer.update();
        ASSERT_EQ(sequencer.getStateTicks(), c.ticks) << c.name;
        // An empty input first makes the next write a fresh press. A held case writes the same
        // buttons twice, so the second write reads as held.
        t->setInput({0.0f, 0.0f}, false, false, false, false, false, false);
        if (c.held)
            t->setInput({0.0f, 0.0f}, c.jump, c.attack, false, false, false, false);
        t->setInput({0.0f, 0.0f}, c.jump, c.attack, false, false, false, false);
        t->updateKnockdownState();
        EXPECT_EQ(t->getState(), c.recovers ? kTavessaState_Recover : kTavessaState_Knockdown) << c.name;
    }
}

TEST_F(TavessaDamageStatesTest, AKnockdownOntoIceSlidesAndOnGroundSheGetsUp)
{
    const struct
    {
        uint8_t code;
        uint8_t rising;
    } ice[] = {{kTile_IceSlopeDownUpper, 0}, {kTile_IceSlopeUpLower, 1}};
    for (const auto& c : ice)
    {
        map->setTile(4, 1, c.code);
        t->setPosition({4.5f, 2.4f}); // still in the air above it
        enter(kTavessaState_Knockdown);
        // With onIceSlope cleared, the knockdown update itself must find the ice and switch to
        // IceSlide.
        t->onIceSlope = 0;
        t->updateKnockdownState();
        EXPECT_EQ(t->getState(), kTavessaState_IceSlide) << int(c.code);
        EXPECT_EQ(t->iceSlopeRising, c.rising);
    }

    // Ordinary ground: she lies still, with one landing cry, and gets up.
    map->setTile(4, 1, kTile_Block);
    t->setPosition({4.5f, 2.0f});
    enter(kTavessaState_Knockdown);
    t->onIceSlope = 0;
    t->groundTile = kTile_Block;
    t->setVelocityXY(0.2f, 0.0f);
    // On ordinary ground she stops in x, asks for the get-up animation, sets the fall action and
    // plays one landing voice.
    t->updateKnockdownState();
    EXPECT_EQ(t->getState(), kTavessaState_Knockdown);
    EXPECT_EQ(t->getVelocity().x, 0.0f);
    EXPECT_EQ(t->getAnimSequencer().getRequestedState(), kTavessaAnim_KnockdownGetup);
    EXPECT_NE(t->actionMask & kTavessaAction_Fall, 0u);
    EXPECT_EQ(heardPrefix("vo_t_land_0"), 1);

    finishAnim(t->getAnimSequencer(), kTavessaAnim_KnockdownGetup);
    // Once the get-up animation ends she goes to Idle, and no second landing voice plays.
    t->updateKnockdownState();
    EXPECT_EQ(t->getState(), kTavessaState_Idle);
    EXPECT_EQ(heardPrefix("vo_t_land_0"), 1);

    // Against a wall in the air she stops; water under her turns it into a swim.
    map->setTile(4, 1, kTile_Empty);
    enter(kTavessaState_Knockdown);
    t->groundTile = 0;
    t->wallTile = kTile_Block;
    t->setVelocityXY(0.2f, 0.1f);
    // In the air against a wall her x speed is set to 0 and she stays knocked down.
    t->updateKnockdownState();
    EXPECT_EQ(t->getVelocity().x, 0.0f);
    EXPECT_EQ(t->getState(), kTavessaState_Knockdown);
    // With water at the chest cell and a water level of 100, the next update turns her to Swim.
    world->waterLevel = 100.0f;
    map->setTile(4, 3, kTile_Water);
    t->updateKnockdownState();
    EXPECT_EQ(t->getState(), kTavessaState_Swim);
}

TEST_F(TavessaDamageStatesTest, TheHandspringEndsStandingFallingSlidingOrSwimming)
{
    const struct
    {
        const char* name;
        uint8_t below; // the cell under her feet
        uint8_t atChest;
        bool finished;
        float vy;
        int32_t state;
    } cases[] = {
        {"still rising", kTile_Empty, kTile_Empty, false, 0.2f, kTavessaState_Recover},
        {"finished in the air", kTile_Empty, kTile_Empty, true, 0.0f, kTavessaState_Fall},
        {"finished rising fast", kTile_Empty, kTile_Empty, true, 0.2f, kTavessaState_Recover},
        {"finished on the ground", kTile_Block, kTile_Empty, true, 0.0f, kTavessaState_Idle},
        {"onto an ice slope", kTile_IceSlopeDownLower, kTile_Empty, false, 0.0f, kTavessaState_IceSlide},
        {"into water", kTile_Empty, kTile_Water, false, 0.0f, kTavessaState_Swim},
        {"into an updraft", kTile_Empty, kTile_Updraft, false, 0.0f, kTavessaState_Fall},
    };
    world->waterLevel = 100.0f;
    for (const auto& c : cases)
    {
        map->setTile(4, 1, c.below);
        map->setTile(4, 3, c.atChest);
        t->setPosition({4.5f, 2.0f});
        enter(kTavessaState_Recover);
        // groundTile is set only for the block row; every other case leaves her without ground.
        t->groundTile = c.below == kTile_Block ? kTile_Block : 0;
        t->getAnimSequencer().setState(kTavessaAnim_Recover, 0);
        if (c.finished)
            finishAnim(t->getAnimSequencer(), kTavessaAnim_Recover);
        t->setVelocityXY(0.0f, c.vy);
        t->updateRecoverState();
        EXPECT_EQ(t->getState(), c.state) << c.name;
    }
}
