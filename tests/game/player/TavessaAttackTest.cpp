/*
 * Checks how Tavessa's attacks behave, one behaviour per test, on top of the AttackTest fixture.
 * Each test puts her into a state or calls one update method directly, then reads back her attack
 * record, the Global counters and what the fixture recorded. That record covers the effects,
 * after-images and particles made through services and the sounds counted by name. Global state
 * such as the frame count, charge state, magic and impact timer is shared between calls, so
 * several tests set it before each step. The two helpers prepare a flooded room and move the frame
 * counter to a chosen remainder.
 */
#include "engine/Core/Random.h"
#include "game/app/Global.h"
#include "game/world/TileCodes.h"
#include "tests/game/player/AttackFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using attack_test::Made;
using attack_test::Target;

// Adds two setup helpers to the attack fixture: one floods the lower half of the room, the other
// steers the global frame count so every-third-frame effects can be tested.
struct TavessaAttackTest : attack_test::AttackTest
{
    // Water in the rows below y = 8 of a 16 x 16 room.
    void flood()
    {
        Tilemap& map = setMap(16, 16);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x)
                map.setTile(x, y, kTile_Water);
        // The water level of 8 matches the top of the flooded rows, so a position at y 8 sits on
        // the surface and one at y 7.25 is under it.
        world->waterLevel = 8.0f;
    }
    static void toFrameCountMultipleOf3(int32_t plus)
    {
        // Steps the shared counter until its remainder by 3 equals plus; from a count of 7 with
        // plus 0 it moves to 8, then 9, and stops. plus must be 0, 1 or 2, because a remainder of
        // 3 never comes and the loop would not end.
        while (Global::getFrameCount() % 3 != static_cast<uint32_t>(plus))
            Global::incrementFrameCount();
    }
};

} // namespace

TEST_F(TavessaAttackTest, AttackPressedWhileChargingStartsTheChargedRunAndInNoOtherChargeState)
{
    // A hold of 1 counts as a fresh press in this test; the later hold of 2 counts as held and
    // starts nothing.
    ASSERT_TRUE(hold(Tavessa::kInputAttack, 1)) << "her input history reads back what was written";
    // Charge states 0, 2 and 3 must leave everything alone: the charge state, the 9 run ticks set
    // by in() and the woosh count all stay unchanged.
    for (const uint8_t charge : {0, 2, 3})
    {
        Global::setChargeState(charge);
        in(kTavessaState_Run, 9);
        h->updateCharge();
        EXPECT_EQ(Global::getChargeState(), charge) << int(charge);
        EXPECT_EQ(h->getStateTicks(), 9u) << int(charge);
        EXPECT_EQ(count("woosh_turbo.wave"), 0) << int(charge);
    }

    // Only charge state 1 with a fresh press turns into the charged run; the magic streak of 6 is
    // checked to be cleared.
    Global::setChargeState(1);
    Global::setMagicStreak(6);
    in(kTavessaState_Run, 9);
    h->updateCharge();
    EXPECT_EQ(Global::getChargeState(), Tavessa::kChargeStateChargedRun);
    EXPECT_EQ(Global::getMagicStreak(), 0);
    EXPECT_TRUE(Global::isImpactTimerActive());
    EXPECT_EQ(h->getStateTicks(), 1u) << "the run starts over";
    EXPECT_EQ(h->getOwnAttack().damage, 15);
    EXPECT_EQ(count("woosh_turbo.wave"), 1);
    // Counts both charge voice clips, since either one may be picked.
    const auto chargeVoices = [&] { return count("vo_t_charge_01.wave") + count("vo_t_charge_02.wave"); };
    // The number of voices heard must equal the cooldown, so one voice leaves a cooldown of 1 and
    // silence leaves 0.
    EXPECT_EQ(chargeVoices(), h->attackVoiceCooldown) << "a voice sets the cooldown";

    // The start after a voice is a quiet one.
    h->attackVoiceCooldown = 1;
    // With the cooldown at 1, the next start lowers it to 0 and plays no new voice.
    const int voices = chargeVoices();
    Global::setChargeState(1);
    h->updateCharge();
    EXPECT_EQ(h->attackVoiceCooldown, 0);
    EXPECT_EQ(chargeVoices(), voices);

    // Held rather than pressed: nothing.
    ASSERT_TRUE(hold(Tavessa::kInputAttack, 2));
    Global::setChargeState(1);
    h->updateCharge();
    EXPECT_EQ(Global::getChargeState(), 1);
}

TEST_F(TavessaAttackTest, SmallMagicRaisesTheRunsDamageAndTheNextRunFromAChargeResetsItTo15)
{
    // The attack id is kept so the test can show that the run makes a new attack rather than
    // reusing the old one.
    const int32_t before = h->getOwnAttack().attackId;
    // A run started from a charge resets magic to 15, and the run's damage takes that value.
    h->startChargedRun(true);
    const HitInfo& run = h->getOwnAttack();
    EXPECT_EQ(run.damage, 15);
    EXPECT_EQ(Global::getMagic(), 15);
    EXPECT_EQ(run.lifetime, 60);
    EXPECT_EQ(run.targetMask, 46u);
    EXPECT_EQ(run.knockback.x, 1.0f);
    EXPECT_EQ(run.flagReadyForAnything, 1);
    EXPECT_NE(run.attackId, before) << "a new attack";

    // Each small magic adds one point of damage: 15 + 3 = 18.
    for (int i = 0; i < 3; ++i)
        h->collectSmallMagic(false);
    EXPECT_EQ(h->getOwnAttack().damage, 18);

    // A run carried into the next room keeps the magic; one from a charge starts over.
    h->startChargedRun(false);
    EXPECT_EQ(h->getOwnAttack().damage, 18);
    h->startChargedRun(true);
    EXPECT_EQ(h->getOwnAttack().damage, 15);
    EXPECT_EQ(Global::getMagic(), 15);
}

TEST_F(TavessaAttackTest, AChargedRunStartsWithAPuffTheOverlayAndTheRunPose)
{
    // Facing and turn state are set first so the test can show that the run clears the turn and
    // trail and gives the puff her facing.
    h->setFacing(-1.0f);
    h->turned = 1;
    h->trailTicks = 2;
    h->startChargedRun(false);
    EXPECT_EQ(h->trailTicks, 0);
    EXPECT_EQ(h->turned, 0);
    // The run pose must be the current state right away, not only a requested one.
    EXPECT_EQ(h->getAnimSequencer().getState(), kTavessaAnim_Run) << "at once";
    EXPECT_EQ(h->chargeSequencer.getVisible().getAlpha(), 0.5f);
    EXPECT_EQ(h->chargeSequencer.getRequestedState(), 0);

    const auto puffs = services.of(Made::Effect, "RunPuff.anim");
    ASSERT_EQ(puffs.size(), 1u);
    const Made& puff = puffs[0];
    EXPECT_EQ(puff.loops, 1);
    EXPECT_EQ(puff.facing, -1.0f);
    EXPECT_EQ(puff.object->getScale(), 2.0f);
    // She faces -1 and the puff moves at +0.3125, so it flies behind her.
    EXPECT_EQ(puff.object->getVelocityX(), 0.3125f) << "kicked backwards";
    // Only the size of the vertical speed is fixed; its sign is not checked.
    EXPECT_EQ(std::fabs(puff.object->getVelocityY()), 0.0125f);
}

TEST_F(TavessaAttackTest, TheBoostAddsItsLevelAndMarksTheDamageRedAndKnockbackPointsAway)
{
    // Her record gives a damage of 4 and a knockback of 0.5 in x; the two bats stand at x 1 and x
    // 9, one on each side of her.
    h->setAttack(HitInfo{60, 4, 0, 46, 0, 0, {0.0f, 0.0f}, {0.5f, 0.0f}, 0, 0, -1}, true);
    Target* left = new Target(main, kEntityType_Bat, 1.0f);
    Target* right = new Target(main, kEntityType_Bat, 9.0f);

    HitInfo out;
    // Without a boost, the hit passed on carries the record's damage and knockback, plus her type
    // and position as the attacker.
    h->getAttack(out, right);
    EXPECT_EQ(out.damage, 4);
    EXPECT_EQ(out.flags & HitInfo::kFlagBoosted, 0u);
    EXPECT_EQ(out.knockback.x, 0.5f);
    EXPECT_EQ(out.attackerType, kEntityType_Player);
    EXPECT_EQ(out.attackerPos.x, h->getPosition().x);

    // The angry food adds its level to the damage, 4 + 2 = 6, and marks the hit as boosted. The
    // knockback turns negative because this bat is on her left.
    Global::startAngryFood(2, 600);
    h->getAttack(out, left);
    EXPECT_EQ(out.damage, 6);
    EXPECT_NE(out.flags & HitInfo::kFlagBoosted, 0u);
    EXPECT_EQ(out.knockback.x, -0.5f);
    // The boost applies only to the copy handed out, so her own record still reads 4.
    EXPECT_EQ(h->getOwnAttack().damage, 4) << "her record, the magic count of a run, stays";
}

TEST_F(TavessaAttackTest, ADownThrustBouncesOffWhatItHurtsButNotOffChestsSwitchesAndBlocks)
{
    struct Case
    {
        int16_t type;
        int32_t result;
        bool bounces;
        float boost;
    };
    // Each row gives a victim type, the hit result it reports, whether the thrust should bounce
    // and the boost scale the hit should leave. Only the cannon ball gives a boost of 0.125.
    const Case cases[] = {
        {kEntityType_Bat, Collidable::kHitAccepted, true, 0.0f},
        {kEntityType_Bat, Collidable::kHitKilled, true, 0.0f},
        {kEntityType_Bat, Collidable::kHitRemembered, true, 0.0f},
        {kEntityType_Bat, Collidable::kHitInvulnerable, false, 0.0f},
        {kEntityType_Bat, Collidable::kHitInvalid, false, 0.0f},
        {kEntityType_CannonBall, Collidable::kHitAccepted, true, 0.125f},
        {kEntityType_Chest, Collidable::kHitAccepted, false, 0.0f},
        {kEntityType_Switch, Collidable::kHitAccepted, false, 0.0f},
        {kEntityType_SkullBlock, Collidable::kHitKilled, false, 0.0f},
        {kEntityType_FireTile, Collidable::kHitAccepted, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " result " << c.result);
        Target* victim = new Target(main, c.type, 4.0f);
        // Entering the state again and clearing bouncePending and boostScale keeps any case from
        // reading a value left by the one before.
        in(kTavessaState_DownThrust);
        h->bouncePending = 0;
        h->boostScale = 0.0f;
        h->onAttackLanded(HitInfo{}, c.result, victim);
        EXPECT_EQ(h->bouncePending, c.bounces ? 1 : 0);
        EXPECT_EQ(h->boostScale, c.boost);
        EXPECT_EQ(h->thrustHitTicks, 0);
    }

    // A whip block locks the landing for a moment.
    Target* block = new Target(main, kEntityType_WhipBlock32, 4.0f);
    h->onAttackLanded(HitInfo{}, Collidable::kHitKilled, block);
    EXPECT_EQ(h->thrustHitTicks, 8);

    // Only a thrust bounces.
    in(kTavessaState_JumpWhip);
    h->bouncePending = 0;
    h->onAttackLanded(HitInfo{}, Collidable::kHitAccepted, new Target(main, kEntityType_CannonBall, 4.0f));
    EXPECT_EQ(h->bouncePending, 0);
}

TEST_F(TavessaAttackTest, AnAcceptedOrKillingHitShowsAnImpactUnlessTheVictimRefusesIt)
{
    Target* victim = new Target(main, kEntityType_Bat, 6.0f);
    in(kTavessaState_Whip);
    // Invalid, invulnerable and remembered hits show no impact effect.
    for (const int32_t result : {Collidable::kHitInvalid, Collidable::kHitInvulnerable, Collidable::kHitRemembered})
        h->onAttackLanded(HitInfo{}, result, victim);
    EXPECT_TRUE(services.of(Made::Effect, "Impact.anim").empty());

    // An accepted hit and a killing hit each make one Impact effect at clip speed 0.25 that
    // ignores the world tint.
    h->onAttackLanded(HitInfo{}, Collidable::kHitAccepted, victim);
    h->onAttackLanded(HitInfo{}, Collidable::kHitKilled, victim);
    const auto impacts = services.of(Made::Effect, "Impact.anim");
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_EQ(impacts[0].clipSpeed, 0.25f);
    EXPECT_EQ(impacts[0].loops, 1);
    EXPECT_EQ(impacts[0].object->noWorldTint, 1);

    // A victim that sets noImpactEffect gets none, even on an accepted hit.
    victim->noImpactEffect = 1;
    h->onAttackLanded(HitInfo{}, Collidable::kHitAccepted, victim);
    EXPECT_EQ(services.of(Made::Effect, "Impact.anim").size(), 2u);
}

TEST_F(TavessaAttackTest, TheImpactTimerRunsInAttackStatesAndTheChargedRunAndCountsDownElsewhere)
{
    // Enters the state, sets the charge state and starts the timer, then counts updateState frames
    // until the timer stops. The count is capped at 40, so 40 means the timer stayed on the whole
    // time.
    const auto framesActive = [&](int32_t state, uint8_t charge) {
        in(state);
        Global::setChargeState(charge);
        Global::updateImpactTimer(true);
        int frames = 0;
        while (Global::isImpactTimerActive() && frames < 40)
        {
            h->updateState();
            ++frames;
        }
        return frames;
    };
    // Outside attack states the timer stops after 15 frames, including Fall with charge state 2.
    EXPECT_EQ(framesActive(kTavessaState_Idle, 0), 15);
    EXPECT_EQ(framesActive(kTavessaState_Fall, 2), 15);
    for (const int32_t state : {kTavessaState_Whip, kTavessaState_JumpWhip, kTavessaState_DuckWhip,
                                kTavessaState_DownThrust, kTavessaState_Launched, kTavessaState_HeavyKick})
        EXPECT_EQ(framesActive(state, 0), 40) << state;
    // Run keeps the timer running only while the charge state is the charged run.
    EXPECT_EQ(framesActive(kTavessaState_Run, Tavessa::kChargeStateChargedRun), 40);
}

TEST_F(TavessaAttackTest, TheChargedRunLeavesABootsImageEveryThirdFrameAndRunsOverWater)
{
    // The run speed must be copied from DashSpeed.
    h->tunables.DashSpeed = 0.4f;
    h->setFacing(-1.0f);
    for (int frame = 0; frame < 7; ++frame)
        h->updateChargedRunEffects();
    EXPECT_EQ(h->runSpeed, 0.4f);
    EXPECT_EQ(h->passWater, 0) << "water is ground to her";
    const auto images = services.of(Made::AfterImage);
    // Seven calls leave three boot images, one on every third call starting with the first.
    ASSERT_EQ(images.size(), 3u) << "frames 0, 3 and 6";
    EXPECT_EQ(images[0].file, "Tavessa.anim");
    EXPECT_EQ(images[0].clip, "Boots_Run");
    EXPECT_EQ(images[0].loops, 2);
    EXPECT_EQ(images[0].facing, -1.0f);
    EXPECT_TRUE(images[0].removeWhenDone);
    EXPECT_EQ(images[0].clipSpeed, 0.5f);
    EXPECT_EQ(images[0].frame, 0);
    // On dry ground the run raises dust and makes no splash.
    EXPECT_FALSE(services.of(Made::Effect, "RunPuff.anim").empty()) << "dust on dry ground";
    EXPECT_TRUE(services.of(Made::Effect, "WaterSplash.anim").empty());
}

TEST_F(TavessaAttackTest, OverWaterTheChargedRunSplashesEveryFourthTickInsteadOfRaisingDust)
{
    flood();
    // With y 8 she stands on the water surface that flood() sets.
    h->setPosition({4.0f, 8.0f});
    for (uint32_t ticks = 0; ticks < 12; ++ticks)
    {
        // The state ticks are set by hand, 0 to 11, so only the tick count decides when a splash
        // comes.
        h->stateTicks = ticks;
        h->updateChargedRunEffects();
    }
    EXPECT_TRUE(services.of(Made::Effect, "RunPuff.anim").empty());
    const auto splashes = services.of(Made::Effect, "WaterSplash.anim");
    // Splashes fall on ticks where the count modulo 4 is 2, so 12 ticks give three of them, each
    // with its own sound.
    ASSERT_EQ(splashes.size(), 3u) << "ticks 2, 6 and 10";
    for (const Made& splash : splashes)
    {
        EXPECT_EQ(splash.clipSpeed, 0.25f);
        // The splash scale varies but stays in the range from 0.75 up to, but not including, 1.25.
        EXPECT_GE(splash.object->getScale(), 0.75f);
        EXPECT_LT(splash.object->getScale(), 1.25f);
    }
    EXPECT_EQ(count("player_splash_water.wave"), 3);
}

TEST_F(TavessaAttackTest, TheRedTrailShowsTheClipOfHerPoseEveryThirdFrame)
{
    // Each pose maps to the clip its trail image must show; a null clip means the pose leaves no
    // trail.
    const struct
    {
        int32_t anim;
        const char* clip;
    } cases[] = {
        {kTavessaAnim_Run, "Run"},           {kTavessaAnim_JumpTuckHold, "Jump_Tuck"},
        {kTavessaAnim_Whip, "Standing_Whip"}, {kTavessaAnim_DuckWhip, "Duck_Whip"},
        {kTavessaAnim_Twirl, "Twirl_Loop"},   {kTavessaAnim_Idle, nullptr},
        {kTavessaAnim_HitAir, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anim);
        // The recorder is cleared for each case, so the counts below cover only that pose.
        services.made.clear();
        build(c.anim);
        // On a frame count with remainder 1 nothing is left, whatever the pose.
        toFrameCountMultipleOf3(1);
        h->leaveTrailImage();
        EXPECT_TRUE(services.made.empty()) << "not on this frame";
        // On a frame count with remainder 0 one image is made, red at alpha 0.6, starting at her
        // current frame in the segment.
        toFrameCountMultipleOf3(0);
        h->leaveTrailImage();
        if (!c.clip)
        {
            EXPECT_TRUE(services.made.empty());
            continue;
        }
        ASSERT_EQ(services.made.size(), 1u);
        const Made& image = services.made[0];
        EXPECT_EQ(image.clip, c.clip);
        EXPECT_EQ(image.loops, 1);
        EXPECT_EQ(image.clipSpeed, 0.125f);
        EXPECT_EQ(image.frame, h->getAnimSequencer().getFrameInSegment());
        EXPECT_TRUE(image.hideable);
        EXPECT_EQ(image.object->getTint(), 0xFF0000u);
        EXPECT_FLOAT_EQ(image.object->getAlpha(), 0.6f);
        EXPECT_NE(image.object->getVisible().getFlags() & 8u, 0u) << "flashed";
        EXPECT_EQ(image.object->noWorldTint, 1);
    }
}

TEST_F(TavessaAttackTest, LandingDustBurstsBothWaysOnlyOutOfWater)
{
    // Two bursts, one on each side, are placed one unit from her in x at her height and move away
    // from her.
    h->spawnLandingDust();
    const auto bursts = services.of(Made::Particles, "FX_iceblock_particle01.texture");
    ASSERT_EQ(bursts.size(), 2u);
    const Drawable::Position at = h->getPosition();
    for (const Made& burst : bursts)
    {
        const float side = burst.vx > 0.0f ? 1.0f : -1.0f;
        EXPECT_EQ(burst.x, at.x + side);
        EXPECT_EQ(burst.y, at.y);
        EXPECT_EQ(std::fabs(burst.vx), 1.5625f);
        EXPECT_EQ(burst.vy, 0.03125f);
        EXPECT_EQ(burst.count, 8);
        EXPECT_EQ(burst.spreadX, 0.25f);
        EXPECT_EQ(burst.depth, 6200.0f);
    }
    EXPECT_NE(bursts[0].vx, bursts[1].vx);

    // None of the three cases below may make dust: being in water, having just entered water, and
    // standing under the flooded water level.
    services.made.clear();
    h->inWater = 1;
    h->spawnLandingDust();
    h->inWater = 0;
    h->waterEntered = 1;
    h->spawnLandingDust();
    h->waterEntered = 0;
    // The flags are cleared before flooding, so the last case depends only on her position at y
    // 7.25, under the level of 8.
    flood();
    h->setPosition({4.0f, 7.25f});
    h->spawnLandingDust();
    EXPECT_TRUE(services.made.empty());
}
