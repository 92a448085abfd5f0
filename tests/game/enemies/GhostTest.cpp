/*
 * Drives Ghost through its vanishing, hidden, appearing, drifting, giggling and killed states
 * using EnemyTest's heroine and frame helpers. The constructor writes the ghost's three clips.
 * appearedWith places the heroine first, since the ghost waits hidden until she is near its home,
 * then steps to the appearing state and one frame more so its entry has run. Random appear points
 * are made repeatable by reseeding Zentrel's generator. Several tests write fields such as
 * driftPhase, heading or turnCooldown directly, to reach a branch without waiting for it.
 */
#include "engine/Core/Random.h"
#include "game/enemies/Ghost.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class GhostTest : public enemy_test::EnemyTest
{
protected:
    GhostTest()
    {
        const datakit::CollisionBox tile = box(-8, 8, 16, 0);
        writeAnim("Ghost.anim", {{"Die", 4}, {"Walk", 4}, {"Blowout", 9}}, {tile, tile, tile});
    }

    Ghost* ghostAt(float x, float y) { return new Ghost(main, {x, y}, nullptr, nullptr); }

    // A ghost at home (20, 10) brought to its appearance with the heroine at (x, y).
    Ghost* appearedWith(float x, float y)
    {
        placeHeroine(x, y);
        Ghost* ghost = ghostAt(20.0f, 10.0f);
        // The 100-frame cap covers the 40 to 45 frame hidden wait.
        framesUntil(100, [&] { return ghost->getState() == Ghost::kStateAppearing; });
        frame();
        return ghost;
    }
};

} // namespace

TEST_F(GhostTest, StartsInvisibleAndVanishedAndWaitsForTheHeroineNearHome)
{
    placeHeroine(40.0f, 10.0f);
    Ghost* ghost = ghostAt(20.0f, 10.0f);
    EXPECT_STREQ(ghost->name, "kEntityType_Ghost");
    EXPECT_EQ(ghost->getState(), Ghost::kStateVanishing);
    EXPECT_EQ(ghost->getAlpha(), 0.0f);
    EXPECT_EQ(ghost->touchMask, 0);
    EXPECT_EQ(ghost->floatsWhenKilled, 1);
    // It starts vanishing at alpha 0, so two frames are enough to reach hidden.
    frame(2);
    EXPECT_EQ(ghost->getState(), Ghost::kStateHidden);
    EXPECT_FALSE(ghost->isInHitList());
    EXPECT_EQ(ghost->getCollisionCategory(), 0);
    // A heroine 20 tiles from home keeps it hidden however long it waits.
    frame(100);
    EXPECT_EQ(ghost->getState(), Ghost::kStateHidden);

    // (25.99, 15.99) is just under six tiles right of and above home (20, 10), and counts as near.
    moveHeroine(25.99f, 15.99f);
    frame();
    EXPECT_EQ(ghost->getState(), Ghost::kStateAppearing);
    frame();
    EXPECT_TRUE(ghost->isInHitList());
    EXPECT_EQ(ghost->getCollisionCategory(), 4);
    EXPECT_EQ(soundCount("enemy_giggle"), 1u);
    EXPECT_NEAR(ghost->getAlpha(), 0.1f, 1e-6f) << "the entry's step and the tick's";
    // Alpha 0.1 plus 18 more steps of 0.05 reaches 1.0 on the twentieth step, the frame on which
    // drifting begins.
    EXPECT_EQ(framesUntil(50, [&] { return ghost->getState() == Ghost::kStateDrifting; }), 18)
        << "twenty steps of 0.05";
}

TEST_F(GhostTest, TheHiddenWaitLastsFortyToFortyFourTicks)
{
    placeHeroine(21.0f, 10.0f);
    Ghost* ghost = ghostAt(20.0f, 10.0f);
    frame();
    ASSERT_EQ(ghost->getState(), Ghost::kStateHidden);
    // The range runs to 45 to allow for the frame on which the change to appearing is seen.
    const int n = framesUntil(100, [&] { return ghost->getState() == Ghost::kStateAppearing; });
    EXPECT_GE(n, 40);
    EXPECT_LE(n, 45);
}

TEST_F(GhostTest, AppearsAboveOrBelowTheHeroineByTheHalfOfItsHauntSheIsIn)
{
    // Her body box is two tiles tall: head at y + 2. Home is (20, 10).
    struct Case
    {
        float heroineY;
        float low, high; // the appear y range
    };
    // Worked ranges: at y 8, below home, it appears 3 to 4 tiles above her head, so 13 to 14. At
    // 10 or 12 it appears 3 to 4 tiles below her feet, so 6 to 7 or 8 to 9.
    for (const Case& c : {Case{8.0f, 8.0f + 2.0f + 3.0f, 8.0f + 2.0f + 4.0f},  // the lower half: above her head
                          Case{10.0f, 10.0f - 4.0f, 10.0f - 3.0f},             // home height: below her feet
                          Case{12.0f, 12.0f - 4.0f, 12.0f - 3.0f}})            // the upper half
    {
        // Six seeds give different draws, so the whole range is checked rather than one value.
        for (int seed = 1; seed <= 6; ++seed)
        {
            SCOPED_TRACE(testing::Message() << c.heroineY << " seed " << seed);
            Zentrel::seedRandom(seed);
            Ghost* ghost = appearedWith(24.0f, c.heroineY);
            EXPECT_GE(ghost->appearPoint.y, c.low);
            EXPECT_LE(ghost->appearPoint.y, c.high);
            EXPECT_EQ(ghost->appearPoint.y, std::floor(ghost->appearPoint.y));
            EXPECT_GE(ghost->appearPoint.x, 14.0f) << "the band around home, whatever her x";
            EXPECT_LE(ghost->appearPoint.x, 25.0f);
            EXPECT_EQ(ghost->getPosition().x, ghost->appearPoint.x);
            EXPECT_EQ(ghost->heroinePoint.y, c.heroineY);
            // The ghost and the heroine are both removed and the player link cleared, so the next
            // appearedWith places a fresh heroine.
            delete ghost;
            delete heroine;
            world->setPlayer(nullptr);
        }
    }
}

TEST_F(GhostTest, HeroineBlowsStunItAndEachRestartsTheCountWhileShotsOnlyCreak)
{
    Ghost* ghost = appearedWith(22.0f, 10.0f);
    ghost->hp = 10;
    frame(30);
    ASSERT_EQ(ghost->getState(), Ghost::kStateDrifting);
    frame(5);
    ASSERT_NE(ghost->getVelocityX(), 0.0f);

    // An attacker type of kEntityType_Crab makes the hit a shot. It is accepted and creaks, but
    // causes no stun, no strike sound and no hurt state.
    EXPECT_EQ(ghost->receiveHit(heroineHit(1, kEntityType_Crab)), Collidable::kHitAccepted);
    EXPECT_EQ(ghost->stunTicks, 0);
    EXPECT_EQ(soundCount("env_creak_squeak"), 1u);
    EXPECT_EQ(soundCount("strike_enemy_01") + soundCount("strike_enemy_02"), 0u);
    EXPECT_EQ(ghost->getState(), Ghost::kStateDrifting) << "no hurt state";

    ghost->receiveHit(heroineHit(1));
    EXPECT_EQ(ghost->stunTicks, Ghost::kStunTicks);
    // Ten less the two one-point hits, so the creaking shot still took its point.
    EXPECT_EQ(ghost->hp, 8);
    frame(10);
    const Ghost::Position held = ghost->getPosition();
    // A second blow mid-stun sets the counter back to full rather than adding to it.
    ghost->receiveHit(heroineHit(1));
    EXPECT_EQ(ghost->stunTicks, Ghost::kStunTicks) << "restarted";
    frame(19);
    // The position stays exactly as it was over these 19 frames, so a stunned ghost does not move.
    // Three more frames bring the counter to 0.
    EXPECT_EQ(ghost->getPosition().x, held.x);
    EXPECT_EQ(ghost->getPosition().y, held.y);
    EXPECT_EQ(ghost->stunTicks, 1);
    frame(3);
    EXPECT_EQ(ghost->stunTicks, 0);
}

TEST_F(GhostTest, TurnsOnlyWhileSlowingDownAndAtMostOncePerHundredTicks)
{
    Ghost* ghost = appearedWith(22.0f, 10.0f);
    frame(30);
    ASSERT_EQ(ghost->getState(), Ghost::kStateDrifting);
    // Setting these fields directly gives the next frame the slowing phase, a heading opposite the
    // facing and no cooldown.
    ghost->driftPhase = Ghost::kPhaseSlowingDown;
    ghost->driftSpeed = 1.0f;
    ghost->setFacing(1.0f);
    ghost->heading = {-1.0f, 0.0f};
    ghost->turnCooldown = 0;
    frame();
    EXPECT_EQ(ghost->getFacing(), -1.0f);
    EXPECT_EQ(ghost->turnCooldown, Ghost::kTurnCooldown);
    ghost->heading = {1.0f, 0.0f};
    // With the heading opposite again, 99 frames leave one tick of cooldown and no turn. The turn
    // comes on the frame after the count reaches 0.
    frame(99);
    EXPECT_EQ(ghost->getFacing(), -1.0f) << "cooling down";
    EXPECT_EQ(ghost->turnCooldown, 1);
    frame();
    EXPECT_EQ(ghost->turnCooldown, 0);
    frame();
    EXPECT_EQ(ghost->getFacing(), 1.0f);
}

TEST_F(GhostTest, StandingOnTheHeroineKeepsTheHeadingAndStaysFinite)
{
    Ghost* ghost = appearedWith(22.0f, 10.0f);
    frame(20);
    const Ghost::Position feet = heroine->getPosition();
    ghost->setPosition(feet);
    ghost->setVelocityXY(0.0f, 0.0f);
    ghost->heading = {0.0f, 0.0f};
    ghost->setState(Ghost::kStateDrifting, true);
    frame();
    // The entry found no direction and kept (0, 0); the steering target half a tile
    // above her feet then gave a third of straight up.
    EXPECT_EQ(ghost->heading.x, 0.0f);
    EXPECT_FLOAT_EQ(ghost->heading.y, 1.0f / 3.0f);
    ghost->setPosition({feet.x, feet.y + 0.5f});
    ghost->setVelocityXY(0.0f, 0.0f);
    frame();
    EXPECT_EQ(ghost->heading.x, 0.0f) << "on the steering target the heading is kept";
    EXPECT_FLOAT_EQ(ghost->heading.y, 1.0f / 3.0f);
    frame(30);
    // Finite coordinates after 30 more frames show that the zero-length directions produced no NaN
    // or infinity.
    EXPECT_TRUE(std::isfinite(ghost->getPosition().x));
    EXPECT_TRUE(std::isfinite(ghost->getPosition().y));
}

TEST_F(GhostTest, DriftsTowardHerPausesAndGiggleVanishesWhenStrayedFromHome)
{
    Ghost* ghost = appearedWith(23.0f, 10.0f);
    frame(19);
    ASSERT_EQ(ghost->getState(), Ghost::kStateDrifting);
    frame(40);
    EXPECT_LE(ghost->driftSpeed, Ghost::kTopSpeed);
    const int paused = framesUntil(400, [&] { return ghost->driftPhase == Ghost::kPhasePausing; });
    ASSERT_LE(paused, 400);
    // Far from home when the pause ends: the giggle, then the fade.
    ghost->setPosition({27.0f, 10.0f});
    EXPECT_EQ(framesUntil(30, [&] { return ghost->getState() == Ghost::kStateGiggling; }), 21);
    frame();
    EXPECT_GE(soundCount("enemy_vo_small_giggle"), 1u);
    EXPECT_EQ(ghost->getVelocityX(), 0.0f);
    const int gone = framesUntil(100, [&] { return ghost->getState() == Ghost::kStateHidden; });
    // The fade back to hidden takes at most 50 frames and leaves it transparent and out of the hit
    // list.
    EXPECT_LE(gone, 50);
    EXPECT_EQ(ghost->getAlpha(), 0.0f);
    EXPECT_FALSE(ghost->isInHitList());
}

TEST_F(GhostTest, ALethalHitTeleportsItAway)
{
    Ghost* ghost = appearedWith(22.0f, 10.0f);
    frame(25);
    ghost->hp = 1;
    // With 1 hp, a one-point blow returns kHitKilled. The killed state shows after the next frame,
    // together with the teleport sound.
    EXPECT_EQ(ghost->receiveHit(heroineHit(1)), Collidable::kHitKilled);
    frame();
    EXPECT_EQ(ghost->getState(), Collidable::kStateKilled);
    EXPECT_EQ(soundCount("enemy_move_magic_teleport"), 1u);
    EXPECT_EQ(framesUntil(40, [&] { return !alive(ghost); }), 16) << "four Die frames";
}

TEST_F(GhostTest, AStateSetAgainRunsItsEntryOnlyWhenForced)
{
    placeHeroine(40.0f, 10.0f);
    Ghost* ghost = ghostAt(20.0f, 10.0f);
    // Unforced, but a change from vanishing to giggling, so the entry runs and plays the giggle
    // once.
    ghost->setState(Ghost::kStateGiggling, false);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_giggle"), 1u);
    ghost->setState(Ghost::kStateGiggling, false);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_giggle"), 1u) << "no change, no entry";
    ghost->setState(Ghost::kStateGiggling, true);
    frame();
    EXPECT_EQ(soundCount("enemy_vo_small_giggle"), 2u);
}
